// Start by every way the desktop window has: Enter in any box (the main
// one and the keypad's), Enter or Space on Start, a click; Enter with
// Shift, Ctrl or Alt does nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boxes, fill, launch, messageBox, open, resultText, serveSite, settle, startButton,
  waitResult } from '../lib/page.mjs';
import { resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');

let browser;
let server;
before(async () => {
  [browser, server] = await Promise.all([launch(), serveSite()]);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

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
    const { context, page } = await open(browser, server);
    await fill(page, TYPICAL);
    await pressStart(page);
    await waitResult(page, TYPICAL_RESULT);
    assert.deepEqual(await boxes(page).evaluateAll((edits) => edits.map((e) => e.value)), TYPICAL,
      'Start leaves the boxes as typed');
    await context.close();
  });
}

test('Enter in a box with an entry that is not a number brings up one error box', async () => {
  const { context, page } = await open(browser, server);
  const shown = [];
  await page.exposeFunction('boxShown', () => shown.push(1));
  await messageBox(page).evaluate((dialog) => new MutationObserver(() => {
    if (dialog.open) window.boxShown();
  }).observe(dialog, { attributes: true, attributeFilter: ['open'] }));
  await fill(page, ['1', 'two', '3']);
  await page.keyboard.press('Enter');
  await messageBox(page).and(page.locator('[open]')).waitFor();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  assert.equal(shown.length, 1, 'the handler ran once');
  await context.close();
});

const MODIFIED = ['Shift+Enter', 'Control+Enter', 'Alt+Enter', 'Shift+NumpadEnter'];

for (const keys of MODIFIED) {
  test(`${keys} does nothing`, async () => {
    const { context, page } = await open(browser, server);
    await fill(page, TYPICAL);
    await page.keyboard.press(keys);
    await settle(page);
    assert.equal(await resultText(page), '', 'no result');
    assert.equal(await messageBox(page).evaluate((d) => d.open), false, 'no error box');
    assert.deepEqual(await boxes(page).evaluateAll((edits) => edits.map((e) => e.value)), TYPICAL,
      'the boxes as typed (no line break in them)');
    // The same window still takes a plain Enter.
    await focusBox(page, 2);
    await page.keyboard.press('Enter');
    await waitResult(page, TYPICAL_RESULT);
    await context.close();
  });
}
