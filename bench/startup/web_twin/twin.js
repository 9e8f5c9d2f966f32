// The program's window written by hand in JavaScript, without WebAssembly:
// what the browser itself costs to show it, and a page that behaves as the
// program does, to try the page's tests on.
'use strict';

const format = new Intl.NumberFormat(navigator.language).formatToParts(12345.5);
const DS = format.find((part) => part.type === 'decimal')?.value ?? '.';
const TS = format.find((part) => part.type === 'group')?.value ?? ',';

class ProgramError extends Error {}

function strToFloat(s) {
  const invalid = () => new ProgramError(`"${s}" is an invalid float`);
  if (TS !== DS && s.includes(TS)) throw invalid();
  if (DS !== '.' && s.includes('.')) throw invalid();
  let t = s.replace(DS, '.');
  let start = 0;
  let end = t.length;
  while (start < end && t.charCodeAt(start) <= 32) start++;
  while (end > start && t.charCodeAt(end - 1) <= 32) end--;
  t = t.slice(start, end);
  if (new TextEncoder().encode(t).length > 255) throw invalid();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t)) throw invalid();
  const value = Number(t);
  if (!Number.isFinite(value)) throw new ProgramError('Floating point overflow');
  return value;
}

function floatToStr(x) {
  const magnitude = Math.abs(x);
  let text;
  if (x === 0) {
    text = '0';
  } else if (magnitude < 1e-5 || magnitude >= 1e15) {
    const [mantissa, exponent] = x.toExponential(14).split('e');
    text = `${mantissa.replace(/0+$/, '').replace(/\.$/, '')}E${Number(exponent)}`;
  } else {
    const whole = magnitude < 1 ? 1 : Math.floor(Math.log10(magnitude)) + 1;
    text = x.toFixed(Math.max(0, 15 - whole));
    if (text.includes('.')) text = text.replace(/0+$/, '').replace(/\.$/, '');
  }
  return text.replace('.', DS);
}

function halfSum(a, b) {
  const sum = a + b;
  if (!Number.isFinite(sum)) throw new ProgramError('Floating point overflow');
  return sum / 2;
}

const $ = (selector) => document.querySelector(selector);
const windowPanel = $('.window');
const client = $('.client');
const edits = [...document.querySelectorAll('.edit')];
const start = $('.button');
const result = $('#Label4');
const box = $('.message-box');

function button1Click() {
  const a = strToFloat(edits[0].value);
  const b = strToFloat(edits[1].value);
  const c = strToFloat(edits[2].value);
  const d = halfSum(a, b);
  const m = halfSum(a, c);
  const v = halfSum(b, c);
  result.textContent = `   День рождения   ${floatToStr(d)}   Месяц    ${floatToStr(m)}` +
    `   Ваш возраст   ${floatToStr(v)}`;
}

function boxCaption() {
  const name = decodeURIComponent(location.pathname.split('/').pop());
  if (name === '' || name === 'index.html') return 'zorbinka';
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function showError(error) {
  let message = error.message;
  if (message !== '' && !message.endsWith('.')) message += '.';
  const text = `${message}\r\rPress OK to ignore and risk data corruption.\r` +
    'Press Cancel to kill the program.';
  const shown = box.querySelector('.text');
  shown.dataset.text = text;
  shown.replaceChildren();
  text.split(/\r\n|\r|\n/).forEach((line, i) => {
    if (i > 0) shown.append(document.createElement('br'));
    shown.append(line);
  });
  box.querySelector('.caption').textContent = boxCaption();
  box.returnValue = '';
  box.showModal();
}

function end() {
  windowPanel.remove();
  $('.ended').hidden = false;
  document.body.dataset.exitCode = '0';
}

function press() {
  try {
    button1Click();
  } catch (error) {
    if (!(error instanceof ProgramError)) throw error;
    showError(error);
  }
}

box.addEventListener('close', () => {
  if (box.returnValue !== 'ok') end();
});
start.addEventListener('click', press);
windowPanel.querySelector('.close').addEventListener('click', end);

client.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    if (!event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !event.repeat) {
      press();
    }
  } else if (event.key === 'Tab') {
    const order = [...edits, start];
    const at = order.indexOf(document.activeElement);
    const next = order[(at + (event.shiftKey ? order.length - 1 : 1)) % order.length];
    event.preventDefault();
    next.focus();
  }
});

// The designed place, or as near it as the viewport allows; scaled down
// as a whole where the viewport is narrower than the window.
function place() {
  const width = 498;
  const height = 520 + 30;
  const scale = Math.min(1, document.documentElement.clientWidth / width);
  const left = Math.max(0, Math.min(304, document.documentElement.clientWidth - width * scale));
  const top = Math.max(0, Math.min(86, window.innerHeight - height * scale));
  windowPanel.style.left = `${left}px`;
  windowPanel.style.top = `${top}px`;
  windowPanel.style.transform = scale < 1 ? `scale(${scale})` : '';
}
window.addEventListener('resize', place);

place();
windowPanel.hidden = false;
edits[0].focus();
requestAnimationFrame(() => performance.mark('window-painted'));

if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
