// The program's own texts, as the page must show them (tests/support/
// texts.json, which the C++ and Python tests read as well), and its layout
// as the program makes it (the build's layout.json, tools/).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = fileURLToPath(new URL('../../../', import.meta.url));

const texts = JSON.parse(readFileSync(path.join(ROOT, 'tests/support/texts.json'), 'utf8'));

export const TITLE = texts.title;
export const INSTRUCTIONS = texts.instructions;
export const START = texts.start;
export const RESULT_LABELS = texts.resultLabels;
export const CLOSE_LABEL = texts.closeLabel;
export const OVERFLOW = texts.overflow;

export const resultLine = (day, month, age) =>
  `${RESULT_LABELS.day}${day}${RESULT_LABELS.month}${month}${RESULT_LABELS.age}${age}`;

// The error box's text for a message that ends in its full stop: lines
// parted by CRs, as the program writes it.
export const errorBoxText = (message) => [message, ...texts.errorBoxTail].join('\r');

// The error box's text for an entry that is not a number.
export const errorText = (entry) =>
  errorBoxText(`${texts.invalidFloat[0]}${entry}${texts.invalidFloat[1]}`);

// The layout the program makes (PROJECT1_LAYOUT, else build-web/layout.json
// of the tree): { caption, left, top, clientWidth, clientHeight, colour:
// [r, g, b], controls: [{ name, kind, left, top, width, height, caption,
// tabOrder }] in creation order }.
export const LAYOUT_FILE = path.resolve(process.env.PROJECT1_LAYOUT ||
  path.join(ROOT, 'build-web/layout.json'));

export function readLayout(file = LAYOUT_FILE) {
  return JSON.parse(readFileSync(file, 'utf8'));
}
