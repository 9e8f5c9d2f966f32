// One headless Chromium for a whole test run, with a node beside it that
// holds the browser's connection and runs the suites' programs in pages of
// it for run_in_browser.mjs (PROJECT1_BROWSER_SESSION=PROFILE), so that a
// case pays neither for a browser nor for loading puppeteer: ctest's
// fixture web_browser.
//
//   node browser_session.mjs start PROFILE    starts it on the profile folder
//   node browser_session.mjs stop PROFILE     ends it and removes the folder
//
// The node listens on 127.0.0.1 (its port in PROFILE/session.json): a POST
// of { program, args, stylesheet, timeout } runs the program and answers
// its output and then its exit code, a JSON object a line.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, openSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [command, profile] = process.argv.slice(2);
if (!['start', 'stop', 'serve'].includes(command) || !profile) {
  console.error('usage: browser_session.mjs start|stop PROFILE');
  process.exit(2);
}
const sessionFile = path.join(profile, 'session.json');

if (command === 'serve') {
  // The session's node, in a process group of its own with the browser in
  // another (both named in session.json for stop).
  const { runProgram, startChromium } = await import('./chromium.mjs');
  const { process: chromium, browser } = await startChromium(path.join(profile, 'chromium'));
  const server = createServer((request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', async () => {
      response.writeHead(200, { 'Content-Type': 'application/x-ndjson' });
      const send = (message) => response.write(`${JSON.stringify(message)}\n`);
      try {
        const run = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        send({ exit: await runProgram(browser, run, (stream, text) => send({ [stream]: text })) });
      } catch (error) {
        send({ err: `browser_session: ${error.stack ?? error}` });
        send({ exit: 1 });
      }
      response.end();
    });
  });
  server.listen(0, '127.0.0.1', () => {
    // Written aside and renamed, so that it is read whole or not at all.
    writeFileSync(`${sessionFile}.new`, JSON.stringify({ port: server.address().port,
      groups: [process.pid, chromium.pid] }));
    renameSync(`${sessionFile}.new`, sessionFile);
  });
} else {
  if (existsSync(sessionFile)) {
    for (const group of JSON.parse(readFileSync(sessionFile, 'utf8')).groups) {
      try {
        process.kill(-group, 'SIGKILL');  // the session's own groups
      } catch (error) {
        if (error.code !== 'ESRCH') throw error;
      }
    }
  }
  rmSync(profile, { recursive: true, force: true });
  if (command === 'start') {
    mkdirSync(path.join(profile, 'chromium'), { recursive: true });
    // Its output into the profile: a pipe of ctest's held open would keep
    // this test from ending.
    const log = openSync(path.join(profile, 'session.log'), 'w');
    const node = spawn(process.execPath, [fileURLToPath(import.meta.url), 'serve', profile],
      { detached: true, stdio: ['ignore', log, log] });
    const { whenInFolder } = await import('./chromium.mjs');
    await whenInFolder(profile, () => existsSync(sessionFile), node).catch((error) => {
      throw new Error(`the session's node ${error.message}: ${readFileSync(path.join(profile, 'session.log'), 'utf8')}`);
    });
    node.unref();
    console.log(`browser session ${readFileSync(sessionFile, 'utf8')}, profile ${profile}`);
  }
}
