// A stand-in for the browser's document, just enough for the program's page
// code (the web backend's dom.js, the runtime's glue) to make its window in
// node at build time, and to write that window out as HTML and CSS. Elements
// keep attributes, children, inline style and listeners; nothing is laid out
// (sizes read as 0), no event is ever dispatched, and no frame comes.

// Properties that stand for an attribute, as the DOM reflects them.
const REFLECTED = {
  id: 'id', className: 'class', type: 'type', title: 'title', lang: 'lang', dir: 'dir',
  htmlFor: 'for', accessKey: 'accesskey', name: 'name', role: 'role', slot: 'slot',
  inputMode: 'inputmode', enterKeyHint: 'enterkeyhint', autocapitalize: 'autocapitalize',
  ariaLabel: 'aria-label', ariaLive: 'aria-live', ariaAtomic: 'aria-atomic',
  ariaHidden: 'aria-hidden', ariaRelevant: 'aria-relevant', ariaModal: 'aria-modal',
  ariaRoleDescription: 'aria-roledescription',
};
const BOOLEAN = { hidden: 'hidden', disabled: 'disabled', inert: 'inert', autofocus: 'autofocus',
  readOnly: 'readonly', required: 'required', open: 'open' };
const VOID = new Set(['area', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source',
  'track', 'wbr']);

const kebab = (name) => name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

// element.style: the declarations in the order first set.
function newStyle() {
  const declarations = new Map();
  const api = {
    setProperty: (name, value) => {
      if (value === '' || value == null) declarations.delete(name);
      else declarations.set(name, String(value));
    },
    removeProperty: (name) => declarations.delete(name),
    getPropertyValue: (name) => declarations.get(name) ?? '',
    get cssText() {
      return [...declarations].map(([name, value]) => `${name}: ${value};`).join(' ');
    },
    declarations,
  };
  return new Proxy(api, {
    get: (target, name) => (name in target ? target[name] :
      typeof name === 'string' ? target.getPropertyValue(kebab(name)) : undefined),
    set: (target, name, value) => {
      target.setProperty(kebab(name), value);
      return true;
    },
  });
}

export class Text {
  constructor(data) {
    this.data = String(data);
    this.parentNode = null;
  }
  get textContent() {
    return this.data;
  }
  remove() {
    this.parentNode?.removeChild(this);
  }
}

export class Element {
  constructor(document, tagName, namespace) {
    this.ownerDocument = document;
    this.localName = namespace ? tagName : tagName.toLowerCase();
    this.tagName = namespace ? tagName : tagName.toUpperCase();
    this.namespaceURI = namespace ?? 'http://www.w3.org/1999/xhtml';
    this.attributes = new Map();
    this.childNodes = [];
    this.parentNode = null;
    this.style = newStyle();
    this.listeners = [];
    this.value = '';
    Object.defineProperty(this, 'tabIndex', {
      get: () => Number(this.getAttribute('tabindex') ?? -1),
      set: (value) => this.setAttribute('tabindex', String(value)),
    });
    Object.defineProperty(this, 'spellcheck', {
      get: () => this.getAttribute('spellcheck') !== 'false',
      set: (value) => this.setAttribute('spellcheck', value ? 'true' : 'false'),
    });
    this.dataset = new Proxy({}, {
      get: (_, key) => this.getAttribute(`data-${kebab(String(key))}`) ?? undefined,
      set: (_, key, value) => {
        this.setAttribute(`data-${kebab(String(key))}`, value);
        return true;
      },
      deleteProperty: (_, key) => {
        this.removeAttribute(`data-${kebab(String(key))}`);
        return true;
      },
    });
    const classes = () => (this.getAttribute('class') ?? '').split(/\s+/).filter(Boolean);
    this.classList = {
      contains: (name) => classes().includes(name),
      add: (...names) => this.setAttribute('class', [...new Set([...classes(), ...names])].join(' ')),
      remove: (...names) => this.setAttribute('class', classes().filter((c) => !names.includes(c)).join(' ')),
      toggle: (name, force) => {
        const on = force === undefined ? !classes().includes(name) : !!force;
        if (on) this.classList.add(name); else this.classList.remove(name);
        return on;
      },
    };
    // Reflected properties, as getters and setters of this element.
    for (const [property, attribute] of Object.entries(REFLECTED)) {
      Object.defineProperty(this, property, {
        get: () => this.getAttribute(attribute) ?? '',
        set: (value) => this.setAttribute(attribute, value),
      });
    }
    for (const [property, attribute] of Object.entries(BOOLEAN)) {
      Object.defineProperty(this, property, {
        get: () => this.hasAttribute(attribute),
        set: (value) => this.toggleAttribute(attribute, !!value),
      });
    }
  }

  setAttribute(name, value) {
    this.attributes.set(name.toLowerCase(), String(value));
  }
  getAttribute(name) {
    return this.attributes.get(name.toLowerCase()) ?? null;
  }
  hasAttribute(name) {
    return this.attributes.has(name.toLowerCase());
  }
  removeAttribute(name) {
    this.attributes.delete(name.toLowerCase());
  }
  toggleAttribute(name, force) {
    const on = force === undefined ? !this.hasAttribute(name) : force;
    if (on) this.setAttribute(name, ''); else this.removeAttribute(name);
    return on;
  }

  get children() {
    return this.childNodes.filter((n) => n instanceof Element);
  }
  get firstElementChild() {
    return this.children[0] ?? null;
  }
  get isConnected() {
    let node = this;
    while (node.parentNode) node = node.parentNode;
    return node === this.ownerDocument.documentElement;
  }
  get textContent() {
    return this.childNodes.map((n) => n.textContent).join('');
  }
  set textContent(text) {
    this.replaceChildren();
    if (text !== '' && text != null) this.append(String(text));
  }

  #adopt(node) {
    const child = typeof node === 'string' ? new Text(node) : node;
    child.parentNode?.removeChild(child);
    child.parentNode = this;
    return child;
  }
  append(...nodes) {
    for (const node of nodes) this.childNodes.push(this.#adopt(node));
  }
  prepend(...nodes) {
    this.childNodes.unshift(...nodes.map((n) => this.#adopt(n)));
  }
  appendChild(node) {
    this.append(node);
    return node;
  }
  insertBefore(node, before) {
    const child = this.#adopt(node);
    const at = before ? this.childNodes.indexOf(before) : -1;
    if (at < 0) this.childNodes.push(child); else this.childNodes.splice(at, 0, child);
    return node;
  }
  removeChild(node) {
    this.childNodes = this.childNodes.filter((n) => n !== node);
    node.parentNode = null;
    return node;
  }
  replaceChildren(...nodes) {
    for (const node of this.childNodes) node.parentNode = null;
    this.childNodes = [];
    this.append(...nodes);
  }
  remove() {
    this.parentNode?.removeChild(this);
  }

  matches(selector) {
    return selector.split(',').some((s) => matchesChain(this, s.trim()));
  }
  closest(selector) {
    for (let node = this; node instanceof Element; node = node.parentNode) {
      if (node.matches(selector)) return node;
    }
    return null;
  }
  querySelectorAll(selector) {
    const found = [];
    const walk = (node) => {
      for (const child of node.children) {
        if (child.matches(selector)) found.push(child);
        walk(child);
      }
    };
    walk(this);
    return found;
  }
  querySelector(selector) {
    return this.querySelectorAll(selector)[0] ?? null;
  }

  addEventListener(type, listener) {
    this.listeners.push([type, listener]);
  }
  removeEventListener() {}
  focus() {
    this.ownerDocument.activeElement = this;
  }
  blur() {
    if (this.ownerDocument.activeElement === this) {
      this.ownerDocument.activeElement = this.ownerDocument.body;
    }
  }
  // Nothing is laid out.
  getBoundingClientRect() {
    return { x: 0, y: 0, left: 0, top: 0, right: 0, bottom: 0, width: 0, height: 0 };
  }
  get offsetWidth() { return 0; }
  get offsetHeight() { return 0; }
  get clientLeft() { return 0; }
  get clientTop() { return 0; }
  get clientWidth() { return 0; }
  get clientHeight() { return 0; }
  // A dialog.
  show() { this.open = true; }
  showModal() { this.open = true; }
  close() { this.open = false; }
  checkVisibility() { return false; }
}

// One compound selector, "tag.class#id[attr]" or "*", with descendant (" ")
// and child (">") combinators between them, matched right to left.
function matchesChain(element, selector) {
  const parts = selector.replace(/\s*>\s*/g, ' > ').split(/\s+/);
  const match = (node, at) => {
    if (!(node instanceof Element) || !matchesCompound(node, parts[at])) return false;
    if (at === 0) return true;
    if (parts[at - 1] === '>') return match(node.parentNode, at - 2);
    for (let up = node.parentNode; up instanceof Element; up = up.parentNode) {
      if (match(up, at - 1)) return true;
    }
    return false;
  };
  return match(element, parts.length - 1);
}

function matchesCompound(element, compound) {
  const pattern = /([.#]?)([\w-]+|\*)|\[([\w-]+)(?:="?([^"\]]*)"?)?\]|:not\(([^)]*)\)/gy;
  let m;
  let rest = compound;
  pattern.lastIndex = 0;
  while (pattern.lastIndex < compound.length && (m = pattern.exec(compound))) {
    if (m[5] !== undefined) {
      if (matchesCompound(element, m[5])) return false;
    } else if (m[3] !== undefined) {
      if (!element.hasAttribute(m[3])) return false;
      if (m[4] !== undefined && element.getAttribute(m[3]) !== m[4]) return false;
    } else if (m[1] === '.') {
      if (!element.classList.contains(m[2])) return false;
    } else if (m[1] === '#') {
      if (element.id !== m[2]) return false;
    } else if (m[2] !== '*' && element.localName !== m[2].toLowerCase()) {
      return false;
    }
    rest = compound.slice(pattern.lastIndex);
  }
  if (rest !== '') throw new Error(`the stand-in page cannot match the selector "${compound}"`);
  return true;
}

export class Document {
  constructor({ width = 1280, height = 1024 } = {}) {
    this.documentElement = new Element(this, 'html');
    this.head = new Element(this, 'head');
    this.body = new Element(this, 'body');
    this.documentElement.append(this.head, this.body);
    Object.defineProperty(this.documentElement, 'clientWidth', { get: () => width });
    Object.defineProperty(this.documentElement, 'clientHeight', { get: () => height });
    this.activeElement = this.body;
    this.title = '';
    this.currentScript = null;
    this.listeners = [];
  }
  createElement(tag) {
    return new Element(this, tag);
  }
  createElementNS(namespace, tag) {
    return new Element(this, tag, namespace);
  }
  createTextNode(data) {
    return new Text(data);
  }
  getElementById(id) {
    return this.documentElement.querySelector(`#${id}`);
  }
  querySelector(selector) {
    return this.documentElement.matches(selector) ? this.documentElement :
      this.documentElement.querySelector(selector);
  }
  querySelectorAll(selector) {
    return this.documentElement.querySelectorAll(selector);
  }
  addEventListener(type, listener) {
    this.listeners.push([type, listener]);
  }
  removeEventListener() {}
}

// The globals a page script finds in a window, over document.
export function windowGlobals(document, { language = 'ru-RU', pathname = '/index.html' } = {}) {
  const listeners = [];
  const window = {
    document,
    navigator: { language, languages: [language] },
    location: { pathname, href: `http://127.0.0.1${pathname}`, protocol: 'http:', search: '', hash: '' },
    innerWidth: document.documentElement.clientWidth,
    innerHeight: document.documentElement.clientHeight,
    devicePixelRatio: 1,
    addEventListener: (type, listener) => listeners.push([type, listener]),
    removeEventListener() {},
    matchMedia: (query) => ({ media: query, matches: false, addEventListener() {}, removeEventListener() {} }),
    getComputedStyle: (element) => element.style,
    // No frame ever comes.
    requestAnimationFrame: () => 0,
    cancelAnimationFrame() {},
    performance: { now: () => 0, mark() {}, measure() {} },
    ResizeObserver: class { observe() {} unobserve() {} disconnect() {} },
    MutationObserver: class { observe() {} disconnect() {} takeRecords() { return []; } },
    listeners,
  };
  window.window = window;
  window.self = window;
  window.visualViewport = { width: window.innerWidth, height: window.innerHeight, scale: 1,
    addEventListener() {}, removeEventListener() {} };
  return window;
}

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/\u00a0/g, '&nbsp;');
const escapeAttribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;');

// The HTML of node and what it holds; attributes as set, inline styles left
// out (see styleRules).
export function toHtml(node) {
  if (node instanceof Text) return escapeText(node.data);
  const all = new Map(node.attributes);
  if (node.localName === 'input' && node.value !== '') all.set('value', node.value);
  const attributes = [...all].map(([name, value]) =>
    (value === '' && (Object.values(BOOLEAN).includes(name)) ? ` ${name}` : ` ${name}="${escapeAttribute(value)}"`));
  const open = `<${node.localName}${attributes.join('')}>`;
  if (VOID.has(node.localName)) return open;
  return `${open}${node.childNodes.map(toHtml).join('')}</${node.localName}>`;
}

// The inline styles of node and of what it holds, as CSS rules: each element
// by its id, else by the path from the nearest one with an id.
export function styleRules(node, selectorOf = defaultSelector) {
  const rules = [];
  const walk = (element) => {
    if (element.style.declarations.size > 0) {
      const body = [...element.style.declarations].map(([name, value]) => `  ${name}: ${value};`);
      rules.push(`${selectorOf(element)} {\n${body.join('\n')}\n}`);
    }
    element.children.forEach(walk);
  };
  walk(node);
  return rules.join('\n');
}

function defaultSelector(element) {
  if (element.id) return `#${element.id}`;
  const parent = element.parentNode;
  const className = (element.getAttribute('class') ?? '').split(/\s+/).find(Boolean);
  const own = element.localName + (className ? `.${className}` : '');
  if (!(parent instanceof Element) || parent === element.ownerDocument.body) return own;
  const siblings = parent.children.filter((c) => c.matches(own));
  const nth = siblings.length > 1 ? `:nth-child(${parent.children.indexOf(element) + 1})` : '';
  return `${defaultSelector(parent)} > ${own}${nth}`;
}
