// The page before the program has loaded: the build writes the program's
// window into index.html, so that it is there from the first paint. It sits
// and looks as the program then shows it; what the user types into it
// meanwhile is kept; a press of Start runs once when the program is there;
// and a page with no window in it works the same, the program making it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { boxesShown, boxTexts, clickStart, countBoxes, ENGINE, fill, focused, launch, readMessageBox,
  resultText, serveSite, settle, START, waitBoxGone, waitFocused, waitResult, windowShown } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const TYPICAL = ['-9', '39', '21'];
const TYPICAL_RESULT = resultLine('15', '6', '30');

// The program's .wasm is held back by the server while a test wants the
// page without the program. held.html is the page without its preload of
// the .wasm (whose load event would wait for it); bare.html the page with
// no window in it. Each page is loaded from a folder of its own (/v1/,
// /v2/...), which no service worker has cached (WebKit's pages of one
// session share theirs).
let held = null;
const holdProgram = () => {
  let release;
  held = new Promise((resolve) => { release = resolve; });
  return () => {
    held = null;
    release();
  };
};
function edited(html, pattern) {
  const page = html.replace(pattern, '');
  assert.notEqual(page, html, `the page has ${pattern}`);
  return page;
}
const PAGES = {
  'held.html': (html) => edited(html, /<link rel="preload" href="project1\.wasm"[^>]*>/),
  'bare.html': (html) => edited(html, /<section class="window[^]*?<\/section>/),
};
const FOLDERS = Array.from({ length: 100 }, (_, i) => `/v${i}/`);
let visits = 0;

let browser;
let server;
before(async () => {
  [browser, server] = await Promise.all([launch(ENGINE), serveSite({
    mounts: FOLDERS,
    aliases: Object.fromEntries(FOLDERS.flatMap((folder) =>
      Object.keys(PAGES).map((name) => [`${folder}${name}`, 'index.html']))),
    hold: (path) => (path.endsWith('.wasm') ? held : null),
    rewrite: (path, body) => {
      const edit = PAGES[path.slice(path.lastIndexOf('/') + 1)];
      return edit ? edit(String(body)) : body;
    },
  })]);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A page of the site, its window there, and shown by the program unless the
// program is held back (then the page held.html).
async function load({ pagePath = held ? 'held.html' : '', viewport, mobile } = {}) {
  const page = await browser.newPage({ viewport, mobile });
  await page.goto(new URL(`${FOLDERS[visits++]}${pagePath}`, server.url).href);
  await page.waitFor((selector) => document.querySelector(selector)?.checkVisibility(), [START]);
  if (!held) await windowShown(page);
  return page;
}
const programReady = (page) => page.evaluate(() =>
  performance.getEntriesByName('window-painted').length > 0);

// Every element of the window as it is drawn: its tag, attributes (but the
// style, which the program sets inline, and autofocus, which only the
// written page has), own text, box on the page, and the computed styles
// that make it look as it does.
const snapshot = (page) => page.evaluate(() => {
  const LOOK = ['display', 'visibility', 'font-family', 'font-size', 'color', 'background-color',
    'text-align', 'white-space', 'border-top-width', 'border-top-color', 'overflow'];
  const round = (x) => Math.round(x * 10) / 10;
  return [...document.querySelectorAll('section.window, section.window *')].map((e) => {
    const r = e.getBoundingClientRect();
    const style = getComputedStyle(e);
    return {
      tag: e.localName,
      attributes: Object.fromEntries([...e.attributes]
        .filter((a) => !['style', 'autofocus'].includes(a.name)).map((a) => [a.name, a.value])),
      text: [...e.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.data).join(''),
      box: [r.left, r.top, r.width, r.height].map(round),
      look: Object.fromEntries(LOOK.map((name) => [name, style.getPropertyValue(name)])),
    };
  });
});

// MiniBrowser's window keeps 447 px at least: WebKit cannot be a phone here.
const noPhone = ENGINE === 'webkit' && 'WebKit\'s MiniBrowser is never narrower than 447 px';
const VIEWPORTS = [
  // name, page options, skip
  ['a desktop browser: the window at its designed place', {}, false],
  ['a short viewport: the window moved up into view', { viewport: { width: 1280, height: 500 } }, false],
  ['a narrow one: moved left into view', { viewport: { width: 700, height: 1024 } }, false],
  ['a phone: scaled down as a whole to the width',
    { viewport: { width: 390, height: 844 }, mobile: true }, noPhone],
];

for (const [name, options, skip] of VIEWPORTS) {
  test(`before the program has loaded, the window sits and looks as the program shows it: ${name}`,
    { skip }, async () => {
      const release = holdProgram();
      const page = await load(options);
      const written = await snapshot(page);
      assert.equal(await programReady(page), false, 'the program is held back');
      release();
      await windowShown(page);
      const shown = await snapshot(page);
      assert.deepEqual(shown, written);
      assert.equal(await page.evaluate(() => document.querySelectorAll('section.window').length), 1,
        'the program took the window over');
      assert.deepEqual(await page.errors(), []);
      await page.close();

      const bare = await load({ ...options, pagePath: 'bare.html' });
      assert.deepEqual(await snapshot(bare), shown, 'the program makes the same window');
      assert.deepEqual(await bare.errors(), []);
      await bare.close();
    });
}

test('the page without the window in it: the program makes it, and it reckons', async () => {
  const page = await load({ pagePath: 'bare.html' });
  await waitFocused(page, 'Edit1');
  await fill(page, TYPICAL);
  await page.keyboard.press('Enter');
  await waitResult(page, TYPICAL_RESULT);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test('typed before the program has loaded: the text is kept and the focus stays in its box', async () => {
  const release = holdProgram();
  const page = await load();
  await waitFocused(page, 'Edit1');  // the first box has the focus from the start
  await fill(page, TYPICAL);
  await page.keyboard.press('Shift+Tab');
  await waitFocused(page, 'Edit2');
  release();
  await windowShown(page);
  assert.deepEqual(await boxTexts(page), TYPICAL);
  assert.equal(await focused(page), 'Edit2', 'the focus where the user put it');
  // The program reads what is in the boxes, and knows where the focus is:
  // Tab goes on from the second box.
  await page.keyboard.press('Tab');
  await waitFocused(page, 'Edit3');
  await page.keyboard.press('Enter');
  await waitResult(page, TYPICAL_RESULT);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

const focusStart = async (page) => {
  await page.keyboard.press('Tab');  // from the third box
  await waitFocused(page, 'Start');
};
const EARLY_STARTS = [
  // name, how Start is pressed before the program is there (focus in the third box)
  ['a click on Start', (page) => clickStart(page)],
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
    await clickStart(page);
  }],
];

for (const [name, pressStart] of EARLY_STARTS) {
  test(`Start before the program has loaded: nothing until it is there, then it runs once: ${name}`, async () => {
    const release = holdProgram();
    const page = await load();
    await fill(page, ['1', 'two', '3']);
    await pressStart(page);
    // The presses are handled: they are noted on the window.
    await page.waitFor(() => document.querySelector('section.window').dataset.pressed !== undefined);
    assert.equal(await resultText(page), '', 'no result yet');
    assert.equal(await page.evaluate(() => document.querySelectorAll('dialog.message-box').length), 0,
      'no box yet');
    await countBoxes(page);
    release();
    await windowShown(page);
    assert.equal((await readMessageBox(page)).dataText, errorText('two'));
    await page.keyboard.press('Enter');  // OK
    await waitBoxGone(page);
    await settle(page);
    assert.equal(await boxesShown(page), 1, 'Start ran once');
    assert.deepEqual(await boxTexts(page), ['1', 'two', '3']);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });
}

test('Start before the program has loaded, with numbers: the result comes once it is there', async () => {
  const release = holdProgram();
  const page = await load();
  await fill(page, TYPICAL);
  await clickStart(page);
  release();
  await waitResult(page, TYPICAL_RESULT);
  await page.close();
});

test('without scripts the window is not shown, and the page says what it needs',
  { skip: ENGINE !== 'chromium' && 'scripts are switched off over Chromium\'s DevTools protocol' },
  async () => {
    const page = await browser.newPage();
    const devtools = await page.devtools();
    await devtools.send('Emulation.setScriptExecutionDisabled', { value: true });
    await page.goto(server.url);
    assert.deepEqual(await page.page.evaluate(() => [
      document.querySelector('section.window').checkVisibility(),
      document.querySelector('p.ended')?.checkVisibility()]), [false, true]);
    await page.close();
  });
