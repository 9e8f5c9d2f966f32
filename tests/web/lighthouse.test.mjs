// Lighthouse's accessibility (axe-core's checks) and best-practices audits
// of the served site: both categories at 100 and no accessibility audit
// failed. Prints the scores.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { CHROMIUM, CHROMIUM_ARGS, IS_ROOT, serveSite } from './lib/page.mjs';

const lighthouse = createRequire(import.meta.url).resolve('lighthouse/cli/index.js');
const CATEGORIES = ['accessibility', 'best-practices'];

let server;
before(async () => {
  server = await serveSite({ watch: false });  // the page as published
});
after(async () => {
  await server?.close();
});

// Runs Lighthouse on the page at url and gives its report (LHR).
async function audit(url, extra) {
  const flags = ['--headless=new', ...CHROMIUM_ARGS, ...(IS_ROOT ? ['--no-sandbox'] : [])];
  const { stdout } = await promisify(execFile)(process.execPath, [lighthouse, url,
    `--only-categories=${CATEGORIES.join(',')}`, '--output=json', '--output-path=stdout',
    '--quiet', `--chrome-flags=${flags.join(' ')}`, ...extra],
  { env: { ...process.env, CHROME_PATH: CHROMIUM }, maxBuffer: 64 << 20, timeout: 180_000 });
  return JSON.parse(stdout);
}

// The audits of a category that did not pass, with what they found.
function failed(report, category) {
  return report.categories[category].auditRefs
    .map((ref) => report.audits[ref.id])
    .filter((a) => a.scoreDisplayMode !== 'notApplicable' && a.scoreDisplayMode !== 'manual' &&
      a.scoreDisplayMode !== 'informative' && a.score !== null && a.score < 1)
    .map((a) => `${a.id}: ${a.title} ${JSON.stringify(a.details?.items?.map((item) =>
      item.node?.snippet ?? item.description ?? item.source ?? item) ?? [])}`);
}

// Lighthouse's own emulations: a phone (its default) and a desktop.
const FORM_FACTORS = [['on a phone', []], ['on a desktop', ['--preset=desktop']]];

for (const [name, extra] of FORM_FACTORS) {
  test(`Lighthouse ${name}: 100 in accessibility and best practices`, async () => {
    const report = await audit(server.url, extra);
    assert.equal(report.runtimeError, undefined, JSON.stringify(report.runtimeError));
    const scores = Object.fromEntries(CATEGORIES.map((c) => [c, Math.round(report.categories[c].score * 100)]));
    console.log(`Lighthouse ${report.lighthouseVersion} ${name}, ${report.finalDisplayedUrl}: ` +
      CATEGORIES.map((c) => `${c} ${scores[c]}`).join(', '));
    const failures = CATEGORIES.flatMap((c) => failed(report, c));
    for (const failure of failures) console.log(`  failed ${failure}`);
    assert.deepEqual(failed(report, 'accessibility'), [], 'axe-core found no violation');
    assert.deepEqual(scores, { accessibility: 100, 'best-practices': 100 });
  });
}
