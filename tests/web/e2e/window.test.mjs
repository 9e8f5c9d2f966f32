// The window as the page draws it: the client area's place and size, each
// control's rectangle, text and kind in creation order, the colours, the
// focus in a fresh window and the Tab order.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CLIENT, clickOn, focused, LABELS, siteSession } from '../lib/page.mjs';
import { CLOSE_LABEL, readLayout, TITLE } from '../lib/texts.mjs';

const layout = readLayout();
const openPage = siteSession();

// Element and class of each kind of control; Label1..Label3 are <label>s
// of their boxes (below), the result line any element of class label.
const KINDS = { Label: [null, 'label'], Edit: ['input', 'edit'], Button: ['button', 'button'] };

test('the program\'s layout has the eight controls in creation order', () => {
  assert.deepEqual(layout.controls.map((c) => c.name),
    ['Label1', 'Label2', 'Label3', 'Edit1', 'Edit2', 'Edit3', 'Button1', 'Label4']);
});

test('client area, controls, texts and colours as the layout has them', async () => {
  const { page, close } = await openPage();
  const read = await page.evaluate(() => {
    const rect = (element) => {
      const r = element.getBoundingClientRect();
      return [r.left + scrollX, r.top + scrollY, r.width, r.height];
    };
    const client = document.querySelector('.window .client');
    return {
      caption: document.querySelector('.window .title-bar .caption')?.textContent.trim(),
      closeLabel: document.querySelector('.window .title-bar button.close')?.getAttribute('aria-label'),
      client: rect(client),
      clientColour: getComputedStyle(client).backgroundColor,
      controls: [...client.children].filter((e) => e.checkVisibility()).map((e) => ({
        tag: e.tagName.toLowerCase(),
        classes: [...e.classList],
        rect: rect(e),
        text: e.matches('input') ? e.value : e.textContent,
        maxLength: e.matches('input') ? e.getAttribute('maxlength') : null,
        pattern: e.matches('input') ? e.getAttribute('pattern') : null,
        labelFor: e.matches('label') ? e.control?.id ?? null : null,
        id: e.id,
        background: getComputedStyle(e).backgroundColor,
        whiteSpace: getComputedStyle(e).whiteSpace,
      })),
    };
  });
  assert.equal(read.caption, TITLE);
  assert.equal(layout.caption, TITLE, 'the program\'s window is captioned so');
  assert.equal(read.closeLabel, CLOSE_LABEL);
  assert.deepEqual(read.client, [layout.left, layout.top, layout.clientWidth, layout.clientHeight],
    'the client area at its designed place and size');
  assert.equal(read.clientColour, `rgb(${layout.colour.join(', ')})`);
  assert.equal(read.controls.length, layout.controls.length, 'one element per control');

  const ids = new Map(read.controls.filter((c) => c.tag === 'input').map((c, i) => [c.id, i]));
  layout.controls.forEach((want, i) => {
    const got = read.controls[i];
    const where = `${want.name} (element ${i + 1} of the client area)`;
    const [tag, cls] = KINDS[want.kind];
    if (tag) assert.equal(got.tag, tag, `${where} is a ${tag}`);
    assert.ok(got.classes.includes(cls), `${where} has class ${cls}`);
    assert.deepEqual(got.rect, [layout.left + want.left, layout.top + want.top, want.width, want.height],
      `${where}: its rectangle`);
    assert.equal(got.text, want.caption, `${where}: its text`);
    if (want.kind === 'Edit') {
      assert.equal(got.maxLength, null, `${where} has no length limit`);
      assert.equal(got.pattern, null, `${where} has no input filter`);
    }
  });
  // Label1..Label3 name the box under each; the result line names none.
  assert.deepEqual(read.controls.slice(0, 3).map((c) => [c.tag, ids.get(c.labelFor)]),
    [['label', 0], ['label', 1], ['label', 2]],
    'Label1..Label3 are the labels of Edit1..Edit3');
  assert.equal(read.controls[7].labelFor, null);
  assert.equal(read.controls[6].background, 'rgb(255, 0, 255)', 'Start is fuchsia');
  assert.match(read.controls[7].whiteSpace, /^(pre|nowrap)$/, 'the result line does not wrap');
  assert.deepEqual(await page.errors(), [], 'nothing went wrong on the page');
  await close();
});

test('a window that does not fit the viewport is moved into it, not stretched', async () => {
  const { page, close } = await openPage({ viewport: { width: 700, height: 560 } });
  const [x, y, width, height] = await page.evaluate((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  }, CLIENT);
  assert.deepEqual([width, height], [layout.clientWidth, layout.clientHeight], 'the same size');
  assert.ok(x >= 0 && x + width <= 700, `the client area's left edge at ${x} keeps it in view`);
  assert.ok(x < layout.left, 'moved left to fit');
  assert.ok(y >= 0, `its top at ${y} is in view`);
  await close();
});

test('a fresh window has the focus in the first box', async () => {
  const { page, close } = await openPage();
  await page.waitFor(() => document.hasFocus());
  assert.equal(await focused(page), 'Edit1');
  await close();
});

test('Tab goes round Edit1, Edit2, Edit3, Start and Shift+Tab back', async () => {
  const { page, close } = await openPage();
  const seen = [await focused(page)];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Tab');
    seen.push(await focused(page));
  }
  assert.deepEqual(seen, ['Edit1', 'Edit2', 'Edit3', 'Start', 'Edit1'], 'Tab');
  const back = [];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Shift+Tab');
    back.push(await focused(page));
  }
  assert.deepEqual(back, ['Start', 'Edit3', 'Edit2', 'Edit1'], 'Shift+Tab');
  await close();
});

test('clicking a label puts the focus in its box; the result line takes none', async () => {
  const { page, close } = await openPage();
  for (const [i, box] of [[1, 'Edit2'], [2, 'Edit3'], [0, 'Edit1']]) {
    await clickOn(page, LABELS, { index: i });
    assert.equal(await focused(page), box, `Label${i + 1}`);
  }
  await clickOn(page, LABELS, { index: 3, offset: { x: 5, y: 5 } });
  assert.equal(await page.evaluate((s) => document.querySelectorAll(s)[3] === document.activeElement,
    LABELS), false, 'the result line takes no focus');
  await close();
});
