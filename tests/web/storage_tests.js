// The page's folder under several pages at once, storage failures, pages left in the middle of a
// save, the rescue with its first name taken at the last moment, and the audio at rest. Registered
// by run_web_tests.js, whose helpers it takes.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { fullStorage } = require('./browser');

module.exports = function storageTests(helpers) {
  const { test, inFreshContext, openPage, typeScript, settle, ended, replay, folderContents, browserFolder,
          expectScreen, caseKeys, options } = helpers;

  // ---- the storage as the tests see it ----

  // Takes the lock every page's writes wait for; resolves once held. page.releaseFolder() lets go.
  async function holdLock(page) {
    await page.evaluate(() => new Promise((held) => {
      navigator.locks.request('zorv-folder', () => new Promise((release) => {
        window.releaseFolder = release;
        held();
      }));
    }));
    page.releaseFolder = () => page.evaluate(() => window.releaseFolder());
  }

  // Until at least n writes wait for the lock.
  function writesWaiting(page, n) {
    return page.waitForFunction(async (count) => {
      const { pending } = await navigator.locks.query();
      return pending.filter((lock) => lock.name === 'zorv-folder').length >= count;
    }, { polling: 20, timeout: 20000 }, n);
  }

  // Puts a record into the storage as a page of an earlier version or another program left it:
  // a file (bytes in base64) or, with null, a folder.
  function storeRecord(page, name, base64) {
    return page.evaluate((key, contents) => new Promise((resolve, reject) => {
      const request = indexedDB.open('/zorv', 21);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const transaction = db.transaction('FILE_DATA', 'readwrite');
        const record = contents === null
          ? { timestamp: new Date(), mode: 0o40777 }
          : { timestamp: new Date(), mode: 0o100666, contents: Uint8Array.from(atob(contents), (c) => c.charCodeAt(0)) };
        transaction.objectStore('FILE_DATA').put(record, '/zorv/' + key);
        transaction.oncomplete = () => {
          db.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
    }), name, base64);
  }

  // Every key of the storage, the folder's and any other.
  function storedKeys(page) {
    return page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('/zorv', 21);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => {
          db.close();
          resolve(keys.result.sort());
        };
        keys.onerror = () => reject(keys.error);
      };
    }));
  }

  // The names stored, hidden ones and folders included.
  function storedNames(page) {
    return page.evaluate(async () => (await window.zorvStorage.list()).entries.map((entry) => entry.name).sort());
  }

  async function reopen(page) {
    await page.reload();
    await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null &&
                                     window.zorvPage.observed.listed > 0, { timeout: 10000 });
    await page.evaluate(() => window.zorvStorage.cleaned);
    page.keyCount = await page.evaluate(() => window.zorvPage.observed.keys);
  }

  // A point and a name typed, Enter still to come.
  const oneBeforeEnter = '" " "S" "W" "Y" "ONE"';
  const twoBeforeEnter = '" " "S" <Right> "1" "W" "Y" "TWO"';

  // ---- pages saving at once ----

  // Enter reaches each page at a moment of the shared clock, waited for without timers, which
  // a page in the background gets only once a second.
  function enterAt(page, at) {
    return page.evaluate((moment) => new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        if (performance.timeOrigin + performance.now() < moment) {
          channel.port2.postMessage(0);
          return;
        }
        document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter',
                                                                                        bubbles: true }));
        resolve(performance.timeOrigin + performance.now());
      };
      channel.port2.postMessage(0);
    }), at);
  }

  for (const gap of [0, 5, 20]) {
    test(`two pages saving ${gap} ms apart keep both files`, () => inFreshContext(async (context) => {
      const one = replay('ZORV', oneBeforeEnter + ' <Enter>', null);
      const two = replay('ZORVH', twoBeforeEnter + ' <Enter>', null);
      const both = { ...folderContents(one.dir), ...folderContents(two.dir) };
      const colour = await openPage(context, 'ZORV');
      const high = await openPage(context, 'ZORVH');
      await typeScript(colour, oneBeforeEnter);
      await typeScript(high, twoBeforeEnter);
      const start = Date.now() + 300;
      const [atColour, atHigh] = await Promise.all([enterAt(colour, start), enterAt(high, start + gap)]);
      for (const page of [colour, high]) {
        page.keyCount += 1;
        await settle(page);
        assert.strictEqual(await ended(page), null, `the run goes on (Enter ${Math.round(atHigh - atColour)} ms apart)`);
        await page.waitForFunction(() => window.zorvPage.fileNames().join() === 'ONE,TWO', { polling: 50 });
      }
      assert.deepStrictEqual(await browserFolder(colour), both);
      await reopen(high);
      assert.deepStrictEqual(await browserFolder(high), both, 'after a reload');
    }));
  }

  // Saves that wait for the lock go one after the other once it is free: the extreme of saving
  // at the same moment.
  test('saves waiting together: both names kept; one name, the later save whole', () =>
    inFreshContext(async (context) => {
      const holder = await openPage(context, 'ZORV');
      const colour = await openPage(context, 'ZORV');
      const high = await openPage(context, 'ZORVH');

      await holdLock(holder);
      const first = typeScript(colour, oneBeforeEnter + ' <Enter>');
      await writesWaiting(holder, 1);
      const second = typeScript(high, twoBeforeEnter + ' <Enter>');
      await writesWaiting(holder, 2);
      await holder.releaseFolder();
      await Promise.all([first, second]);
      const one = replay('ZORV', oneBeforeEnter + ' <Enter>', null);
      const two = replay('ZORVH', twoBeforeEnter + ' <Enter>', null);
      assert.deepStrictEqual(await browserFolder(holder), { ...folderContents(one.dir), ...folderContents(two.dir) });

      await holdLock(holder);
      const earlier = typeScript(colour, '"W" "Y" "FIG" <Enter>');
      await writesWaiting(holder, 1);
      const later = typeScript(high, '"W" "Y" "FIG" <Enter>');
      await writesWaiting(holder, 2);
      await holder.releaseFolder();
      await Promise.all([earlier, later]);
      for (const page of [colour, high]) assert.strictEqual(await ended(page), null);
      const folder = await browserFolder(holder);
      assert.deepStrictEqual(Object.keys(folder).sort(), ['FIG', 'ONE', 'TWO']);
      assert.strictEqual(folder.FIG, folder.TWO, 'the later save, whole');
    }));

  // ---- failures ----

  // Each fault is set in the saving page and ends its save; the old file stays, nothing else is
  // stored, and the page goes on working once the fault is gone.
  const faults = [
    { name: 'an aborted transaction', message: 'Disk Media Error', set: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
      return () => { IDBObjectStore.prototype.put = put; };
    } },
    { name: 'a failing request', message: 'Disk Media Error', set: () => {
      const put = IDBObjectStore.prototype.put;
      // add() refuses a name that is there already: the second request fails, and the
      // transaction with it.
      IDBObjectStore.prototype.put = function (...args) {
        this.add(...args);
        return this.add(...args);
      };
      return () => { IDBObjectStore.prototype.put = put; };
    } },
    { name: 'a full storage', message: 'Disk full', set: fullStorage },
    { name: 'a closed database', message: 'Disk Media Error', set: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode) {
        if (mode === 'readwrite') this.close();
        return transaction.call(this, names, mode);
      };
      return () => { IDBDatabase.prototype.transaction = transaction; };
    } },
    { name: 'a transaction that never ends', message: 'Disk Media Error', set: () => {
      // The save's transaction is kept busy for good: only the time limit ends the save.
      const put = IDBObjectStore.prototype.put;
      window.zorvStorage.settings.timeoutMs = 400;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const store = this;
        const busy = () => { store.get('').onsuccess = busy; };
        busy();
        return request;
      };
      return () => {
        IDBObjectStore.prototype.put = put;
        window.zorvStorage.settings.timeoutMs = 15000;
      };
    } },
  ];
  const firstSave = '" " "S" <Right> "1" "W" "Y" "FIG.SHP" <Enter>';
  const secondSave = '<Down> "2" "W" "Y" "FIG.SHP" <Enter>';

  test('every storage failure ends the save with its message and keeps the old file', () =>
    inFreshContext(async (context) => {
      const written = folderContents(replay('ZORV', firstSave, null).dir);
      const page = await openPage(context, 'ZORV');
      for (const fault of faults) {
        await typeScript(page, firstSave);
        assert.deepStrictEqual(await browserFolder(page), written, fault.name);
        await page.evaluate(`window.clearFault = (${fault.set.toString()})();`);
        await typeScript(page, secondSave);
        const end = await ended(page);
        assert.ok(end && end.kind === 2, `${fault.name}: an error stop (${JSON.stringify(end)})`);
        assert.match(end.message, new RegExp(`^${fault.message} at address [0-9A-F]{4}:[0-9A-F]{4}$`), fault.name);
        assert.strictEqual(end.rescue, 'Figure not saved', `${fault.name}: the rescue failed the same way`);
        await page.evaluate(() => window.clearFault());
        // Long enough for a transaction that the time limit did not stop to have committed.
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.deepStrictEqual(await browserFolder(page), written, `${fault.name}: the old file, nothing else`);
        await reopen(page);
      }
    }));

  test('a save waiting for a lock that is never given up ends in time, the old file kept', () =>
    inFreshContext(async (context) => {
      const holder = await openPage(context, 'ZORV');
      const page = await openPage(context, 'ZORV');
      await typeScript(page, firstSave);
      const before = await browserFolder(page);
      await page.evaluate(() => { window.zorvStorage.settings.timeoutMs = 400; });
      await holdLock(holder);
      await typeScript(page, secondSave);
      const end = await ended(page);
      assert.match(end.message, /^Disk Media Error at address /);
      await holder.releaseFolder();
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepStrictEqual(await browserFolder(page), before);
    }));

  // ---- pages left in the middle ----

  test('temporaries of saves that did not finish go at the next start, not while another page writes', () =>
    inFreshContext(async (context) => {
      const holder = await openPage(context, 'ZORV');
      const page = await openPage(context, 'ZORV');
      await typeScript(page, firstSave);
      const kept = await browserFolder(page);
      // What a page of the earlier version left when it was reloaded in the middle of a save.
      await storeRecord(page, '.FIG.SHP.zorv-tmp-42', Buffer.from('half').toString('base64'));
      await storeRecord(page, '.ONE.zorv-tmp-42-2', '');

      await holdLock(holder);
      await reopen(page);
      assert.deepStrictEqual(await storedNames(page), ['.FIG.SHP.zorv-tmp-42', '.ONE.zorv-tmp-42-2', 'FIG.SHP'],
                             'another page holds the lock: its save may be under way');
      // Reloaded again in the middle of a save of its own, which waits for the lock.
      const saving = typeScript(page, '" " "S" "W" "Y" "NEW.SHP" <Enter>').catch(() => {});
      await writesWaiting(holder, 1);
      await page.reload();
      await saving;
      await holder.releaseFolder();
      await reopen(page);
      assert.deepStrictEqual(await browserFolder(page), kept, 'no temporary, no half-saved file, the old file');
      assert.ok(!(await page.evaluate(() => window.zorvPage.fileNames())).includes('NEW.SHP'));
    }));

  // ---- names from outside ----

  test('each name that would come into the folder is checked whole', () => inFreshContext(async (context) => {
    const page = await openPage(context, 'ZORV');
    const refused = {
      'FIG.SHP\u0000/../../ESC.SHP': 'control character', 'NUL\u0000.SHP': 'control character',
      'C:X.SHP': 'drive', 'NUL.SHP': 'device', 'com1.shp': 'device', '..\\ESC.SHP': '"/" or "\\"',
      'FIG.SHP.zorv-tmp-1': '8.3', 'FIG\u2603.SHP': 'cannot show',
    };
    const names = [...Object.keys(refused), 'OK.SHP'];
    // A shape file's bytes: only the names are in question.
    const shape = fs.readFileSync(path.join(helpers.root, 'figures', 'CUBE.SHP')).toString('base64');
    await page.evaluate((dropped, bytes) => {
      const transfer = new DataTransfer();
      const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      for (const name of dropped) transfer.items.add(new File([data], name));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                                               cancelable: true }));
    }, names, shape);
    await page.waitForFunction(() => window.zorvPage.fileNames().includes('OK.SHP'));
    assert.deepStrictEqual(await storedKeys(page), ['/zorv/OK.SHP'], 'nothing else stored, under any key');
    await page.waitForFunction(() => document.getElementById('file-message').textContent.includes('files imported'));
    const [summary, ...lines] = (await page.evaluate(() => document.getElementById('file-message').textContent)).split('\n');
    assert.strictEqual(summary, `1 of ${names.length} files imported, ${names.length - 1} not.`);
    assert.strictEqual(lines.length, names.length);
    Object.values(refused).forEach((why, i) => assert.ok(lines[i].includes('not imported') && lines[i].includes(why),
                                                         lines[i]));
    assert.ok(!/[\u0000-\u001f]/.test(lines.join('')), 'control characters shown as escapes');
    // The storage itself takes no path and no control character, whoever asks.
    assert.deepStrictEqual(await page.evaluate(() => Promise.all(['A/B', 'A\u0000B', '../X'].map(
      (name) => window.zorvStorage.write(name, new Uint8Array([1]))))), [2, 2, 2]);
    assert.deepStrictEqual(await storedKeys(page), ['/zorv/OK.SHP']);
  }));

  // ---- the browser's floor ----

  test('the audio runs only while a tone is queued', () => inFreshContext(async (context) => {
    const page = await openPage(context, 'ZORV');
    const audio = () => page.evaluate(() => ({ state: window.zorvPage.audioState(), ...window.zorvPage.observed.audio,
                                              tones: window.zorvPage.observed.tones.length }));
    await typeScript(page, '" "');  // the first key makes the audio; no tone is queued, so it rests
    await page.waitForFunction(() => window.zorvPage.audioState() === 'suspended', { polling: 20 });
    const rested = await audio();
    await typeScript(page, '"W" "Y" <F1>');  // F1 in the file-name line: a warning, two tones
    await page.waitForFunction((n) => window.zorvPage.observed.audio.suspended > n &&
                                      window.zorvPage.audioState() === 'suspended', { polling: 20 }, rested.suspended);
    const after = await audio();
    assert.strictEqual(after.tones, rested.tones + 2, 'the warning\'s two tones');
    assert.ok(after.resumed > rested.resumed, 'woken for the tones');
  }));

  // ---- the rescue ----

  test('the rescue with RESCUE00.SHP taken writes RESCUE01.SHP', () => inFreshContext(async (context) => {
    const caseDir = path.join(options.cases, 'rescue_after_fatal_stop');
    const setup = path.join(caseDir, 'setup');
    const taken = fs.readFileSync(path.join(setup, 'RESCUE00.SHP')).toString('base64');
    const keys = caseKeys(caseDir, 'ZORV');
    const expected = replay('ZORV', keys, setup);
    const holder = await openPage(context, 'ZORV');
    const page = await openPage(context, 'ZORV');

    // Taken by another page after the rescue found the name free, before its file is stored.
    await holdLock(holder);
    const running = typeScript(page, keys);
    await writesWaiting(holder, 1);
    await storeRecord(holder, 'RESCUE00.SHP', taken);
    await holder.releaseFolder();
    await running;
    await page.bringToFront();
    assert.strictEqual((await ended(page)).rescue, 'Figure saved in RESCUE01.SHP');
    await expectScreen(page, expected.png, 'rescue, the first name taken at the last moment');
    assert.deepStrictEqual(await browserFolder(page), folderContents(expected.dir));

    // Taken by something the listing does not show.
    await inFreshContext(async (other) => {
      const fresh = await openPage(other, 'ZORV');
      await storeRecord(fresh, 'RESCUE00.SHP', null);
      await typeScript(fresh, keys);
      assert.strictEqual((await ended(fresh)).rescue, 'Figure saved in RESCUE01.SHP');
      const folder = await browserFolder(fresh);
      assert.deepStrictEqual(folder, { 'RESCUE01.SHP': folderContents(expected.dir)['RESCUE01.SHP'] });
    });
  }));
};
