// On a phone (390 x 844 CSS px, touch): the window scaled down as a whole to
// the viewport's width, everything of it in view, and the boxes usable by
// tapping and typing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BOXES, boxTexts, ENGINE, focused, MESSAGE_BOX, readMessageBox, rectOf, siteSession,
  START, tapOn, waitBoxGone, waitResult } from '../lib/page.mjs';
import { errorText, readLayout, resultLine } from '../lib/texts.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, mobile: true, locale: 'ru-RU' };
// MiniBrowser's window keeps 447 px at least: WebKit cannot be a phone here.
const skip = ENGINE === 'webkit' && 'WebKit\'s MiniBrowser is never narrower than 447 px';
const layout = readLayout();

const openPage = siteSession();

test('the window scaled down as a whole, all of it in the viewport', { skip }, async () => {
  const { page, close } = await openPage(PHONE);
  const read = await page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    return {
      viewport: [document.documentElement.clientWidth, innerHeight],
      scrollWidth: document.documentElement.scrollWidth,
      window: rect(document.querySelector('.window')),
      client: rect(document.querySelector('.window .client')),
      controls: [...document.querySelectorAll('.window .client > *')].map(rect),
    };
  });
  assert.deepEqual(read.viewport, [390, 844], 'the page is laid out at the device width');
  assert.ok(read.scrollWidth <= 390, `nothing to scroll sideways (${read.scrollWidth} px wide)`);
  const inView = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= 390.5 && r.bottom <= 844.5;
  assert.ok(inView(read.window), `the window ${JSON.stringify(read.window)} in view`);
  const scale = read.client.width / layout.clientWidth;
  assert.ok(scale <= 390 / layout.clientWidth + 1e-3 && scale > 0.5,
    `scaled to the width (by ${scale})`);
  assert.ok(Math.abs(read.client.height / layout.clientHeight - scale) < 1e-3,
    'the same scale in both directions');
  layout.controls.forEach((want, i) => {
    const got = read.controls[i];
    const expected = [
      read.client.left + want.left * scale, read.client.top + want.top * scale,
      want.width * scale, want.height * scale];
    const actual = [got.left, got.top, got.width, got.height];
    assert.ok(actual.every((v, k) => Math.abs(v - expected[k]) < 1), `${want.name} at ` +
      `${actual.map((v) => v.toFixed(1))}, scaled from the layout: ${expected.map((v) => v.toFixed(1))}`);
    // The result line runs 8 px past the client area, which cuts it off.
    if (want.name !== 'Label4') assert.ok(inView(got), `${want.name} in view`);
  });
  await close();
});

test('boxes taken by tapping and typing, Start by a tap, and the error box fits', { skip }, async () => {
  const { page, close } = await openPage(PHONE);
  const entries = ['-9', '39', '21'];
  for (const [i, entry] of entries.entries()) {
    await tapOn(page, BOXES, { index: i });
    assert.equal(await focused(page), `Edit${i + 1}`, `a tap on box ${i + 1} puts the focus in it`);
    await page.keyboard.type(entry);
  }
  assert.deepEqual(await boxTexts(page), entries);
  await tapOn(page, START);
  await waitResult(page, resultLine('15', '6', '30'));
  await tapOn(page, BOXES, { index: 1 });
  await page.keyboard.type('x');
  await tapOn(page, START);
  assert.equal((await readMessageBox(page)).dataText, errorText('39x'));
  const box = await rectOf(page, MESSAGE_BOX);
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844,
    `the error box ${JSON.stringify(box)} in view`);
  await tapOn(page, 'dialog.message-box button[value="ok"]');
  await waitBoxGone(page);
  await close();
});
