// The page's own Caps Lock and the key pad for touch screens.
//
// Caps Lock: the program's letters are commands in capitals only, and a keyboard whose Caps Lock
// is off makes them do nothing. The page keeps a Caps Lock of its own, on at the start as the
// help screen asks, shown and flipped by #caps-lock or the Caps Lock key; letters go to the
// program as a PC with that state types them (Shift gives the other case). Where the browser
// tells the keyboard's state, the first letter typed takes it over, so that both flip together.
//
// The pad: a button per key of the build's key tables (from the program itself), N for the
// questions, and a button that brings up the system keyboard for file names.
(function () {
  'use strict';

  const page = window.zorvPage;
  const toggle = document.getElementById('caps-lock');
  const capsHint = document.getElementById('caps-hint');
  let capsOn = true;
  let keyboardTaken = false;

  function showCaps() {
    toggle.setAttribute('aria-pressed', capsOn ? 'true' : 'false');
    toggle.querySelector('.state').textContent = capsOn ? 'on' : 'off';
    if (capsOn) capsHint.textContent = '';
  }
  function setCaps(on) {
    capsOn = on;
    showCaps();
  }
  toggle.addEventListener('click', () => {
    setCaps(!capsOn);
    page.canvas.focus();
  });
  document.addEventListener('zorv-caps-lock-key', () => setCaps(!capsOn));

  // A single letter of any alphabet that has two cases; anything else is left as it is.
  function isLetter(key) {
    return [...key].length === 1 && key.toLowerCase() !== key.toUpperCase();
  }

  window.zorvCaps = {
    on: () => capsOn,
    // The key text for the program: the letter in the case the page's Caps Lock and Shift give.
    letter(event) {
      const key = event.key;
      if (!isLetter(key) || event.ctrlKey || event.altKey) return key;
      if (!keyboardTaken) {
        keyboardTaken = true;
        // The browser tells the keyboard's state where it agrees with the letter's case and Shift.
        const keyboardCaps = event.getModifierState('CapsLock');
        if (keyboardCaps === ((key === key.toUpperCase()) !== event.shiftKey)) setCaps(keyboardCaps);
      }
      const typed = event.shiftKey !== capsOn ? key.toUpperCase() : key.toLowerCase();
      if ([...typed].length !== 1) return key;  // no capital of its own (ß)
      if (!capsOn && typed !== typed.toUpperCase()) {
        capsHint.textContent = 'Caps Lock is off: letters go in lower case, and the commands are capitals.';
      }
      return typed;
    },
  };
  showCaps();

  // ---- the pad ----

  const pad = document.getElementById('pad');
  const padToggle = document.getElementById('pad-toggle');
  const typing = document.getElementById('typing');
  // The physical keys of a US keyboard, so that each pad key arrives as the key itself would.
  const codes = { '+': 'Equal', '-': 'Minus', '|': 'Backslash', '!': 'Digit1', '@': 'Digit2', ' ': 'Space', '.': 'Period' };
  function codeOf(key) {
    if (/^[A-Za-z]$/.test(key)) return 'Key' + key.toUpperCase();
    if (/^[0-9]$/.test(key)) return 'Digit' + key;
    return codes[key] || key;
  }
  // The cursor keys as they lie on a keyboard's block: Home, Up, PgUp / Left, Right / End, Down, PgDn.
  const places = { Home: [1, 1], ArrowUp: [2, 1], PageUp: [3, 1], ArrowLeft: [1, 2], ArrowRight: [3, 2], End: [1, 3],
                   ArrowDown: [2, 3], PageDown: [3, 3], Insert: [1, 4], Delete: [2, 4] };

  function sendKey(key) {
    if (!page.ready()) return;
    page.deliverKey(codeOf(key), key, 0, false);
  }

  // Key caps narrow enough for a phone.
  const caps = { ArrowUp: '\u2191', ArrowDown: '\u2193', ArrowLeft: '\u2190', ArrowRight: '\u2192', Backspace: '\u232B',
                 Enter: '\u21B5' };
  function padButton(key, label, does) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = key;
    button.textContent = caps[key] || label;
    button.title = does;
    button.setAttribute('aria-label', label + ': ' + does);
    const place = places[key];
    if (place) {
      button.style.gridColumn = String(place[0]);
      button.style.gridRow = String(place[1]);
    }
    return button;
  }

  function buildPad(uses) {
    const keys = document.createElement('div');
    keys.className = 'pad-keys';
    const middle = document.createElement('span');  // the middle of the cursor block stays empty
    middle.className = 'pad-gap';
    middle.style.gridColumn = '2';
    middle.style.gridRow = '2';
    keys.append(middle);
    for (const use of uses) keys.append(padButton(use.key, use.label, use.does));
    keys.append(padButton('N', 'N', 'Answers no to a question on the status row'));
    const keyboard = document.createElement('button');
    keyboard.type = 'button';
    keyboard.id = 'system-keyboard';
    keyboard.textContent = 'ABC';
    keyboard.title = 'The system keyboard, for file names';
    keyboard.setAttribute('aria-label', 'Show the system keyboard, for file names');
    keys.append(keyboard);
    pad.replaceChildren(keys);
  }

  // A press never moves the focus, scrolls or zooms: the pad keeps none of the touch's gestures.
  pad.addEventListener('pointerdown', (event) => {
    if (event.target.closest('button')) event.preventDefault();
  });
  pad.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.id === 'system-keyboard') {
      typing.value = '';
      typing.focus();
      return;
    }
    sendKey(button.dataset.key);
  });

  // The system keyboard types into a hidden field; what it types goes to the program as typed.
  const typingKeys = { insertLineBreak: 'Enter', insertParagraph: 'Enter', deleteContentBackward: 'Backspace' };
  typing.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (typingKeys[event.inputType]) sendKey(typingKeys[event.inputType]);
    else if (event.data) for (const character of event.data) sendKey(character);
  });
  typing.addEventListener('keydown', (event) => {
    const named = ['Enter', 'Backspace', 'Escape', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Insert', 'Delete'];
    if (named.includes(event.key)) {
      event.preventDefault();
      sendKey(event.key);
    }
  });

  function showPad(shown) {
    pad.hidden = !shown;
    document.body.classList.toggle('with-pad', shown);
    padToggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
  }
  padToggle.addEventListener('click', () => showPad(pad.hidden));
  const requested = new URLSearchParams(location.search).get('pad');
  const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  showPad(requested === null ? touch : requested !== '0');

  document.addEventListener('zorv-shown', () => {
    buildPad(JSON.parse(Module.UTF8ToString(page.withTexts([page.build], (b) => Module._zorv_key_reference(b)))));
  });
})();
