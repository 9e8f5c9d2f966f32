// One headless Chromium for a whole test run, which each suite's case opens
// a page of (run_in_browser.mjs, with PROJECT1_BROWSER_SESSION=PROFILE),
// rather than starting a browser of its own: ctest's fixture web_browser.
//
//   node browser_session.mjs start PROFILE    starts it on the profile folder
//   node browser_session.mjs stop PROFILE     ends it and removes the folder
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startChromium } from './chromium.mjs';

const [command, profile] = process.argv.slice(2);
if (!['start', 'stop'].includes(command) || !profile) {
  console.error('usage: browser_session.mjs start|stop PROFILE');
  process.exit(2);
}
const pidFile = path.join(profile, 'browser.pid');
if (existsSync(pidFile)) {
  try {
    process.kill(-Number(readFileSync(pidFile, 'utf8')), 'SIGKILL');  // the session's own group
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}
rmSync(profile, { recursive: true, force: true });
if (command === 'start') {
  mkdirSync(profile, { recursive: true });
  const { process: browser, endpoint } = await startChromium(profile, { detached: true });
  writeFileSync(pidFile, String(browser.pid));
  console.log(`Chromium ${browser.pid} at ${endpoint}, profile ${profile}`);
}
