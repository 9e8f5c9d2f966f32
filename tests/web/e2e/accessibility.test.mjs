// What a screen reader is given, from Chromium's own accessibility tree
// (the engine whose tree a test can read): each box named by its
// instruction, Start by its caption, the result line readable; the error
// box a dialog named by its caption; and, in every engine, axe-core's
// checks (those of Lighthouse) in the states Lighthouse does not see: a
// result shown, the error box up, the program ended.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, clickOn, clickStart, ENGINE, fill, readMessageBox, siteSession,
  waitEnded, waitResult } from '../lib/page.mjs';
import { INSTRUCTIONS, resultLine, START } from '../lib/texts.mjs';

const openPage = siteSession();
const tree = ENGINE === 'chromium' ? {} : { skip: 'the accessibility tree is read over Chromium\'s DevTools protocol' };

// The page's accessibility tree as Chromium gives it to assistive
// technology: [{ role, name, description, focused }] of the nodes it keeps.
async function accessibilityTree(page) {
  const cdp = await page.devtools();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role?.value, name: node.name?.value ?? '', description: node.description?.value ?? '',
    focused: property(node, 'focused') === true,
  }));
}

test('each box is named by its instruction, Start by its caption', tree, async () => {
  const { page, close } = await openPage();
  const tree = await accessibilityTree(page);
  const textboxes = tree.filter((node) => node.role === 'textbox');
  assert.deepEqual(textboxes.map((node) => node.name), INSTRUCTIONS, 'the boxes, in order');
  assert.deepEqual(textboxes.map((node) => node.focused), [true, false, false],
    'the first has the focus');
  const buttons = tree.filter((node) => node.role === 'button').map((node) => node.name);
  assert.ok(buttons.includes(START), `Start among the buttons ${JSON.stringify(buttons)}`);
  // The DOM's own reading of the labels agrees.
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.client .edit')]
    .map((e) => [...e.labels].map((label) => label.textContent))),
  INSTRUCTIONS.map((instruction) => [instruction]), 'each box has its instruction as its one label');
  await close();
});

test('the result line is read out as shown', tree, async () => {
  const { page, close } = await openPage();
  await fill(page, ['-9', '39', '21']);
  await page.keyboard.press('Enter');
  const line = resultLine('15', '6', '30');
  await waitResult(page, line);
  const tree = await accessibilityTree(page);
  // Chromium folds runs of spaces in names; the words and numbers stay.
  const folded = line.trim().replace(/\s+/g, ' ');
  const readable = tree.some((node) => node.name.replace(/\s+/g, ' ').trim() === folded);
  assert.ok(readable, `a node reads "${folded}"`);
  await close();
});

test('the error box is a dialog named by its caption, OK focused', tree, async () => {
  const { page, close } = await openPage({ pagePath: 'project1.html' });
  await fill(page, ['1', 'two', '3']);
  await clickStart(page);
  await readMessageBox(page);
  const tree = await accessibilityTree(page);
  const dialog = tree.find((node) => node.role === 'dialog' || node.role === 'alertdialog');
  assert.ok(dialog, 'a dialog');
  assert.equal(dialog.name, 'project1', 'named by its caption');
  const focusedNodes = tree.filter((node) => node.focused && node.role !== 'RootWebArea');
  assert.deepEqual(focusedNodes.map((node) => [node.role, node.name]), [['button', 'OK']]);
  const text = '"two" is an invalid float.';
  assert.ok(tree.some((node) => node.name.includes(text) || node.description.includes(text)),
    'the message is readable');
  await close();
});

test('axe-core finds nothing with a result, with the error box up, and after the end', async () => {
  const { page, close } = await openPage({ locale: 'ru-RU' });
  await fill(page, ['1', '2', '4']);
  await page.keyboard.press('Enter');
  await waitResult(page, resultLine('1,5', '2,5', '3'));
  assert.deepEqual(await axeViolations(page), [], 'a result shown');
  await page.keyboard.type('x');
  await clickStart(page);
  await readMessageBox(page);
  assert.deepEqual(await axeViolations(page), [], 'the error box up');
  await clickOn(page, 'dialog.message-box button[value="cancel"]:not(.close)');
  await waitEnded(page);
  assert.deepEqual(await axeViolations(page), [], 'the program ended');
  await close();
});
