// The page as a newcomer, a phone and a screen reader meet it: the key pad at phone sizes, import
// without loss, names checked whole, the page's Caps Lock, figures shared by link, offline and
// the next version, the monitor looks and the screenshot, New run, the key reference, and
// axe-core's rules (WCAG 2.1 A and AA, best practice) in each state of the page.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve } = require('./browser');
const { characterPress, parseKeyScript } = require('./key_script');

const root = path.resolve(__dirname, '..', '..');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
const phoneLandscape = { width: 844, height: 390, hasTouch: true, isMobile: true };
const desktop = { width: 1280, height: 800 };

module.exports = function registerUxTests(h) {
  const { test, inFreshContext, press, settle, replay, expectScreen, importFiles, browserFolder, folderContents,
          typeScript } = h;

  // A page at this address (after the site's root) and viewport, ready for keys.
  async function open(context, query, viewport = desktop, { site = null } = {}) {
    const page = await context.newPage();
    page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
    await page.setViewport(viewport);
    page.cdp = await page.createCDPSession();
    await page.goto((site || h.baseUrl) + query);
    await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.firstFrameAt !== null &&
                                     window.zorvPage.ready() && window.zorvPage.observed.listed > 0 &&
                                     document.querySelector('#key-table tbody tr') !== null, { timeout: 10000 });
    page.keyCount = await page.evaluate(() => window.zorvPage.observed.keys);
    return page;
  }

  async function typeKeys(page, presses) {
    for (const p of presses) {
      await press(page, p);
      page.keyCount += 1;
      await settle(page);
    }
  }

  // Uploads files by the file input without waiting for them (the page may ask first).
  async function upload(page, paths) {
    await (await page.$('#import')).uploadFile(...paths);
  }
  async function answer(page, choice) {
    await page.waitForSelector(`#question[open] [data-choice="${choice}"]`, { timeout: 10000 });
    const question = await page.$eval('#question', (d) => d.querySelector('h2').textContent + ' ' +
                                                          d.querySelector('p').textContent);
    const answered = await page.evaluate(() => window.zorvImport.answers);
    await page.click(`#question [data-choice="${choice}"]`);
    // The next question may follow at once: wait for this one's answer, not for a closed dialog.
    await page.waitForFunction((n) => window.zorvImport.answers > n, { timeout: 10000 }, answered);
    return question;
  }
  async function fileMessage(page, wanted) {
    await page.waitForFunction((w) => document.getElementById('file-message').textContent.includes(w),
                               { timeout: 10000 }, wanted);
    return page.$eval('#file-message', (p) => p.textContent);
  }
  function write(name, bytes) {
    const dir = fs.mkdtempSync(path.join(h.scratch, 'files-'));
    fs.writeFileSync(path.join(dir, name), bytes);
    return path.join(dir, name);
  }
  const cube = fs.readFileSync(path.join(root, 'figures', 'CUBE.SHP'));
  const box = fs.readFileSync(path.join(root, 'tests', 'e2e', 'cases', 'listing', 'setup', 'BOX.SHP'));

  // ---- the key pad ----

  const padNames = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Ins: 'Insert',
                     Del: 'Delete', Enter: 'Enter', Backspace: 'Backspace', Esc: 'Escape', PgUp: 'PageUp',
                     PgDn: 'PageDown', Home: 'Home', End: 'End' };
  // The README's cube up to its turns: every key is on the pad.
  const cubeKeys = fs.readFileSync(path.join(root, 'docs', 'first_cube.keys'), 'utf8').split('\n')
    .filter((line) => !/"W"|"@"|"R"/.test(line)).join('\n');

  test('ux: the README\'s cube drawn by tapping only the key pad at 390x844', () => inFreshContext(async (context) => {
    const page = await open(context, '?build=ZORV&scaling=nearest', phone);
    const layout = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return { screen: box(document.getElementById('screen')), pad: box(document.getElementById('pad')),
               keys: Array.from(document.querySelectorAll('#pad button'), (b) => [b.dataset.key || b.id, ...box(b)]) };
    });
    for (const [name, left, top, right, bottom] of [['screen', ...layout.screen], ['pad', ...layout.pad]]) {
      assert.ok(left >= 0 && top >= 0 && right <= phone.width + 0.5 && bottom <= phone.height, `${name} in view`);
    }
    for (const [key, left, top, right, bottom] of layout.keys) {
      assert.ok(right - left >= 40 && bottom - top >= 40, `${key}: ${right - left}x${bottom - top}`);
    }
    const wanted = ['ArrowUp', 'Home', 'PageUp', 'PageDown', 'End', 'Insert', 'Delete', '+', '-', 'S', '1', '2', '3',
                    'C', 'V', 'X', 'Y', 'Z', '|', '!', '@', 'W', 'R', 'Enter', 'Backspace', 'Escape', 'N',
                    'system-keyboard'];
    const shown = layout.keys.map((k) => k[0]);
    for (const key of wanted) assert.ok(shown.includes(key), `the pad has ${key}`);

    const items = parseKeyScript(cubeKeys);
    for (const item of items) {
      for (const p of item.presses || []) {
        const key = padNames[p.key] || p.key;
        const button = await page.$(`#pad button[data-key="${key === ' ' ? 'S' : key}"]`);
        assert.ok(button, `a pad key for ${key}`);
        const box = await button.boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        page.keyCount += 1;
        await settle(page);
      }
    }
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
                                              focus: document.activeElement.tagName }));
    assert.deepStrictEqual([view.x, view.y, view.scale], [0, 0, 1], 'no scrolling, no zoom');
    assert.notStrictEqual(view.focus, 'BUTTON', 'a pad key takes no focus');
    // The help screen was left with S here: the same keys for zorv-replay.
    await expectScreen(page, replay('ZORV', cubeKeys.replace('" "', '"S"'), null).png, 'the cube from the pad');
  }));

  test('ux: at 844x390 the screen and the pad are in view, the keys at least 40 pixels', () =>
    inFreshContext(async (context) => {
      for (const build of ['ZORV', 'ZORVH']) {
        const page = await open(context, `?build=${build}`, phoneLandscape);
        const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('#screen, #pad, #pad button'), (e) => {
          const r = e.getBoundingClientRect();
          return [e.id || e.dataset.key, r.left, r.top, r.right, r.bottom];
        }));
        for (const [name, left, top, right, bottom] of boxes) {
          assert.ok(left >= 0 && top >= 0 && right <= 844.5 && bottom <= 390.5, `${build} ${name} in view: ${bottom}`);
          if (name !== 'screen' && name !== 'pad') assert.ok(right - left >= 40 && bottom - top >= 40, `${name}`);
        }
        const keys = boxes.map((b) => b[0]);
        assert.strictEqual(keys.includes('L'), build === 'ZORVH', `${build}: L is a key of ZORVH only`);
        assert.strictEqual(keys.includes('C'), build === 'ZORV', `${build}: C is a key of ZORV only`);
        await page.close();
      }
    }));

  test('ux: the file list shows whole names, sizes and both buttons at 1280x800, 390x844 and 844x390', async () => {
    const names = ['RESCUE00.SHP', 'LONGNAME.SHP', 'MYCUBE', 'WWWWWWWW.WWW'];
    for (const viewport of [desktop, phone, phoneLandscape]) {
      await inFreshContext(async (context) => {
        const page = await open(context, '?build=ZORV', viewport);
        await importFiles(page, names.map((n) => write(n, cube)));
        const cells = await page.evaluate(() => Array.from(document.querySelectorAll('#file-list td, #file-list button'), (e) => {
          const r = e.getBoundingClientRect();
          return [e.textContent, e.scrollWidth - e.clientWidth, r.left, r.right];
        }));
        for (const [text, hidden, left, right] of cells) {
          const where = `${viewport.width}x${viewport.height} ${text}`;
          assert.ok(hidden <= 0, `${where}: cut off by ${hidden} pixels`);
          assert.ok(left >= 0 && right <= viewport.width, `${where}: out of view (${left}..${right})`);
        }
      });
    }
  });

  // ---- import without loss ----

  test('ux: an import over a name the folder holds asks; cancel and keep both keep the old file', () =>
    inFreshContext(async (context) => {
      const page = await open(context, '?build=ZORV&scaling=nearest');
      await importFiles(page, [write('CUBE.SHP', cube)]);
      const other = write('cube.shp', box);  // the same name for the program
      await upload(page, [other]);
      assert.match(await answer(page, 'cancel'), /CUBE\.SHP is in the folder already.*cube1\.shp/);
      assert.match(await fileMessage(page, 'not imported'), /CUBE\.SHP kept as it was/);
      assert.deepStrictEqual(await browserFolder(page), { 'CUBE.SHP': cube.toString('base64') }, 'cancel');

      await upload(page, [other]);
      await answer(page, 'keep-both');
      assert.match(await fileMessage(page, 'imported as'), /cube\.shp imported as cube1\.shp \(CUBE\.SHP kept\)/);
      assert.deepStrictEqual(await browserFolder(page), { 'CUBE.SHP': cube.toString('base64'),
                                                          'cube1.shp': box.toString('base64') }, 'keep both');

      // Several at once: a question for each clash, then a summary.
      await upload(page, [write('CUBE.SHP', box), write('CUBE1.SHP', cube), write('NEW.SHP', cube)]);
      await answer(page, 'replace');
      await answer(page, 'cancel');
      const summary = await fileMessage(page, 'files imported');
      assert.match(summary, /^2 of 3 files imported, 1 not\./);
      assert.match(summary, /CUBE\.SHP imported, replacing CUBE\.SHP/);
      assert.deepStrictEqual(await browserFolder(page), { 'CUBE.SHP': box.toString('base64'),
                                                          'NEW.SHP': cube.toString('base64'),
                                                          'cube1.shp': box.toString('base64') }, 'replace');
      // What was taken is kept.
      await page.waitForFunction(() => window.zorvPage.observed.stored >= 3);
      await page.reload();
      await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null && window.zorvPage.ready());
      assert.deepStrictEqual(await page.evaluate(() => window.zorvPage.fileNames()), ['CUBE.SHP', 'NEW.SHP', 'cube1.shp']);
    }));

  test('ux: a file the program would not read is refused with zorv-shape\'s reason, or taken when confirmed', () =>
    inFreshContext(async (context) => {
      const page = await open(context, '?build=ZORVH&scaling=nearest');
      const text = write('NOTES.TXT', 'hello\n');
      await upload(page, [text]);
      assert.match(await answer(page, 'cancel'), /not a shape file \(byte 0x68 at offset 0\)/);
      assert.match(await fileMessage(page, 'NOTES.TXT'), /NOTES\.TXT: not imported, not a shape file \(byte 0x68 at offset 0\)/);
      assert.deepStrictEqual(await browserFolder(page), {});
      const shape = childProcess.spawnSync(path.join(path.dirname(h.options.replay), 'zorv-shape'), ['info', text],
                                           { encoding: 'utf8' });
      assert.match(shape.stderr, /not a shape file \(byte 0x68 at offset 0\)/, 'zorv-shape says the same');
      await upload(page, [text]);
      await answer(page, 'import');
      await fileMessage(page, 'NOTES.TXT imported');
      assert.deepStrictEqual(Object.keys(await browserFolder(page)), ['NOTES.TXT']);
    }));

  // ---- Caps Lock ----

  test('ux: Caps Lock off on the keyboard and the page\'s on: S sets a point; the Caps Lock key flips it', () =>
    inFreshContext(async (context) => {
      const page = await open(context, '?build=ZORV&scaling=nearest');
      const state = () => page.$eval('#caps-lock', (b) => b.getAttribute('aria-pressed'));
      assert.strictEqual(await state(), 'true', 'on at the start');
      const s = { key: 's', code: 'KeyS', text: 's' };
      // The first letter takes the keyboard's state (off): "s" is no command.
      await typeKeys(page, [characterPress(' '), s]);
      assert.strictEqual(await state(), 'false');
      assert.match(await page.$eval('#caps-hint', (p) => p.textContent), /Caps Lock is off/);
      await page.click('#caps-lock');
      assert.strictEqual(await state(), 'true');
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go on to the screen');
      // On: s is S, Shift+S is s.
      await typeKeys(page, [s, { key: 'ArrowRight', code: 'ArrowRight' }, { key: 'S', code: 'KeyS', text: 'S', shift: true }]);
      await expectScreen(page, replay('ZORV', '" " "s" "S" <Right> "s"', null).png, 'Caps Lock on the page');
      await press(page, { key: 'CapsLock', code: 'CapsLock' });
      assert.strictEqual(await state(), 'false', 'the Caps Lock key flips it');
    }));

  // ---- share by link ----

  async function sharedLink(page) {
    await page.$eval('#share-link', (input) => { input.value = ''; });
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-link').value !== '', { timeout: 10000 });
    return page.$eval('#share-link', (input) => input.value);
  }
  function withNearest(link) {
    const address = new URL(link);
    address.searchParams.set('scaling', 'nearest');
    return address.href;
  }
  async function openShared(context, link) {
    const page = await context.newPage();
    page.on('pageerror', (error) => console.log(`    page error: ${error.message}`));
    await page.goto(withNearest(link));
    await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.sharedRead, { timeout: 20000 });
    page.keyCount = await page.evaluate(() => window.zorvPage.observed.keys);
    return page;
  }

  test('ux: a figure shared by link opens in a new page, added under its name or a free one', () =>
    inFreshContext(async (context) => {
      const keys = '" " "S" <Right> <Right> "3" <Down> "2" "W" "Y" "SHARED.SHP" <Enter>';
      const made = replay('ZORVH', keys, null);
      const page = await open(context, '?build=ZORVH&scaling=nearest');
      await typeScript(page, keys);
      const link = await sharedLink(page);
      assert.match(link, /\?build=ZORVH#name=SHARED\.SHP&figure=[A-Za-z0-9_-]+$/);
      const read = replay('ZORVH', '" " "R" "Y" "SHARED.SHP" <Enter>', made.dir);
      await inFreshContext(async (other) => {
        const opened = await openShared(other, link);
        assert.deepStrictEqual(await browserFolder(opened), folderContents(made.dir), 'the file, byte for byte');
        await expectScreen(opened, read.png, 'the shared figure read in');
        assert.ok(!opened.url().includes('#'), 'the link is taken once');
      });
      // Where another file has the name, a free one; never over a file.
      await inFreshContext(async (other) => {
        const first = await open(other, '?build=ZORVH&scaling=nearest');
        await importFiles(first, [write('SHARED.SHP', cube)]);
        await first.close();
        const opened = await openShared(other, link);
        const folder = await browserFolder(opened);
        assert.strictEqual(folder['SHARED.SHP'], cube.toString('base64'), 'the old file as it was');
        assert.strictEqual(folder['SHARED1.SHP'], folderContents(made.dir)['SHARED.SHP']);
        assert.strictEqual(await opened.evaluate(() => window.zorvPage.observed.sharedRead), 'SHARED1.SHP');
      });
    }));

  test('ux: the README\'s cube shares in at most 400 characters, a 499-entry figure in at most 16 KB', () =>
    inFreshContext(async (context) => {
      const made = replay('ZORV', fs.readFileSync(path.join(root, 'docs', 'first_cube.keys'), 'utf8'), null);
      // A figure of 499 lines to every corner of the cursor's range: many digits each.
      const obj = path.join(h.scratch, 'many.obj');
      const lines = [];
      for (let i = 0; i < 499; i++) {
        lines.push(`v ${((i * 7919) % 2000 - 1000) / 7.3} ${((i * 104729) % 2000 - 1000) / 3.7} ${((i * 31) % 997) / 1.9}`);
      }
      lines.push('l ' + Array.from({ length: 499 }, (_, i) => i + 1).join(' '));
      fs.writeFileSync(obj, lines.join('\n') + '\n');
      const many = path.join(h.scratch, 'MANY.SHP');
      const shape = childProcess.spawnSync(path.join(path.dirname(h.options.replay), 'zorv-shape'),
                                           ['from-obj', obj, '--out', many], { encoding: 'utf8' });
      assert.strictEqual(shape.status, 0, shape.stderr);
      const page = await open(context, '?build=ZORV&scaling=nearest');
      await importFiles(page, [path.join(made.dir, 'MYCUBE'), many]);
      for (const [name, limit] of [['MYCUBE', 400], ['MANY.SHP', 16 * 1024]]) {
        await typeScript(page, `" " "R" "Y" "${name}" <Enter> <Esc>`);
        const link = await sharedLink(page);
        // The page's address here is as long as a short site's.
        assert.ok(link.length <= limit, `${name}: ${link.length} characters`);
        console.log(`      ${name}: a link of ${link.length} characters`);
      }
    }));

  // ---- offline, and the next version ----

  test('ux: a reload without network shows the program; a new version replaces the old on the next visit', async () => {
    // A copy of the site on a server of its own, so that it can change.
    const site = fs.mkdtempSync(path.join(h.scratch, 'site-'));
    for (const name of fs.readdirSync(h.options.site)) fs.copyFileSync(path.join(h.options.site, name), path.join(site, name));
    const { server, url } = await serve(site);
    try {
      await inFreshContext(async (context) => {
        let page = await open(context, '?build=ZORV', desktop, { site: url });
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        await page.setOfflineMode(true);
        await page.reload();
        await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.firstFrameAt !== null,
                                   { timeout: 10000 });
        assert.strictEqual(await page.title(), 'ZORV');
        await page.setOfflineMode(false);

        // The next version: another page text, another service worker.
        const index = path.join(site, 'index.html');
        fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('a 3-D wireframe sketch pad', 'the next version'));
        const worker = path.join(site, 'sw.js');
        fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const version = 'zorv-[0-9a-f]+'/,
                                                                          "const version = 'zorv-next'"));
        await page.reload();  // this visit still shows the old one, and finds the new
        await page.waitForFunction(() => window.zorvPage && window.zorvPage.observed.newVersion, { timeout: 10000 });
        await page.waitForFunction(async () => (await caches.keys()).join() === 'zorv-next', { timeout: 10000 });
        page = await open(context, '?build=ZORV', desktop, { site: url });
        assert.match(await page.$eval('h1', (e) => e.textContent), /the next version/);
      });
    } finally {
      server.close();
    }
  });

  // ---- the window's looks ----

  // The monochrome looks as the window tests restate them.
  const phosphors = { green: [0x33, 0xff, 0x33], amber: [0xff, 0xb0, 0x00], white: [0xff, 0xff, 0xff] };
  // The phosphor's level by the shade's brightness, through these points [brightness, level].
  const levelKnots = [[0, 0], [19, 72], [37, 102], [56, 112], [85, 124], [94, 148], [104, 158], [114, 180],
                      [122, 188], [133, 196], [141, 204], [170, 232], [199, 238], [218, 244], [236, 250], [255, 255]];
  function phosphorLevel(brightness) {
    for (let i = 1; i < levelKnots.length; i++) {
      const [b0, l0] = levelKnots[i - 1], [b1, l1] = levelKnots[i];
      if (brightness <= b1) return l0 + Math.floor(((brightness - b0) * (l1 - l0) + Math.floor((b1 - b0) / 2)) / (b1 - b0));
    }
    return 255;
  }
  function shade(look, [r, g, b]) {
    if (look === 'colour') return [r, g, b];
    const level = phosphorLevel(Math.floor((22 * r + 67 * g + 11 * b + 50) / 100));
    return phosphors[look].map((c) => Math.floor((c * level + 127) / 255));
  }

  // Decodes PNGs in the page: { width, height, rgb: [[r, g, b], ...] } for each.
  async function decode(page, pngs) {
    return page.evaluate(async (list) => Promise.all(list.map(async (png) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const x = c.getContext('2d');
      x.drawImage(image, 0, 0);
      return { width: c.width, height: c.height, data: Array.from(x.getImageData(0, 0, c.width, c.height).data) };
    })), pngs);
  }
  async function canvasPixels(page) {
    return page.evaluate(() => {
      const c = document.getElementById('screen');
      return { width: c.width, height: c.height,
               data: Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data) };
    });
  }
  function differing(have, want, look) {
    let wrong = 0;
    for (let i = 0; i < want.data.length; i += 4) {
      const [r, g, b] = shade(look, want.data.slice(i, i + 3));
      if (have.data[i] !== r || have.data[i + 1] !== g || have.data[i + 2] !== b) wrong++;
    }
    return wrong;
  }

  // Per virtual pixel, an output pixel that shows it alone: in integer any of its block; in sharp
  // (a whole-factor picture, then linear sampling at each output pixel's centre, as the window
  // tests restate it) one whose two samples both fall in the pixel's texels.
  function pureOutputs(count, extent, scaling) {
    if (scaling === 'integer') return Array.from({ length: count }, (_, v) => Math.floor((v + 0.5) * extent / count));
    const factor = Math.max(1, Math.ceil(extent / count));
    const texels = factor * count;
    const pure = new Array(count).fill(-1);
    for (let o = 0; o < extent; o++) {
      const numerator = (2 * o + 1) * texels - extent;
      const texel = numerator > 0 ? Math.floor(numerator / (2 * extent)) : 0;
      const blended = numerator > 0 && numerator % (2 * extent) !== 0;
      const v = Math.floor(texel / factor);
      const next = Math.floor(Math.min(texel + 1, texels - 1) / factor);
      if (pure[v] < 0 && (!blended || next === v)) pure[v] = o;
    }
    assert.ok(pure.every((o) => o >= 0), 'a pure output pixel for every virtual pixel');
    return pure;
  }

  test('ux: the monitor looks and scaling modes show the window\'s pictures; the screenshot is F12\'s', () =>
    inFreshContext(async (context) => {
      const keys = '" " "S" <Right> <Right> "1" <Down> "2" <Left> "3" "C"';
      const shown = replay('ZORV', keys, null);
      const aspectPng = path.join(h.scratch, 'aspect.png');
      const keysFile = path.join(h.scratch, 'aspect.keys');
      fs.writeFileSync(keysFile, keys);
      const aspect = childProcess.spawnSync(h.options.replay, ['--build', 'ZORV', '--keys', keysFile, '--png', aspectPng,
                                                               '--aspect'], { encoding: 'utf8' });
      assert.strictEqual(aspect.status, 0, aspect.stderr);
      for (const look of ['green', 'amber', 'white']) {
        const page = await open(context, `?build=ZORV&scaling=nearest&monitor=${look}`);
        assert.strictEqual(await page.$eval('#monitor', (s) => s.value), look);
        await typeScript(page, keys);
        const [want] = await decode(page, [shown.png]);
        // The blinking cursor: some frames differ, so wait for one that does not.
        let best = Infinity;
        for (let tries = 0; tries < 40 && best > 0; tries++) {
          best = Math.min(best, differing(await canvasPixels(page), want, look));
          if (best) await new Promise((r) => setTimeout(r, 30));
        }
        assert.strictEqual(best, 0, `${look}: the canvas in the look`);
        if (look === 'green') {
          // The screenshot: the monitor's shape, in the look.
          await page.evaluate(() => {
            window.downloads = [];
            HTMLAnchorElement.prototype.click = function () { window.downloads.push([this.download, this.href]); };
          });
          await page.click('#screenshot');
          await page.waitForFunction(() => window.downloads.length === 1);
          const [name, png] = await page.evaluate(async () => {
            const [file, href] = window.downloads[0];
            const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
            let binary = '';
            for (const b of bytes) binary += String.fromCharCode(b);
            return [file, btoa(binary)];
          });
          assert.match(name, /^ZORV-\d{8}-\d{6}\.png$/);
          const [shot, f12] = await decode(page, [png, fs.readFileSync(aspectPng).toString('base64')]);
          assert.deepStrictEqual([shot.width, shot.height], [1600, 1200]);
          // The window's kind of file: a palette of the fewest bits that hold the picture's colours.
          const file = Buffer.from(png, 'base64');
          assert.strictEqual(file.toString('latin1', 12, 16), 'IHDR');
          const colours = new Set();
          for (let i = 0; i < shot.data.length; i += 4) colours.add(shot.data[i] << 16 | shot.data[i + 1] << 8 | shot.data[i + 2]);
          const fewest = colours.size <= 2 ? 1 : colours.size <= 4 ? 2 : colours.size <= 16 ? 4 : 8;
          assert.deepStrictEqual({ bitDepth: file[24], colourType: file[25] }, { bitDepth: fewest, colourType: 3 },
                                 `the screenshot's ${colours.size} colours`);
          const plte = file.indexOf('PLTE', 33, 'latin1');
          assert.strictEqual(plte, 37, 'the palette follows the header');
          assert.strictEqual(file.readUInt32BE(plte - 4), 3 * colours.size);
          // F12 saves the cursor as it stands: compare all but the cursor's block.
          let wrong = 0;
          for (let i = 0; i < f12.data.length; i += 4) {
            const [r, g, b] = shade('green', f12.data.slice(i, i + 3));
            if (shot.data[i] !== r || shot.data[i + 1] !== g || shot.data[i + 2] !== b) wrong++;
          }
          assert.ok(wrong <= 30, `the screenshot differs in ${wrong} pixels from zorv-replay --aspect in green`);
        }
        await page.close();
      }
      // sharp and integer: the canvas in device pixels, each virtual pixel's centre its colour.
      for (const [scaling, viewport] of [['sharp', { width: 1100, height: 700 }],
                                         ['integer', { width: 1100, height: 700, deviceScaleFactor: 2 }]]) {
        const page = await open(context, `?build=ZORV&scaling=${scaling}&monitor=amber`, viewport);
        await typeScript(page, keys);
        const [want] = await decode(page, [shown.png]);
        const sizes = await page.evaluate(() => {
          const s = document.getElementById('stage').getBoundingClientRect();
          const c = document.getElementById('screen');
          return { stage: [s.width * devicePixelRatio, s.height * devicePixelRatio], canvas: [c.width, c.height],
                   css: [c.getBoundingClientRect().width * devicePixelRatio] };
        });
        assert.ok(Math.abs(sizes.css[0] - sizes.canvas[0]) < 1, `${scaling}: one canvas pixel a device pixel`);
        if (scaling === 'integer') {
          assert.strictEqual(sizes.canvas[0] % 320, 0, `integer: whole blocks (${sizes.canvas})`);
          assert.strictEqual(sizes.canvas[1] % 200, 0);
        } else {
          assert.ok(Math.abs(sizes.canvas[0] / sizes.canvas[1] - 4 / 3) < 0.01, `sharp: 4:3 (${sizes.canvas})`);
          assert.ok(Math.abs(sizes.canvas[0] - sizes.stage[0]) < 1 || Math.abs(sizes.canvas[1] - sizes.stage[1]) < 1);
        }
        let best = Infinity;
        for (let tries = 0; tries < 40 && best > 0; tries++) {
          const have = await canvasPixels(page);
          const columns = pureOutputs(320, have.width, scaling);
          const rows = pureOutputs(200, have.height, scaling);
          let wrong = 0;
          for (let y = 0; y < 200; y++) {
            for (let x = 0; x < 320; x++) {
              const cx = columns[x];
              const cy = rows[y];
              const i = (cy * have.width + cx) * 4;
              const j = (y * 320 + x) * 4;
              const [r, g, b] = shade('amber', want.data.slice(j, j + 3));
              if (have.data[i] !== r || have.data[i + 1] !== g || have.data[i + 2] !== b) wrong++;
            }
          }
          best = Math.min(best, wrong);
          if (best) await new Promise((r) => setTimeout(r, 30));
        }
        assert.strictEqual(best, 0, `${scaling}: each virtual pixel's centre in the amber look`);
        await page.close();
      }
    }));

  // ---- New run, the first view, the key reference ----

  test('ux: the first view explains itself; the key reference comes from the program\'s tables', () =>
    inFreshContext(async (context) => {
      for (const build of ['ZORV', 'ZORVH']) {
        const page = await open(context, `?build=${build}&scaling=nearest`);
        const view = await page.evaluate(() => ({
          h1: document.querySelector('h1').textContent, how: document.getElementById('how').textContent,
          any: !document.getElementById('press-any-key').hidden && document.getElementById('press-any-key').textContent,
          outline: getComputedStyle(document.getElementById('screen')).outlineStyle,
          focused: document.activeElement.id,
          keys: Array.from(document.querySelectorAll('#key-table tbody th'), (th) => th.textContent),
        }));
        assert.match(view.h1, /^ZORV/);
        assert.strictEqual(view.how, 'Click the screen, then type; Esc shows the keys');
        assert.strictEqual(view.any, 'Press any key');
        assert.strictEqual(view.focused, 'screen');
        assert.notStrictEqual(view.outline, 'none', 'a focus ring');
        assert.strictEqual(view.keys.includes('L'), build === 'ZORVH');
        assert.strictEqual(view.keys.includes('C'), build === 'ZORV');
        for (const key of ['Up', 'PgDn', 'Ins', 'Del', 'S', 'X', 'W', 'R', 'Esc', 'Enter', '!']) assert.ok(view.keys.includes(key), key);
        await typeScript(page, '" "');
        assert.ok(await page.$eval('#press-any-key', (p) => p.hidden), 'gone after the first key');
        await page.close();
      }
    }));

  test('ux: New run during a run asks while there are keys since the last W, and rescues the figure', () =>
    inFreshContext(async (context) => {
      const page = await open(context, '?build=ZORV&scaling=nearest');
      const help = replay('ZORV', '', null).png;
      await typeScript(page, '" " "W" "Y" "FIG" <Enter>');
      // Nothing since the save: no question, and an empty figure needs no rescue.
      await page.click('#new-run');
      await expectScreen(page, help, 'a new run at once');
      assert.strictEqual(await page.$eval('#question', (d) => d.open), false);
      assert.deepStrictEqual(Object.keys(await browserFolder(page)), ['FIG']);
      await typeScript(page, '" " "S" <Right> "2"');
      await page.click('#new-run');
      assert.match(await answer(page, 'cancel'), /keys since its last save/);
      await page.focus('#screen');
      await typeScript(page, '<Down> "2"');
      await page.click('#new-run');
      await answer(page, 'new-run');
      // (The first New run's message stands until this one's.)
      assert.match(await fileMessage(page, 'RESCUE'), /^New run\. Figure saved in RESCUE00\.SHP\.$/);
      await expectScreen(page, help, 'the help screen of the new run');
      // The rescue writes the figure as W does.
      const rescued = replay('ZORV', '" " "S" <Right> "2" <Down> "2" "W" "Y" "RESCUE00.SHP" <Enter>', null);
      assert.strictEqual((await browserFolder(page))['RESCUE00.SHP'], folderContents(rescued.dir)['RESCUE00.SHP']);
    }));

  // ---- accessibility ----

  test('ux: axe-core finds no violation at 1280x800, 390x844 and 844x390, in every state', async () => {
    const states = {
      closed: async (page) => {
        if (!(await page.$eval('#pad', (p) => p.hidden))) await page.click('#pad-toggle');
      },
      'pad, key reference and import question open': async (page) => {
        await page.evaluate(() => {
          document.getElementById('key-reference').open = true;
          if (document.getElementById('pad').hidden) document.getElementById('pad-toggle').click();
        });
        await upload(page, [write('CUBE.SHP', box)]);  // another file of a name the folder holds
        await page.waitForSelector('#question[open] [data-choice="keep-both"]', { timeout: 10000 });
      },
    };
    for (const viewport of [desktop, phone, phoneLandscape]) {
      for (const [state, enter] of Object.entries(states)) {
        await inFreshContext(async (context) => {
          const page = await open(context, '?build=ZORV', viewport);
          await importFiles(page, [write('CUBE.SHP', cube)]);
          await enter(page);
          await page.addScriptTag({ content: axeSource });
          const violations = await page.evaluate(async () => {
            const result = await window.axe.run(document, {
              runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] } });
            return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
          });
          assert.deepStrictEqual(violations, [], `${viewport.width}x${viewport.height}, ${state}`);
        });
      }
    }
  });

  // ---- size ----

  test('ux: page, scripts, WebAssembly, manifest and service worker together at most 1 MB', async () => {
    const names = fs.readdirSync(h.options.site).filter((n) => /\.(html|js|css|wasm|webmanifest)$/.test(n));
    for (const name of ['index.html', 'zorv.wasm', 'manifest.webmanifest', 'sw.js']) assert.ok(names.includes(name));
    const total = names.reduce((sum, n) => sum + fs.statSync(path.join(h.options.site, n)).size, 0);
    console.log(`      ${total} bytes in ${names.length} files`);
    assert.ok(total <= 1024 * 1024, `${total} bytes`);
  });
};
