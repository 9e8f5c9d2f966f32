// Runs a program built by emscripten in a page of headless Chromium, as
// node runs one: its standard output and error come out here, and its exit
// code is this script's.
//
//   node run_in_browser.mjs [--stylesheet CSS] PROGRAM.js [ARGUMENT...]
//
// PROGRAM.js and the files beside it (its .wasm) are served over 127.0.0.1
// with a page of its own, PROGRAM.html, which hands the program its
// arguments; CSS, if given, is that page's stylesheet (chromium.mjs). It is
// the web backend's tests' CMAKE_CROSSCOMPILING_EMULATOR, so that
// gtest_discover_tests lists and runs the cases in the browser.
//
// Environment: PROJECT1_BROWSER_TIMEOUT (seconds, 120), PROJECT1_CHROMIUM
// (the browser, /usr/bin/chromium), PROJECT1_BROWSER_SESSION (the profile
// of a session browser_session.mjs started, which runs the program in a
// page of its browser; else this starts a browser of its own, as when
// ctest lists the cases).
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';

// Through the session's node: its answer's lines as they come.
function runInSession(port, run, report) {
  return new Promise((resolve, reject) => {
    const body = Buffer.from(JSON.stringify(run));
    const req = request({ host: '127.0.0.1', port, method: 'POST', path: '/run',
      headers: { 'Content-Type': 'application/json', 'Content-Length': body.length } }, (response) => {
      let pending = '';
      let code = 1;
      response.setEncoding('utf8');
      response.on('data', (chunk) => {
        const lines = (pending + chunk).split('\n');
        pending = lines.pop();
        for (const line of lines) {
          const message = JSON.parse(line);
          if ('exit' in message) code = message.exit;
          else for (const [stream, text] of Object.entries(message)) report(stream, text);
        }
      });
      response.on('end', () => resolve(code));
    });
    req.on('error', reject);
    req.end(body);
  });
}

async function main(argv) {
  let stylesheet = null;
  if (argv[0] === '--stylesheet') [stylesheet, argv] = [path.resolve(argv[1]), argv.slice(2)];
  if (!argv[0]?.endsWith('.js')) {
    console.error('usage: run_in_browser.mjs [--stylesheet CSS] PROGRAM.js [ARGUMENT...]');
    return 2;
  }
  const run = { program: path.resolve(argv[0]), args: argv.slice(1), stylesheet,
    timeout: Number(process.env.PROJECT1_BROWSER_TIMEOUT || 120) * 1000 };
  const report = (stream, text) => (stream === 'out' ? process.stdout : process.stderr)
    .write(`${text}\n`);

  const session = process.env.PROJECT1_BROWSER_SESSION;
  const sessionFile = session && path.join(session, 'session.json');
  if (sessionFile && existsSync(sessionFile)) {
    return runInSession(JSON.parse(readFileSync(sessionFile, 'utf8')).port, run, report);
  }
  const { runProgram, startChromium } = await import('./chromium.mjs');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'project1-chromium-'));
  const { process: chromium, browser } = await startChromium(profile);
  try {
    return await runProgram(browser, run, report);
  } finally {
    await browser.disconnect();
    process.kill(-chromium.pid, 'SIGKILL');
    rmSync(profile, { recursive: true, force: true });
  }
}

process.exitCode = await main(process.argv.slice(2));
