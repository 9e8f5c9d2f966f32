// Numbers read and written in the user's format, that of navigator.language
// (the browser's language, set per browser): the result line under Russian,
// English and German, and the entries each format takes or refuses.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boxTexts, clickStart, fill, readMessageBox, resultText, siteSession, waitResult } from '../lib/page.mjs';
import { errorText, resultLine } from '../lib/texts.mjs';

const openPage = siteSession();

const RU = 'ru-RU';
const EN = 'en-US';
const DE = 'de-DE';

const RESULTS = [
  // name, locale, entries, day, month, age
  ['typical entries, Russian', RU, ['-9', '39', '21'], '15', '6', '30'],
  ['typical entries, English', EN, ['-9', '39', '21'], '15', '6', '30'],
  ['typical entries, German', DE, ['-9', '39', '21'], '15', '6', '30'],
  ['halves written with a comma under Russian', RU, ['1', '2', '4'], '1,5', '2,5', '3'],
  ['halves written with a point under English', EN, ['1', '2', '4'], '1.5', '2.5', '3'],
  ['halves written with a comma under German', DE, ['1', '2', '4'], '1,5', '2,5', '3'],
  ['a decimal comma read under Russian', RU, ['12,5', '2', '4'], '7,25', '8,25', '3'],
  ['a decimal point read under English', EN, ['12.5', '2', '4'], '7.25', '8.25', '3'],
  ['a decimal comma read under German', DE, ['12,5', '2', '4'], '7,25', '8,25', '3'],
  ['no grouping in results under Russian', RU, ['2000000', '0', '0'], '1000000', '1000000', '0'],
  ['no grouping in results under German', DE, ['2000000', '0', '0'], '1000000', '1000000', '0'],
  ['exponent form from 1E15', RU, ['2E15', '0', '0'], '1E15', '1E15', '0'],
  ['exponent form below 0.00001', EN, ['0.000001', '0', '0'], '5E-7', '5E-7', '0'],
  ['signs, exponents and blanks at the ends', EN, [' +1e1 ', '-2E0', '4.'], '4', '7', '1'],
  ['negative results with a leading minus', DE, ['0', '0', '-4'], '0', '-2', '-2'],
];

for (const [name, locale, entries, day, month, age] of RESULTS) {
  test(`result line: ${name}`, async () => {
    const { page, close } = await openPage({ locale });
    assert.equal(await page.evaluate(() => navigator.language), locale, 'the browser language');
    await fill(page, entries);
    assert.equal(await resultText(page), '', 'the result line starts empty');
    await page.keyboard.press('Enter');
    await waitResult(page, resultLine(day, month, age));
    assert.deepEqual(await boxTexts(page), entries, 'Start leaves the boxes as typed');
    await close();
  });
}

const REFUSED = [
  // name, locale, entries, the entry the error box names
  ['a point under Russian', RU, ['12.5', '2', '4'], '12.5'],
  ['a comma under English (its thousands separator)', EN, ['1', '12,5', '4'], '12,5'],
  ['a point under German (its thousands separator)', DE, ['1', '2', '12.5'], '12.5'],
  ['a no-break space under Russian (its thousands separator)', RU, ['1\u00a0000', '2', '4'], '1\u00a0000'],
  ['a typographic minus', EN, ['\u22129', '39', '21'], '\u22129'],
  ['digits of another script', EN, ['١٢', '2', '3'], '١٢'],
];

for (const [name, locale, entries, entry] of REFUSED) {
  test(`refused: ${name}`, async () => {
    const { page, close } = await openPage({ locale });
    await fill(page, entries);
    await clickStart(page);
    const box = await readMessageBox(page);
    assert.equal(box.dataText, errorText(entry));
    assert.equal(await resultText(page), '', 'the result line unchanged');
    await close();
  });
}
