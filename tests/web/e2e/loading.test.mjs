// Getting the program: a .wasm the network fails to bring says the program
// stopped (and nothing is left unhandled), the page opened from a file
// either works or says it must be served and how, and the service worker
// fills a new build's cache with the new files even where the browser's
// HTTP cache still holds the old ones (the page, index.html, here).
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { ENGINE, SITE, fill, launch, serveSite, waitResult, windowShown } from '../lib/page.mjs';
import { serve } from '../lib/server.mjs';
import { resultLine } from '../lib/texts.mjs';

let browser;
before(async () => {
  browser = await launch(ENGINE);
});
after(async () => {
  await browser?.close();
});

// The site's server in front of which the connection of every request for
// project1.wasm is reset: { url, asked (how often it was), close }.
async function serveWithWasmReset() {
  const site = await serveSite();
  const front = { asked: 0 };
  const server = createServer(async (request, response) => {
    if (new URL(request.url, 'http://127.0.0.1').pathname === '/project1.wasm') {
      front.asked++;
      request.socket.resetAndDestroy();
      return;
    }
    try {
      const answer = await fetch(new URL(request.url, site.url));
      response.writeHead(answer.status, { 'Content-Type': answer.headers.get('Content-Type'),
        'Cache-Control': 'no-cache' });
      response.end(Buffer.from(await answer.arrayBuffer()));
    } catch {
      response.writeHead(502).end();  // the site's server closed meanwhile
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  front.url = `http://127.0.0.1:${server.address().port}/`;
  front.close = async () => {
    await new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
    await site.close();
  };
  return front;
}

const endedLine = (page) => page.evaluate(() => document.querySelector('p.ended')?.textContent ?? null);

test('a .wasm whose connection is reset: the page says the program stopped', async () => {
  const server = await serveWithWasmReset();
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    const line = await page.waitFor(() => document.querySelector('p.ended')?.textContent);
    assert.match(line, /остановлена.*project1\.wasm.*обновите страницу/, 'says it stopped and what to do');
    const unhandled = (await page.errors()).filter((e) => /^unhandled rejection|^Uncaught/.test(e));
    assert.deepEqual(unhandled, [], `nothing unhandled (the .wasm asked for ${server.asked} times)`);
  } finally {
    await page.close();
    await server.close();
  }
});

test('the page opened from a file works, or says it must be served and how', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
    // The page holds the window as written until the program, once loaded,
    // shows it (and marks it painted), or the line that says it stopped.
    const outcome = await page.waitFor(() => {
      if (performance.getEntriesByName('window-painted').length > 0) return 'window';
      return document.querySelector('p.ended')?.textContent;
    });
    if (outcome === 'window') {
      await fill(page, ['-9', '39', '21']);
      await page.keyboard.press('Enter');
      await waitResult(page, resultLine('15', '6', '30'));
    } else {
      assert.match(outcome, /веб-сервер.*python3 -m http\.server.*http:\/\/localhost:8000\//,
        'says the page must be served, and how');
    }
  } finally {
    await page.close();
  }
});

// The cache name and the files of the service worker the page runs.
const CACHE_NAME = /const CACHE = "([^"]+)";/;

test("a new build's cache holds its files, though the HTTP cache keeps the old ones an hour", async (t) => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'project1-site-'));
  await cp(SITE, folder, { recursive: true });
  // Fresh for an hour, and old enough for any browser's heuristics too.
  const server = await serve(folder, { watch: true, headers: { 'Cache-Control': 'max-age=3600',
    'Last-Modified': new Date(Date.now() - 30 * 24 * 3600_000).toUTCString() } });
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    await windowShown(page);
    if (!(await page.evaluate(() => 'serviceWorker' in navigator))) {
      t.skip('no service workers in this engine');
      return;
    }
    const swFile = path.join(folder, 'sw.js');
    const oldName = (await readFile(swFile, 'utf8')).match(CACHE_NAME)[1];
    await page.waitFor((name) => navigator.serviceWorker.controller !== null &&
      caches.has(name), [oldName]);

    // The next build: another page, and a service worker with the cache
    // name made from it.
    const newName = `${oldName}-next`;
    await writeFile(path.join(folder, 'index.html'),
      `${await readFile(path.join(folder, 'index.html'), 'utf8')}\n<!-- the next build -->\n`);
    await writeFile(swFile, (await readFile(swFile, 'utf8')).replace(CACHE_NAME,
      `const CACHE = "${newName}";`));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const cached = await page.waitFor(async (name) => {
      if (!(await caches.has(name))) return null;
      const found = await (await caches.open(name)).match('index.html');
      return found ? found.text() : null;
    }, [newName]);
    assert.ok(cached.includes('<!-- the next build -->'), "the new cache holds the new build's page");
  } finally {
    await page.close();
    await server.close();
    await rm(folder, { recursive: true, force: true });
  }
});
