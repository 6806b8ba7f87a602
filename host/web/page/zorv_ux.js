// The page that explains itself and shows the screen as the window does: the key reference from
// the program's key tables, "press any key" on the first view, New run at any time (asking
// while the run has keys since its last save), the monitor looks and scaling of the window
// (?monitor=, ?scaling=), the F12 screenshot, and the service worker that keeps the page offline.
(function () {
  'use strict';

  const page = window.zorvPage;
  const canvas = page.canvas;
  const query = new URLSearchParams(location.search);

  // ---- the key reference ----

  document.addEventListener('zorv-shown', () => {
    const uses = JSON.parse(Module.UTF8ToString(page.withTexts([page.build], (b) => Module._zorv_key_reference(b))));
    const rows = document.querySelector('#key-table tbody');
    rows.replaceChildren(...uses.map((use) => {
      const row = document.createElement('tr');
      const key = document.createElement('th');
      key.scope = 'row';
      const cap = document.createElement('kbd');
      cap.textContent = use.label;
      key.append(cap);
      const does = document.createElement('td');
      does.textContent = use.does;
      row.append(key, does);
      return row;
    }));
  });

  // ---- the first view ----

  const pressAnyKey = document.getElementById('press-any-key');
  document.addEventListener('zorv-key', () => { pressAnyKey.hidden = true; }, { once: true });

  // ---- New run ----

  let keysSinceSave = 0;
  let running = false;
  document.addEventListener('zorv-key', () => { keysSinceSave += 1; });
  document.addEventListener('zorv-run-started', () => {
    running = true;
    keysSinceSave = 0;
  });
  document.addEventListener('zorv-run-ended', (event) => {
    running = false;
    const { kind, rescue } = event.detail;
    if (kind === 4) page.showFileMessage('New run.' + (rescue ? ' ' + rescue + '.' : ''));
  });
  // A save of the run's figure (W) counts once the browser has kept it.
  page.storage.onChange((name, here) => {
    if (!here || !page.ready()) return;
    const figure = Module.UTF8ToString(Module._zorv_figure_name());
    if (figure && name.toUpperCase() === figure.toUpperCase()) keysSinceSave = 0;
  });
  document.getElementById('new-run').addEventListener('click', async () => {
    if (!page.ready()) return;
    if (running && keysSinceSave > 0) {
      const choice = await window.zorvImport.ask('Start a new run?',
        'This run has keys since its last save with W. A new run ends it; a figure that is not empty is kept in ' +
        'a rescue file (RESCUE00.SHP or the next free name).', [['new-run', 'New run'], ['cancel', 'Go on']]);
      if (choice !== 'new-run') {
        canvas.focus();
        return;
      }
    }
    page.newRun();
  });

  // ---- monitor looks and scaling ----

  const monitorChoice = document.getElementById('monitor');
  const scalingChoice = document.getElementById('scaling');
  const looks = ['colour', 'green', 'amber', 'white'];
  const scalings = ['sharp', 'nearest', 'integer'];
  monitorChoice.value = looks.includes(query.get('monitor')) ? query.get('monitor') : 'colour';
  scalingChoice.value = scalings.includes(query.get('scaling')) ? query.get('scaling') : 'sharp';
  let output = { width: 0, height: 0 };

  function applyView() {
    if (!page.ready()) return;
    page.withTexts([monitorChoice.value, scalingChoice.value],
                   (look, mode) => Module._zorv_set_view(look, mode, output.width, output.height));
    document.body.dataset.scaling = scalingChoice.value;
    sizeCanvas();
    page.wakeRun();
  }
  // sharp and integer draw the canvas in device pixels: it is shown at exactly that size.
  function sizeCanvas() {
    if (scalingChoice.value === 'nearest') {
      canvas.style.width = '';
      canvas.style.height = '';
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
  }
  for (const choice of [monitorChoice, scalingChoice]) {
    choice.addEventListener('change', () => {
      const address = new URL(location.href);
      address.searchParams.set(choice.id, choice.value);
      history.replaceState(null, '', address.href);
      applyView();
    });
  }
  document.addEventListener('zorv-canvas-sized', sizeCanvas);
  new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    const ratio = window.devicePixelRatio || 1;
    output = box ? { width: box.inlineSize, height: box.blockSize }
                 : { width: Math.round(entry.contentRect.width * ratio), height: Math.round(entry.contentRect.height * ratio) };
    applyView();
  }).observe(page.stage);
  document.addEventListener('zorv-ready', applyView);

  // ---- the screenshot: the picture F12 saves in the window ----

  function two(n) { return String(n).padStart(2, '0'); }
  // The program lays out the file as the window's F12 writes it, a palette of the fewest bits;
  // the browser's deflate compresses its rows into the zlib stream that the file's IDAT holds.
  async function deflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  let encoding = false;  // the program keeps one screenshot's rows at a time
  document.getElementById('screenshot').addEventListener('click', async () => {
    if (!page.ready() || encoding) return;
    const pointer = Module._zorv_screenshot();
    if (!pointer) return;
    encoding = true;
    const t = new Date();
    const name = page.build + '-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
                 two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png';
    canvas.focus();
    try {
      const compressed = await deflate(Module.HEAPU8.slice(pointer, pointer + Module._zorv_screenshot_size()));
      const at = Module._malloc(compressed.length);
      Module.HEAPU8.set(compressed, at);
      const file = Module._zorv_screenshot_png(at, compressed.length);
      const png = Module.HEAPU8.slice(file, file + Module._zorv_screenshot_png_size());
      Module._free(at);
      page.offerDownload(new Blob([png], { type: 'image/png' }), name);
      page.showFileMessage('Screenshot ' + name + ' downloaded.');
    } catch (error) {
      // A browser without CompressionStream, or out of memory: said where the user looks.
      page.showFileMessage('Screenshot not saved: ' + (error && error.message ? error.message : error));
    } finally {
      encoding = false;
    }
  });

  // ---- offline ----

  // Once the screen shows: the worker's first caching does not compete with the page's loading.
  if ('serviceWorker' in navigator && query.get('offline') !== '0') {
    document.addEventListener('zorv-shown', () => navigator.serviceWorker.register('sw.js').then((registration) => {
      registration.addEventListener('updatefound', () => {
        if (!navigator.serviceWorker.controller) return;  // the first visit: nothing to replace
        page.observed.newVersion = true;
        document.getElementById('version-note').textContent = 'A new version of the page is ready: it shows on the next visit.';
      });
    }, () => {}), { once: true });
  }
})();
