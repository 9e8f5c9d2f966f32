// What a screen reader is given, from Chromium's own accessibility tree:
// each box named by its instruction, Start by its caption, the result line
// readable; the error box a dialog named by its caption; and axe-core's
// checks (those of Lighthouse) in the states Lighthouse does not see: a
// result shown, the error box up, the program ended.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { fill, messageBox, readMessageBox, siteSession, startButton, waitEnded, waitResult } from '../lib/page.mjs';
import { INSTRUCTIONS, resultLine, START } from '../lib/texts.mjs';

const openPage = siteSession();

// The page's accessibility tree as Chromium gives it to assistive
// technology: [{ role, name, description, focused }] of the nodes it keeps.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role?.value, name: node.name?.value ?? '', description: node.description?.value ?? '',
    focused: property(node, 'focused') === true,
  }));
}

test('each box is named by its instruction, Start by its caption', async () => {
  const { context, page } = await openPage();
  const tree = await accessibilityTree(page);
  const textboxes = tree.filter((node) => node.role === 'textbox');
  assert.deepEqual(textboxes.map((node) => node.name), INSTRUCTIONS, 'the boxes, in order');
  assert.deepEqual(textboxes.map((node) => node.focused), [true, false, false],
    'the first has the focus');
  const buttons = tree.filter((node) => node.role === 'button').map((node) => node.name);
  assert.ok(buttons.includes(START), `Start among the buttons ${JSON.stringify(buttons)}`);
  // Playwright's own reading of the labels agrees.
  for (const [i, instruction] of INSTRUCTIONS.entries()) {
    const box = page.getByLabel(instruction, { exact: true });
    assert.equal(await box.count(), 1, `one box named by instruction ${i + 1}`);
    assert.equal(await box.evaluate((e) => [...document.querySelectorAll('.client .edit')].indexOf(e)),
      i, `instruction ${i + 1} names box ${i + 1}`);
  }
  assert.equal(await page.getByRole('button', { name: START, exact: true }).count(), 1);
  await context.close();
});

test('the result line is read out as shown', async () => {
  const { context, page } = await openPage();
  await fill(page, ['-9', '39', '21']);
  await page.keyboard.press('Enter');
  const line = resultLine('15', '6', '30');
  await waitResult(page, line);
  const tree = await accessibilityTree(page);
  // Chromium folds runs of spaces in names; the words and numbers stay.
  const folded = line.trim().replace(/\s+/g, ' ');
  const readable = tree.some((node) => node.name.replace(/\s+/g, ' ').trim() === folded);
  assert.ok(readable, `a node reads "${folded}"`);
  await context.close();
});

test('the error box is a dialog named by its caption, OK focused', async () => {
  const { context, page } = await openPage({ pagePath: 'project1.html' });
  await fill(page, ['1', 'two', '3']);
  await startButton(page).click();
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
  await context.close();
});

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// axe-core's violations of WCAG 2.2 A and AA on the page as it is now:
// ["rule: target"...].
async function axeViolations(page) {
  await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } }));
  return result.violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
}

test('axe-core finds nothing with a result, with the error box up, and after the end', async () => {
  // axe-core goes into the page as a script of the test's, which the
  // page's Content-Security-Policy would refuse.
  const { context, page } = await openPage({ locale: 'ru-RU', bypassCSP: true });
  await fill(page, ['1', '2', '4']);
  await page.keyboard.press('Enter');
  await waitResult(page, resultLine('1,5', '2,5', '3'));
  assert.deepEqual(await axeViolations(page), [], 'a result shown');
  await page.keyboard.type('x');
  await startButton(page).click();
  await readMessageBox(page);
  assert.deepEqual(await axeViolations(page), [], 'the error box up');
  await messageBox(page).locator('button[value="cancel"]:not(.close)').click();
  await waitEnded(page);
  assert.deepEqual(await axeViolations(page), [], 'the program ended');
  await context.close();
});
