// The page around the window, in every engine: it runs under its own
// Content-Security-Policy without a violation (the watch script's record)
// or an error, its boxes are plain text boxes with the browser's helpers
// off, it marks the window painted, it follows the light or dark
// preference while the window keeps its colours, a script's clicks reach
// no program code while the error box is up, and the end says how to
// start again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clickOn, clickStart, fill, readMessageBox, resultText, siteSession, waitBoxGone,
  waitEnded, waitResult } from '../lib/page.mjs';
import { errorText, resultLine, TITLE } from '../lib/texts.mjs';

const openPage = siteSession();

test('the page under its policy: nothing refused, nothing thrown, the window marked painted', async () => {
  const { page, close } = await openPage();
  // The mark comes with the frame after the window is shown, which a busy
  // machine may not have drawn yet when the window is found visible.
  await page.waitFor(() => performance.getEntriesByName('window-painted').length > 0);
  const read = await page.evaluate(() => ({
    title: document.title,
    painted: performance.getEntriesByName('window-painted').length,
    boxes: [...document.querySelectorAll('.window .edit')].map((e) =>
      [e.type, e.maxLength, e.getAttribute('autocomplete'), e.getAttribute('autocorrect'),
        e.getAttribute('autocapitalize'), e.spellcheck, e.inputMode]),
    start: (() => {
      const b = document.querySelector('.window .button');
      return [b.tagName, b.classList.contains('default')];
    })(),
  }));
  assert.equal(read.title, TITLE);
  assert.equal(read.painted, 1, 'one window-painted mark');
  assert.deepEqual(read.boxes, Array(3).fill(['text', -1, 'off', 'off', 'off', false, '']),
    'plain text boxes: no completion, correction, capitals or spelling');
  assert.deepEqual(read.start, ['BUTTON', true], 'Start is the default button');
  // A result and the error box, so that their code has run too.
  await fill(page, ['1', '2', '4x']);
  await clickStart(page);
  await readMessageBox(page);
  await page.keyboard.press('Enter');
  await waitBoxGone(page);
  assert.deepEqual(await page.violations(), [], 'nothing the policy refused');
  assert.deepEqual(await page.errors(), [], 'nothing went wrong on the page');
  await close();
});

const COLOURS = () => [getComputedStyle(document.body).backgroundColor,
  getComputedStyle(document.querySelector('.window .client')).backgroundColor,
  getComputedStyle(document.querySelector('.window .label')).color,
  getComputedStyle(document.querySelector('.window .edit')).backgroundColor];

test('the page follows the dark preference; the window keeps its colours', async () => {
  const colours = {};
  for (const colorScheme of ['light', 'dark']) {
    const { page, close } = await openPage({ colorScheme });
    assert.equal(await page.evaluate((scheme) => matchMedia(`(prefers-color-scheme: ${scheme})`).matches,
      colorScheme), true, `the browser prefers ${colorScheme}`);
    colours[colorScheme] = await page.evaluate(COLOURS);
    await close();
  }
  assert.notEqual(colours.dark[0], colours.light[0], 'the page\'s background follows');
  assert.deepEqual(colours.dark.slice(1), colours.light.slice(1), 'the window keeps its colours');
  assert.equal(colours.dark[1], 'rgb(181, 249, 243)');
});

test('while the error box is up, a script\'s clicks reach no program code', async () => {
  const { page, close } = await openPage();
  await fill(page, ['1', 'дважды два', '4']);
  await clickStart(page);
  assert.equal((await readMessageBox(page)).dataText, errorText('дважды два'));
  await page.evaluate(() => {
    document.querySelector('.window .button').click();
    document.querySelector('.window .close').click();
  });
  assert.equal(await page.evaluate(() => document.querySelectorAll('dialog.message-box').length), 1,
    'one box, no second for the click on Start');
  await clickOn(page, 'dialog.message-box button[value="ok"]');
  await waitBoxGone(page);
  assert.equal(await page.evaluate(() => document.body.dataset.exitCode), undefined,
    'the click on the window\'s close did not end it');
  assert.equal(await resultText(page), '');
  await page.evaluate(() => {
    const edit = document.querySelectorAll('.window .edit')[1];
    edit.value = '3';
    edit.dispatchEvent(new InputEvent('input', { bubbles: true }));
    document.querySelector('.window .button').click();
  });
  await waitResult(page, resultLine(2, '2.5', '3.5'));
  await close();
});

test('after the end the page says that reloading starts the program again', async () => {
  const { page, close } = await openPage({ locale: 'ru-RU' });
  await clickOn(page, '.window .title-bar button.close');
  const ended = await waitEnded(page);
  assert.equal(ended.exitCode, '0');
  assert.match(ended.ended[0] ?? '', /обновите страницу/);
  assert.equal(await page.evaluate(() => document.querySelectorAll('section.window, dialog').length), 0,
    'the window and the box are gone from the page');
  await close();
});
