// Writes the program's window into the site's page, so that the browser
// paints it as soon as the page is parsed and the program, once loaded,
// takes the elements over (src/gui/web/dom.js adopts them). The window is
// the one the program itself makes: project1.js and project1.wasm run here in
// node, on a stand-in document (stand_in_dom.mjs), up to their event loop,
// and the elements the web backend made are written out as HTML, their
// inline styles as CSS rules at the end of style.css (the page's policy
// allows no style attribute). Then the files named by --inline are put into
// the page itself, each with its SHA-256 in the Content-Security-Policy, and
// taken out of the site.
//
//   node make_page.mjs SITE_DIR [--inline style.css,app.js,project1.js]
import { createHash } from 'node:crypto';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import vm from 'node:vm';
import { Document, styleRules, toHtml, windowGlobals } from './stand_in_dom.mjs';

const { values: options, positionals: [site] } = parseArgs({ allowPositionals: true,
  options: { inline: { type: 'string', default: '' } } });
const file = (name) => path.join(site, name);
const fail = (message) => {
  console.error(`make_page.mjs: ${message}`);
  process.exit(1);
};

// --- the program's window -----------------------------------------------

async function programWindow() {
  const document = new Document();
  const desktop = document.createElement('main');
  desktop.id = 'desktop';
  document.body.append(desktop);
  const globals = windowGlobals(document);
  let ran;
  const done = new Promise((resolve, reject) => {
    ran = { resolve, reject };
  });
  const context = vm.createContext({
    ...globals,
    console, TextDecoder, TextEncoder, URL, setTimeout, clearTimeout, queueMicrotask,
    Module: {
      wasmBinary: readFileSync(file('project1.wasm')),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      // After main has returned to the event loop, its window made.
      postRun: [() => ran.resolve()],
      quit: (status) => ran.reject(new Error(`the program ended (exit ${status}) before its loop`)),
      onAbort: (what) => ran.reject(new Error(`the program stopped: ${what}`)),
    },
  });
  vm.runInContext(readFileSync(file('project1.js'), 'utf8'), context, { filename: 'project1.js' });
  await done;
  const windows = desktop.querySelectorAll('section.window');
  if (windows.length !== 1 || windows[0].hidden) {
    fail(`the program showed ${windows.length} windows at start, not one`);
  }
  const section = windows[0];
  const focused = document.activeElement;
  if (focused !== document.body && focused.closest('section.window') === section) {
    // The control the program gives the focus has it from the start.
    focused.setAttribute('autofocus', '');
  }
  // Where the window sits is the page's viewport's business (place() in
  // dom.js, once the program runs): here the same rule in CSS, at its
  // designed place, moved into view and scaled down as a whole where the
  // viewport is narrower.
  const { left, top, width, height } = section.project1;
  for (const name of ['left', 'top', 'transform']) section.style.removeProperty(name);
  const outerWidth = `(${width}px + 2 * var(--frame-border))`;
  const outerHeight = `(${height}px + var(--title-height) + 2 * var(--frame-border))`;
  // The scale is the viewport's width over the window's: a division of
  // lengths where the engine has it (WebKit's tan(atan2()) of viewport
  // units is wrong), else the same through the arc tangent (Firefox).
  const place = `#desktop > section.window {
  --fit: min(1, tan(atan2(100vw, calc${outerWidth})));
}
@supports (scale: calc(100vw / 1px)) {
  #desktop > section.window {
    --fit: min(1, calc(100vw / calc${outerWidth}));
  }
}
#desktop > section.window {
  left: max(0px, min(calc(${left}px - var(--frame-border)), calc(100% - ${outerWidth} * var(--fit))));
  top: max(0px, min(calc(${top}px - var(--title-height) - var(--frame-border)),
    calc(100% - ${outerHeight} * var(--fit))));
  transform: scale(var(--fit));
}`;
  const css = `\n/* --- the program's window as it starts, written by make_page.mjs --- */\n\n` +
    `${place}\n${styleRules(section)}\n`;
  return { html: toHtml(section), css };
}

// --- the page -----------------------------------------------------------

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const { html: windowHtml, css: windowCss } = await programWindow();
writeFileSync(file('style.css'), readFileSync(file('style.css'), 'utf8') + windowCss);

let page = readFileSync(file('index.html'), 'utf8');
const desktop = '<main id="desktop"></main>';
if (!page.includes(desktop)) fail(`no ${desktop} in index.html`);
page = page.replace(desktop, `<main id="desktop">${windowHtml}</main>`);

const hashes = { script: [], style: [] };
const bodyScripts = [];
for (const name of options.inline.split(',').filter(Boolean)) {
  const text = readFileSync(file(name), 'utf8');
  const kind = name.endsWith('.css') ? 'style' : 'script';
  if (new RegExp(`</${kind}|<!--`, 'i').test(text)) fail(`${name} cannot be put into the page as it is`);
  if (kind === 'style') {
    const link = `<link rel="stylesheet" href="${name}">`;
    if (!page.includes(link)) fail(`no ${link} in index.html`);
    page = page.replace(link, () => `<style>${text}</style>`);
  } else {
    // A script in the page cannot be deferred: it comes after the window,
    // where a deferred one would have run.
    const tag = new RegExp(`<script src="${name.replace('.', '\\.')}" defer></script>\\n?`);
    if (!tag.test(page)) fail(`no <script src="${name}" defer> in index.html`);
    page = page.replace(tag, '');
    bodyScripts.push(`<script>${text}</script>\n`);
  }
  hashes[kind].push(hash(text));
  rmSync(file(name));
}
page = page.replace('</body>', () => `${bodyScripts.join('')}</body>`);

// The policy: each inline part allowed by its hash, nothing else inline.
page = page.replace(/(<meta http-equiv="Content-Security-Policy" content=")([^"]*)"/, (all, start, policy) =>
  start + policy.split(';').map((directive) => {
    const [name] = directive.trim().split(/\s+/);
    const extra = hashes[{ 'script-src': 'script', 'style-src': 'style' }[name]] ?? [];
    return extra.length ? `${directive.trimEnd()} ${extra.join(' ')}` : directive;
  }).join(';') + '"');
writeFileSync(file('index.html'), page);
