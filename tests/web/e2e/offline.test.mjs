// The page after one visit works offline: its service worker keeps the
// site, and a reload with the network gone (and the server stopped) shows
// a working window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fill, launch, readMessageBox, serveSite, startButton, waitResult,
  windowShown } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

test('a reload while offline shows a working window', async () => {
  const server = await serveSite();
  const context = await browser.newContext({ locale: 'ru-RU' });
  const page = await context.newPage();
  try {
    await page.goto(server.url);
    await windowShown(page);
    const manifest = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
    assert.ok(manifest, 'the page names its web app manifest');
    const response = await page.request.get(manifest);
    assert.equal(response.ok(), true, 'the manifest is there');
    assert.equal(typeof (await response.json()).name, 'string', 'the manifest names the app');
    // Installed and active, with the site in its cache.
    const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
    assert.equal(scope, server.url);

    await context.setOffline(true);
    await server.close();
    const reloaded = await page.reload();
    assert.equal(reloaded?.fromServiceWorker(), true, 'the page came from the service worker');
    await windowShown(page);
    await fill(page, ['1', '2', '4']);
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('1,5', '2,5', '3'));
    await page.keyboard.type('x');  // the focus is still in the third box
    await startButton(page).click();
    assert.equal((await readMessageBox(page)).dataText, errorText('4x'));
  } finally {
    await context.close();
    await server.close();
  }
});
