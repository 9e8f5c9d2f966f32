// The error box answered every way there is, with nothing left wrong on the
// page (no uncaught error, no unhandled rejection, the program's end
// included); its English text and buttons marked as English; and the close
// buttons' cross still drawn in forced colours.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { inflateSync } from 'node:zlib';
import { MESSAGE_BOX, clickOn, fill, focused, readMessageBox, siteSession, waitBoxGone,
  waitEnded } from '../lib/page.mjs';
import { errorText } from '../lib/texts.mjs';

const openPage = siteSession();

// A fresh window with the error box up for an entry that is not a number.
async function boxUp(page) {
  await fill(page, ['1', '2', 'zz']);
  await page.keyboard.press('Enter');
  assert.equal((await readMessageBox(page)).dataText, errorText('zz'));
}

const ENDINGS = [
  ['Cancel clicked', (page) => clickOn(page, `${MESSAGE_BOX} button[value="cancel"]:not(.close)`)],
  ['Esc', (page) => page.keyboard.press('Escape')],
  ['Tab to Cancel, then Enter', async (page) => {
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
  }],
  ["the box's close button", (page) => clickOn(page, `${MESSAGE_BOX} .close`)],
];

for (const [name, answer] of ENDINGS) {
  test(`${name} ends the program with nothing wrong on the page`, async () => {
    const { page, close } = await openPage();
    await boxUp(page);
    await answer(page);
    const ended = await waitEnded(page);
    assert.deepEqual([ended.exitCode, ended.windowShown, ended.boxOpen], ['0', false, false]);
    assert.deepEqual(await page.errors(), [], 'no uncaught error, no unhandled rejection');
    await close();
  });
}

test('Alt+O answers OK with nothing wrong on the page', async () => {
  const { page, close } = await openPage();
  await boxUp(page);
  await page.pressAccessKey('o');
  await waitBoxGone(page);
  assert.equal(await focused(page), 'Edit3', 'back in the box that had the focus');
  assert.deepEqual(await page.errors(), [], 'no error after the access key closed the box');
  await close();
});

test("the box's text and buttons are marked as English, the page's Russian", async () => {
  const { page, close } = await openPage();
  await boxUp(page);
  const languages = await page.evaluate(() => {
    const dialog = document.querySelector('dialog.message-box');
    const language = (element) => element.closest('[lang]')?.lang;
    return [document.documentElement.lang, language(dialog.querySelector('.text')),
      ...[...dialog.querySelectorAll('.buttons button')].map(language)];
  });
  assert.deepEqual(languages, ['ru', 'en', 'en', 'en'], 'the page, the text, OK and Cancel');
  await close();
});

// The number of pixels of a PNG (8-bit RGB or RGBA, not interlaced) at
// least half the way from the colour of its first pixel to its opposite.
function pixelsUnlike(png) {
  let at = 8;
  let width;
  let height;
  let type;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') [width, height, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9]];
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    const up = rows[y - 1];
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? row[x - channels] : 0;
      const b = up ? up[x] : 0;
      const c = up && x >= channels ? up[x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      row[x] = (row[x] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
    rows.push(row);
  }
  const first = rows[0].subarray(0, 3);
  let unlike = 0;
  for (const row of rows) {
    for (let x = 0; x < stride; x += channels) {
      const distance = Math.max(...[0, 1, 2].map((k) => Math.abs(row[x + k] - first[k])));
      if (distance >= 128) unlike++;
    }
  }
  return unlike;
}

test('in forced colours the cross of the window and of the box is drawn', async (t) => {
  const { page, close } = await openPage();
  if (!page.can.devtools) {
    t.skip('forced colours are emulated through the DevTools protocol');
    await close();
    return;
  }
  const cdp = await page.devtools();
  await cdp.send('Emulation.setEmulatedMedia',
    { features: [{ name: 'forced-colors', value: 'active' }] });
  assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
  const cross = async (selector) => {
    const r = await page.evaluate((s) => {
      const button = document.querySelector(s).getBoundingClientRect();
      return { x: button.x, y: button.y, width: button.width, height: button.height };
    }, selector);
    return pixelsUnlike(await page.page.screenshot({ clip: r }));
  };
  const windowCross = await cross('.window .title-bar .close');
  await boxUp(page);
  const boxCross = await cross(`${MESSAGE_BOX} .title-bar .close`);
  // Two strokes of 13 px: a cross of some tens of pixels.
  assert.ok(windowCross >= 10, `the window's cross: ${windowCross} pixels drawn`);
  assert.ok(boxCross >= 10, `the box's cross: ${boxCross} pixels drawn`);
  await cdp.detach();
  await close();
});
