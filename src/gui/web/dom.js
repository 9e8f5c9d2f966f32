// The web backend's side in the page: the DOM elements of windows, controls
// and the message box, and the page's events handed to the C++ peers
// (project1_web_event). It keeps no rule of the program: what an event means
// is the portable half's, through the peers. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $WebDom__postset: 'WebDom.init();',
  $WebDom: {
    nodes: [null],  // handle -> element; 0 is none
    windows: null,  // the window sections, a Set
    boxUp: false,
    box: null,
    init: function() {
      WebDom.windows = new Set();
      if (typeof window === 'undefined') return;
      const placeAll = () => WebDom.windows.forEach((w) => {
        if (w.project1.shown) WebDom.place(w);
      });
      window.addEventListener('resize', placeAll);
      // The page became the active one again (switched back to, the
      // browser's window raised): the shown windows are activated.
      window.addEventListener('focus', () => {
        WebDom.windows.forEach((w) => {
          if (w.project1.shown) WebDom.send(w, 5);
        });
      });
    },
    add: function(element) {
      WebDom.nodes.push(element);
      const handle = WebDom.nodes.length - 1;
      element.project1 = {handle: handle};
      return handle;
    },
    // Event kinds, as project1_web_event takes them: 1 focus, 2 click,
    // 3 a key (detail: keyDetail's), 4 close request, 5 activate.
    send: function(element, kind, detail = 0) {
      if (WebDom.boxUp) return 0;  // the box takes all input while it is up
      try {
        return Module['_project1_web_event'](element.project1.handle, kind, detail);
      } catch (e) {
        // The program ending (exit) or leaving the loop to the browser.
        if (e instanceof ExitStatus || e == 'unwind') return 1;
        throw e;
      }
    },
    text: function(pointer, length) {
      return new TextDecoder().decode(HEAPU8.subarray(pointer, pointer + length));
    },
    // The text of a box: as the user left it, or as the program set it
    // where the box still shows that.
    editText: function(input) {
      const set = input.project1.programText;
      if (set !== undefined && input.value === set.replace(/[\r\n]/g, '')) return set;
      // A lone surrogate (set by a script, left by some editing) is no
      // character: it reads as U+FFFD, and the characters after it stay.
      const value = input.value;
      return value.toWellFormed ? value.toWellFormed() :
          value.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
                        '\uFFFD');
    },
    windowOf: function(element) {
      return element.closest('section.window');
    },
    // Puts the window's client area at its designed place on the page where
    // the viewport holds the window, else moves it into view; a viewport
    // narrower than the window scales it down as a whole.
    place: function(section) {
      const state = section.project1;
      const client = section.querySelector('.client');
      WebDom.takeUserSize(section);
      client.style.width = state.width + 'px';
      client.style.height = state.height + 'px';
      state.appliedSize = [client.style.width, client.style.height];
      const border = section.clientLeft;
      const titleHeight = section.querySelector('.title-bar').offsetHeight;
      const width = state.width + 2 * border;
      const height = state.height + titleHeight + 2 * border;
      // The viewport without its scrollbars, which the window itself may
      // bring or take away where it is placed: measured again once it is,
      // until the window fits the room there is.
      const root = document.documentElement;
      for (let tries = 0; tries < 3; ++tries) {
        const viewWidth = root.clientWidth;
        const viewHeight = root.clientHeight;
        const scale = width > viewWidth ? viewWidth / width : 1;
        let x = state.left - border;
        let y = state.top - titleHeight - border;
        if (x + width * scale > viewWidth) x = viewWidth - width * scale;
        if (y + height * scale > viewHeight) y = viewHeight - height * scale;
        x = Math.max(0, x);
        y = Math.max(0, y);
        section.style.left = x + 'px';
        section.style.top = y + 'px';
        section.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
        state.shownLeft = Math.round(x + border);
        state.shownTop = Math.round(y + titleHeight + border);
        if (root.clientWidth === viewWidth && root.clientHeight === viewHeight) break;
      }
    },
    // The browser's grip of a sizeable window resizes its client area, in
    // its style: the size the user gave it is the window's from then on.
    takeUserSize: function(section) {
      const state = section.project1;
      const style = section.querySelector('.client').style;
      if (!state.appliedSize) return;
      if (style.width === state.appliedSize[0] && style.height === state.appliedSize[1]) return;
      state.width = Math.round(parseFloat(style.width)) || 0;
      state.height = Math.round(parseFloat(style.height)) || 0;
      state.appliedSize = [style.width, style.height];
    },
    // The title bar moves the window, dragged with the mouse, a finger or a
    // pen; it stays in the viewport (place), and stays where it is left.
    dragByTitleBar: function(section, bar) {
      bar.addEventListener('pointerdown', (event) => {
        if (event.button !== 0 || event.target.closest('button') || WebDom.boxUp) return;
        const state = section.project1;
        const start = {x: event.clientX, y: event.clientY, left: state.shownLeft, top: state.shownTop};
        bar.setPointerCapture(event.pointerId);
        const move = (e) => {
          if (e.pointerId !== event.pointerId) return;
          state.left = start.left + Math.round(e.clientX - start.x);
          state.top = start.top + Math.round(e.clientY - start.y);
          WebDom.place(section);
        };
        const end = (e) => {
          if (e.pointerId !== event.pointerId) return;
          bar.removeEventListener('pointermove', move);
          bar.removeEventListener('pointerup', end);
          bar.removeEventListener('pointercancel', end);
          state.left = state.shownLeft;
          state.top = state.shownTop;
        };
        bar.addEventListener('pointermove', move);
        bar.addEventListener('pointerup', end);
        bar.addEventListener('pointercancel', end);
      });
    },
    // A press on the window's background, its title bar or a label leaves the
    // focus where it is, as on the desktop, so that Enter still goes to the
    // window; the controls take it, and a label's click still gives it to
    // its box. The grip of a sizeable window is the browser's, at the client
    // area's bottom right corner: pressed, it resizes.
    keepFocusOnPress: function(section, event) {
      if (event.button !== 0 || event.target.closest('input, button:not(.close)')) return;
      const client = section.querySelector('.client');
      if (client.contains(event.target) && section.classList.contains('sizeable')) {
        const r = client.getBoundingClientRect();
        const grip = 20 * r.width / client.offsetWidth;
        if (event.clientX > r.right - grip && event.clientY > r.bottom - grip) return;
      }
      event.preventDefault();
    },
    focusable: function(element) {
      return element && !element.disabled && WebDom.windowOf(element);
    },
    // A key's detail for project1_web_event: Enter 0 or Tab 1, and the
    // modifiers held (Shift 1, Ctrl 2, Alt 4, Meta 8) above it.
    keyDetail: function(key, event) {
      const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
          (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
      return key | modifiers << 1;
    },
    // Enter and Tab go to the window first; what they do is the program's.
    // Where Enter brought a box up, the program waits in it and the key is
    // the box's: it must not go on to the box's focused button as a press.
    onKey: function(section, event) {
      if (WebDom.boxUp) return;
      // A key that ends or edits an input method's composition is the input
      // method's (Enter taking the composed text, say).
      if (event.isComposing || event.keyCode === 229) return;
      const key = event.key === 'Enter' ? 0 : event.key === 'Tab' ? 1 : -1;
      if (key < 0) return;
      if (WebDom.send(section, 3, WebDom.keyDetail(key, event)) || WebDom.boxUp) {
        event.preventDefault();
      }
    },
    // Called by the box's buttons and keys: the first answer counts.
    answerBox: function(index) {
      const box = WebDom.box;
      if (!box || box.answer >= 0) return;
      box.answer = index;
      if (box.resolve) box.resolve(index);
    },
    // A title bar as the window and the box have it: the caption (an
    // element labelling the frame, id captionId) and a close button.
    titleBar: function(captionId) {
      const bar = document.createElement('div');
      bar.className = 'title-bar';
      const caption = document.createElement('span');
      caption.className = 'caption';
      caption.id = captionId;
      const close = document.createElement('button');
      close.className = 'close';
      close.type = 'button';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Закрыть');
      bar.append(caption, close);
      return {bar: bar, caption: caption, close: close};
    },
    // The control the window was written with in this place, else a new one.
    newControl: function(windowHandle, tag, className) {
      const section = WebDom.nodes[windowHandle];
      const written = section.project1.written;
      let element = written.shift();
      if (element && element.localName !== tag) {
        // Written from another layout: the program's own controls from here on.
        written.concat(element).forEach((e) => e.remove());
        written.length = 0;
        element = null;
      }
      if (!element) {
        element = document.createElement(tag);
        element.className = className;
        section.querySelector('.client').appendChild(element);
      }
      const handle = WebDom.add(element);
      element.id = 'project1-' + handle;
      return element;
    },
    // A window written into the page (the build writes the program's
    // window into index.html, so that it shows before the program has
    // loaded) that no peer has taken over yet, with its parts.
    writtenWindow: function() {
      for (const section of document.querySelectorAll('section.window')) {
        if (section.project1) continue;
        const parts = {
          section: section,
          caption: section.querySelector('.title-bar .caption'),
          close: section.querySelector('.title-bar .close'),
          client: section.querySelector('.client'),
        };
        if (parts.caption && parts.close && parts.client) return parts;
        section.remove();
      }
      return null;
    },
    // The window shown for the first time after it was taken over: what the
    // user did in it before the program came is handed to the program. The
    // focus stays where the user (or the page's autofocus) put it, and the
    // program is told; a press of Start noted by app.js runs once, after
    // the program's start has returned to the browser.
    tookOver: function(section) {
      const state = section.project1;
      state.takingOver = false;
      state.written.forEach((e) => e.remove());
      state.written = [];
      const active = document.activeElement;
      if (active && active.project1 && WebDom.focusable(active) &&
          WebDom.windowOf(active) === section) {
        state.pendingFocus = null;
        WebDom.send(active, 1);
      }
      const pressed = section.dataset.pressed;
      if (pressed === undefined) return;
      delete section.dataset.pressed;
      setTimeout(() => {
        const button = document.getElementById(pressed);
        if (!section.isConnected) return;
        if (pressed === 'enter') WebDom.send(section, 3, WebDom.keyDetail(0, {}));
        else if (button && button.project1 && WebDom.windowOf(button) === section) WebDom.send(button, 2);
      });
    },
  },

  web_new_window__deps: ['$WebDom'],
  web_new_window: function() {
    // A window written into the page is shown as it is until the program
    // shows it.
    const written = WebDom.writtenWindow();
    const section = written ? written.section : document.createElement('section');
    const handle = WebDom.add(section);
    let parts = written;
    if (!written) {
      section.className = 'window';
      section.hidden = true;
      parts = WebDom.titleBar('project1-caption-' + handle);
      const client = document.createElement('div');
      client.className = 'client';
      section.append(parts.bar, client);
    }
    const caption = parts.caption;
    const close = parts.close;
    caption.id = 'project1-caption-' + handle;
    Object.assign(section.project1, {
      left: 0, top: 0, width: 0, height: 0, shownLeft: 0, shownTop: 0,
      shown: false, state: 0, pendingFocus: null,
      // The written controls not taken over yet, in the order they were made.
      written: written ? [...written.client.children] : [], takingOver: !!written,
    });
    section.setAttribute('aria-labelledby', caption.id);
    close.addEventListener('click', () => WebDom.send(section, 4));
    section.addEventListener('keydown', (event) => WebDom.onKey(section, event));
    section.addEventListener('mousedown', (event) => WebDom.keepFocusOnPress(section, event));
    WebDom.dragByTitleBar(section, section.querySelector('.title-bar'));
    if (!written) (document.getElementById('desktop') || document.body).appendChild(section);
    WebDom.windows.add(section);
    return handle;
  },

  web_new_control__deps: ['$WebDom'],
  web_new_control: function(windowHandle, kind) {
    if (kind === 0) return WebDom.newControl(windowHandle, 'label', 'label').project1.handle;
    if (kind === 1) {
      const input = WebDom.newControl(windowHandle, 'input', 'edit');
      input.type = 'text';
      // Any text may be typed: no filter, no correction, no suggestions.
      input.setAttribute('autocomplete', 'off');
      input.setAttribute('autocorrect', 'off');
      input.setAttribute('autocapitalize', 'off');
      input.spellcheck = false;
      input.addEventListener('focus', () => WebDom.send(input, 1));
      return input.project1.handle;
    }
    if (kind === 2) {
      const button = WebDom.newControl(windowHandle, 'button', 'button');
      button.type = 'button';
      button.addEventListener('focus', () => WebDom.send(button, 1));
      // A click, or Space or Enter on the focused button.
      button.addEventListener('click', () => WebDom.send(button, 2));
      return button.project1.handle;
    }
    return 0;  // no such kind: nothing is made, and the backend says so
  },

  web_remove__deps: ['$WebDom'],
  web_remove: function(handle) {
    const element = WebDom.nodes[handle];
    if (!element) return;
    WebDom.nodes[handle] = null;
    WebDom.windows.delete(element);
    element.remove();
  },

  web_set_bounds__deps: ['$WebDom'],
  web_set_bounds: function(handle, left, top, width, height) {
    const element = WebDom.nodes[handle];
    const state = element.project1;
    if (WebDom.windows.has(element)) WebDom.takeUserSize(element);
    Object.assign(state, {left: left, top: top, width: width, height: height});
    if (WebDom.windows.has(element)) {
      if (state.shown) WebDom.place(element);
      return;
    }
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
  },

  web_bounds__deps: ['$WebDom'],
  web_bounds: function(handle, out) {
    const element = WebDom.nodes[handle];
    const state = element.project1;
    const shown = WebDom.windows.has(element) && state.shown;
    if (shown) WebDom.takeUserSize(element);
    HEAP32[(out >> 2) + 0] = shown ? state.shownLeft : state.left;
    HEAP32[(out >> 2) + 1] = shown ? state.shownTop : state.top;
    HEAP32[(out >> 2) + 2] = state.width;
    HEAP32[(out >> 2) + 3] = state.height;
  },

  web_set_font__deps: ['$WebDom'],
  web_set_font: function(handle, family, pixels, includesLeading, cyrillic, fixedPitch) {
    const element = WebDom.nodes[handle];
    const name = UTF8ToString(family);
    // Times New Roman is not on every system: its metric-compatible
    // stand-ins follow it.
    const families = name === '' ? ['system-ui', 'sans-serif'] :
        name === 'Times New Roman' ?
        ['"Times New Roman"', '"Liberation Serif"', 'Tinos', 'serif'] :
        ['"' + name.replace(/["\\]/g, '') + '"', fixedPitch ? 'monospace' : 'sans-serif'];
    element.style.fontFamily = families.join(', ');
    // A character height is the em; a line cell holds about 1.15 of it.
    element.style.fontSize = pixels === 0 ? '' :
        (includesLeading ? Math.round(pixels / 1.15) : pixels) + 'px';
    if (cyrillic) element.lang = 'ru'; else element.removeAttribute('lang');
  },

  web_set_text__deps: ['$WebDom'],
  web_set_text: function(handle, pointer, length) {
    const element = WebDom.nodes[handle];
    const text = WebDom.text(pointer, length);
    if (element.tagName === 'INPUT') {
      // A one-line box drops line breaks from its value: the program's text
      // is kept as it was set for as long as the box shows it unchanged.
      // A box the page was written with keeps what the user typed into it
      // before the program came, where the program sets what it was written
      // with.
      const state = WebDom.windowOf(element).project1;
      if (!state.takingOver || text !== element.defaultValue) element.value = text;
      element.project1.programText = text;
    } else if (WebDom.windows.has(element)) {
      element.querySelector('.caption').textContent = text;
      if (element === WebDom.windows.values().next().value) document.title = text;
    } else {
      element.textContent = text;
    }
  },

  web_text_length__deps: ['$WebDom'],
  web_text_length: function(handle) {
    return lengthBytesUTF8(WebDom.editText(WebDom.nodes[handle]));
  },
  web_text__deps: ['$WebDom'],
  web_text: function(handle, buffer, size) {
    stringToUTF8(WebDom.editText(WebDom.nodes[handle]), buffer, size);
  },

  web_set_colors__deps: ['$WebDom'],
  web_set_colors: function(handle, face, text) {
    let element = WebDom.nodes[handle];
    if (WebDom.windows.has(element)) element = element.querySelector('.client');
    const css = (rgb) => rgb < 0 ? '' : '#' + rgb.toString(16).padStart(6, '0');
    element.style.backgroundColor = css(face);
    element.style.color = css(text);
  },

  web_set_label__deps: ['$WebDom'],
  web_set_label: function(handle, alignment, wordWrap) {
    const element = WebDom.nodes[handle];
    element.style.textAlign = ['left', 'right', 'center'][alignment];
    // The caption as written, its blanks kept; a wrapping one breaks at them.
    element.style.whiteSpace = wordWrap ? 'pre-wrap' : 'pre';
    // A line wider than the label overflows it on the side of its
    // alignment, centred on both, and is clipped there (a text's own
    // alignment would start it at the left edge whatever it is).
    element.classList.toggle('one-line', !wordWrap);
    element.style.justifyContent = ['flex-start', 'flex-end', 'center'][alignment];
  },

  web_set_focus_control__deps: ['$WebDom'],
  web_set_focus_control: function(handle, control) {
    const element = WebDom.nodes[handle];
    if (control) element.htmlFor = WebDom.nodes[control].id; else element.removeAttribute('for');
  },

  // A live region: screen readers read out each new text, whole, when they
  // are done with what they are saying. A <label> may have no role of its
  // own (status): aria-live is the region.
  web_set_announce_changes__deps: ['$WebDom'],
  web_set_announce_changes: function(handle, announce) {
    const element = WebDom.nodes[handle];
    if (announce) {
      element.setAttribute('aria-live', 'polite');
      element.setAttribute('aria-atomic', 'true');
    } else {
      element.removeAttribute('aria-live');
      element.removeAttribute('aria-atomic');
    }
  },

  web_fit_to_caption__deps: ['$WebDom'],
  web_fit_to_caption: function(handle, wordWrap, out) {
    const element = WebDom.nodes[handle];
    if (!wordWrap) element.style.width = 'max-content';
    element.style.height = 'auto';
    HEAP32[(out >> 2) + 0] = Math.ceil(element.offsetWidth);
    HEAP32[(out >> 2) + 1] = Math.ceil(element.offsetHeight);
  },

  web_focus__deps: ['$WebDom'],
  web_focus: function(handle) {
    const element = WebDom.nodes[handle];
    const section = WebDom.windowOf(element);
    // Focus asked for before the window is shown is given when it is.
    if (!section.project1.shown) {
      section.project1.pendingFocus = element;
      return;
    }
    if (!element.disabled) element.focus();
  },
  web_focused__deps: ['$WebDom'],
  web_focused: function(handle) {
    return document.activeElement === WebDom.nodes[handle] ? 1 : 0;
  },
  web_set_enabled__deps: ['$WebDom'],
  web_set_enabled: function(handle, enabled) {
    WebDom.nodes[handle].disabled = !enabled;
  },

  web_set_hint__deps: ['$WebDom'],
  web_set_hint: function(handle, pointer, length) {
    const element = WebDom.nodes[handle];
    const hint = WebDom.text(pointer, length);
    if (hint === '') element.removeAttribute('title'); else element.title = hint;
  },
  web_show_as_default__deps: ['$WebDom'],
  web_show_as_default: function(handle, isDefault) {
    WebDom.nodes[handle].classList.toggle('default', !!isDefault);
  },

  web_set_frame__deps: ['$WebDom'],
  web_set_frame: function(handle, sizeable, systemMenu, minimize, maximize) {
    const section = WebDom.nodes[handle];
    section.classList.toggle('sizeable', !!sizeable);
    section.querySelector('.title-bar .close').hidden = !systemMenu;
    section.dataset.frame = [sizeable ? 'sizeable' : 'fixed', systemMenu ? 'system-menu' : '',
      minimize ? 'minimize' : '', maximize ? 'maximize' : ''].filter((s) => s).join(' ');
  },
  web_set_window_state__deps: ['$WebDom'],
  web_set_window_state: function(handle, state) {
    WebDom.nodes[handle].project1.state = state;
  },
  web_window_state__deps: ['$WebDom'],
  web_window_state: function(handle) {
    return WebDom.nodes[handle].project1.state;
  },

  web_show__deps: ['$WebDom'],
  web_show: function(handle, shown) {
    const section = WebDom.nodes[handle];
    const state = section.project1;
    state.shown = !!shown;
    section.hidden = !shown;
    if (!shown) return;
    WebDom.place(section);
    if (state.takingOver) WebDom.tookOver(section);
    const pending = state.pendingFocus;
    state.pendingFocus = null;
    if (pending && !pending.disabled && pending.isConnected) pending.focus();
    if (!state.painted) {
      state.painted = true;
      requestAnimationFrame(() => performance.mark('window-painted'));
    }
  },

  // --- the message box ---

  web_box_open__deps: ['$WebDom'],
  web_box_open: function(caption, captionLength, text, textLength, shown, shownLength,
                         errorIcon, lineCells, tabCells) {
    const dialog = document.createElement('dialog');
    dialog.className = 'message-box';
    dialog.setAttribute('role', 'alertdialog');
    // The box's texts and buttons are the program's English ones, not the
    // page's Russian.
    dialog.lang = 'en';
    const {bar, caption: title, close} = WebDom.titleBar('project1-box-caption');
    title.textContent = WebDom.text(caption, captionLength);
    const body = document.createElement('div');
    body.className = 'body';
    if (errorIcon) {
      // A red disc with a white cross, drawn.
      const ns = 'http://www.w3.org/2000/svg';
      const svg = document.createElementNS(ns, 'svg');
      svg.setAttribute('class', 'icon error');
      svg.setAttribute('viewBox', '0 0 32 32');
      svg.setAttribute('aria-hidden', 'true');
      const disc = document.createElementNS(ns, 'circle');
      disc.setAttribute('cx', '16');
      disc.setAttribute('cy', '16');
      disc.setAttribute('r', '15');
      const cross = document.createElementNS(ns, 'path');
      cross.setAttribute('d', 'M10 10 22 22M22 10 10 22');
      svg.append(disc, cross);
      body.appendChild(svg);
    }
    const message = WebDom.text(text, textLength);
    const drawn = WebDom.text(shown, shownLength);
    const paragraph = document.createElement('p');
    paragraph.className = 'text';
    paragraph.id = 'project1-box-text';
    paragraph.dataset.text = message;
    paragraph.dataset.shown = drawn;
    paragraph.style.maxWidth = lineCells + 'ch';
    paragraph.style.tabSize = String(tabCells);
    // Each CR, LF or CRLF is one line break; the lines are as drawn. What
    // the program quotes in a line ("...") is the user's text: it is shown
    // isolated, so that its direction marks (U+202E...) and right-to-left
    // letters do not turn the program's words round it.
    drawn.split(/\r\n|\r|\n/).forEach((line, i) => {
      if (i > 0) paragraph.appendChild(document.createElement('br'));
      const open = line.indexOf('"');
      const close = line.lastIndexOf('"');
      if (open >= 0 && close > open + 1) {
        const quoted = document.createElement('bdi');
        quoted.textContent = line.slice(open + 1, close);
        paragraph.append(line.slice(0, open + 1), quoted, line.slice(close));
      } else if (line !== '') {
        paragraph.appendChild(document.createTextNode(line));
      }
    });
    body.appendChild(paragraph);
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    dialog.append(bar, body, buttons);
    dialog.setAttribute('aria-labelledby', title.id);
    dialog.setAttribute('aria-describedby', paragraph.id);
    const box = {dialog: dialog, answer: -1, resolve: null, escape: 0, buttons: [],
                 hadFocus: document.activeElement};
    WebDom.box = box;
    // An answer resumes the program at once, which closes the box: what comes
    // after it (the key's own event, where an access key answered) finds no
    // box of its own any more.
    const answering = () => WebDom.box === box && box.answer < 0;
    close.addEventListener('click', () => WebDom.answerBox(box.escape));
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      if (answering()) WebDom.answerBox(box.escape);
    });
    dialog.addEventListener('keydown', (event) => {
      if (!answering()) return;
      const modified = event.shiftKey || event.ctrlKey || event.altKey || event.metaKey;
      if (event.key === 'Escape') {
        event.preventDefault();
        WebDom.answerBox(box.escape);
      } else if (event.key === 'Enter' && !modified) {
        event.preventDefault();
        const at = box.buttons.indexOf(document.activeElement);
        WebDom.answerBox(at >= 0 ? at : box.defaultButton);
      } else if (!event.ctrlKey && !event.metaKey && event.key.length === 1) {
        // A button's access key, with Alt or without, as in a system's box.
        const at = box.buttons.findIndex((b) => b.accessKey === event.key.toLowerCase());
        if (at >= 0) {
          event.preventDefault();
          WebDom.answerBox(at);
        }
      }
    });
    WebDom.windows.forEach((w) => w.inert = true);
    WebDom.boxUp = true;
    (document.getElementById('desktop') || document.body).appendChild(dialog);
  },

  web_box_button__deps: ['$WebDom'],
  web_box_button: function(caption, captionLength, role) {
    const box = WebDom.box;
    const button = document.createElement('button');
    button.type = 'button';
    button.value = role === 1 ? 'cancel' : 'ok';
    // "&OK": the character after & is the access key, underlined; && is &.
    const text = WebDom.text(caption, captionLength);
    let plain = '';
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '&' && i + 1 < text.length && text[i + 1] !== '&' && !button.accessKey) {
        if (plain) button.append(plain);
        plain = '';
        const key = document.createElement('u');
        key.textContent = text[++i];
        button.append(key);
        button.accessKey = text[i].toLowerCase();
        continue;
      }
      if (text[i] === '&' && text[i + 1] === '&') ++i;
      plain += text[i];
    }
    if (plain) button.append(plain);
    const index = box.buttons.length;
    button.addEventListener('click', () => WebDom.answerBox(index));
    box.buttons.push(button);
    box.dialog.querySelector('.buttons').appendChild(button);
  },

  web_box_show__deps: ['$WebDom'],
  web_box_show: function(defaultButton, escapeButton) {
    const box = WebDom.box;
    box.defaultButton = defaultButton;
    box.escape = escapeButton;
    box.buttons.forEach((b, i) => b.classList.toggle('default', i === defaultButton));
    box.dialog.showModal();
    if (box.buttons[defaultButton]) box.buttons[defaultButton].focus();
  },

  web_box_answer__deps: ['$WebDom'],
  web_box_answer: function() {
    return WebDom.box ? WebDom.box.answer : -1;
  },

  // The answer resumes the program from within the event that gave it (a
  // click, a key), and the program may end there (Cancel): its end is no
  // error of the page's.
  web_box_wait__deps: ['$WebDom'],
  web_box_wait: function() {
    return Asyncify.handleSleep((wakeUp) => {
      const box = WebDom.box;
      const resume = (answer) => {
        try {
          wakeUp(answer);
        } catch (e) {
          if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
        }
      };
      if (box.answer >= 0) resume(box.answer); else box.resolve = resume;
    });
  },

  web_box_close__deps: ['$WebDom'],
  web_box_close: function() {
    const box = WebDom.box;
    WebDom.box = null;
    WebDom.boxUp = false;
    box.dialog.close();
    box.dialog.remove();
    WebDom.windows.forEach((w) => w.inert = false);
    // Back to the control that had the focus.
    if (box.hadFocus && box.hadFocus.isConnected && WebDom.focusable(box.hadFocus)) {
      box.hadFocus.focus();
    }
  },
});

