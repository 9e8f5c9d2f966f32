// The built page's Content-Security-Policy allows its own files and
// WebAssembly and nothing more, and the site needs nothing it refuses: no
// style attribute or event handler attribute in the page, no inline script
// or style sheet but those the policy names by their SHA-256 (and no hash
// the page does not use), and no eval in its scripts, inline ones included. Read from the files; what a browser refuses
// while the page runs is watched in every engine (e2e/site.test.mjs).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { SITE } from './lib/page.mjs';

// Each directive the page may have, with the sources it may allow; besides
// these, script-src and style-src may name the hashes of the page's inline
// scripts and style sheets.
const ALLOWED = {
  'default-src': ["'none'"],
  'script-src': ["'self'", "'wasm-unsafe-eval'"],
  'connect-src': ["'self'"],
  'img-src': ["'self'"],
  'style-src': ["'self'"],
  'manifest-src': ["'self'"],
  'worker-src': ["'self'"],
};

const HASH = /^'sha256-[A-Za-z0-9+/]{43}='$/;
const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// What is wrong with a policy: [] when it allows no more than ALLOWED.
function policyFaults(policy) {
  const faults = [];
  const seen = new Set();
  for (const directive of policy.split(';').map((d) => d.trim()).filter(Boolean)) {
    const [rawName, ...sources] = directive.split(/\s+/);
    const name = rawName.toLowerCase();
    if (seen.has(name)) faults.push(`${name} given twice`);
    seen.add(name);
    if (!(name in ALLOWED)) {
      faults.push(`${name}: a directive the page has no need of`);
      continue;
    }
    const hashed = (s) => ['script-src', 'style-src'].includes(name) && HASH.test(s);
    const extra = sources.filter((s) => !ALLOWED[name].includes(s) && !hashed(s));
    if (extra.length) faults.push(`${name} allows ${extra.sort().join(' ')}`);
    if (!sources.length) faults.push(`${name} has no source`);
  }
  if (!seen.has('default-src')) faults.push('no default-src: whatever is not named is allowed');
  return faults;
}

// The page's tags in order: [{ tag, closing, attributes: Map, body }],
// body being the text up to the next tag, or for a script or style sheet
// its whole code.
function tags(html) {
  const found = [];
  const pattern = /<(\/?)([a-zA-Z][\w-]*)((?:\s+[^\s=>/]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?)*)\s*\/?>/g;
  const attribute = /([^\s=>/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
  let match;
  while ((match = pattern.exec(html)) !== null) {
    const attributes = new Map([...match[3].matchAll(attribute)]
      .map((a) => [a[1].toLowerCase(), a[2] ?? a[3] ?? a[4] ?? '']));
    const tag = match[2].toLowerCase();
    const closing = match[1] === '/';
    const raw = !closing && (tag === 'script' || tag === 'style');
    let next = html.indexOf(raw ? `</${tag}` : '<', pattern.lastIndex);
    if (next < 0) next = html.length;
    found.push({ tag, closing, attributes, body: html.slice(pattern.lastIndex, next) });
    if (raw) pattern.lastIndex = next;
  }
  return found;
}

// The hashes a policy names for inline scripts ('script') or style sheets.
const hashesIn = (policy, kind) => policy.split(';').map((d) => d.trim().split(/\s+/))
  .filter(([name]) => name.toLowerCase() === `${kind}-src`)
  .flatMap(([, ...sources]) => sources.filter((s) => HASH.test(s)));

// The page's inline scripts and style sheets: { script: [code], style: [code] }.
const inlineCode = (html) => ({
  script: tags(html).filter(({ tag, closing, attributes }) => tag === 'script' && !closing &&
    !attributes.get('src')).map(({ body }) => body),
  style: tags(html).filter(({ tag, closing }) => tag === 'style' && !closing).map(({ body }) => body),
});

// What in the page its policy would refuse, or lets through needlessly.
function pageFaults(html, policy = '') {
  const faults = [];
  for (const { tag, closing, attributes, body } of tags(html)) {
    if (closing) continue;
    if (attributes.has('style')) faults.push(`<${tag} style=...>: an inline style`);
    for (const name of attributes.keys()) {
      if (name.startsWith('on')) faults.push(`<${tag} ${name}=...>: an inline event handler`);
    }
    if (tag === 'script' && attributes.get('src') && body.trim()) {
      faults.push('<script src> with a body: inline script');
    }
  }
  const inline = inlineCode(html);
  for (const kind of ['script', 'style']) {
    const allowed = hashesIn(policy, kind);
    for (const code of inline[kind]) {
      if (!allowed.includes(sha256(code))) faults.push(`an inline ${kind} the policy does not allow`);
    }
    const used = inline[kind].map(sha256);
    for (const hash of allowed.filter((h) => !used.includes(h))) {
      faults.push(`${kind}-src allows ${hash}, which is no inline ${kind} of the page`);
    }
  }
  return faults;
}

const policiesOf = (html) => tags(html)
  .filter(({ tag, attributes }) => tag === 'meta' &&
    attributes.get('http-equiv')?.toLowerCase() === 'content-security-policy')
  .map(({ attributes }) => attributes.get('content') ?? '');

const callsEval = (code) => /(?<![\w.$])eval\s*\(|new\s+Function\s*\(/.test(code);

test('the built page: one policy, allowing its own files and WebAssembly only', () => {
  const html = readFileSync(path.join(SITE, 'index.html'), 'utf8');
  const policies = policiesOf(html);
  assert.equal(policies.length, 1, 'one Content-Security-Policy meta tag');
  assert.deepEqual(policyFaults(policies[0]), []);
  assert.deepEqual(pageFaults(html, policies[0]), [], 'nothing in the page that the policy refuses');
  console.log(`The page's policy: ${policies[0]}`);
});

test('the site\'s scripts, in files and in the page, call neither eval nor new Function', () => {
  const scripts = readdirSync(SITE).filter((name) => name.endsWith('.js'))
    .map((name) => [name, readFileSync(path.join(SITE, name), 'utf8')]);
  inlineCode(readFileSync(path.join(SITE, 'index.html'), 'utf8')).script
    .forEach((code, i) => scripts.push([`inline script ${i + 1}`, code]));
  const all = scripts.map(([, code]) => code).join('\n');
  assert.ok(all.includes('programEnded') && all.includes('_project1_web_event'),
    `the page's own script and the program's are among them: ${scripts.map(([name]) => name)}`);
  for (const [name, code] of scripts) assert.equal(callsEval(code), false, name);
});

// The checks themselves find what they are for.
const BAD_POLICIES = [
  // name, policy, a fault it must report
  ['inline scripts allowed', "default-src 'none'; script-src 'self' 'unsafe-inline'", "script-src allows 'unsafe-inline'"],
  ['eval allowed', "default-src 'none'; script-src 'self' 'unsafe-eval'", "script-src allows 'unsafe-eval'"],
  ['another host', "default-src 'none'; connect-src 'self' https:", 'connect-src allows https:'],
  ['no default', "script-src 'self'", 'no default-src: whatever is not named is allowed'],
  ['a directive given twice', "default-src 'none'; img-src 'self'; img-src 'self'", 'img-src given twice'],
  ['a directive not needed', "default-src 'none'; frame-src 'self'", 'frame-src: a directive the page has no need of'],
  ['a directive with no source', "default-src 'none'; style-src", 'style-src has no source'],
];
for (const [name, policy, fault] of BAD_POLICIES) {
  test(`a policy is refused: ${name}`, () => {
    assert.ok(policyFaults(policy).includes(fault), JSON.stringify(policyFaults(policy)));
  });
}

const GOOD = "default-src 'none'; script-src 'self' 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='; " +
  "style-src 'self' 'sha256-SNJDlN1Iy2mnt7DOjQIyDb2LQE6O5PQiSZomcdzawQ4='";  // alert(1), p {}
const BAD_PAGES = [
  // name, page, policy, the one fault it must report
  ['an inline script not named', '<script>alert(1)</script><script>alert(2)</script><style>p {}</style>', GOOD,
    'an inline script the policy does not allow'],
  ['an inline script with no hash at all', '<script>alert(1)</script>', "script-src 'self'", 'an inline script the policy does not allow'],
  ['a hash of no script of the page', '<style>p {}</style>', GOOD,
    "script-src allows 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=', which is no inline script of the page"],
  ['a script with a body', '<script src="a.js">x()</script>', "script-src 'self'", '<script src> with a body: inline script'],
  ['a style attribute', '<p style="color: red">', "style-src 'self'", '<p style=...>: an inline style'],
  ['a handler attribute', '<button onclick="go()">', "script-src 'self'", '<button onclick=...>: an inline event handler'],
  ['a style sheet not named', '<style>p { color: red }</style>', "style-src 'self'", 'an inline style the policy does not allow'],
];
for (const [name, html, policy, fault] of BAD_PAGES) {
  test(`a page is refused: ${name}`, () => {
    assert.deepEqual(pageFaults(html, policy), [fault]);
  });
}

test('a page is let through: its inline script and style sheet named by their hashes, a "<" in the script', () => {
  assert.deepEqual(pageFaults('<script>alert(1)</script><style>p {}</style>', GOOD), []);
  const code = 'if (a < b) x("<p style=1>");';
  assert.deepEqual(pageFaults(`<script>${code}</script>`, `script-src ${sha256(code)}`), []);
});

test('eval and new Function are found, a method named eval is not', () => {
  assert.equal(callsEval('x = eval ("1")'), true);
  assert.equal(callsEval('f = new Function("return 1")'), true);
  assert.equal(callsEval('module.eval(x); evaluate(y)'), false);
});
