// One way to drive a page in each of the three engines: Chromium and
// Firefox through puppeteer-core (DevTools protocol and WebDriver BiDi,
// Debian's chromium and firefox-esr), WebKit through WebDriver classic
// (Debian's WebKitWebDriver and MiniBrowser, webdriver.mjs). The tests
// write against Browser and Page below and run unchanged in each.
//
// What differs is settled here: the language is the browser's own setting
// (so a browser is launched per language), the page's errors are read
// from a watch script the test server puts into the page (WebKit's driver
// has no console), touch arrives in WebKit as the mouse, and what an
// engine cannot do is named in Page.can.
import puppeteer from 'puppeteer-core';
import { KEYS, ensureLocale, startWebKit } from './webdriver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
// The engine of this run: PROJECT1_ENGINE, else Chromium.
export const ENGINE = process.env.PROJECT1_ENGINE || 'chromium';
if (!ENGINES.includes(ENGINE)) throw new Error(`PROJECT1_ENGINE=${ENGINE}: not one of ${ENGINES}`);

export const CHROMIUM = process.env.CHROME_PATH || '/usr/bin/chromium';
export const FIREFOX = process.env.PROJECT1_FIREFOX || '/usr/bin/firefox-esr';
export const IS_ROOT = process.getuid?.() === 0;

// Chromium's own calls home find no network here; they are switched off.
export const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--no-first-run', '--disable-default-apps'];

// Firefox's calls home and first-run pages, off; the rest is puppeteer's.
const FIREFOX_PREFS = {
  'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false, 'extensions.update.enabled': false,
};

// What each engine can be asked for: touch (real touch events), a
// viewport as narrow as a phone's (MiniBrowser's window keeps 447 px at
// least), the DevTools protocol (Chromium's accessibility tree), going
// offline (else the tests stop the server alone).
const CAN = {
  chromium: { touch: true, phoneWidth: true, devtools: true, offline: true, axe: true },
  firefox: { touch: true, phoneWidth: true, devtools: false, offline: true, axe: true },
  webkit: { touch: false, phoneWidth: false, devtools: false, offline: false, axe: true },
};

// The watch script's record: errors and unhandled rejections, and what
// the page's Content-Security-Policy refused (lib/server.mjs serves it).
const readWatch = () => {
  const watch = window.__project1Watch;
  return watch ? { errors: [...watch.errors], violations: [...watch.violations] } : null;
};

// The source of a function that waits in the page, polling fn every
// 20 ms, until fn(...args) is truthy, and gives its value; its last
// argument is the time limit (ms).
const waiter = (fn) => `async (...args) => {
  const limit = args.pop();
  const test = (${fn});
  const deadline = performance.now() + limit;
  for (;;) {
    const value = await test(...args);
    if (value) return value;
    if (performance.now() > deadline) throw new Error('not within ' + limit + ' ms: ' + ${JSON.stringify(String(fn).slice(0, 200))});
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}`;

// The points a drag from from to to moves through, after the first: five
// steps, in whole pixels (WebDriver's pointer takes no fractions).
const dragPath = (from, to, steps = 5) => [...Array(steps).keys()].map((k) => ({
  x: Math.round(from.x + ((to.x - from.x) * (k + 1)) / steps),
  y: Math.round(from.y + ((to.y - from.y) * (k + 1)) / steps) }));

// A key name (puppeteer's) or a chord "Shift+Tab" as the keys in order.
const chord = (keys) => (keys.length > 1 && keys.includes('+') ? keys.split('+') : [keys]);

// launch(engine, { locale, colorScheme }) -> Browser. The language and the
// light or dark preference hold for every page of the browser.
export async function launch(engine = ENGINE, { locale = 'en-US', colorScheme = 'light' } = {}) {
  if (engine === 'webkit') return WebKitBrowser.launch({ locale, colorScheme });
  return PuppeteerBrowser.launch(engine, { locale, colorScheme });
}

class PuppeteerBrowser {
  static async launch(engine, { locale, colorScheme }) {
    const browser = engine === 'firefox'
      ? await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true,
        extraPrefsFirefox: { ...FIREFOX_PREFS, 'intl.accept_languages': locale,
          // 0: dark, 1: light, for the pages' prefers-color-scheme.
          'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1 } })
      : await puppeteer.launch({ executablePath: CHROMIUM, headless: true,
        args: [...CHROMIUM_ARGS, `--lang=${locale}`, `--accept-lang=${locale}`,
          ...(IS_ROOT ? ['--no-sandbox'] : [])] });
    return new PuppeteerBrowser(engine, browser, { locale, colorScheme });
  }

  constructor(engine, browser, settings) {
    this.engine = engine;
    this.browser = browser;
    this.settings = settings;
  }

  async version() {
    return this.browser.version();
  }

  // A page in a context of its own (its own cache, storage and service
  // workers), at viewport { width, height }, as a phone with mobile.
  async newPage({ viewport = { width: 1280, height: 1024 }, mobile = false } = {}) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ ...viewport, ...(mobile
      ? { deviceScaleFactor: 3, isMobile: this.engine === 'chromium', hasTouch: true } : {}) });
    if (this.engine === 'chromium') {
      await page.emulateMediaFeatures([
        { name: 'prefers-color-scheme', value: this.settings.colorScheme }]);
    }
    return new PuppeteerPage(this.engine, page, context);
  }

  async close() {
    await this.browser.close();
  }
}

class PuppeteerPage {
  constructor(engine, page, context) {
    this.engine = engine;
    this.can = CAN[engine];
    this.page = page;
    this.context = context;
    this.nativeErrors = [];
    page.on('pageerror', (error) => this.nativeErrors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') this.nativeErrors.push(message.text());
    });
    // Over BiDi the keys go as WebDriver's key values (puppeteer's own
    // names there make Enter the keypad's and know no Space).
    const value = engine === 'firefox' ? (key) => KEYS[key] ?? key : (key) => key;
    this.keyboard = {
      press: async (keys) => {
        const names = chord(keys).map(value);
        for (const key of names.slice(0, -1)) await page.keyboard.down(key);
        await page.keyboard.press(names.at(-1));
        for (const key of names.slice(0, -1).reverse()) await page.keyboard.up(key);
      },
      type: (text) => page.keyboard.type(text),
      down: (key) => page.keyboard.down(value(key)),
      up: (key) => page.keyboard.up(value(key)),
    };
  }

  async goto(url) {
    await this.page.goto(url);
  }

  async reload() {
    await this.page.reload();
  }

  // The value of fn(...args) in the page (promises awaited); fn (a
  // function or its source) and args go over as JSON.
  evaluate(fn, ...args) {
    if (typeof fn === 'string') return this.page.evaluate(`(${fn})(...${JSON.stringify(args)})`);
    return this.page.evaluate(fn, ...args);
  }

  // Waits until fn(...args) in the page is truthy; gives its value.
  waitFor(fn, args = [], { timeout = 10_000 } = {}) {
    return this.evaluate(waiter(fn), ...args, timeout);
  }

  async click(x, y) {
    await this.page.mouse.click(x, y);
  }

  async tap(x, y) {
    await this.page.touchscreen.tap(x, y);
  }

  // A press at from, moved to to in steps, and let go: the mouse's, or a
  // finger's (pointerType "touch", where can.touch).
  async drag(from, to, pointerType = 'mouse') {
    const path = dragPath(from, to);
    if (pointerType === 'touch') {
      const touch = this.page.touchscreen;
      await touch.touchStart(from.x, from.y);
      for (const at of path) await touch.touchMove(at.x, at.y);
      await touch.touchEnd();
      return;
    }
    const mouse = this.page.mouse;
    await mouse.move(from.x, from.y);
    await mouse.down();
    for (const at of path) await mouse.move(at.x, at.y);
    await mouse.up();
  }

  // The viewport resized, as the browser's window is.
  async setViewport(viewport) {
    await this.page.setViewport(viewport);
  }

  // Alt+KEY as a keyboard sends it. Chromium finds access keys by the
  // character the key types, which puppeteer's keyboard leaves out while
  // Alt is down, so there the key goes in through the DevTools protocol's
  // input (trusted input all the same).
  async pressAccessKey(key) {
    if (this.engine !== 'chromium') {
      await this.keyboard.press(`Alt+${key}`);
      return;
    }
    const cdp = await this.page.createCDPSession();
    const code = key.toUpperCase().charCodeAt(0);
    const event = { modifiers: 1, key, code: `Key${key.toUpperCase()}`, windowsVirtualKeyCode: code,
      nativeVirtualKeyCode: code };
    await this.page.keyboard.down('Alt');
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
    await cdp.send('Input.dispatchKeyEvent', { type: 'char', text: key, unmodifiedText: key, ...event });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    await this.page.keyboard.up('Alt');
    await cdp.detach();
  }

  // The network gone for this page's context (the server may be stopped
  // besides).
  async setOffline(offline) {
    await this.page.setOfflineMode(offline);
  }

  // Chromium's DevTools protocol on this page (can.devtools).
  devtools() {
    return this.page.createCDPSession();
  }

  // What went wrong on the page: uncaught errors and unhandled rejections
  // (the watch script's and the engine's own report), console errors.
  async errors() {
    const watch = await this.evaluate(readWatch).catch(() => null);
    return [...new Set([...(watch?.errors ?? []), ...this.nativeErrors])];
  }

  async violations() {
    return (await this.evaluate(readWatch))?.violations ?? null;
  }

  async close() {
    await this.context.close();
  }
}

class WebKitBrowser {
  static async launch({ locale, colorScheme }) {
    const lang = await ensureLocale(locale);
    const env = { LANG: lang, ...(colorScheme === 'dark' ? { GTK_THEME: 'Adwaita:dark' } : {}) };
    return new WebKitBrowser(env);
  }

  constructor(env) {
    this.engine = 'webkit';
    this.env = env;
    this.session = null;
  }

  async version() {
    this.session ??= await startWebKit({ env: this.env });
    return this.session.version;
  }

  // The browser's one window (one session per driver), its viewport set;
  // a page of the browser's is left on about:blank when closed. WebKit's
  // automation sessions keep no data between sessions, but pages of one
  // session share their origin's storage and service workers.
  // No touch in WebKit's driver (taps are the mouse's), so mobile changes
  // nothing.
  async newPage({ viewport = { width: 1280, height: 1024 } } = {}) {
    this.session ??= await startWebKit({ env: this.env });
    const page = new WebKitPage(this.session);
    await page.setViewport(viewport);
    return page;
  }

  async close() {
    await this.session?.close();
    this.session = null;
  }
}

// The script body that runs fn(...args) in the page for WebDriver's
// execute/async and hands back { value } or { error }. The function's
// source goes in as the body's own code (the page's policy allows no eval).
const asyncScript = (fn) => `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(() => (${fn}).apply(null, args)).then(
  (value) => done(value === undefined ? { undefined: true } : { value }),
  (error) => done({ error: String(error && error.stack ? error.message + '\\n' + error.stack : error) }));`;

class WebKitPage {
  constructor(session) {
    this.engine = 'webkit';
    this.can = CAN.webkit;
    this.session = session;
    const keys = (actions) => session.call('POST', '/actions', { actions: [
      { type: 'key', id: 'keyboard', actions }] });
    const value = (key) => KEYS[key] ?? key;
    this.keyboard = {
      press: (names) => {
        const down = chord(names).map((key) => ({ type: 'keyDown', value: value(key) }));
        const up = chord(names).reverse().map((key) => ({ type: 'keyUp', value: value(key) }));
        return keys([...down, ...up]);
      },
      type: (text) => keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      down: (key) => keys([{ type: 'keyDown', value: value(key) }]),
      up: (key) => keys([{ type: 'keyUp', value: value(key) }]),
    };
  }

  // The window sized so that its viewport is width x height: the browser's
  // own bars come on top of what is asked.
  async setViewport({ width, height }) {
    await this.session.call('POST', '/window/rect', { width, height });
    const [innerWidth, innerHeight] = await this.evaluate(() => [innerWidth, innerHeight]);
    if (innerWidth !== width || innerHeight !== height) {
      const rect = await this.session.call('GET', '/window/rect');
      await this.session.call('POST', '/window/rect', { width: rect.width + width - innerWidth,
        height: rect.height + height - innerHeight });
    }
  }

  async goto(url) {
    await this.session.call('POST', '/url', { url });
  }

  async reload() {
    await this.session.call('POST', '/refresh', {});
  }

  async evaluate(fn, ...args) {
    const answer = await this.session.call('POST', '/execute/async', { script: asyncScript(fn), args });
    if (answer && 'error' in answer) throw new Error(`in the page: ${answer.error}`);
    return answer?.undefined ? undefined : answer?.value;
  }

  // Waits until fn(...args) in the page is truthy; gives its value.
  async waitFor(fn, args = [], { timeout = 10_000 } = {}) {
    await this.session.call('POST', '/timeouts', { script: timeout + 5000 });
    return this.evaluate(waiter(fn), ...args, timeout);
  }

  pointer(x, y, pointerType) {
    return this.session.call('POST', '/actions', { actions: [{ type: 'pointer', id: pointerType,
      parameters: { pointerType }, actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
  }

  click(x, y) {
    return this.pointer(x, y, 'mouse');
  }

  // WebKitGTK's driver gives touch as the mouse.
  tap(x, y) {
    return this.pointer(x, y, 'mouse');
  }

  async drag(from, to) {
    const moves = dragPath(from, to).map((at) => ({ type: 'pointerMove', origin: 'viewport', ...at }));
    await this.session.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse',
      parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin: 'viewport', x: Math.round(from.x), y: Math.round(from.y) },
        { type: 'pointerDown', button: 0 }, ...moves, { type: 'pointerUp', button: 0 }] }] });
    await this.session.call('DELETE', '/actions');
  }

  pressAccessKey(key) {
    return this.keyboard.press(`Alt+${key}`);
  }

  async setOffline() {
    throw new Error('WebKit\'s driver cannot take the network away: stop the server');
  }

  devtools() {
    throw new Error('no DevTools protocol in WebKit');
  }

  async errors() {
    return (await this.evaluate(readWatch).catch(() => null))?.errors ?? [];
  }

  async violations() {
    return (await this.evaluate(readWatch))?.violations ?? null;
  }

  async close() {
    await this.session.call('POST', '/url', { url: 'about:blank' }).catch(() => {});
  }
}
