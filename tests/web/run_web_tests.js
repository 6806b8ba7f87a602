#!/usr/bin/env node
// ZORV and ZORVH in the web page, in headless Chromium: keys typed as a user types them, the
// canvas compared pixel for pixel with zorv-replay's picture of the same keys, the kept folder
// across a reload, import and download, keyboard layouts, the end of a run.
//
// usage: run_web_tests.js --site build/web/site --replay build/release/zorv-replay [--cases DIR]
//                         [--only SUBSTRING] [--shard K/N]
// --shard K/N runs every Nth test from the Kth (K from 1), so that N browsers share the list.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, fullStorage } = require('./browser');
const { parseKeyScript, characterPress, named } = require('./key_script');

const root = path.resolve(__dirname, '..', '..');
const options = { cases: path.join(root, 'tests', 'e2e', 'cases'), only: '', shard: '1/1' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.site || !options.replay) {
  console.error('usage: run_web_tests.js --site DIR --replay ZORV_REPLAY [--cases DIR] [--only TEXT] [--shard K/N]');
  process.exit(2);
}
const shardMatch = /^([1-9][0-9]*)\/([1-9][0-9]*)$/.exec(options.shard);
if (!shardMatch || Number(shardMatch[1]) > Number(shardMatch[2])) {
  console.error(`run_web_tests.js: --shard takes K/N with 1 <= K <= N, not ${options.shard}`);
  process.exit(2);
}
const [shard, shards] = [Number(shardMatch[1]), Number(shardMatch[2])];

for (const name of ['index.html', 'zorv.wasm']) {
  if (!fs.existsSync(path.join(options.site, name))) {
    console.error(`run_web_tests.js: ${path.join(options.site, name)} is missing: build the page first (cmake --preset web)`);
    process.exit(2);
  }
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-web-tests-'));
let baseUrl = '';
let browser = null;

// ---- what zorv-replay says ----

let replayCount = 0;
// Runs the keys in a fresh copy of setupDir (or an empty folder): the final screen as a PNG, the
// snapshot, and the folder as the run left it.
function replay(build, keysText, setupDir) {
  const dir = path.join(scratch, `replay-${++replayCount}`);
  fs.mkdirSync(dir);
  if (setupDir) for (const name of fs.readdirSync(setupDir)) fs.copyFileSync(path.join(setupDir, name), path.join(dir, name));
  const keys = path.join(scratch, `keys-${replayCount}`);
  const png = path.join(scratch, `screen-${replayCount}.png`);
  fs.writeFileSync(keys, keysText);
  const out = childProcess.spawnSync(options.replay, ['--build', build, '--keys', keys, '--dir', dir, '--png', png,
                                                      '--dump', '-'], { encoding: 'utf8' });
  if (out.status !== 0) throw new Error(`zorv-replay failed: ${out.stderr}`);
  return { png: fs.readFileSync(png).toString('base64'), snapshot: JSON.parse(out.stdout), dir };
}

function folderContents(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name)).toString('base64');
  return files;
}

// ---- the page ----

async function openPage(context, build, { wait = true } = {}) {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
  page.cdp = await page.createCDPSession();
  // nearest: the canvas holds the screen's own pixels, which zorv-replay's picture shows.
  await page.goto(`${baseUrl}?build=${build}&scaling=nearest`);
  if (wait) await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.firstFrameAt !== null &&
                                             window.zorvPage.observed.listed > 0, { timeout: 10000 });
  page.keyCount = await page.evaluate(() => window.zorvPage.observed.keys);
  return page;
}

// One key press as the keyboard sends it: down, up.
async function press(page, p) {
  const modifiers = (p.alt ? 1 : 0) | (p.ctrl ? 2 : 0) | (p.shift ? 8 : 0);
  const down = { type: p.text && !p.ctrl && !p.alt ? 'keyDown' : 'rawKeyDown', key: p.key, code: p.code, modifiers };
  if (down.type === 'keyDown') down.text = p.text;
  await page.cdp.send('Input.dispatchKeyEvent', down);
  await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: p.key, code: p.code, modifiers });
}

// Several presses that reach the page before the run takes any of them.
async function pressTogether(page, presses) {
  await page.evaluate((list) => {
    const canvas = document.getElementById('screen');
    for (const p of list) {
      canvas.dispatchEvent(new KeyboardEvent('keydown', { key: p.key, code: p.code, ctrlKey: !!p.ctrl,
                                                          altKey: !!p.alt, shiftKey: !!p.shift, bubbles: true }));
    }
  }, presses);
}

async function settle(page) {
  await page.evaluate((n) => window.zorvPage.whenIdle(n), page.keyCount);
}

async function ended(page) {
  return page.evaluate(() => window.zorvPage.observed.ended);
}

// Types the items one after the other, each once the run waits again, and stops where the run
// has ended (as zorv-replay ignores the rest of a script then).
async function typeItems(page, items) {
  for (const item of items) {
    if (await ended(page)) return;
    if (item.presses) {
      if (item.presses.length === 1) await press(page, item.presses[0]);
      else await pressTogether(page, item.presses);
      page.keyCount += item.presses.length;
    }
    await settle(page);
  }
}

async function typeScript(page, keysText) {
  await typeItems(page, parseKeyScript(keysText));
}

async function importFiles(page, paths) {
  const input = await page.$('#import');
  await input.uploadFile(...paths);
  const names = paths.map((p) => path.basename(p));
  // A file that is no shape file (a case's setup may hold one) is taken when the page asks.
  for (;;) {
    const asked = await page.waitForFunction((wanted) => document.querySelector('#question[open] [data-choice="import"]') ||
                                               wanted.every((n) => window.zorvPage.fileNames().includes(n)),
                                             { timeout: 10000 }, names);
    if ((await asked.evaluate((found) => found === true))) break;
    await page.click('#question [data-choice="import"]');
  }
  await page.waitForFunction(() => window.zorvPage.observed.stored > 0, { timeout: 10000 });
  await page.focus('#screen');
}

// Every file the browser keeps for the page, hidden ones included.
async function browserFolder(page) {
  return page.evaluate(async () => {
    const files = {};
    const listing = await window.zorvStorage.list();
    if (listing.status !== 0) throw new Error(`the folder could not be listed (${listing.status})`);
    for (const { name } of listing.entries.filter((entry) => entry.file)) {
      const { bytes } = await window.zorvStorage.read(name);
      let binary = '';
      for (const b of bytes) binary += String.fromCharCode(b);
      files[name] = btoa(binary);
    }
    return files;
  });
}

// Waits until the canvas shows the picture (the cursors blink: some frames differ); otherwise
// fails with the number of differing pixels of the closest frame, keeping both pictures.
async function expectScreen(page, pngBase64, label) {
  const result = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const expected = document.createElement('canvas');
    expected.width = image.width;
    expected.height = image.height;
    const ex = expected.getContext('2d');
    ex.drawImage(image, 0, 0);
    const want = ex.getImageData(0, 0, image.width, image.height).data;
    const canvas = document.getElementById('screen');
    let best = Infinity;
    const deadline = performance.now() + 3000;
    while (performance.now() < deadline) {
      if (canvas.width === image.width && canvas.height === image.height) {
        const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let differing = 0;
        for (let i = 0; i < have.length; i += 4) {
          if (have[i] !== want[i] || have[i + 1] !== want[i + 1] || have[i + 2] !== want[i + 2]) differing++;
        }
        if (differing === 0) return { differing: 0 };
        best = Math.min(best, differing);
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return { differing: best, size: [canvas.width, canvas.height], want: [image.width, image.height],
             shown: canvas.toDataURL() };
  }, pngBase64);
  if (result.differing !== 0) {
    const keep = path.join(scratch, `failed-${label.replace(/\W+/g, '_')}`);
    fs.writeFileSync(keep + '-expected.png', Buffer.from(pngBase64, 'base64'));
    if (result.shown) fs.writeFileSync(keep + '-canvas.png', Buffer.from(result.shown.split(',')[1], 'base64'));
    throw new Error(`${label}: the canvas (${result.size}) differs from zorv-replay's screen (${result.want}) in ` +
                    `${result.differing} pixels; pictures kept as ${keep}-*.png`);
  }
}

// ---- the tests ----

const tests = [];
function test(name, body) { tests.push({ name, body }); }

async function inFreshContext(body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

function caseKeys(caseDir, build) {
  const own = path.join(caseDir, `${build}.keys`);
  return fs.readFileSync(fs.existsSync(own) ? own : path.join(caseDir, 'all.keys'), 'utf8');
}

function tonePairs(tones) {
  let pairs = 0;
  for (let i = 0; i + 1 < tones.length; i++) {
    if (tones[i][0] === 1000 && tones[i + 1][0] === 500) pairs++;
  }
  return pairs;
}

// Key-script cases of the end-to-end tests: the screen, the folder, the end and the warnings.
const scriptCases = ['help_screen', 'rotation', 'fatal_division_by_zero', 'listing', 'worked_shape_file_write',
                     'worked_shape_file_read', 'png_loaded_figure', 'break_ctrl_c', 'break_request',
                     'rescue_after_fatal_stop', 'readline_insert', 'redo_from_start', 'type_ahead', 'orderly_end'];
for (const name of scriptCases) {
  for (const build of ['ZORV', 'ZORVH']) {
    test(`${name} ${build}: canvas as zorv-replay's screen`, () => inFreshContext(async (context) => {
      const caseDir = path.join(options.cases, name);
      const setup = path.join(caseDir, 'setup');
      const keys = caseKeys(caseDir, build);
      const expected = replay(build, keys, fs.existsSync(setup) ? setup : null);
      const page = await openPage(context, build);
      if (fs.existsSync(setup)) await importFiles(page, fs.readdirSync(setup).map((n) => path.join(setup, n)));
      await typeScript(page, keys);
      await expectScreen(page, expected.png, `${name} ${build}`);
      assert.deepStrictEqual(await browserFolder(page), folderContents(expected.dir), 'the folder after the run');
      const listed = await page.evaluate(() => Array.from(document.querySelectorAll('#file-list [data-download]'),
                                                           (button) => button.dataset.download));
      assert.deepStrictEqual(listed, Object.keys(folderContents(expected.dir)), 'the file panel');
      const end = await ended(page);
      const kinds = { running: 0, end: 1, error: 2, break: 3 };
      assert.strictEqual(end ? end.kind : 0, kinds[expected.snapshot.ended], 'how the run ended');
      const tones = await page.evaluate(() => window.zorvPage.observed.tones);
      assert.strictEqual(tonePairs(tones), expected.snapshot.tones, 'warning sounds');
    }));
  }
}

// The cursors blink at the window's beat; an idle page wakes for the blink only and draws only
// what changed.
test('the cursors blink; an idle page draws only changes and does not spin', () => inFreshContext(async (context) => {
  for (const build of ['ZORV', 'ZORVH']) {
    const page = await openPage(context, build);
    for (const keys of ['', '" "']) {  // the help screen's text cursor, then the drawing cursor
      await typeScript(page, keys);
      const seen = await page.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const context = canvas.getContext('2d');
        const start = { frames: window.zorvPage.observed.frames, waits: window.zorvPage.observed.waits };
        const states = [];
        let changes = 0;
        let last = null;
        const end = performance.now() + 1200;
        while (performance.now() < end) {
          const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
          let key = states.findIndex((s) => s.length === data.length && s.every((v, i) => v === data[i]));
          if (key < 0) {
            states.push(data);
            key = states.length - 1;
          }
          if (last !== null && key !== last) changes++;
          last = key;
          await new Promise((resolve) => setTimeout(resolve, 25));
        }
        let differing = 0;
        if (states.length === 2) {
          for (let i = 0; i < states[0].length; i += 4) if (states[0][i + 1] !== states[1][i + 1]) differing++;
        }
        return { states: states.length, changes, differing, frames: window.zorvPage.observed.frames - start.frames,
                 waits: window.zorvPage.observed.waits - start.waits };
      });
      const where = `${build} ${keys ? 'drawing screen' : 'help screen'}`;
      assert.strictEqual(seen.states, 2, `${where}: two pictures, cursor shown and not`);
      assert.ok(seen.differing >= 1 && seen.differing <= 64, `${where}: only the cursor blinks (${seen.differing})`);
      // About 9 changes at 133 ms a phase; wide bounds for a busy machine.
      assert.ok(seen.changes >= 3 && seen.changes <= 12, `${where}: ${seen.changes} blinks in 1.2 s`);
      assert.ok(seen.frames <= seen.changes + 2, `${where}: ${seen.frames} frames drawn for ${seen.changes} changes`);
      assert.ok(seen.waits <= 30, `${where}: the run woke ${seen.waits} times in 1.2 s`);
    }
    await page.close();
  }
}));

test('a figure written, the page reloaded, the figure read back', () => inFreshContext(async (context) => {
  const write = '" " "S" <Right> <Right> <Down> "1" <Ins> <Ins> <Left> "2" "W" "Y" "FIG.SHP" <Enter>';
  const written = replay('ZORV', write, null);
  let page = await openPage(context, 'ZORV');
  await typeScript(page, write);
  assert.deepStrictEqual(await browserFolder(page), folderContents(written.dir));
  await page.waitForFunction(() => document.querySelector('#file-list [data-download="FIG.SHP"]') !== null);
  await page.close();

  const read = '" " "R" "Y" "FIG.SHP" <Enter> "Y"';
  const readBack = replay('ZORVH', read, written.dir);
  page = await openPage(context, 'ZORVH');
  assert.deepStrictEqual(await page.evaluate(() => window.zorvPage.fileNames()), ['FIG.SHP']);
  await typeScript(page, read);
  await expectScreen(page, readBack.png, 'read back after the reload');
}));

test('two pages at once keep each other\'s figures', () => inFreshContext(async (context) => {
  const colour = await openPage(context, 'ZORV');
  const high = await openPage(context, 'ZORVH');
  await typeScript(colour, '" " "S" "W" "Y" "ONE" <Enter>');
  // The page in the other tab is hidden: it gets no animation frames, so no polling by them.
  await high.waitForFunction(() => window.zorvPage.fileNames().includes('ONE'), { polling: 50 });
  await typeScript(high, '" " "S" "W" "Y" "TWO" <Enter>');
  await colour.waitForFunction(() => window.zorvPage.fileNames().includes('TWO'), { polling: 50 });
  await colour.bringToFront();
  await colour.reload();
  await colour.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null && window.zorvPage.observed.listed > 0);
  assert.deepStrictEqual(await colour.evaluate(() => window.zorvPage.fileNames()), ['ONE', 'TWO']);
}));

test('a file imported by the file input, downloaded, deleted', () => inFreshContext(async (context) => {
  const cube = path.join(root, 'figures', 'CUBE.SHP');
  const page = await openPage(context, 'ZORV');
  await importFiles(page, [cube]);
  const keys = '" " "R" "Y" "cube.shp" <Enter> "Y" "X"';
  await typeScript(page, keys);
  await expectScreen(page, replay('ZORV', keys, path.dirname(cube)).png, 'imported cube');

  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await page.cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
                                                       browserContextId: context.id });
  await page.click('#file-list [data-download="CUBE.SHP"]');
  const target = path.join(downloads, 'CUBE.SHP');
  for (let i = 0; i < 100 && !fs.existsSync(target); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(fs.existsSync(target), 'the download arrived');
  assert.ok(fs.readFileSync(target).equals(fs.readFileSync(cube)), 'the download holds the file');

  page.once('dialog', (dialog) => dialog.accept());
  await page.click('#file-list [data-delete="CUBE.SHP"]');
  await page.waitForFunction(() => window.zorvPage.fileNames().length === 0);
  await page.waitForFunction(() => window.zorvPage.observed.stored > 1);
  await page.reload();
  await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null && window.zorvPage.observed.listed > 0);
  assert.deepStrictEqual(await page.evaluate(() => window.zorvPage.fileNames()), [], 'still gone after a reload');
}));

test('a save the browser cannot store keeps the old file and ends with "Disk full"', () =>
  inFreshContext(async (context) => {
    const first = '" " "S" <Right> "1" "W" "Y" "FIG.SHP" <Enter>';
    const written = replay('ZORV', first, null);
    const page = await openPage(context, 'ZORV');
    await typeScript(page, first);
    const before = await browserFolder(page);
    assert.deepStrictEqual(before, folderContents(written.dir));
    // From here on the browser's storage is full: each write is aborted at its commit.
    await page.evaluate(fullStorage);
    await typeScript(page, '<Down> "2" "W" "Y" "FIG.SHP" <Enter>');
    const end = await ended(page);
    assert.strictEqual(end && end.kind, 2, 'an error stop');
    assert.match(end.message, /^Disk full at address [0-9A-F]{4}:[0-9A-F]{4}$/);
    assert.strictEqual(end.rescue, 'Figure not saved', 'the rescue file could not be stored either');
    assert.deepStrictEqual(await browserFolder(page), before, 'the old file, nothing else');
  }));

test('files dropped on the page are imported', () => inFreshContext(async (context) => {
  const page = await openPage(context, 'ZORVH');
  const box = fs.readFileSync(path.join(options.cases, 'listing', 'setup', 'BOX.SHP')).toString('base64');
  await page.evaluate((bytes) => {
    const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'BOX.SHP'));
    transfer.items.add(new File([data], 'Box2.shp'));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                                             cancelable: true }));
  }, box);
  await page.waitForFunction(() => window.zorvPage.fileNames().length === 2);
  assert.deepStrictEqual(await page.evaluate(() => window.zorvPage.fileNames()), ['BOX.SHP', 'Box2.shp']);
  const folder = await browserFolder(page);
  assert.strictEqual(folder['BOX.SHP'], box);
  assert.strictEqual(folder['Box2.shp'], box);
}));

test('an import whose name the program cannot read is refused', () => inFreshContext(async (context) => {
  const long = path.join(scratch, 'a long name.shp');
  fs.copyFileSync(path.join(root, 'figures', 'CUBE.SHP'), long);
  const page = await openPage(context, 'ZORV');
  await (await page.$('#import')).uploadFile(long);
  await page.waitForFunction(() => document.getElementById('file-message').textContent.includes('8.3'));
  assert.deepStrictEqual(await page.evaluate(() => window.zorvPage.fileNames()), []);
}));

// Characters come from what the layout types; Ctrl letters from the key's place where the layout
// has no Latin letter there.
test('Caps Lock and keyboard layouts', async () => {
  for (const build of ['ZORV', 'ZORVH']) await inFreshContext(async (context) => {
    const page = await openPage(context, build);
    const presses = [
      characterPress(' '),
      { key: 's', code: 'KeyS', text: 's' },  // Caps Lock off (the page takes the keyboard's): no command
      { key: 'S', code: 'KeyS', text: 'S', shift: true },  // a point
      characterPress('W'), characterPress('Y'),
      { key: 'z', code: 'KeyY', text: 'z' },  // a German layout
      { key: 'a', code: 'KeyQ', text: 'a' },  // a French layout
      { key: 'é', code: 'Digit2', text: 'é' },
      { key: 'ß', code: 'Minus', text: 'ß' },
      { key: 'с', code: 'KeyC', ctrl: true },  // Ctrl+C on a Cyrillic layout: the break stop
    ];
    await typeItems(page, presses.map((p) => ({ presses: [p] })));
    const expected = replay(build, '" " "s" "S" "W" "Y" "zaéß" <Ctrl+C>', null);
    assert.strictEqual(expected.snapshot.ended, 'break');
    await expectScreen(page, expected.png, `layouts ${build}`);
    assert.deepStrictEqual(await browserFolder(page), folderContents(expected.dir));
  });
});

test('keys the browser would take stay with the program', () => inFreshContext(async (context) => {
  const page = await openPage(context, 'ZORV');
  await page.evaluate(() => {
    window.defaultsLeft = [];
    window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.defaultsLeft.push(e.key); });
  });
  const keys = '" " "W" "Y" "AB" <Tab> "C" <Backspace> <Left> <F1> <F5> <Home> "D" <Enter>';
  await typeScript(page, keys);
  assert.deepStrictEqual(await page.evaluate(() => window.defaultsLeft), []);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab kept the focus');
  const expected = replay('ZORV', keys, null);
  await expectScreen(page, expected.png, 'browser keys');
  const tones = await page.evaluate(() => window.zorvPage.observed.tones);
  assert.deepStrictEqual(tones.slice(0, 2), [[1000, 90], [500, 90]], 'the warning: 1000 Hz, then 500 Hz');
  assert.strictEqual(tonePairs(tones), expected.snapshot.tones);
}));

test('after the end, a key and the button start new runs', () => inFreshContext(async (context) => {
  const page = await openPage(context, 'ZORVH');
  await typeScript(page, '" " "S" "!"');
  assert.strictEqual((await ended(page)).kind, 1);
  await expectScreen(page, replay('ZORVH', '" " "S" "!"', null).png, 'orderly end');
  const help = replay('ZORVH', '', null).png;
  await press(page, characterPress('x'));
  page.keyCount += 1;
  await settle(page);
  assert.strictEqual(await ended(page), null, 'a new run');
  await expectScreen(page, help, 'help screen of the new run');
  await typeScript(page, '" " <Del>');
  await page.click('#new-run');  // a run with keys since its last save: the page asks, and "Go on" keeps it
  await page.waitForSelector('#question[open] [data-choice="cancel"]');
  await page.click('#question [data-choice="cancel"]');
  await page.focus('#screen');
  await typeScript(page, '<Ctrl+Break> "W" "Y" <Ctrl+Break>');
  assert.strictEqual((await ended(page)).kind, 3);
  await page.click('#new-run');
  await page.waitForFunction(() => window.zorvPage.observed.ended === null);
  await expectScreen(page, help, 'help screen after the button');
}));

test('the screen fills the largest 4:3 area, letterboxed; F11 toggles full screen', () =>
  inFreshContext(async (context) => {
    for (const build of ['ZORV', 'ZORVH']) {
      const page = await openPage(context, build);
      for (const [width, height] of [[1200, 700], [700, 900], [1600, 500]]) {
        await page.setViewport({ width, height });
        await new Promise((r) => setTimeout(r, 100));
        const box = await page.evaluate(() => {
          const stage = document.getElementById('stage').getBoundingClientRect();
          const screen = document.getElementById('screen').getBoundingClientRect();
          return { stage: [stage.left, stage.top, stage.width, stage.height],
                   screen: [screen.left, screen.top, screen.width, screen.height],
                   rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
        });
        const [sx, sy, sw, sh] = box.stage;
        const [x, y, w, h] = box.screen;
        assert.ok(Math.abs(w / h - 4 / 3) < 0.01, `4:3 at ${width}x${height}: ${w}x${h}`);
        assert.ok(Math.abs(w - sw) < 1 || Math.abs(h - sh) < 1, `fills one side at ${width}x${height}`);
        assert.ok(Math.abs(x - sx - (sw - w) / 2) < 1 && Math.abs(y - sy - (sh - h) / 2) < 1, 'centred');
        assert.ok(['pixelated', 'crisp-edges'].includes(box.rendering), box.rendering);
      }
      await page.focus('#screen');
      await press(page, { key: 'F11', code: 'F11' });
      await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'),
                                 { timeout: 3000 });
      await press(page, { key: 'F11', code: 'F11' });
      await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 3000 });
      await page.close();
    }
  }));

// The first screen, drawn by the page's build, shows before the program's own first frame: with
// zorv.wasm held back it is all there is. It must be the program's picture: one of the frames the
// program then shows (its text cursor blinks), in each build and monitor look, at the place and
// size the program's canvas takes.
test('the first screen shows before the program and is its picture, in each build and look', () =>
  inFreshContext(async (context) => {
    const cases = [];
    for (const build of ['ZORV', 'ZORVH']) {
      for (const monitor of ['colour', 'green', 'amber', 'white']) cases.push({ build, monitor, scaling: 'nearest' });
    }
    cases.push({ build: 'ZORVH', monitor: 'amber', scaling: 'sharp' },
               { build: 'ZORV', monitor: 'colour', scaling: 'integer' });
    for (const { build, monitor, scaling } of cases) {
      const label = `${build} ${monitor} ${scaling}`;
      const page = await context.newPage();
      await page.setRequestInterception(true);
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      page.on('request', (request) => {
        if (request.url().endsWith('/zorv.wasm')) held.then(() => request.continue());
        else request.continue();
      });
      await page.goto(`${baseUrl}?build=${build}&monitor=${monitor}&scaling=${scaling}&offline=0`,
                      { waitUntil: 'domcontentloaded' });
      const placeOf = () => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      };
      if (scaling === 'integer') {
        // Its canvas has another size and place: the program's frame is the first.
        release();
        await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.firstFrameAt !== null,
                                   { timeout: 10000 });
        assert.strictEqual(await page.evaluate(() => window.zorvFirstScreen.shownAt), null, label);
        await page.close();
        continue;
      }
      await page.waitForFunction(() => window.zorvFirstScreen && window.zorvFirstScreen.shownAt !== null,
                                 { timeout: 10000 });
      const early = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        window.firstScreenPixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return { size: [canvas.width, canvas.height], frames: window.zorvPage.observed.frames };
      });
      early.place = await page.evaluate(placeOf);
      assert.deepStrictEqual([early.size, early.frames], [[640, 200], 0], `${label}: the first screen alone`);
      release();
      await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null, { timeout: 10000 });
      // (The program's first frame is drawn by then: the first screen is gone or the same.)
      const matched = await page.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const early = window.firstScreenPixels;
        let best = Infinity;
        const deadline = performance.now() + 3000;
        while (performance.now() < deadline) {
          if (canvas.width !== 640 || canvas.height !== 200) return { size: [canvas.width, canvas.height] };
          const now = canvas.getContext('2d').getImageData(0, 0, 640, 200).data;
          let differing = 0;
          for (let i = 0; i < now.length; i += 4) {
            if (now[i] !== early[i] || now[i + 1] !== early[i + 1] || now[i + 2] !== early[i + 2]) differing++;
          }
          const shown = window.zorvPage.observed;
          if (differing === 0) {
            return { size: [640, 200], differing, pictureAt: shown.firstPictureAt, frameAt: shown.firstFrameAt };
          }
          best = Math.min(best, differing);
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        return { size: [640, 200], differing: best };
      });
      if (scaling === 'nearest') {
        assert.strictEqual(matched.differing, 0, `${label}: the program's closest frame differs from the first screen ` +
                                                 `in ${matched.differing} pixels`);
        assert.ok(matched.pictureAt < matched.frameAt,
                  `${label}: shown first (${matched.pictureAt} ms, then ${matched.frameAt} ms)`);
      } else {
        assert.notDeepStrictEqual(matched.size, [640, 200], `${label}: the program's canvas in device pixels`);
      }
      const place = await page.evaluate(placeOf);
      for (let i = 0; i < 4; i++) {
        assert.ok(Math.abs(place[i] - early.place[i]) <= 1,
                  `${label}: the same place on the page (${early.place}, then ${place})`);
      }
      await page.close();
    }
  }));

test('the build is chosen on the page', () => inFreshContext(async (context) => {
  const page = await openPage(context, 'ZORV');
  await Promise.all([page.waitForNavigation(), page.select('#build', 'ZORVH')]);
  await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null);
  assert.strictEqual(await page.evaluate(() => window.zorvPage.observed.build), 'ZORVH');
  assert.ok(page.url().includes('build=ZORVH'));
  await page.cdp.detach();
  page.cdp = await page.createCDPSession();
  page.keyCount = 0;
  const keys = '" " "L"';
  await typeScript(page, keys);
  await expectScreen(page, replay('ZORVH', keys, null).png, 'ZORVH chosen');
}));

require('./storage_tests')({ test, inFreshContext, openPage, typeScript, settle, ended, replay, folderContents,
                             browserFolder, expectScreen, caseKeys, options, root });
require('./ux_tests')({ test, inFreshContext, press, settle, replay, expectScreen, importFiles, browserFolder,
                       folderContents, typeScript, options, scratch, get baseUrl() { return baseUrl; } });

// ---- running them ----

(async () => {
  const { server, url } = await serve(path.resolve(options.site));
  baseUrl = url;
  browser = await launch();
  let failed = 0;
  let passed = 0;
  for (const [index, { name, body }] of tests.entries()) {
    if (index % shards !== shard - 1) continue;
    if (options.only && !name.includes(options.only)) continue;
    const started = Date.now();
    try {
      await Promise.race([body(), new Promise((_, reject) => setTimeout(() => reject(new Error('timed out')), 120000))]);
      passed++;
      console.log(`ok    ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed++;
      console.log(`FAIL  ${name}: ${error.message}`);
    }
  }
  await browser.close();
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  if (!failed) fs.rmSync(scratch, { recursive: true, force: true });
  else console.log(`kept for a look: ${scratch}`);
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
