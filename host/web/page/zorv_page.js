// The page around the program: the canvas, the keys, the tones, the kept folder and its panel.
// The program (zorv.js, zorv.wasm) calls Module.zorvPage; the page calls the program's exports.
(function () {
  'use strict';

  // The program's WebAssembly, compiled while the page's scripts load (index.html starts it). From a
  // server that does not name it application/wasm, it is compiled from its bytes.
  const compiled = Promise.resolve(window.zorvWasm).then((module) => module ||
    fetch('zorv.wasm', { credentials: 'same-origin' }).then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)));

  // The panel's text and controls are laid out once the screen shows (its fonts alone take longer
  // than the program to start), or at once when the program is slow to come or fails.
  const showPanel = () => document.documentElement.classList.remove('starting');
  setTimeout(showPanel, 500);

  const builds = ['ZORV', 'ZORVH'];
  const requested = new URLSearchParams(location.search).get('build');
  const build = builds.includes(requested) ? requested : 'ZORV';

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const fileMessage = document.getElementById('file-message');
  const fileRows = document.querySelector('#file-list tbody');
  const buildChoice = document.getElementById('build');

  document.title = build;
  buildChoice.value = build;
  buildChoice.addEventListener('change', () => {
    const address = new URL(location.href);
    address.searchParams.set('build', buildChoice.value);
    location.href = address.href;
  });

  // The page's other scripts follow the run by these events on document: zorv-ready, zorv-shown
  // (after the first frame), zorv-key, zorv-run-started, zorv-run-ended, zorv-canvas-sized,
  // zorv-caps-lock-key.
  function emit(name, detail) { document.dispatchEvent(new CustomEvent('zorv-' + name, { detail })); }

  // What the tests and the measuring script read.
  // firstFrameAt: the program's own first frame; firstPictureAt: the first picture on the canvas,
  // the first screen drawn by the build (zorv_first_screen.js) where it came first.
  const firstScreen = window.zorvFirstScreen || { shownAt: null };
  const observed = { build, firstFrameAt: null, frames: 0, waits: 0, waiting: false, ended: null, tones: [], stored: 0,
                     keys: 0, listed: 0, audio: { resumed: 0, suspended: 0 },
                     get firstPictureAt() {
                       return firstScreen.shownAt !== null ? firstScreen.shownAt : this.firstFrameAt;
                     } };
  let idleWaiters = [];
  function idle() { return observed.waiting && Module._zorv_keys_waiting() === 0; }
  function tellIdle() {
    const waiters = idleWaiters.filter((w) => observed.keys >= w.keys);
    idleWaiters = idleWaiters.filter((w) => observed.keys < w.keys);
    for (const w of waiters) w.resolve();
  }

  // ---- waiting: the run is suspended until the next due frame or the next key ----

  let wake = null;
  function waitUntil(deadline) {
    return new Promise((resolve) => {
      let timer = 0;
      let frame = 0;
      const done = () => {
        clearTimeout(timer);
        cancelAnimationFrame(frame);
        wake = null;
        observed.waiting = false;
        resolve();
      };
      wake = done;
      observed.waiting = true;
      observed.waits += 1;
      queueMicrotask(() => { if (idle()) tellIdle(); });
      timer = setTimeout(() => { frame = requestAnimationFrame(done); }, Math.max(0, deadline - performance.now()));
    });
  }
  function wakeRun() { if (wake) wake(); }

  // ---- the screen ----

  // The rectangle x, y, w, h of the width x height screen, in rgba: all that has changed since the
  // last frame, and all that is drawn again (a blink is one pixel or one cell).
  function present(rgba, width, height, x, y, w, h) {
    // The program's first frame takes the canvas over from the first screen, whatever its size.
    const sized = canvas.width !== width || canvas.height !== height ||
                  (observed.frames === 0 && firstScreen.shownAt !== null);
    firstScreen.superseded = true;
    if (sized) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(new ImageData(rgba, w, h), x, y);
    observed.frames += 1;
    if (sized) emit('canvas-sized');
    if (observed.firstFrameAt === null) {
      observed.firstFrameAt = performance.now();
      showPanel();
      setTimeout(() => {  // what can wait for the first frame
        canvas.focus();
        emit('shown');
      }, 0);
    }
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else stage.requestFullscreen().catch(() => {});
    canvas.focus();
  }

  // Calls an export with the texts in the program's memory. (Not ccall: while the run is
  // suspended it answers with a promise.)
  function withTexts(texts, call) {
    const pointers = texts.map((text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((pointer) => Module._free(pointer));
    }
  }

  // ---- keys ----

  const ignored = 4;
  const fullScreen = 3;
  // One key press for the program, from the keyboard, the key pad or the page itself: true when the
  // program (or the page, for F11) took it.
  function deliverKey(code, key, modifiers, repeat) {
    const result = withTexts([code, key], (c, k) => Module._zorv_key_down(c, k, modifiers, repeat ? 1 : 0));
    if (result === ignored) return false;
    observed.keys += 1;
    unlockAudio();
    if (result === fullScreen) {
      if (!repeat) toggleFullScreen();
      return true;
    }
    wakeRun();
    emit('key');
    return true;
  }
  canvas.addEventListener('keydown', (event) => {
    if (!window.Module.calledRun || event.isComposing) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.getModifierState('AltGraph') ? 8 : 0);
    if (event.metaKey) return;  // the system's own shortcuts
    if (event.key === 'CapsLock') {
      emit('caps-lock-key');
      return;
    }
    // Letters as a PC with the page's Caps Lock types them (zorv_pad.js).
    const key = window.zorvCaps ? window.zorvCaps.letter(event) : event.key;
    if (deliverKey(event.code, key, modifiers, event.repeat)) event.preventDefault();
  });
  canvas.addEventListener('pointerdown', () => canvas.focus());

  // ---- tones: square waves one after the other, as the window plays them ----

  // The audio runs only while a tone is queued: a running context costs the browser a thread
  // that wakes every few milliseconds.
  let audio = null;
  let toneEnd = 0;
  let restTimer = 0;
  function unlockAudio() {
    if (audio !== null || !window.AudioContext) return;
    try {
      audio = new AudioContext();
    } catch (e) {
      audio = undefined;
      return;
    }
    rest();
  }
  // Suspends the audio once the last tone queued has played (its clock stands still meanwhile).
  function rest() {
    clearTimeout(restTimer);
    const left = toneEnd - audio.currentTime;
    if (left > 0) restTimer = setTimeout(rest, left * 1000 + 50);
    else if (audio.state === 'running') audio.suspend().then(() => { observed.audio.suspended += 1; }, () => {});
  }
  function tone(hertz, milliseconds) {
    observed.tones.push([hertz, milliseconds]);
    if (!audio) return;
    // (Also while running: a suspension asked for may not have taken effect yet; the browser
    // takes the two in order.)
    if (audio.state !== 'closed') {
      audio.resume().then(() => {
        observed.audio.resumed += 1;
        rest();
      }, () => {});
    }
    const start = Math.max(audio.currentTime, toneEnd);
    if (start - audio.currentTime > 1) return;  // beyond a second of tones, more are dropped
    const end = start + milliseconds / 1000;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    gain.gain.value = 0.12;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(end);
    toneEnd = end;
    rest();
  }

  // ---- the run ----

  const endTexts = ['', 'Ended with "!".', 'Stopped: ', 'Stopped: ', 'Ended by "New run".'];
  function runStarted() {
    observed.ended = null;
    statusLine.textContent = build + ' is running.';
    emit('run-started');
  }
  function runEnded(kind, message, rescue) {
    observed.ended = { kind, message, rescue };
    let text = kind === 0 ? 'The run has ended.' : endTexts[kind] + (kind === 2 || kind === 3 ? message : '');
    if (rescue) text += '\n' + rescue;
    statusLine.textContent = text + '\nA key or "New run" starts again.';
    emit('run-ended', { kind, message, rescue });
  }
  // "New run" ends a run that goes on as a closed window does (zorv_ux.js asks first).
  function newRun() {
    if (window.Module.calledRun) Module._zorv_new_run();
    wakeRun();
    canvas.focus();
  }
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);

  // ---- the kept folder ----

  // The folder as last listed, kept in the browser by zorv_storage.js; listed again after each
  // change, by this page or another.
  const storage = window.zorvStorage;
  let listed = [];
  let listings = 0;
  storage.onChange((name, here) => {
    if (here) observed.stored += 1;
    showFiles();
  });
  storage.ready.then((kept) => {
    if (!kept) fileMessage.textContent = 'The browser keeps no files for this page: they last until the page is left.';
    showFiles();
  });
  function fileNames() { return listed.map((entry) => entry.name); }

  async function showFiles() {
    const listing = ++listings;
    const answer = await storage.list();
    if (listing !== listings) return;  // a later listing shows
    if (answer.status !== storage.answers.done) {
      fileMessage.textContent = 'The browser could not list the folder.';
      return;
    }
    listed = answer.entries.filter((entry) => entry.file && !entry.name.startsWith('.'))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    observed.listed += 1;
    fileRows.replaceChildren();
    for (const { name, size } of listed) {
      const row = document.createElement('tr');
      const nameCell = document.createElement('td');
      nameCell.textContent = name;
      const sizeCell = document.createElement('td');
      sizeCell.className = 'size';
      sizeCell.textContent = size;
      const actions = document.createElement('td');
      const download = document.createElement('button');
      download.type = 'button';
      download.textContent = 'Download';
      download.dataset.download = name;
      download.addEventListener('click', () => downloadFile(name));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Delete';
      remove.dataset.delete = name;
      remove.addEventListener('click', () => deleteFile(name));
      actions.append(download, ' ', remove);
      row.append(nameCell, sizeCell, actions);
      fileRows.append(row);
    }
    if (!fileRows.children.length) {
      const row = document.createElement('tr');
      const cell = document.createElement('td');
      cell.textContent = '(no files)';
      row.append(cell);
      fileRows.append(row);
    }
  }

  async function downloadFile(name) {
    const answer = await storage.read(name);
    if (answer.status !== storage.answers.done) {
      fileMessage.textContent = name + ': the browser could not read it.';
      return;
    }
    offerDownload(new Blob([answer.bytes], { type: 'application/octet-stream' }), name);
  }

  // The browser's download of the bytes under the name; the link lives a minute for slow saves.
  function offerDownload(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function deleteFile(name) {
    if (!confirm('Delete ' + name + ' from this browser?')) return;
    const result = await storage.remove(name);
    fileMessage.textContent = name + (result === storage.answers.done ? ' deleted.' : ': the browser could not delete it.');
  }

  // Why a file may not come into the folder under this name from outside (an import, a drop, a
  // link), or null. The program checks the whole name, every character of it.
  const refusals = [null, 'the name holds a control character.', 'the name holds a "/" or "\\".',
                    'the name holds a drive (":").', 'the name is a device\'s (such as NUL or CON).',
                    'the program reads 8.3 names only (such as CUBE.SHP).',
                    'the name holds a character the program cannot show.'];
  function nameRefusal(name) {
    const size = Module.lengthBytesUTF8(name);
    const pointer = Module._malloc(size + 1);
    try {
      Module.stringToUTF8(name, pointer, size + 1);
      return refusals[Module._zorv_name_refusal(pointer, size)] || null;
    } finally {
      Module._free(pointer);
    }
  }
  // A name as a message shows it: control characters as \u escapes.
  const shownName = (name) => name.replace(/[\u0000-\u001f\u007f]/g,
                                           (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));

  // Imports go through zorv_import.js: names and contents checked, no file lost.
  function importFiles(files) {
    if (window.zorvImport) window.zorvImport.importFiles(files);
  }

  const importInput = document.getElementById('import');
  importInput.addEventListener('change', () => {
    const files = Array.from(importInput.files);
    importInput.value = '';
    if (window.Module.calledRun) importFiles(files);
  });
  for (const target of [document.getElementById('files'), stage]) {
    target.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.getElementById('files').classList.add('dragging');
    });
    target.addEventListener('dragleave', () => document.getElementById('files').classList.remove('dragging'));
    target.addEventListener('drop', (event) => {
      event.preventDefault();
      document.getElementById('files').classList.remove('dragging');
      if (window.Module.calledRun) importFiles(Array.from(event.dataTransfer.files));
    });
  }

  // ---- the program ----

  window.Module = {
    arguments: [build],
    zorvPage: { present, waitUntil, tone, runStarted, runEnded },
    // The module compiled alongside is instantiated at once, without another turn of the event
    // loop before the program starts.
    instantiateWasm: (imports, receive) => {
      compiled.then((module) => receive(new WebAssembly.Instance(module, imports), module))
        .catch((error) => {
          statusLine.textContent = 'The program could not be loaded: ' + error;
          showPanel();
        });
      return {};
    },
    onRuntimeInitialized: () => emit('ready'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      statusLine.textContent = 'The program stopped unexpectedly: ' + what;
      showPanel();
    },
  };
  window.zorvPage = {
    observed,
    idle: () => window.Module.calledRun && idle(),
    // Resolves once the page has taken at least this many keys and the run waits with none left.
    whenIdle: (keys) => new Promise((resolve) => {
      idleWaiters.push({ keys, resolve });
      if (window.Module.calledRun && idle()) tellIdle();
    }),
    fileNames: () => fileNames(),
    nameRefusal: (name) => nameRefusal(name),
    audioState: () => (audio ? audio.state : null),
    // For the page's other scripts.
    build, canvas, stage, storage, deliverKey, wakeRun, withTexts, showFiles, newRun, shownName,
    ready: () => !!window.Module.calledRun,
    showFileMessage: (text) => { fileMessage.textContent = text; },
    offerDownload,
    showStatus: (text) => { statusLine.textContent = text; },
  };
})();
