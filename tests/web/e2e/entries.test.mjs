// What the boxes take and how the program reads it back: the separators of
// the Latin digits under languages with digits of their own, a lone
// surrogate read as U+FFFD, the entry isolated in the error box's text, and
// an Enter that ends an input method's composition, which is not Start's.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fill, readMessageBox, siteSession, waitResult } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const openPage = siteSession();

// Sets box i's text as a script (or an editing path) leaves it, with the
// input event the browser sends, and puts the focus in it.
const setBox = (page, i, text) => page.evaluate((index, value) => {
  const box = document.querySelectorAll('.client input.edit')[index];
  box.focus();
  box.value = value;
  box.dispatchEvent(new Event('input', { bubbles: true }));
}, i, text);

// Languages whose own digits are not ASCII: the program reads and writes
// ASCII digits, so the point and comma of the Latin digits are the
// separators, not U+066B and U+066C.
for (const locale of ['ar-EG', 'fa-IR']) {
  test(`${locale}: 1.5 is taken and the result written with a point`, async () => {
    const { page, close } = await openPage({ locale });
    assert.equal(await page.evaluate(() => navigator.language), locale, 'the browser\'s language');
    await fill(page, ['1.5', '2', '3']);
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('1.75', '2.25', '2.5'));
    assert.deepEqual(await page.errors(), []);
    await close();
  });
}

const SURROGATES = [
  // rule, the box's text, as the program reads it
  ['a lone low surrogate is U+FFFD, the letter after it kept', 'a\udc00b', 'a\ufffdb'],
  ['a lone high surrogate at the end is U+FFFD', '1\ud800', '1\ufffd'],
  ['a pair is its one character', 'a\ud83d\ude00b', 'a\u{1f600}b'],
];

for (const [rule, text, read] of SURROGATES) {
  test(`a box's text: ${rule}`, async () => {
    const { page, close } = await openPage();
    await setBox(page, 0, '1');
    await setBox(page, 2, '3');
    await setBox(page, 1, text);
    await page.keyboard.press('Enter');
    assert.equal((await readMessageBox(page)).dataText, errorText(read));
    await close();
  });
}

test('an entry starting with U+202E is isolated: the line round it reads left to right', async () => {
  const { page, close } = await openPage();
  const entry = '\u202eabc';
  await setBox(page, 0, entry);
  await page.keyboard.press('Enter');
  assert.equal((await readMessageBox(page)).dataText, errorText(entry), 'the text itself unchanged');
  // Where the words after the entry are on screen: "is" left of "float".
  const [is, float, text] = await page.evaluate(() => {
    const paragraph = document.querySelector('dialog.message-box .text');
    const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
    const x = (node, word) => {
      const range = document.createRange();
      const at = node.data.indexOf(word);
      range.setStart(node, at);
      range.setEnd(node, at + 1);
      return range.getBoundingClientRect().x;
    };
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.data.includes(' is an invalid float')) return [x(node, 'is '), x(node, 'float'), paragraph.textContent];
    }
    return [null, null, paragraph.textContent];
  });
  assert.ok(is !== null, 'the line is shown');
  assert.ok(is < float, `"is" at x ${is} is left of "float" at ${float}`);
  assert.ok(text.startsWith(`"${entry}" is an invalid float.`), 'the shown text as written');
  await close();
});

// An Enter keydown as an input method sends it while composing (or as it
// ends the composition, key code 229), to the focused box.
const COMPOSING = [
  ['isComposing set', { isComposing: true }, 0],
  ['key code 229', { isComposing: false }, 229],
];

for (const [name, init, keyCode] of COMPOSING) {
  test(`Enter ending an input method's composition (${name}) does not press Start`, async () => {
    const { page, close } = await openPage();
    await fill(page, ['-9', '39', '21']);
    const results = await page.evaluate((eventInit, code) => {
      const box = document.activeElement;
      const result = () => document.querySelectorAll('.client .label')[3].textContent;
      const enter = (more, codeOf) => {
        const event = new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true,
          cancelable: true, ...more });
        if (codeOf) Object.defineProperty(event, 'keyCode', { get: () => codeOf });
        box.dispatchEvent(event);
        return result();
      };
      // The page handles a keydown at once: the result line shows its effect.
      return [enter(eventInit, code), enter({}, 13)];
    }, init, keyCode);
    assert.equal(results[0], '', 'the composing Enter left the result line empty');
    assert.equal(results[1], resultLine('15', '6', '30'), 'a plain Enter then presses Start');
    await close();
  });
}
