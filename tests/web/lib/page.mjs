// The page under test in headless Chromium (playwright-core, Debian's
// chromium): one browser per test file, a fresh context per case, and the
// page's parts by the selectors the site keeps.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { ROOT } from './texts.mjs';
import { serve } from './server.mjs';

export const CHROMIUM = process.env.CHROME_PATH || '/usr/bin/chromium';
export const IS_ROOT = process.getuid?.() === 0;

// The built site (PROJECT1_SITE, else build-web/site of the tree).
export const SITE = path.resolve(process.env.PROJECT1_SITE || path.join(ROOT, 'build-web/site'));

// Chromium's own calls home find no network here; they are switched off.
export const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--no-first-run', '--disable-default-apps'];

export function launch() {
  if (!existsSync(path.join(SITE, 'index.html'))) {
    throw new Error(`no site at ${SITE}: build it with cmake --preset web && cmake --build --preset web`);
  }
  // Without a sandbox only where Chromium refuses one: as root.
  return chromium.launch({ executablePath: CHROMIUM, chromiumSandbox: !IS_ROOT, args: CHROMIUM_ARGS });
}

// The renamed page of the caption's tests is the same file.
export const ALIASES = {
  '/project1.html': 'index.html',
  '/my.game.html': 'index.html',
  '/зорбинка.html': 'index.html',
};
// A folder the site is also served from.
export const MOUNTS = ['/game/'];

export const serveSite = (options = {}) => serve(SITE, { aliases: ALIASES, mounts: MOUNTS, ...options });

// A page of the site in a fresh context, its window shown. Options:
// locale ("ru-RU"...), pagePath ("project1.html"), and playwright's context
// options (viewport, isMobile...).
export async function open(browser, server, { locale = 'en-US', pagePath = '', ...options } = {}) {
  const context = await browser.newContext({ locale, viewport: { width: 1280, height: 1024 },
    ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(new URL(pagePath, server.url).href);
  await windowShown(page);
  return { context, page, errors };
}

// One browser and the site's server for a file of tests, started before its
// first test and closed after its last. Gives open for them: a page of the
// site in a fresh context, with open's options.
export function siteSession() {
  let browser;
  let server;
  before(async () => {
    [browser, server] = await Promise.all([launch(), serveSite()]);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
  return (options) => open(browser, server, options);
}

export async function windowShown(page) {
  await page.locator('.window .client .button').waitFor({ state: 'visible' });
}

export const boxes = (page) => page.locator('.client input.edit');
export const startButton = (page) => page.locator('.client button.button');
export const resultLabel = (page) => page.locator('.client .label').nth(3);
export const messageBox = (page) => page.locator('dialog.message-box');

// Whether the error box is up (the page may make it anew each time).
export const boxIsUp = (page) =>
  page.evaluate(() => document.querySelector('dialog.message-box')?.open === true);
export const waitBoxGone = (page) =>
  page.waitForFunction(() => document.querySelector('dialog.message-box')?.open !== true);

export const resultText = (page) => resultLabel(page).evaluate((label) => label.textContent);
export const boxTexts = (page) => boxes(page).evaluateAll((edits) => edits.map((e) => e.value));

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
  await boxes(page).nth(i).click();
  await page.keyboard.press('ControlOrMeta+A');
  await page.keyboard.press('Delete');
  if (text !== '') await page.keyboard.type(text);
}

export async function waitResult(page, text) {
  await page.waitForFunction(([wanted]) =>
    document.querySelectorAll('.client .label')[3]?.textContent === wanted, [text],
  { timeout: 10_000 }).catch(async (error) => {
    throw new Error(`the result line is ${JSON.stringify(await resultText(page))}, ` +
      `not ${JSON.stringify(text)} (${error.message.split('\n')[0]})`);
  });
}

// Alt+KEY as the keyboard sends it: Chromium looks for access keys in the
// character the key types, which playwright's keyboard leaves out while
// Alt is down, so the key goes in through the DevTools protocol's input
// (trusted input all the same).
export async function pressAccessKey(page, key) {
  const cdp = await page.context().newCDPSession(page);
  const code = key.toUpperCase().charCodeAt(0);
  const event = { modifiers: 1, key, code: `Key${key.toUpperCase()}`, windowsVirtualKeyCode: code,
    nativeVirtualKeyCode: code };
  await page.keyboard.down('Alt');
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
  await cdp.send('Input.dispatchKeyEvent', { type: 'char', text: key, unmodifiedText: key, ...event });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  await page.keyboard.up('Alt');
  await cdp.detach();
}

// Lets the page handle every input sent so far: keys are handled in
// order, so once a Tab has moved the focus, what came before it is done;
// then one frame more for anything it scheduled.
export async function settle(page) {
  const before = await focused(page);
  await page.keyboard.press('Tab');
  await page.waitForFunction(`(${whichFocused})() !== ${JSON.stringify(before)}`);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
}

// The error box once it is up: what it shows and how.
export async function readMessageBox(page) {
  const box = messageBox(page);
  await box.and(page.locator('[open]')).waitFor({ state: 'visible', timeout: 10_000 });
  return box.evaluate((dialog) => {
    const text = dialog.querySelector('.text');
    const ok = dialog.querySelector('button[value="ok"]');
    return {
      modal: dialog.matches(':modal'),
      caption: dialog.querySelector('.caption')?.textContent,
      dataText: text?.dataset.text,
      shownLines: text?.innerText.split('\n'),
      markup: [...(text?.children ?? [])].map((child) => child.tagName.toLowerCase()),
      isolated: text?.querySelector('bdi')?.textContent,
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
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined,
    null, { timeout: 10_000 });
  return page.evaluate(() => ({
    exitCode: document.body.dataset.exitCode,
    windowShown: [...document.querySelectorAll('.window')].some((w) => w.checkVisibility()),
    boxOpen: document.querySelector('dialog.message-box')?.open ?? false,
    ended: [...document.querySelectorAll('p.ended')].filter((p) => p.checkVisibility())
      .map((p) => p.textContent.trim()),
  }));
}
