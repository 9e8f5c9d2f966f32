// Start-up of the page: the bytes it loads (raw and gzip), and the time from
// navigation to the window painted, the real site against the hand-written
// twin (web_twin/), taking turns in one headless Chromium (driven by the
// page tests' adapter, tests/web/lib/browsers.mjs). Prints figures
// only; nothing here passes or fails.
//
//   node bench/startup/web.mjs [--site DIR] [--twin DIR] [--runs N]
//
// The time is the window-painted mark (performance.mark in the frame after
// the window is first shown) where both pages set it, else the first frame
// after Start is visible, read the same way for both. "first visit" loads
// each time in a new browser context (no cache, no service worker);
// "repeat visit" loads again in one context per page, after a warm-up, with
// the HTTP cache, the compiled code and the service worker of earlier loads.
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { launch } from '../../tests/web/lib/browsers.mjs';
import { windowShown } from '../../tests/web/lib/page.mjs';
import { serve } from '../../tests/web/lib/server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({ options: {
  site: { type: 'string', default: path.join(here, '../../build-web/site') },
  twin: { type: 'string', default: path.join(here, 'web_twin') },
  runs: { type: 'string', default: '30' },
} });
const runs = Number(options.runs);
const KB = (bytes) => (bytes / 1024).toFixed(1);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const browser = await launch('chromium');
const pages = {
  site: await serve(options.site),
  twin: await serve(options.twin),
};

// Waits for the window painted in page; gives the time since navigation
// began (ms) and how it was read.
async function painted(page) {
  await windowShown(page);
  return page.evaluate(() => new Promise((resolve) => {
    const read = () => {
      const mark = performance.getEntriesByName('window-painted')[0];
      if (mark) resolve({ ms: mark.startTime, how: 'mark' });
      else requestAnimationFrame(() => resolve({ ms: performance.now(), how: 'frame' }));
    };
    // The mark is set in the frame after the window is shown: give it that frame.
    requestAnimationFrame(() => setTimeout(read));
  }));
}

// --- bytes -------------------------------------------------------------
// One first visit of each, the service worker let finish its caching:
// every file the server sent.
console.log(`${await browser.version()}, ${runs} loads of each page and way`);
for (const [name, server] of Object.entries(pages)) {
  const page = await browser.newPage();
  server.served.length = 0;
  await page.goto(server.url);
  await painted(page);
  await page.evaluate(() => navigator.serviceWorker?.ready.then(() => true));
  await page.close();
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

// --- time to the window painted ------------------------------------------
const times = { first: { site: [], twin: [] }, repeat: { site: [], twin: [] } };
// Where a first visit's time goes: [DOMContentLoaded, each script's and the
// .wasm's response end] (ms since navigation).
const phases = { site: [], twin: [] };
const phasesOf = (page) => page.evaluate(() => {
  const navigation = performance.getEntriesByType('navigation')[0];
  const ends = Object.fromEntries(performance.getEntriesByType('resource')
    .filter((r) => /\.(js|wasm|css)$/.test(new URL(r.name).pathname))
    .map((r) => [new URL(r.name).pathname.slice(1), r.responseEnd]));
  return { 'DOMContentLoaded': navigation.domContentLoadedEventEnd, ...ends };
});
const methods = new Set();
const warm = {};
for (const [name, server] of Object.entries(pages)) {
  warm[name] = await browser.newPage();
  await warm[name].goto(server.url);
  await painted(warm[name]);
  await warm[name].evaluate(() => navigator.serviceWorker?.ready.then(() => true));
}
for (let round = 0; round < runs; round++) {
  // Turns, in an order that alternates from round to round.
  const order = round % 2 ? ['twin', 'site'] : ['site', 'twin'];
  for (const name of order) {
    const page = await browser.newPage();
    await page.goto(pages[name].url);
    const first = await painted(page);
    times.first[name].push(first.ms);
    methods.add(first.how);
    phases[name].push(await phasesOf(page));
    await page.close();

    await warm[name].goto(pages[name].url);
    const repeat = await painted(warm[name]);
    times.repeat[name].push(repeat.ms);
    methods.add(repeat.how);
  }
}
console.log(`\nnavigation to the window painted (ms), median of ${runs}, lowest..highest; ` +
  `read by ${[...methods].join(' and ')}`);
console.log(`${''.padEnd(14)} ${'site'.padStart(22)} ${'twin'.padStart(22)} ${'site/twin'.padStart(10)}`);
for (const [way, label] of [['first', 'first visit'], ['repeat', 'repeat visit']]) {
  const cell = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(0)}..` +
    `${Math.max(...values).toFixed(0)})`;
  const ratio = median(times[way].site) / median(times[way].twin);
  console.log(`${label.padEnd(14)} ${cell(times[way].site).padStart(22)} ` +
    `${cell(times[way].twin).padStart(22)} ${ratio.toFixed(3).padStart(10)}`);
}
if (methods.size > 1) console.log('note: the two pages were read by different methods');
for (const [name, list] of Object.entries(phases)) {
  const keys = Object.keys(list[0]);
  console.log(`${name}, first visit, medians (ms since navigation): ` +
    keys.map((k) => `${k} ${median(list.map((p) => p[k] ?? NaN)).toFixed(1)}`).join(', ') +
    `, window painted ${median(times.first[name]).toFixed(1)}`);
}
console.log('goal: site/twin <= 1.25');

await browser.close();
await Promise.all(Object.values(pages).map((server) => server.close()));
