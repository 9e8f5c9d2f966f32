// Headless Chromium for the web backend's suites: started detached on a
// profile of its own (so that it outlives the node that started it, for
// the run's one browser of browser_session.mjs), and reached over its
// DevTools protocol by puppeteer-core (the page tests' npm packages,
// tests/web/node_modules).
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, watch } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

// Its CommonJS build, which node loads in half the time of the ES modules':
// a suite's case pays for it each time.
export const puppeteer = createRequire(import.meta.url)('../../web/node_modules/puppeteer-core');
const IS_ROOT = process.getuid?.() === 0;
// Chromium's own calls home find no network here; they are switched off.
const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--no-first-run', '--disable-default-apps'];
export const CHROMIUM = process.env.PROJECT1_CHROMIUM || '/usr/bin/chromium';

// The browser's DevTools endpoint once it has written it into the profile
// (DevToolsActivePort: the port, then the browser's path), or null.
export function endpointOf(profile) {
  const file = path.join(profile, 'DevToolsActivePort');
  if (!existsSync(file)) return null;
  const [port, browserPath] = readFileSync(file, 'utf8').split('\n');
  return browserPath ? `ws://127.0.0.1:${port}${browserPath}` : null;
}

// Starts Chromium on profile, in a process group of its own: gives
// { process, endpoint } once it listens.
export async function startChromium(profile, { detached = false } = {}) {
  const browser = spawn(CHROMIUM, ['--headless=new', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, '--no-default-browser-check', '--disable-gpu',
    '--disable-extensions', ...CHROMIUM_ARGS, '--window-size=1280,1024', '--accept-lang=en-US',
    ...(IS_ROOT ? ['--no-sandbox'] : []), 'about:blank'],
  { detached: true, stdio: 'ignore' });
  if (detached) browser.unref();
  const endpoint = await new Promise((resolve, reject) => {
    browser.once('exit', (code) => reject(new Error(`${CHROMIUM} ended with ${code}`)));
    // The port file appears once the browser listens.
    const watcher = watch(profile, () => {
      const found = endpointOf(profile);
      if (found) {
        watcher.close();
        resolve(found);
      }
    });
    const found = endpointOf(profile);
    if (found) {
      watcher.close();
      resolve(found);
    }
  });
  return { process: browser, endpoint };
}
