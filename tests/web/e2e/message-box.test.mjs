// The error box: its caption (the page's file name), its text exactly as the
// program writes it and as shown, its buttons and where the focus is; OK
// goes back to the window as it was; Cancel, Esc and its close button end
// the program, as closing the window does. Start is clicked to bring it up
// (keys.test.mjs has Enter).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boxIsUp, boxTexts, clickOn, clickStart, fill, focused, readMessageBox, resultText,
  retype, settle, siteSession, waitBoxGone, waitEnded, waitResult } from '../lib/page.mjs';
import { errorBoxText, errorText, OVERFLOW, resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');

const openPage = siteSession();

const MESSAGES = [
  // name, entries, the entry the message names
  ['letters in box 2', ['-9', 'abc', '21'], 'abc'],
  ['the first invalid box is named', ['x1', 'y2', 'z3'], 'x1'],
  ['an empty box', ['1', '2', ''], ''],
  ['blanks kept as typed', ['1', '  7 x ', '3'], '  7 x '],
  ['Cyrillic text', ['один', '2', '3'], 'один'],
  ['markup in an entry is shown as text', ['<b>1</b><img src=x>', '2', '3'], '<b>1</b><img src=x>'],
  ['a number beyond the double range', ['1e400', '2', '3'], null],
];

for (const [name, entries, entry] of MESSAGES) {
  test(`message: ${name}`, async () => {
    const { page, close } = await openPage();
    await fill(page, entries);
    await clickStart(page);
    const box = await readMessageBox(page);
    const text = entry === null ? errorBoxText(OVERFLOW) : errorText(entry);
    assert.equal(box.modal, true, 'a modal dialog');
    assert.equal(box.caption, 'zorbinka', 'captioned as for index.html');
    assert.equal(box.dataText, text, 'the text exactly');
    assert.deepEqual(box.shownLines, text.split('\r'), 'shown a line at each CR');
    // The entry, what the message quotes, is isolated (<bdi>); nothing of
    // it becomes markup.
    assert.deepEqual(box.markup, [...(entry ? ['bdi'] : []), 'br', 'br', 'br'],
      'no element in the text but the isolated entry and the line breaks');
    assert.equal(box.isolated, entry || null, 'the entry isolated as typed');
    assert.deepEqual(box.buttons, [['ok', 'OK'], ['cancel', 'Cancel']]);
    assert.equal(box.okAccessKey.toLowerCase(), 'o', 'O is the access key of OK');
    assert.equal(box.focused, 'OK', 'OK has the focus');
    assert.equal(box.hasClose, true, 'a close button');
    assert.equal(await resultText(page), '', 'the result line unchanged');
    await close();
  });
}

const OK_ANSWERS = [
  ['Enter', (page) => page.keyboard.press('Enter')],
  ['Space', (page) => page.keyboard.press('Space')],
  ['OK clicked', (page) => clickOn(page, 'dialog.message-box button[value="ok"]')],
  ['Alt+O', (page) => page.pressAccessKey('o')],
];

for (const [name, answerOk] of OK_ANSWERS) {
  test(`OK (${name}) goes back to the window as it was`, async () => {
    const { page, close } = await openPage();
    await fill(page, TYPICAL);
    await page.keyboard.press('Enter');
    await waitResult(page, TYPICAL_RESULT);
    await retype(page, 1, 'abc');
    await clickStart(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('abc'));
    await answerOk(page);
    await waitBoxGone(page);
    assert.equal(await focused(page), 'Start', 'the focus back on Start, where it was');
    assert.equal(await resultText(page), TYPICAL_RESULT, 'the result line unchanged');
    assert.deepEqual(await boxTexts(page), ['-9', 'abc', '21'], 'the boxes unchanged');
    assert.equal(await page.evaluate(() => document.body.dataset.exitCode), undefined, 'running');
    // One Enter reported once: no second box comes up.
    await settle(page);
    assert.equal(await boxIsUp(page), false, 'no second box');
    // Fixing the entry, Enter reckons again.
    await retype(page, 1, '40');
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine('15.5', '6', '30.5'));
    await close();
  });
}

test('OK any number of times', async () => {
  const { page, close } = await openPage();
  await fill(page, ['1', 'b', '3']);
  for (let i = 0; i < 3; i++) {
    await clickStart(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('b'), `box ${i + 1}`);
    await page.keyboard.press('Enter');
    await waitBoxGone(page);
  }
  await retype(page, 1, '2');
  await page.keyboard.press('Enter');
  await waitResult(page, resultLine('1.5', '2', '2.5'));
  await close();
});

const ENDINGS = [
  ['Cancel clicked', (page) => clickOn(page, 'dialog.message-box button[value="cancel"]:not(.close)')],
  ['Esc', (page) => page.keyboard.press('Escape')],
  ['Tab to Cancel, then Enter', async (page) => {
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
  }],
  ["the box's close button", (page) => clickOn(page, 'dialog.message-box .close')],
];

for (const [name, answer] of ENDINGS) {
  test(`${name} in the error box ends the program with exit code 0`, async () => {
    const { page, close } = await openPage();
    await fill(page, ['1', '2', 'zz']);
    await clickStart(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('zz'));
    await answer(page);
    const ended = await waitEnded(page);
    assert.deepEqual(ended.exitCode, '0');
    assert.equal(ended.windowShown, false, 'the window has gone');
    assert.equal(ended.boxOpen, false, 'the box has gone');
    assert.equal(ended.ended.length, 1, 'one line says the program has ended');
    assert.notEqual(ended.ended[0], '', 'and says something');
    await close();
  });
}

const CLOSINGS = [
  ['a fresh window', false],
  ['after a result', true],
];

for (const [name, reckonFirst] of CLOSINGS) {
  test(`closing the window ends the program with exit code 0: ${name}`, async () => {
    const { page, close } = await openPage();
    if (reckonFirst) {
      await fill(page, TYPICAL);
      await page.keyboard.press('Enter');
      await waitResult(page, TYPICAL_RESULT);
    }
    await clickOn(page, '.window .title-bar button.close');
    const ended = await waitEnded(page);
    assert.deepEqual([ended.exitCode, ended.windowShown, ended.boxOpen, ended.ended.length],
      ['0', false, false, 1]);
    assert.deepEqual(await page.errors(), [], 'nothing went wrong on the page');
    await close();
  });
}

const CAPTIONS = [
  // name, the page's path, the box's caption
  ['the site folder itself', '', 'zorbinka'],
  ['index.html', 'index.html', 'zorbinka'],
  ['a folder ending in /', 'game/', 'zorbinka'],
  ['renamed', 'project1.html', 'project1'],
  ['only the last extension is dropped', 'my.game.html', 'my.game'],
  ['a Cyrillic name', encodeURIComponent('зорбинка') + '.html', 'зорбинка'],
  ['a query and a fragment are not the name', 'project1.html?x=1.a#b.c', 'project1'],
];

for (const [name, pagePath, caption] of CAPTIONS) {
  test(`caption: ${name}`, async () => {
    const { page, close } = await openPage({ pagePath });
    await fill(page, ['1', 'two', '3']);
    await clickStart(page);
    const box = await readMessageBox(page);
    assert.equal(box.caption, caption);
    assert.equal(box.dataText, errorText('two'));
    await close();
  });
}
