// The page before the program has loaded: the build writes the program's
// window into index.html, so that it is there from the first paint. It sits
// and looks as the program then shows it; what the user types into it
// meanwhile is kept; a press of Start runs once when the program is there;
// and a page with no window in it works the same, the program making it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boxTexts, fill, focused, launch, readMessageBox, resultText, serveSite, settle,
  startButton, waitBoxGone, waitResult, windowShown } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true };

// The program's .wasm is held back by the server while a test wants the
// page without the program; /bare.html is the page with no window in it.
let held = null;
const holdProgram = () => {
  let release;
  held = new Promise((resolve) => { release = resolve; });
  return () => {
    held = null;
    release();
  };
};
const withoutWindow = (html) => {
  const bare = html.replace(/<section class="window[^]*?<\/section>/, '');
  assert.notEqual(bare, html, 'the page was written with a window in it');
  return bare;
};

let browser;
let server;
before(async () => {
  [browser, server] = await Promise.all([launch(), serveSite({
    aliases: { '/bare.html': 'index.html' },
    hold: (path) => (path.endsWith('.wasm') ? held : null),
    rewrite: (path, body) => (path === '/bare.html' ? withoutWindow(String(body)) : body),
  })]);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A page of the site in a fresh context, its window there (shown by the
// program only where it is not held back).
async function load({ pagePath = '', ...options } = {}) {
  const context = await browser.newContext({ locale: 'en-US',
    viewport: { width: 1280, height: 1024 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // DOMContentLoaded: the page's own scripts have run (its load waits for
  // the .wasm).
  await page.goto(new URL(pagePath, server.url).href, { waitUntil: 'domcontentloaded' });
  await startButton(page).waitFor({ state: 'visible' });
  if (!held) await windowShown(page);
  return { context, page, errors };
}
const programReady = (page) => page.evaluate(() =>
  performance.getEntriesByName('window-painted').length > 0);

// Every element of the window as it is drawn: its tag, attributes (but the
// style, which the program sets inline), own text, box on the page, and the
// computed styles that make it look as it does.
const snapshot = (page) => page.evaluate(() => {
  const LOOK = ['display', 'visibility', 'font-family', 'font-size', 'color', 'background-color',
    'text-align', 'white-space', 'border-top-width', 'border-top-color', 'overflow'];
  const round = (x) => Math.round(x * 10) / 10;
  return [...document.querySelectorAll('section.window, section.window *')].map((e) => {
    const r = e.getBoundingClientRect();
    const style = getComputedStyle(e);
    return {
      tag: e.localName,
      attributes: Object.fromEntries([...e.attributes].filter((a) => !['style', 'autofocus'].includes(a.name))
        .map((a) => [a.name, a.value])),
      text: [...e.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.data).join(''),
      box: [r.left, r.top, r.width, r.height].map(round),
      look: Object.fromEntries(LOOK.map((name) => [name, style.getPropertyValue(name)])),
    };
  });
});

const VIEWPORTS = [
  // name, context options
  ['a desktop browser: the window at its designed place', {}],
  ['a short viewport: the window moved up into view', { viewport: { width: 1280, height: 500 } }],
  ['a narrow one: moved left into view', { viewport: { width: 700, height: 1024 } }],
  ['a phone: scaled down as a whole to the width', PHONE],
];

for (const [name, options] of VIEWPORTS) {
  test(`before the program has loaded, the window sits and looks as the program shows it: ${name}`, async () => {
    const release = holdProgram();
    const { context, page, errors } = await load(options);
    const written = await snapshot(page);
    assert.equal(await programReady(page), false, 'the program is held back');
    release();
    await windowShown(page);
    const shown = await snapshot(page);
    assert.deepEqual(shown, written);
    assert.equal(await page.locator('section.window').count(), 1, 'the program took the window over');

    const bare = await load({ ...options, pagePath: 'bare.html' });
    assert.deepEqual(await snapshot(bare.page), shown, 'the program makes the same window');
    assert.deepEqual([...errors, ...bare.errors], []);
    await context.close();
    await bare.context.close();
  });
}

test('the page without the window in it: the program makes it, and it reckons', async () => {
  const { context, page, errors } = await load({ pagePath: 'bare.html' });
  assert.equal(await focused(page), 'Edit1');
  await fill(page, TYPICAL);
  await page.keyboard.press('Enter');
  await waitResult(page, TYPICAL_RESULT);
  assert.deepEqual(errors, []);
  await context.close();
});

test('typed before the program has loaded: the text is kept and the focus stays in its box', async () => {
  const release = holdProgram();
  const { context, page, errors } = await load();
  assert.equal(await focused(page), 'Edit1', 'the first box has the focus from the start');
  await fill(page, TYPICAL);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'Edit2');
  release();
  await windowShown(page);
  assert.deepEqual(await boxTexts(page), TYPICAL);
  assert.equal(await focused(page), 'Edit2', 'the focus where the user put it');
  // The program reads what is in the boxes, and knows where the focus is:
  // Tab goes on from the second box.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Edit3');
  await page.keyboard.press('Enter');
  await waitResult(page, TYPICAL_RESULT);
  assert.deepEqual(errors, []);
  await context.close();
});

const focusStart = async (page) => {
  await page.keyboard.press('Tab');  // from the third box
  assert.equal(await focused(page), 'Start');
};
const EARLY_STARTS = [
  // name, how Start is pressed before the program is there (focus in the third box)
  ['a click on Start', (page) => startButton(page).click()],
  ['Enter in a box', (page) => page.keyboard.press('Enter')],
  ['Enter on the focused Start (a key and a click)', async (page) => {
    await focusStart(page);
    await page.keyboard.press('Enter');
  }],
  ['Space on the focused Start', async (page) => {
    await focusStart(page);
    await page.keyboard.press('Space');
  }],
  ['Enter twice, then a click', async (page) => {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await startButton(page).click();
  }],
];

for (const [name, pressStart] of EARLY_STARTS) {
  test(`Start before the program has loaded: nothing until it is there, then it runs once: ${name}`, async () => {
    const release = holdProgram();
    const { context, page, errors } = await load();
    await fill(page, ['1', 'two', '3']);
    await pressStart(page);
    assert.equal(await resultText(page), '', 'no result yet');
    assert.equal(await page.locator('dialog.message-box').count(), 0, 'no box yet');
    // Each error box that comes up, counted.
    await page.evaluate(() => {
      window.boxesShown = 0;
      new MutationObserver(() => {
        const dialog = document.querySelector('dialog.message-box');
        if (dialog?.open && !dialog.counted) {
          dialog.counted = true;
          window.boxesShown += 1;
        }
      }).observe(document.body, { subtree: true, childList: true, attributes: true });
    });
    release();
    await windowShown(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('two'));
    await page.keyboard.press('Enter');  // OK
    await waitBoxGone(page);
    await settle(page);
    assert.equal(await page.evaluate(() => window.boxesShown), 1, 'Start ran once');
    assert.deepEqual(await boxTexts(page), ['1', 'two', '3']);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('Start before the program has loaded, with numbers: the result comes once it is there', async () => {
  const release = holdProgram();
  const { context, page } = await load();
  await fill(page, TYPICAL);
  await startButton(page).click();
  release();
  await waitResult(page, TYPICAL_RESULT);
  await context.close();
});

test('without scripts the window is not shown, and the page says what it needs', async () => {
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(server.url);
  assert.equal(await page.locator('section.window').isVisible(), false);
  assert.match(await page.locator('p.ended').innerText(), /JavaScript/);
  await context.close();
});
