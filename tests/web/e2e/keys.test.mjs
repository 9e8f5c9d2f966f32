// Start by every way the desktop window has: Enter in any box (the main
// one and the keypad's), Enter or Space on Start, a click; Enter with
// Shift, Ctrl or Alt does nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boxesShown, boxIsUp, boxTexts, clickBox, clickStart, countBoxes, fill, focused, nextFrame,
  readMessageBox, resultText, settle, siteSession, waitBoxGone, waitFocused, waitResult } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');

const openPage = siteSession();

const focusBox = clickBox;
const focusStart = async (page) => {
  await page.keyboard.press('Tab');  // from the third box
  await waitFocused(page, 'Start');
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
  ['a mouse click on Start', clickStart],
];

for (const [name, pressStart] of STARTS) {
  test(`Start runs: ${name}`, async () => {
    const { page, close } = await openPage();
    await fill(page, TYPICAL);
    await pressStart(page);
    await waitResult(page, TYPICAL_RESULT);
    assert.deepEqual(await boxTexts(page), TYPICAL,
      'Start leaves the boxes as typed');
    await close();
  });
}

test('Enter in a box with an entry that is not a number: one error box, up until answered', async () => {
  const { page, close } = await openPage();
  await countBoxes(page);
  await fill(page, ['1', 'two', '3']);
  await clickBox(page, 1);
  await page.keyboard.press('Enter');
  assert.equal((await readMessageBox(page)).dataText, errorText('two'));
  // The key's later events (keypress, keyup) answer nothing.
  await nextFrame(page);
  assert.equal(await boxIsUp(page), true,
    'the box still up after the key');
  assert.equal(await boxesShown(page), 1, 'the handler ran once');
  await page.keyboard.press('Enter');
  await waitBoxGone(page);
  assert.equal(await focused(page), 'Edit2', 'OK puts the focus back in the box');
  assert.equal(await resultText(page), '');
  await close();
});

const MODIFIED = ['Shift+Enter', 'Control+Enter', 'Alt+Enter', 'Shift+NumpadEnter'];

for (const keys of MODIFIED) {
  test(`${keys} does nothing`, async () => {
    const { page, close } = await openPage();
    await fill(page, TYPICAL);
    await page.keyboard.press(keys);
    await settle(page);
    assert.equal(await resultText(page), '', 'no result');
    assert.equal(await boxIsUp(page), false, 'no error box');
    assert.deepEqual(await boxTexts(page), TYPICAL,
      'the boxes as typed (no line break in them)');
    // The same window still takes a plain Enter.
    await focusBox(page, 2);
    await page.keyboard.press('Enter');
    await waitResult(page, TYPICAL_RESULT);
    await close();
  });
}
