// The page after one visit works offline: its service worker keeps the
// site, and a reload with the server stopped (and the network gone, where
// the engine can take it away) shows a working window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { clickStart, ENGINE, fill, launch, readMessageBox, serveSite, waitResult,
  windowShown } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

let browser;
before(async () => {
  browser = await launch(ENGINE, { locale: 'ru-RU' });
});
after(async () => {
  await browser?.close();
});

test('a reload while offline shows a working window', async () => {
  const server = await serveSite();
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    await windowShown(page);
    const manifest = await page.evaluate(async () => {
      const href = document.querySelector('link[rel="manifest"]')?.href;
      const response = href && await fetch(href);
      return { href, ok: response?.ok, name: response?.ok ? (await response.json()).name : null };
    });
    assert.ok(manifest.href, 'the page names its web app manifest');
    assert.equal(manifest.ok, true, 'the manifest is there');
    assert.equal(typeof manifest.name, 'string', 'the manifest names the app');
    // Installed and active, with the site in its cache.
    const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
    assert.equal(scope, server.url);
    // One cache, named after the build's contents, so that a new build
    // replaces it.
    const cacheNames = await page.evaluate(() => caches.keys());
    assert.equal(cacheNames.length, 1, `one cache: ${cacheNames}`);
    assert.match(cacheNames[0], /^zorbinka-[0-9.]+-[0-9a-f]{16}$/);

    if (page.can.offline) await page.setOffline(true);
    await server.close();
    await page.reload();
    await windowShown(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true,
      'the page came from the service worker');
    await fill(page, ['1', '2', '4']);
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('1,5', '2,5', '3'));
    await page.keyboard.type('x');  // the focus is still in the third box
    await clickStart(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('4x'));
  } finally {
    await page.close();
    await server.close();
  }
});
