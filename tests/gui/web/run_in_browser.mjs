// Runs a program built by emscripten in a page of headless Chromium, as
// node runs one: its standard output and error come out here, and its exit
// code is this script's.
//
//   node run_in_browser.mjs [--stylesheet CSS] PROGRAM.js [ARGUMENT...]
//
// PROGRAM.js and the files beside it (its .wasm) are served over 127.0.0.1
// with a page of its own, PROGRAM.html, which hands the program its
// arguments; CSS, if given, is that page's stylesheet. It is the web
// backend's tests' CMAKE_CROSSCOMPILING_EMULATOR, so that
// gtest_discover_tests lists and runs the cases in the browser.
//
// Environment: PROJECT1_BROWSER_TIMEOUT (seconds, 120), PROJECT1_CHROMIUM
// (the browser, /usr/bin/chromium), PROJECT1_BROWSER_SESSION (the profile
// of a browser browser_session.mjs started, to open a page of rather than
// start one).
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../../web/lib/server.mjs';
import { endpointOf, puppeteer, startChromium } from './chromium.mjs';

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

async function main(argv) {
  let stylesheet = null;
  if (argv[0] === '--stylesheet') [stylesheet, argv] = [argv[1], argv.slice(2)];
  if (!argv[0]?.endsWith('.js')) {
    console.error('usage: run_in_browser.mjs [--stylesheet CSS] PROGRAM.js [ARGUMENT...]');
    return 2;
  }
  const program = path.resolve(argv[0]);
  const folder = path.dirname(program);
  const name = path.basename(program, '.js');
  const timeout = Number(process.env.PROJECT1_BROWSER_TIMEOUT || 120) * 1000;
  const html = page({ name, args: argv.slice(1),
    style: stylesheet ? '<link rel="stylesheet" href="/__style.css">' : '' });
  const server = await serve(folder, { files: stylesheet ? { '/__style.css': path.resolve(stylesheet) } : {},
    pages: { [`/${name}.html`]: html } });

  // A page of the run's browser where there is one, else a browser of its
  // own (as when ctest lists the cases).
  const session = process.env.PROJECT1_BROWSER_SESSION;
  let endpoint = session ? endpointOf(session) : null;
  let own = null;
  let profile = null;
  if (!endpoint) {
    profile = mkdtempSync(path.join(os.tmpdir(), 'project1-chromium-'));
    own = await startChromium(profile);
    endpoint = own.endpoint;
  }
  const browser = await puppeteer.connect({ browserWSEndpoint: endpoint, defaultViewport: null });
  let tab = null;
  try {
    // A page of the browser's own context: each case's server has a port,
    // and so an origin and storage, of its own.
    tab = await browser.newPage();
    let end;
    const ended = new Promise((resolve) => { end = resolve; });
    await tab.exposeFunction('project1Report', (report) => {
      if ('out' in report) process.stdout.write(`${report.out}\n`);
      else if ('err' in report) process.stderr.write(`${report.err}\n`);
      else if ('exit' in report) end(report.exit);
      else if ('abort' in report) {
        console.error(`run_in_browser: ${name} aborted: ${report.abort}`);
        end(1);
      }
    });
    // The page's own console, besides the program's output.
    tab.on('console', (message) => console.error('console:', message.text()));
    tab.on('pageerror', (error) => {
      console.error(`run_in_browser: ${name}: uncaught ${error.message}`);
      end(1);
    });
    tab.on('error', () => {
      console.error(`run_in_browser: the page of ${name} crashed`);
      end(1);
    });
    setTimeout(() => {
      console.error(`run_in_browser: ${name} did not end within ${timeout / 1000} s`);
      end(1);
    }, timeout).unref();
    // The page behaves as the focused one, as a page the user looks at.
    const cdp = await tab.createCDPSession();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await tab.goto(`${server.url}${name}.html`);
    return await ended;
  } finally {
    await tab?.close().catch(() => {});
    await browser.disconnect();
    await server.close();
    if (own) process.kill(-own.process.pid, 'SIGKILL');
    if (profile) rmSync(profile, { recursive: true, force: true });
  }
}

process.exitCode = await main(process.argv.slice(2));
