// A WebDriver (classic) client for WebKitGTK: Debian's WebKitWebDriver
// driving its MiniBrowser on an Xvfb of its own. One session per driver
// (WebKitWebDriver keeps one at a time), so each session brings its own
// driver and X server and ends them with it.
import { spawn, execFile } from 'node:child_process';
import { existsSync, mkdirSync, renameSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

export const WEBKIT_DRIVER = process.env.PROJECT1_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.PROJECT1_MINIBROWSER ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The keys of WebDriver's key actions (its table of normalised keys) by
// the names the tests use, those of puppeteer's keyboard.
export const KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE006', NumpadEnter: '\uE007', Shift: '\uE008',
  Control: '\uE009', Alt: '\uE00A', Escape: '\uE00C', Space: ' ', ArrowLeft: '\uE012',
  ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017',
  Home: '\uE011', End: '\uE010', Meta: '\uE03D',
};

// A free TCP port on 127.0.0.1 for the driver, which takes none of its own
// choosing; the driver's start fails if another took it meanwhile.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Xvfb on a display number of its own choosing (-displayfd): gives
// { display: ':N', process }.
export function startXvfb(width = 1600, height = 1200) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
    '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  xvfb.stderr.on('data', (data) => { stderr += data; });
  return new Promise((resolve, reject) => {
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${stderr}`)));
    let number = '';
    xvfb.stdio[3].on('data', (data) => {
      number += data;
      if (number.includes('\n')) resolve({ display: `:${number.trim()}`, process: xvfb });
    });
  });
}

// The folder of locales WebKit's LANG names (built with localedef where
// missing, as tests/core/make_locales.sh does): WebKitGTK takes its
// language from the C library's locale, which must exist.
export const LOCALES = process.env.PROJECT1_LOCALES || path.join(os.tmpdir(), 'project1-locales');

export async function ensureLocale(tag) {
  const name = `${tag.replace('-', '_')}.UTF-8`;
  const folder = path.join(LOCALES, name);
  if (existsSync(path.join(folder, 'LC_NUMERIC'))) return name;
  mkdirSync(LOCALES, { recursive: true });
  // Built aside and renamed into place, so that a test running at the same
  // time sees the whole locale or none.
  const building = `${folder}.${process.pid}`;
  // localedef warns (and exits 1) about harmless things in glibc's sources.
  await promisify(execFile)('localedef', ['-i', tag.replace('-', '_'), '-f', 'UTF-8', building])
    .catch(() => {});
  if (!existsSync(path.join(building, 'LC_NUMERIC'))) {
    throw new Error(`cannot build locale ${name} with localedef (Debian's locales package)`);
  }
  try {
    renameSync(building, folder);
  } catch {
    rmSync(building, { recursive: true, force: true });  // another built it first
  }
  return name;
}

// One HTTP exchange with the driver: the answer's value, or an Error
// carrying WebDriver's error code.
function call(port, method, pathname, body) {
  const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, method, path: pathname,
      headers: { 'Content-Type': 'application/json; charset=utf-8',
        ...(data ? { 'Content-Length': data.length } : {}) } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(chunks).toString('utf8') || '{}');
        } catch (error) {
          reject(new Error(`WebDriver ${method} ${pathname}: ${error.message}`));
          return;
        }
        if (response.statusCode >= 400 || answer.value?.error) {
          const error = new Error(`WebDriver ${method} ${pathname}: ${answer.value?.error}: ` +
            `${answer.value?.message}`);
          error.code = answer.value?.error;
          reject(error);
        } else {
          resolve(answer.value);
        }
      });
    });
    req.on('error', reject);
    req.end(data);
  });
}

// Waits for the driver to answer its status: its own start, polled until
// it listens (or ends).
async function driverReady(port, driver) {
  let exited = null;
  driver.once('exit', (code) => { exited = code; });
  for (;;) {
    if (exited !== null) throw new Error(`WebKitWebDriver ended with ${exited}`);
    try {
      await call(port, 'GET', '/status');
      return;
    } catch (error) {
      if (error.code !== 'ECONNREFUSED' && error.code !== 'ECONNRESET') throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// A WebKit session: { call(method, path, body), close(), version }.
// env: what the browser runs under (LANG, GTK_THEME).
export async function startWebKit({ env = {} } = {}) {
  const xvfb = await startXvfb();
  // The port was free a moment ago; if another program took it since, the
  // driver ends at once, and another port is tried.
  let port;
  let driver;
  let log = '';
  for (let attempt = 1; ; attempt++) {
    port = await freePort();
    driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
      env: { ...process.env, LC_ALL: '', LANGUAGE: '', LOCPATH: LOCALES, ...env,
        DISPLAY: xvfb.display, NO_AT_BRIDGE: '1' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    log = '';
    driver.stderr.on('data', (data) => { log = (log + data).slice(-4000); });
    try {
      await driverReady(port, driver);
      break;
    } catch (error) {
      driver.kill('SIGKILL');
      if (attempt === 5 || !/ended/.test(error.message)) {
        xvfb.process.kill('SIGKILL');
        throw new Error(`${error.message}\n${log}`);
      }
    }
  }
  const stop = () => {
    driver.kill('SIGKILL');
    xvfb.process.kill('SIGKILL');
  };
  process.once('exit', stop);
  try {
    const session = await call(port, 'POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      pageLoadStrategy: 'normal',
    } } });
    const base = `/session/${session.sessionId}`;
    return {
      version: `${session.capabilities.browserName}/${session.capabilities.browserVersion}`,
      call: (method, pathname, body) => call(port, method, `${base}${pathname}`, body),
      log: () => log,
      async close() {
        await call(port, 'DELETE', base).catch(() => {});
        stop();
        process.removeListener('exit', stop);
      },
    };
  } catch (error) {
    stop();
    throw new Error(`${error.message}\n${log}`);
  }
}
