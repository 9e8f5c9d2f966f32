// The window used as a desktop window is: a result line wider than its
// label centred and clipped at both sides, a press on the window that is on
// no control leaving the focus where it was, the title bar dragging the
// window (kept in the viewport), the size the user gave it kept when the
// browser resizes, and a narrow viewport filled by the window scaled down.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLIENT, ENGINE, LABELS, fill, focused, rectOf, siteSession, waitResult } from '../lib/page.mjs';
import { resultLine } from '../lib/texts.mjs';

const openPage = siteSession();
const TYPICAL = ['-9', '39', '21'];
const VIEWPORT = { width: 1280, height: 1024 };

const windowRect = (page) => rectOf(page, '.window');

test('a result wider than its label is one line, centred on the label', async () => {
  const { page, close } = await openPage();
  await fill(page, ['1.23456789012345E-15', '-6.1728394506173E-15', '2.46913578024692E-15']);
  await page.keyboard.press('Enter');
  await page.waitFor(() => document.querySelectorAll('.client .label')[3].textContent.includes('E-15'));
  const read = await page.evaluate(() => {
    const label = document.querySelectorAll('.client .label')[3];
    const range = document.createRange();
    range.selectNodeContents(label);
    const box = label.getBoundingClientRect();
    const text = range.getBoundingClientRect();
    return { label: [box.left, box.right], text: [text.left, text.right],
      lines: new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size };
  });
  const [left, right] = read.label;
  const [textLeft, textRight] = read.text;
  assert.ok(textRight - textLeft > right - left, `the text (${textLeft}..${textRight}) is wider ` +
    `than the label (${left}..${right})`);
  assert.equal(read.lines, 1, 'one line');
  assert.ok(Math.abs(left - textLeft - (textRight - right)) <= 1,
    `as much of it left of the label (${left - textLeft}) as right of it (${textRight - right})`);
  await close();
});

const PRESSES = [
  // where, the point pressed (from the element's top left corner)
  ["the window's background", CLIENT, { x: 10, y: 10 }],
  ['the title bar', '.window .title-bar .caption', { x: 20, y: 8 }],
  ['the result line', `${LABELS}:nth-child(8)`, { x: 5, y: 5 }],
];

for (const [where, selector, offset] of PRESSES) {
  test(`a click on ${where} leaves the focus in the box, and Enter then reckons`, async () => {
    const { page, close } = await openPage();
    await fill(page, TYPICAL);
    assert.equal(await focused(page), 'Edit3');
    const r = await rectOf(page, selector);
    await page.click(r.x + offset.x, r.y + offset.y);
    assert.equal(await focused(page), 'Edit3', 'the focus where it was');
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('15', '6', '30'));
    await close();
  });
}

const POINTERS = ['mouse', ...(ENGINE === 'webkit' ? [] : ['touch'])];

for (const pointerType of POINTERS) {
  test(`the title bar drags the window (${pointerType}), which stays in the viewport`, async () => {
    const { page, close } = await openPage({ viewport: VIEWPORT });
    const before = await windowRect(page);
    const caption = await rectOf(page, '.window .title-bar .caption');
    const grip = { x: caption.x + 30, y: caption.y + caption.height / 2 };
    await page.drag(grip, { x: grip.x - 150, y: grip.y + 60 }, pointerType);
    const moved = await windowRect(page);
    assert.deepEqual([moved.x - before.x, moved.y - before.y, moved.width, moved.height],
      [-150, 60, before.width, before.height], 'moved with the pointer, its size kept');
    // To the viewport's bottom right corner, which would take most of the
    // window out of it: the whole window stays in view.
    const from = { x: grip.x - 150, y: grip.y + 60 };
    await page.drag(from, { x: VIEWPORT.width - 1, y: VIEWPORT.height - 1 }, pointerType);
    const kept = await windowRect(page);
    assert.ok(Math.abs(kept.x + kept.width - VIEWPORT.width) <= 1 &&
      Math.abs(kept.y + kept.height - VIEWPORT.height) <= 1,
      `at the viewport's bottom right corner: ${JSON.stringify(kept)}`);
    // A control still works where the window went.
    await fill(page, TYPICAL);
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('15', '6', '30'));
    await close();
  });
}

test('a window the user resized keeps its size when the browser resizes', async () => {
  const { page, close } = await openPage({ viewport: VIEWPORT });
  const client = await rectOf(page, CLIENT);
  // The grip at the client area's bottom right corner, dragged 100 px right
  // and 50 down.
  const corner = { x: client.x + client.width - 3, y: client.y + client.height - 3 };
  await page.drag(corner, { x: corner.x + 100, y: corner.y + 50 });
  const resized = await rectOf(page, CLIENT);
  assert.deepEqual([resized.width, resized.height], [client.width + 100, client.height + 50],
    'the grip resized the window');
  await page.setViewport({ width: VIEWPORT.width - 80, height: VIEWPORT.height - 40 });
  await page.waitFor((width) => document.documentElement.clientWidth <= width, [VIEWPORT.width - 80]);
  const after = await rectOf(page, CLIENT);
  assert.deepEqual([after.width, after.height], [resized.width, resized.height],
    'the size the user gave it, kept');
  await close();
});

// The narrowest viewport the engine can have (MiniBrowser's window keeps
// 447 px at least).
const NARROW = ENGINE === 'webkit' ? 460 : 390;

test(`at ${NARROW} px wide the window, scaled down, fills the width`, async () => {
  const { page, close } = await openPage({ viewport: { width: NARROW, height: 844 } });
  const read = await page.evaluate(() => ({
    view: document.documentElement.clientWidth,
    window: document.querySelector('.window').getBoundingClientRect().width,
  }));
  assert.equal(read.view, NARROW, 'no scrollbar left in the viewport');
  assert.ok(Math.abs(read.window - NARROW) < 0.5, `the window ${read.window} px wide`);
  await close();
});
