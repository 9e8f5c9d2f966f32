// The built page's Content-Security-Policy allows its own files and
// WebAssembly and nothing more, and the site needs nothing it refuses: no
// inline script, style attribute or event handler attribute in the page,
// and no eval in its scripts. Read from the files; what a browser refuses
// while the page runs is watched in every engine (e2e/site.test.mjs).
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { SITE } from './lib/page.mjs';

// Each directive the page may have, with the sources it may allow.
const ALLOWED = {
  'default-src': ["'none'"],
  'script-src': ["'self'", "'wasm-unsafe-eval'"],
  'connect-src': ["'self'"],
  'img-src': ["'self'"],
  'style-src': ["'self'"],
  'manifest-src': ["'self'"],
  'worker-src': ["'self'"],
};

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
    const extra = sources.filter((s) => !ALLOWED[name].includes(s));
    if (extra.length) faults.push(`${name} allows ${extra.sort().join(' ')}`);
    if (!sources.length) faults.push(`${name} has no source`);
  }
  if (!seen.has('default-src')) faults.push('no default-src: whatever is not named is allowed');
  return faults;
}

// The page's tags in order: [{ tag, closing, attributes: Map, body }],
// body being the text up to the next tag (a script's code).
function tags(html) {
  const found = [];
  const pattern = /<(\/?)([a-zA-Z][\w-]*)((?:\s+[^\s=>/]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?)*)\s*\/?>/g;
  const attribute = /([^\s=>/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
  let match;
  while ((match = pattern.exec(html)) !== null) {
    const attributes = new Map([...match[3].matchAll(attribute)]
      .map((a) => [a[1].toLowerCase(), a[2] ?? a[3] ?? a[4] ?? '']));
    const next = html.indexOf('<', pattern.lastIndex);
    found.push({ tag: match[2].toLowerCase(), closing: match[1] === '/', attributes,
      body: html.slice(pattern.lastIndex, next < 0 ? undefined : next) });
  }
  return found;
}

// What in the page its policy would refuse, or lets through needlessly.
function pageFaults(html) {
  const faults = [];
  for (const { tag, closing, attributes, body } of tags(html)) {
    if (closing) continue;
    if (attributes.has('style')) faults.push(`<${tag} style=...>: an inline style`);
    for (const name of attributes.keys()) {
      if (name.startsWith('on')) faults.push(`<${tag} ${name}=...>: an inline event handler`);
    }
    if (tag === 'script' && !attributes.get('src')) faults.push('<script> without src: an inline script');
    if (tag === 'script' && attributes.get('src') && body.trim()) {
      faults.push('<script src> with a body: inline script');
    }
    if (tag === 'style') faults.push('<style>: an inline style sheet');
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
  assert.deepEqual(pageFaults(html), [], 'nothing in the page that the policy refuses');
  console.log(`The page's policy: ${policies[0]}`);
});

test('the site\'s scripts call neither eval nor new Function', () => {
  const scripts = readdirSync(SITE).filter((name) => name.endsWith('.js'));
  assert.ok(scripts.includes('app.js') && scripts.includes('project1.js'), `scripts: ${scripts}`);
  for (const name of scripts) {
    assert.equal(callsEval(readFileSync(path.join(SITE, name), 'utf8')), false, name);
  }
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

const BAD_PAGES = [
  ['an inline script', '<script>alert(1)</script>', '<script> without src: an inline script'],
  ['a script with a body', '<script src="a.js">x()</script>', '<script src> with a body: inline script'],
  ['a style attribute', '<p style="color: red">', '<p style=...>: an inline style'],
  ['a handler attribute', '<button onclick="go()">', '<button onclick=...>: an inline event handler'],
  ['a style sheet in the page', '<style>p {}</style>', '<style>: an inline style sheet'],
];
for (const [name, html, fault] of BAD_PAGES) {
  test(`a page is refused: ${name}`, () => {
    assert.deepEqual(pageFaults(html), [fault]);
  });
}

test('eval and new Function are found, a method named eval is not', () => {
  assert.equal(callsEval('x = eval ("1")'), true);
  assert.equal(callsEval('f = new Function("return 1")'), true);
  assert.equal(callsEval('module.eval(x); evaluate(y)'), false);
});
