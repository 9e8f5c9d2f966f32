// The program's own texts, as the page must show them, and its layout,
// read from the program's source (unit1.cpp), where it is defined.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const ROOT = fileURLToPath(new URL('../../../', import.meta.url));

export const TITLE = 'Зорбинка';
export const INSTRUCTIONS = [
  'От суммы дня рождения и номера месяца отнимите ваш возраст.',
  'От суммы дня рождения и возраста отнимите номер месяца рождения.',
  'От суммы вашего возраста и номера месяца отнимите число дня рождения.',
];
export const START = 'Старт';

export const resultLine = (day, month, age) =>
  `   День рождения   ${day}   Месяц    ${month}   Ваш возраст   ${age}`;

// The error box's text for an entry that is not a number: lines parted by
// CRs, as the program writes it.
export const errorText = (entry) => [`"${entry}" is an invalid float.`, '',
  'Press OK to ignore and risk data corruption.', 'Press Cancel to kill the program.'].join('\r');

// The window and its controls in creation order, as unit1.cpp lays them
// out: { name, kind, left, top, width, height, caption, tabOrder }.
export function readLayout(source = readFileSync(`${ROOT}unit1.cpp`, 'utf8')) {
  const controls = [];
  const number = (text) => Number(text);
  const call = /\b(Label|Edit)\("(\w+)",\s*(-?\d+),\s*(-?\d+),\s*(?:(-?\d+),\s*(-?\d+),\s*"([^"]*)"|(\d+)\))/g;
  const block = /\{\s*\.Kind = TControlKind::(\w+),([^}]*)\}/g;
  const field = (text, name) => text.match(new RegExp(`\\.${name} = ("([^"]*)"|-?\\w+)`));
  const found = [];
  for (const m of source.matchAll(call)) {
    found.push([m.index, m[1] === 'Label'
      ? { name: m[2], kind: 'Label', left: number(m[3]), top: number(m[4]),
        width: number(m[5]), height: number(m[6]), caption: m[7] }
      : { name: m[2], kind: 'Edit', left: number(m[3]), top: number(m[4]), width: 204, height: 23,
        caption: '', tabOrder: number(m[8]) }]);
  }
  for (const m of source.matchAll(block)) {
    const get = (name) => field(m[2], name);
    if (!get('Name')?.[2]) continue;  // the helpers' templates, not controls
    found.push([m.index, { name: get('Name')[2], kind: m[1], left: number(get('Left')[1]),
      top: number(get('Top')[1]), width: number(get('Width')[1]), height: number(get('Height')[1]),
      caption: get('Caption')?.[2] ?? '', tabOrder: number(get('TabOrder')?.[1]) }]);
  }
  // Edit()'s own width and height are the helper's defaults.
  const edit = source.match(/Edit\(const char\* name[^]*?\.Width = (\d+),\s*\.Height = (\d+)/);
  for (const [, control] of found.sort((a, b) => a[0] - b[0])) {
    if (control.kind === 'Edit' && edit) [control.width, control.height] = [number(edit[1]), number(edit[2])];
    controls.push(control);
  }
  const form = source.match(/constexpr TFormResource TFORM1\{([^]*?)\};/)[1];
  const formField = (name) => number(field(form, name)[1]);
  const colour = formField('Color');
  return {
    left: formField('Left'), top: formField('Top'),
    clientWidth: formField('ClientWidth'), clientHeight: formField('ClientHeight'),
    // The layout's colours are 0x00BBGGRR.
    colour: [colour & 255, (colour >> 8) & 255, (colour >> 16) & 255],
    caption: field(form, 'Caption')[2],
    controls,
  };
}
