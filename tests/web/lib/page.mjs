// The page under test in the engine of the run (lib/browsers.mjs): the
// site served on 127.0.0.1, a browser per language for a file of tests,
// a fresh page per case, and the page's parts by the selectors the site
// keeps. Every helper takes the adapter's Page.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import { ENGINE, launch } from './browsers.mjs';
import { ROOT } from './texts.mjs';
import { serve } from './server.mjs';

export { CHROMIUM, CHROMIUM_ARGS, ENGINE, ENGINES, IS_ROOT, launch } from './browsers.mjs';

// The built site (PROJECT1_SITE, else build-web/site of the tree).
export const SITE = path.resolve(process.env.PROJECT1_SITE || path.join(ROOT, 'build-web/site'));

// The renamed page of the caption's tests is the same file.
export const ALIASES = {
  '/project1.html': 'index.html',
  '/my.game.html': 'index.html',
  '/зорбинка.html': 'index.html',
};
// A folder the site is also served from.
export const MOUNTS = ['/game/'];

// axe-core, served beside the site so that a page can load it as a script
// of its own origin, which its policy allows.
export const AXE_PATH = '/__axe.min.js';
const AXE_FILE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

export function serveSite(options = {}) {
  if (!existsSync(path.join(SITE, 'index.html'))) {
    throw new Error(`no site at ${SITE}: build it with cmake --preset web && cmake --build --preset web`);
  }
  return serve(SITE, { aliases: ALIASES, files: { [AXE_PATH]: AXE_FILE }, mounts: MOUNTS,
    watch: true, ...options });
}

// A page of the site, its window shown: { page, close }. Options: locale
// ("ru-RU"...), colorScheme ("light", "dark"), pagePath
// ("project1.html"), viewport ({ width, height }), mobile (a phone: touch,
// device pixels).
export async function open(browser, server, { pagePath = '', viewport, mobile } = {}) {
  const page = await browser.newPage({ viewport, mobile });
  await page.goto(new URL(pagePath, server.url).href);
  await windowShown(page);
  return { page, close: () => page.close() };
}

// The browsers and the site's server for a file of tests, started on
// first use and closed after its last test: a browser for each language
// and colour preference asked for. Gives open for them.
export function siteSession(engine = ENGINE) {
  const browsers = new Map();
  let server;
  before(async () => {
    server = await serveSite();
  });
  after(async () => {
    await Promise.all([...browsers.values()].map(async (browser) => (await browser).close()));
    await server?.close();
  });
  return async ({ locale = 'en-US', colorScheme = 'light', ...options } = {}) => {
    const key = `${locale} ${colorScheme}`;
    if (!browsers.has(key)) browsers.set(key, launch(engine, { locale, colorScheme }));
    return open(await browsers.get(key), server, options);
  };
}

export const CLIENT = '.window .client';
export const BOXES = '.client input.edit';
export const START = '.client button.button';
export const LABELS = '.client .label';
export const MESSAGE_BOX = 'dialog.message-box';

// The window shown by the program: the page is written with the window in
// it, which the program takes over once loaded and marks "window-painted"
// in the frame after it has shown it.
export const windowShown = (page) => page.waitFor(
  (selector) => document.querySelector(selector)?.checkVisibility() === true &&
    performance.getEntriesByName('window-painted').length > 0, [START]);

// The viewport's rectangle of the index-th element that matches selector,
// scrolled into view first: { x, y, width, height }.
export const rectOf = (page, selector, index = 0) => page.evaluate((s, i) => {
  const element = document.querySelectorAll(s)[i];
  if (!element) throw new Error(`no element ${s} [${i}]`);
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const r = element.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height };
}, selector, index);

// A click on the index-th element of selector: at its centre, or at
// offset { x, y } from its top left corner.
export async function clickOn(page, selector, { index = 0, offset } = {}) {
  const r = await rectOf(page, selector, index);
  await page.click(r.x + (offset ? offset.x : r.width / 2), r.y + (offset ? offset.y : r.height / 2));
}

// A tap with a finger (where the engine has touch; else the mouse).
export async function tapOn(page, selector, { index = 0 } = {}) {
  const r = await rectOf(page, selector, index);
  await page.tap(r.x + r.width / 2, r.y + r.height / 2);
}

export const clickStart = (page) => clickOn(page, START);
export const clickBox = (page, i) => clickOn(page, BOXES, { index: i });

// Whether the error box is up (the page may make it anew each time).
export const boxIsUp = (page) =>
  page.evaluate(() => document.querySelector('dialog.message-box')?.open === true);
export const waitBoxGone = (page) =>
  page.waitFor(() => document.querySelector('dialog.message-box')?.open !== true);

export const resultText = (page) =>
  page.evaluate(() => document.querySelectorAll('.client .label')[3].textContent);
export const boxTexts = (page) =>
  page.evaluate(() => [...document.querySelectorAll('.client input.edit')].map((e) => e.value));

// Which of the window's controls has the focus: "Edit1".."Edit3", "Start",
// or what else ("none", a tag name). Runs in the page.
function whichFocused() {
  const active = document.activeElement;
  const edits = [...document.querySelectorAll('.client input.edit')];
  if (edits.includes(active)) return `Edit${edits.indexOf(active) + 1}`;
  if (active === document.querySelector('.client button.button')) return 'Start';
  if (!active || active === document.body) return 'none';
  return `${active.tagName.toLowerCase()}${active.className ? `.${active.className}` : ''}`;
}
export const focused = (page) => page.evaluate(whichFocused);
export const waitFocused = (page, name) =>
  page.waitFor(`(name) => (${whichFocused})() === name`, [name]);

// Types the entries into the three boxes from a fresh window, where the
// focus is in the first: Tab between them. The focus ends in the third.
export async function fill(page, entries) {
  for (const [i, entry] of entries.entries()) {
    if (i > 0) await page.keyboard.press('Tab');
    if (entry !== '') await page.keyboard.type(entry);
  }
}

// Replaces the text of box i (0..2), clicking into it with the mouse.
export async function retype(page, i, text) {
  await clickBox(page, i);
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Delete');
  if (text !== '') await page.keyboard.type(text);
}

export async function waitResult(page, text) {
  await page.waitFor((wanted) =>
    document.querySelectorAll('.client .label')[3]?.textContent === wanted, [text])
    .catch(async (error) => {
      throw new Error(`the result line is ${JSON.stringify(await resultText(page))}, ` +
        `not ${JSON.stringify(text)} (${error.message.split('\n')[0]})`);
    });
}

// One frame of the page's, and the tasks it scheduled.
export const nextFrame = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

// Lets the page handle every input sent so far: keys are handled in
// order, so once a Tab has moved the focus, what came before it is done;
// then one frame more for anything it scheduled.
export async function settle(page) {
  const before = await focused(page);
  await page.keyboard.press('Tab');
  await page.waitFor(`(before) => (${whichFocused})() !== before`, [before]);
  await nextFrame(page);
}

// From now on, counts each error box the page brings up; boxesShown(page)
// reads the count.
export const countBoxes = (page) =>
  page.evaluate(() => {
    window.boxesShown = 0;
    new MutationObserver(() => {
      const dialog = document.querySelector('dialog.message-box');
      if (dialog?.open && !dialog.counted) {
        dialog.counted = true;
        window.boxesShown += 1;
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
  });

export const boxesShown = (page) => page.evaluate(() => window.boxesShown);

// The error box once it is up: what it shows and how.
export async function readMessageBox(page) {
  await page.waitFor(() => {
    const dialog = document.querySelector('dialog.message-box');
    return dialog?.open && dialog.checkVisibility();
  });
  return page.evaluate(() => {
    const dialog = document.querySelector('dialog.message-box');
    const text = dialog.querySelector('.text');
    const ok = dialog.querySelector('button[value="ok"]');
    return {
      modal: dialog.matches(':modal'),
      caption: dialog.querySelector('.caption')?.textContent,
      dataText: text?.dataset.text,
      shownLines: text?.innerText.split('\n'),
      markup: [...(text?.children ?? [])].map((child) => child.tagName.toLowerCase()),
      isolated: text?.querySelector('bdi')?.textContent ?? null,
      buttons: [...dialog.querySelectorAll('button[value]:not(.close)')].map((b) => [b.value, b.textContent.trim()]),
      okAccessKey: ok?.accessKey,
      focused: document.activeElement === ok ? 'OK' : document.activeElement?.outerHTML.slice(0, 60),
      hasClose: dialog.querySelector('.close') !== null,
    };
  });
}

// The page after the program has ended: the window gone, the ended line
// and exit code 0.
export async function waitEnded(page) {
  await page.waitFor(() => document.body.dataset.exitCode !== undefined);
  return page.evaluate(() => ({
    exitCode: document.body.dataset.exitCode,
    windowShown: [...document.querySelectorAll('.window')].some((w) => w.checkVisibility()),
    boxOpen: document.querySelector('dialog.message-box')?.open ?? false,
    ended: [...document.querySelectorAll('p.ended')].filter((p) => p.checkVisibility())
      .map((p) => p.textContent.trim()),
  }));
}

// axe-core's violations of WCAG 2.2 A and AA on the page as it is now:
// ["rule: target"...]. axe-core comes in as a script of the page's origin.
export async function axeViolations(page) {
  await page.evaluate((src) => window.axe !== undefined || new Promise((resolve, reject) => {
    const script = Object.assign(document.createElement('script'), { src });
    script.onload = () => resolve(true);
    script.onerror = () => reject(new Error(`${src} did not load`));
    document.head.append(script);
  }), AXE_PATH);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } });
    return result.violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
  });
}
