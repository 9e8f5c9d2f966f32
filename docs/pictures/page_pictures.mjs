// The pictures of the page, made by make_pictures.py web:
//   node docs/pictures/page_pictures.mjs FOLDER
// The built site (PROJECT1_SITE, else build-web/site) served on 127.0.0.1
// by the page tests' server and shown in headless Chromium through their
// adapter (tests/web/lib/): web.png, the page at 1024 × 768 after the
// example (-9, 39 and 21 give day 15, month 6, age 30), typed with the
// keyboard; phone.png, the page at 390 × 844 with touch, the same example
// tapped and typed. Each picture waits for what it shows: the result line,
// the focus on Start (no caret in a box), the fonts, a frame painted.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { BOXES, START, fill, launch, nextFrame, open, serveSite, tapOn, waitFocused,
  waitResult } from '../../tests/web/lib/page.mjs';
import { resultLine } from '../../tests/web/lib/texts.mjs';

const EXAMPLE = ['-9', '39', '21'];
const LOCALE = 'ru-RU';
const folder = process.argv[2];
if (!folder) throw new Error('usage: page_pictures.mjs FOLDER');

// What the picture shows is painted: the fonts loaded, then a frame.
async function painted(page) {
  await page.waitFor(() => document.fonts.status === 'loaded');
  await nextFrame(page);
}

async function save(page, name) {
  const file = path.join(folder, name);
  writeFileSync(file, await page.screenshot());
  console.log(file);
}

const server = await serveSite();
const browser = await launch('chromium', { locale: LOCALE, colorScheme: 'light' });
try {
  const desktop = await open(browser, server, { viewport: { width: 1024, height: 768 } });
  await fill(desktop.page, EXAMPLE);
  await desktop.page.keyboard.press('Enter');
  await waitResult(desktop.page, resultLine('15', '6', '30'));
  await desktop.page.keyboard.press('Tab');
  await waitFocused(desktop.page, 'Start');
  await painted(desktop.page);
  await save(desktop.page, 'web.png');
  await desktop.close();

  const phone = await open(browser, server, { viewport: { width: 390, height: 844 }, mobile: true });
  for (const [i, entry] of EXAMPLE.entries()) {
    await tapOn(phone.page, BOXES, { index: i });
    await waitFocused(phone.page, `Edit${i + 1}`);
    await phone.page.keyboard.type(entry);
  }
  await tapOn(phone.page, START);
  await waitResult(phone.page, resultLine('15', '6', '30'));
  await waitFocused(phone.page, 'Start');
  await painted(phone.page);
  await save(phone.page, 'phone.png');
  await phone.close();
} finally {
  await browser.close();
  await server.close();
}
