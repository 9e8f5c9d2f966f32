// Headless Chromium for the web backend's suites, driven by puppeteer-core
// (the page tests' npm packages, tests/web/node_modules): the browser
// started on a profile of its own, and one program run in a page of it as
// node would run it.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, watch } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serve } from '../../web/lib/server.mjs';

// Its CommonJS build, which node loads in half the time of the ES modules'.
export const puppeteer = createRequire(import.meta.url)('../../web/node_modules/puppeteer-core');
export const CHROMIUM = process.env.PROJECT1_CHROMIUM || '/usr/bin/chromium';
const IS_ROOT = process.getuid?.() === 0;
// Chromium's own calls home find no network here; they are switched off.
const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--no-first-run', '--disable-default-apps'];

// The browser's DevTools endpoint once it has written it into the profile
// (DevToolsActivePort: the port, then the browser's path), or null.
function endpointOf(profile) {
  const file = path.join(profile, 'DevToolsActivePort');
  if (!existsSync(file)) return null;
  const [port, browserPath] = readFileSync(file, 'utf8').split('\n');
  return browserPath ? `ws://127.0.0.1:${port}${browserPath}` : null;
}

// Waits until found() gives something, looking again whenever folder
// changes.
export function whenInFolder(folder, found, exited) {
  return new Promise((resolve, reject) => {
    exited?.once('exit', (code) => reject(new Error(`ended with ${code}`)));
    const look = () => {
      const value = found();
      if (value) {
        watcher.close();
        resolve(value);
      }
    };
    const watcher = watch(folder, look);
    look();
  });
}

// Starts Chromium on profile, in a process group of its own, and connects
// to it: { process, browser }.
export async function startChromium(profile) {
  const chromium = spawn(CHROMIUM, ['--headless=new', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, '--no-default-browser-check', '--disable-gpu',
    '--disable-extensions', ...CHROMIUM_ARGS, '--window-size=1280,1024', '--accept-lang=en-US',
    ...(IS_ROOT ? ['--no-sandbox'] : []), 'about:blank'],
  { detached: true, stdio: 'ignore' });
  const endpoint = await whenInFolder(profile, () => endpointOf(profile), chromium)
    .catch((error) => { throw new Error(`${CHROMIUM} ${error.message}`); });
  const browser = await puppeteer.connect({ browserWSEndpoint: endpoint, defaultViewport: null });
  return { process: chromium, browser };
}

const page = ({ name, args, style }) => `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>${name}</title>
<link rel="icon" href="data:,">${style}</head>
<body>
<script>
var Module = {
  arguments: ${JSON.stringify(args).replace(/<\//g, '<\\/')},
  print: (text) => project1Report({ out: text }),
  printErr: (text) => project1Report({ err: text }),
  quit: (code, toThrow) => {
    project1Report({ exit: code });
    throw toThrow;
  },
  onAbort: (what) => project1Report({ abort: String(what) }),
};
window.addEventListener("error", (e) => project1Report({ abort: e.message }));
</script>
<script src="${name}.js"></script>
</body></html>
`;

// Runs program (PROGRAM.js, its .wasm beside it) with args in a new page of
// browser, served over 127.0.0.1 with a page of its own, PROGRAM.html, and
// stylesheet (or none) as that page's style. Its output goes to
// report('out' or 'err', line); gives its exit code (1 for an abort, an
// uncaught error, a crash or no end within timeout ms).
export async function runProgram(browser, { program, args = [], stylesheet = null, timeout }, report) {
  const folder = path.dirname(program);
  const name = path.basename(program, '.js');
  const html = page({ name, args,
    style: stylesheet ? '<link rel="stylesheet" href="/__style.css">' : '' });
  const server = await serve(folder, { files: stylesheet ? { '/__style.css': stylesheet } : {},
    pages: { [`/${name}.html`]: html } });
  let tab = null;
  try {
    // A page of the browser's own context: each program's server has a
    // port, and so an origin and storage, of its own.
    tab = await browser.newPage();
    let end;
    const ended = new Promise((resolve) => { end = resolve; });
    const fail = (text) => {
      report('err', `run_in_browser: ${text}`);
      end(1);
    };
    await tab.exposeFunction('project1Report', (message) => {
      if ('out' in message) report('out', message.out);
      else if ('err' in message) report('err', message.err);
      else if ('exit' in message) end(message.exit);
      else if ('abort' in message) fail(`${name} aborted: ${message.abort}`);
    });
    // The page's own console, besides the program's output.
    tab.on('console', (message) => report('err', `console: ${message.text()}`));
    tab.on('pageerror', (error) => fail(`${name}: uncaught ${error.message}`));
    tab.on('error', () => fail(`the page of ${name} crashed`));
    const timer = setTimeout(() => fail(`${name} did not end within ${timeout / 1000} s`), timeout);
    // The page behaves as the focused one, as a page the user looks at.
    const cdp = await tab.createCDPSession();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await tab.goto(`${server.url}${name}.html`);
    const code = await ended;
    clearTimeout(timer);
    return code;
  } finally {
    await tab?.close().catch(() => {});
    await server.close();
  }
}
