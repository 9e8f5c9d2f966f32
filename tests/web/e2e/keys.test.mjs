// Start by every way the desktop window has: Enter in any box (the main
// one and the keypad's), Enter or Space on Start, a click; Enter with
// Shift, Ctrl or Alt does nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boxes, boxIsUp, fill, focused, readMessageBox, resultText, settle, siteSession,
  startButton, waitBoxGone, waitResult } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');

const openPage = siteSession();

const focusBox = (page, i) => boxes(page).nth(i).click();
const focusStart = async (page) => {
  await page.keyboard.press('Tab');  // from the third box
  await page.waitForFunction(() => document.activeElement?.matches('.client .button'));
};

const STARTS = [
  // name, how Start is pressed once the three boxes are filled (focus in the third)
  ['Enter in box 1', async (page) => { await focusBox(page, 0); await page.keyboard.press('Enter'); }],
  ['Enter in box 2', async (page) => { await focusBox(page, 1); await page.keyboard.press('Enter'); }],
  ['Enter in box 3', (page) => page.keyboard.press('Enter')],
  ['keypad Enter in box 2', async (page) => { await focusBox(page, 1); await page.keyboard.press('NumpadEnter'); }],
  ['keypad Enter in box 3', (page) => page.keyboard.press('NumpadEnter')],
  ['Enter on the focused Start', async (page) => { await focusStart(page); await page.keyboard.press('Enter'); }],
  ['Space on the focused Start', async (page) => { await focusStart(page); await page.keyboard.press('Space'); }],
  ['a mouse click on Start', (page) => startButton(page).click()],
];

for (const [name, pressStart] of STARTS) {
  test(`Start runs: ${name}`, async () => {
    const { context, page } = await openPage();
    await fill(page, TYPICAL);
    await pressStart(page);
    await waitResult(page, TYPICAL_RESULT);
    assert.deepEqual(await boxes(page).evaluateAll((edits) => edits.map((e) => e.value)), TYPICAL,
      'Start leaves the boxes as typed');
    await context.close();
  });
}

test('Enter in a box with an entry that is not a number: one error box, up until answered', async () => {
  const { context, page } = await openPage();
  const shown = [];
  await page.exposeFunction('boxShown', () => shown.push(1));
  await page.evaluate(() => new MutationObserver(() => {
    const dialog = document.querySelector('dialog.message-box');
    if (dialog?.open && !dialog.seen) {
      dialog.seen = true;
      window.boxShown();
    }
  }).observe(document.body, { subtree: true, childList: true, attributes: true }));
  await fill(page, ['1', 'two', '3']);
  await boxes(page).nth(1).click();
  await page.keyboard.press('Enter');
  assert.equal((await readMessageBox(page)).dataText, errorText('two'));
  // The key's later events (keypress, keyup) answer nothing.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  assert.equal(await boxIsUp(page), true,
    'the box still up after the key');
  assert.equal(shown.length, 1, 'the handler ran once');
  await page.keyboard.press('Enter');
  await waitBoxGone(page);
  assert.equal(await focused(page), 'Edit2', 'OK puts the focus back in the box');
  assert.equal(await resultText(page), '');
  await context.close();
});

const MODIFIED = ['Shift+Enter', 'Control+Enter', 'Alt+Enter', 'Shift+NumpadEnter'];

for (const keys of MODIFIED) {
  test(`${keys} does nothing`, async () => {
    const { context, page } = await openPage();
    await fill(page, TYPICAL);
    await page.keyboard.press(keys);
    await settle(page);
    assert.equal(await resultText(page), '', 'no result');
    assert.equal(await boxIsUp(page), false, 'no error box');
    assert.deepEqual(await boxes(page).evaluateAll((edits) => edits.map((e) => e.value)), TYPICAL,
      'the boxes as typed (no line break in them)');
    // The same window still takes a plain Enter.
    await focusBox(page, 2);
    await page.keyboard.press('Enter');
    await waitResult(page, TYPICAL_RESULT);
    await context.close();
  });
}
