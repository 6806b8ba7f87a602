// zorv-replay's key scripts as key presses in the browser: each script key becomes the press a
// user makes for it (the browser's key and code names, with Ctrl or Alt where needed).
'use strict';

const named = {
  Up: { key: 'ArrowUp', code: 'ArrowUp' }, Down: { key: 'ArrowDown', code: 'ArrowDown' },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft' }, Right: { key: 'ArrowRight', code: 'ArrowRight' },
  Home: { key: 'Home', code: 'Home' }, End: { key: 'End', code: 'End' },
  PgUp: { key: 'PageUp', code: 'PageUp' }, PgDn: { key: 'PageDown', code: 'PageDown' },
  Ins: { key: 'Insert', code: 'Insert' }, Del: { key: 'Delete', code: 'Delete' },
  'Ctrl+Left': { key: 'ArrowLeft', code: 'ArrowLeft', ctrl: true },
  'Ctrl+Right': { key: 'ArrowRight', code: 'ArrowRight', ctrl: true },
  'Ctrl+Home': { key: 'Home', code: 'Home', ctrl: true }, 'Ctrl+End': { key: 'End', code: 'End', ctrl: true },
  'Ctrl+PgDn': { key: 'PageDown', code: 'PageDown', ctrl: true },
  'Alt+Enter': { key: 'Enter', code: 'Enter', alt: true },
  Enter: { key: 'Enter', code: 'Enter', text: '\r' }, Esc: { key: 'Escape', code: 'Escape' },
  Backspace: { key: 'Backspace', code: 'Backspace' }, Tab: { key: 'Tab', code: 'Tab' },
  'Ctrl+C': { key: 'c', code: 'KeyC', ctrl: true },
  'Ctrl+Break': { key: 'Cancel', code: 'Pause', ctrl: true },
};
for (let n = 1; n <= 10; n++) named[`F${n}`] = { key: `F${n}`, code: `F${n}` };

// Code page 437 above 127, for <code N>.
const cp437High = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ';

// The physical key a US keyboard types a character with; only Ctrl and Alt look at it.
function codeFor(character) {
  if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
  if (/^[0-9]$/.test(character)) return 'Digit' + character;
  if (character === ' ') return 'Space';
  return '';
}

// A capital as a keyboard with Caps Lock off types it: with Shift.
function characterPress(character) {
  const capital = character !== character.toLowerCase() && character === character.toUpperCase();
  return { key: character, code: codeFor(character), text: character, shift: capital };
}

function pressForCode(n) {
  if (n >= 32 && n < 127) return characterPress(String.fromCharCode(n));
  if (n >= 128) return characterPress(cp437High[n - 128]);
  const byName = { 13: 'Enter', 27: 'Esc', 8: 'Backspace', 9: 'Tab', 3: 'Ctrl+C' }[n];
  if (byName) return named[byName];
  if (n >= 1 && n <= 26) {
    const letter = String.fromCharCode(96 + n);
    return { key: letter, code: 'Key' + letter.toUpperCase(), ctrl: true };
  }
  return null;
}

function pressForScan(n) {
  for (const [name, press] of Object.entries(named)) {
    if (scanOf[name] === n) return press;
  }
  return null;
}
const scanOf = { Up: 72, Down: 80, Left: 75, Right: 77, Home: 71, End: 79, PgUp: 73, PgDn: 81, Ins: 82, Del: 83,
                 'Ctrl+Left': 115, 'Ctrl+Right': 116, 'Ctrl+Home': 119, 'Ctrl+End': 117, 'Ctrl+PgDn': 118,
                 'Alt+Enter': 28 };
for (let n = 1; n <= 10; n++) scanOf[`F${n}`] = 58 + n;

// Items: { presses: [press, ...] } (one press, or a group that arrives together) or { idle: N }.
// Throws for what a user cannot type or the script gets wrong.
function parseKeyScript(text) {
  const items = [];
  let group = null;
  let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  const add = (press) => {
    if (!press) throw new Error(`no key press for an item near offset ${i}`);
    if (group) group.push(press);
    else items.push({ presses: [press] });
  };
  while (i < text.length) {
    const c = text[i];
    if (/\s/.test(c)) { i++; continue; }
    if (c === '#') { while (i < text.length && text[i] !== '\n') i++; continue; }
    if (c === '"') {
      i++;
      while (i < text.length && text[i] !== '"') {
        let ch = text[i];
        if (ch === '\\') { i++; ch = text[i]; }
        const point = String.fromCodePoint(text.codePointAt(i));
        add(characterPress(ch === '\\' || ch === '"' ? ch : point));
        i += point.length;
      }
      if (text[i] !== '"') throw new Error('unclosed quote');
      i++;
      continue;
    }
    if (c === '<') {
      const end = text.indexOf('>', i);
      if (end < 0) throw new Error('unclosed <');
      const name = text.slice(i + 1, end);
      i = end + 1;
      let m;
      if ((m = /^idle (\d+)$/.exec(name))) { items.push({ idle: Number(m[1]) }); continue; }
      if ((m = /^code (\d+)$/.exec(name))) { add(pressForCode(Number(m[1]))); continue; }
      if ((m = /^scan (\d+)$/.exec(name))) { add(pressForScan(Number(m[1]))); continue; }
      add(named[name]);
      continue;
    }
    if (c === '[') { group = []; i++; continue; }
    if (c === ']') { items.push({ presses: group }); group = null; i++; continue; }
    throw new Error(`unexpected ${c}`);
  }
  return items;
}

module.exports = { parseKeyScript, characterPress, named };
