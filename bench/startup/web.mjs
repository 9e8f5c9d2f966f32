// Start-up of the page: the bytes it loads (raw and gzip), and the times from
// navigation to its first contentful paint and to its window painted, the
// real site against the hand-written twin (web_twin/), taking turns in one
// headless Chromium (puppeteer-core, as the page tests drive it). Prints
// figures only; nothing here passes or fails.
//
//   node bench/startup/web.mjs [--site DIR] [--twin DIR] [--runs N] [--profile N]
//                              [--latency MS]
//
// Nothing is put into the pages: the figures are the page's own performance
// entries, read once its load event has fired through the DevTools
// protocol's Runtime.evaluate (a buffered PerformanceObserver, so that entries
// from before the read count): "first-contentful-paint", and the
// "window-painted" mark both pages set in the frame after their window is
// first shown. Three visits:
//   first   a new browser context each time: no HTTP cache, no service
//           worker, no compiled code;
//   repeat  the same tab of a context kept from a warm-up visit, loaded
//           again (the browser keeps the module in memory);
//   return  a new tab of that context: its HTTP cache, service worker and
//           code cache, nothing in memory of the tab.
// Each round visits both pages all three ways, the order of site and twin
// alternating from round to round, so that the machine's load falls on both.
// --latency MS: each request's answer delayed by MS (the DevTools protocol's
// network emulation), as on a network rather than the loopback.
// --profile N: N more first visits of each page under the DevTools CPU
// profiler, printing the functions with the most self time before the
// window is painted.
import { gzipSync } from 'node:zlib';
import { loadavg } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { CHROMIUM, CHROMIUM_ARGS, IS_ROOT } from '../../tests/web/lib/browsers.mjs';
import { serve } from '../../tests/web/lib/server.mjs';
import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({ options: {
  site: { type: 'string', default: path.join(here, '../../build-web/site') },
  twin: { type: 'string', default: path.join(here, 'web_twin') },
  runs: { type: 'string', default: '30' },
  profile: { type: 'string', default: '0' },
  latency: { type: 'string', default: '0' },
} });
const latency = Number(options.latency);
const runs = Number(options.runs);
const KB = (bytes) => (bytes / 1024).toFixed(1);
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
};
const median = (values) => quantile(values, 0.5);
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true,
  defaultViewport: { width: 1280, height: 1024 },
  args: [...CHROMIUM_ARGS, ...(IS_ROOT ? ['--no-sandbox'] : [])] });
// A browser context of its own: no cache, no service worker, no storage.
const newContext = () => browser.createBrowserContext();
const pages = {
  site: await serve(options.site),
  twin: await serve(options.twin),
};

// In the page: its first contentful paint and window-painted mark (ms since
// navigation), once both are there, and where a first visit's time went.
const READ = `new Promise((resolve) => {
  const found = {};
  const done = () => {
    if (found.fcp === undefined || found.painted === undefined) return;
    const navigation = performance.getEntriesByType('navigation')[0];
    const ends = {};
    for (const r of performance.getEntriesByType('resource')) {
      const file = new URL(r.name).pathname.slice(1);
      if (/\\.(js|wasm|css)$/.test(file)) ends[file] = r.responseEnd;
    }
    resolve({ ...found, phases: { 'DOMContentLoaded': navigation.domContentLoadedEventEnd, ...ends } });
  };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (e.name === 'first-contentful-paint') found.fcp = e.startTime;
      if (e.name === 'window-painted') found.painted = e.startTime;
    }
    done();
  }).observe({ entryTypes: ['paint', 'mark'], buffered: true });
  // entryTypes ignores buffered: what came before the observer is read here.
  for (const e of performance.getEntriesByName('first-contentful-paint')) found.fcp = e.startTime;
  for (const e of performance.getEntriesByName('window-painted')) found.painted = e.startTime;
  done();
})`;

// Loads url in page and reads its figures.
async function visit(page, url) {
  const cdp = await page.createCDPSession();
  if (latency > 0) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency,
      downloadThroughput: -1, uploadThroughput: -1 });
  }
  await page.goto(url, { waitUntil: 'load' });
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate',
    { expression: READ, awaitPromise: true, returnByValue: true });
  await cdp.detach();
  if (exceptionDetails) throw new Error(`reading ${url}: ${exceptionDetails.text}`);
  return result.value;
}

// --- bytes -------------------------------------------------------------
// One first visit of each, the service worker let finish its caching:
// every file the server sent.
console.log(`${await browser.version()}, ${runs} rounds` +
  `${latency > 0 ? `, ${latency} ms latency` : ''}; load average ${load()}`);
for (const [name, server] of Object.entries(pages)) {
  const context = await newContext();
  const page = await context.newPage();
  server.served.length = 0;
  await visit(page, server.url);
  await page.evaluate(() => navigator.serviceWorker?.ready.then(() => true));
  await context.close();
  const files = new Map();
  for (const { file, body } of server.served) files.set(file, body);
  const sums = { all: [0, 0], code: [0, 0] };
  console.log(`\n${name}: the files it loads, its service worker's caching included ` +
    `(${server.served.length} requests)`);
  console.log(`${'file'.padEnd(24)} ${'bytes'.padStart(9)} ${'gzip -9'.padStart(9)}`);
  for (const [file, body] of [...files].sort()) {
    const packed = gzipSync(body, { level: 9 }).length;
    for (const sum of file.endsWith('.png') ? [sums.all] : [sums.all, sums.code]) {
      sum[0] += body.length;
      sum[1] += packed;
    }
    console.log(`${file.padEnd(24)} ` +
      `${String(body.length).padStart(9)} ${String(packed).padStart(9)}`);
  }
  for (const [label, [raw, gzip]] of [['all', sums.all], ['all but the icons', sums.code]]) {
    console.log(`${label.padEnd(24)} ${String(raw).padStart(9)} ${String(gzip).padStart(9)}` +
      `   (${KB(raw)} KiB, ${KB(gzip)} KiB gzip)`);
  }
}
console.log('goal: the site <= 80 KiB gzip');

// --- times -------------------------------------------------------------
const VISITS = { first: 'first visit', repeat: 'same-tab repeat', return: 'new-tab return' };
const times = {};
for (const way of Object.keys(VISITS)) times[way] = { site: { fcp: [], painted: [] }, twin: { fcp: [], painted: [] } };
const phases = { site: [], twin: [] };
const warm = {};
for (const [name, server] of Object.entries(pages)) {
  const context = await newContext();
  const tab = await context.newPage();
  await visit(tab, server.url);
  await tab.evaluate(() => navigator.serviceWorker?.ready.then(() => true));
  // A second visit, so that what a browser keeps only for pages seen more
  // than once (the compiled code) may be kept.
  await visit(tab, server.url);
  warm[name] = { context, tab };
}
const record = (way, name, figures) => {
  times[way][name].fcp.push(figures.fcp);
  times[way][name].painted.push(figures.painted);
};
for (let round = 0; round < runs; round++) {
  const order = round % 2 ? ['twin', 'site'] : ['site', 'twin'];
  for (const name of order) {
    const { url } = pages[name];
    const context = await newContext();
    const figures = await visit(await context.newPage(), url);
    record('first', name, figures);
    phases[name].push(figures.phases);
    await context.close();

    record('repeat', name, await visit(warm[name].tab, url));

    const tab = await warm[name].context.newPage();
    record('return', name, await visit(tab, url));
    await tab.close();
  }
}

const cell = (values) => `${median(values).toFixed(1)} ` +
  `[${quantile(values, 0.25).toFixed(0)}..${quantile(values, 0.75).toFixed(0)}] ` +
  `(${Math.min(...values).toFixed(0)}..${Math.max(...values).toFixed(0)})`;
console.log(`\nms since navigation: median [quartiles] (lowest..highest) of ${runs}; ` +
  `load average now ${load()}`);
console.log(`${''.padEnd(22)} ${'site'.padStart(26)} ${'twin'.padStart(26)} ${'site/twin'.padStart(10)}`);
for (const [what, label] of [['fcp', 'first contentful paint'], ['painted', 'window painted']]) {
  console.log(label);
  for (const [way, visitLabel] of Object.entries(VISITS)) {
    const site = times[way].site[what];
    const twin = times[way].twin[what];
    console.log(`  ${visitLabel.padEnd(20)} ${cell(site).padStart(26)} ${cell(twin).padStart(26)} ` +
      `${(median(site) / median(twin)).toFixed(3).padStart(10)}`);
  }
}
for (const [name, list] of Object.entries(phases)) {
  const keys = Object.keys(list[0]);
  console.log(`${name}, first visit, medians (ms since navigation): ` +
    keys.map((k) => `${k} ${median(list.map((p) => p[k] ?? NaN)).toFixed(1)}`).join(', ') +
    `, first contentful paint ${median(times.first[name].fcp).toFixed(1)}` +
    `, window painted ${median(times.first[name].painted).toFixed(1)}`);
}
console.log('goals, site/twin: first contentful paint <= 1.0 first visit, <= 1.05 the other two; ' +
  'window painted <= 1.3 first visit');

// --- profile -----------------------------------------------------------
// Self time by function on a first visit, up to the read just after the
// window is painted, over N visits (the profiler's cost falls on both).
const profileRuns = Number(options.profile);
if (profileRuns > 0) {
  const selfTimes = { site: new Map(), twin: new Map() };
  for (let round = 0; round < profileRuns; round++) {
    for (const name of round % 2 ? ['twin', 'site'] : ['site', 'twin']) {
      const context = await newContext();
      const page = await context.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      await cdp.send('Profiler.start');
      await visit(page, pages[name].url);
      const { profile } = await cdp.send('Profiler.stop');
      await context.close();
      // Every sample from the navigation to the read, which comes just after
      // the window is painted.
      const byId = new Map(profile.nodes.map((n) => [n.id, n]));
      profile.samples.forEach((id, i) => {
        const { callFrame } = byId.get(id);
        const where = callFrame.url ? `${path.basename(new URL(callFrame.url).pathname) || 'index.html'}:${callFrame.lineNumber + 1}` : '';
        const key = `${callFrame.functionName || '(anonymous)'} ${where}`.trim();
        const map = selfTimes[name];
        map.set(key, (map.get(key) ?? 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
      });
    }
  }
  for (const [name, map] of Object.entries(selfTimes)) {
    console.log(`\n${name}: self time to the window painted, mean of ${profileRuns} first visits (ms)`);
    for (const [key, ms] of [...map].sort((a, b) => b[1] - a[1]).slice(0, 15)) {
      console.log(`${(ms / profileRuns).toFixed(2).padStart(8)}  ${key}`);
    }
  }
}

for (const { context } of Object.values(warm)) await context.close();
await browser.close();
await Promise.all(Object.values(pages).map((server) => server.close()));
