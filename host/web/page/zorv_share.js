// Figures shared by link: #share puts the figure on the screen, as W writes it, into a link (the
// bytes compressed, base64url, in the fragment, which no server sees; the build in the query),
// shows it in #share-link and copies it. Opening such a link adds the figure to the folder under
// its name, or a free one where another file has it, never over a file, and reads it in: the
// page types R, Y, the name and Enter, visibly.
(function () {
  'use strict';

  const page = window.zorvPage;
  const linkField = document.getElementById('share-link');
  const message = document.getElementById('share-message');
  // A shape file holds at most 501 slots of a few dozen characters: far less than this.
  const largestFigure = 256 * 1024;

  function base64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link is damaged');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }
  async function squeeze(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  // Unpacks at most largestFigure bytes: a link that holds more is no figure.
  async function unsqueeze(bytes) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > largestFigure) {
        reader.cancel();
        throw new Error('the link holds more than a figure');
      }
      parts.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  async function share() {
    if (!page.ready()) return;
    const pointer = Module._zorv_figure();
    if (!pointer) {
      message.textContent = 'The figure is empty: nothing to share.';
      return;
    }
    const bytes = Module.HEAPU8.slice(pointer, pointer + Module._zorv_figure_size());
    const name = Module.UTF8ToString(Module._zorv_figure_name()) || 'FIGURE.SHP';
    const address = new URL(location.href);
    address.search = '';
    address.searchParams.set('build', page.build);
    address.hash = 'name=' + encodeURIComponent(name) + '&figure=' + base64url(await squeeze(bytes));
    linkField.value = address.href;
    linkField.hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(address.href);
      copied = true;
    } catch (e) { /* the user copies it from the field */ }
    message.textContent = (copied ? 'Link copied' : 'The link') + ': it holds ' + name + ' itself (' + bytes.length +
                          ' bytes), and opens it in ' + page.build + '.';
    // The keys stay with the screen: the field shows the link for copying by hand.
    page.canvas.focus();
  }
  document.getElementById('share').addEventListener('click', share);

  // ---- opening a link ----

  function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
  // One key at a time, each once the run has taken the last and waits again.
  async function type(keys) {
    for (const key of keys) {
      await sleep(120);  // slow enough to be seen
      const code = /^[A-Z]$/.test(key) ? 'Key' + key : /^[0-9]$/.test(key) ? 'Digit' + key : key === ' ' ? 'Space' : key;
      page.deliverKey(code, key, 0, false);
      await page.whenIdle(page.observed.keys);
    }
  }

  async function openShared(fragment) {
    const fields = new URLSearchParams(fragment);
    const name = fields.get('name');
    const data = fields.get('figure');
    if (name === null || data === null) return;
    // The link is taken once: a reload does not add the figure again.
    history.replaceState(null, '', location.pathname + location.search);
    let bytes;
    try {
      bytes = await unsqueeze(fromBase64url(data));
    } catch (error) {
      page.showFileMessage('The shared figure was not added: ' + error.message + '.');
      return;
    }
    const problem = window.zorvImport.nameProblem(name);
    if (problem) {
      page.showFileMessage('The shared figure was not added: ' + page.shownName(name) + ': ' + problem);
      return;
    }
    const notShape = window.zorvImport.shapeProblem(bytes, name);
    if (notShape) {
      page.showFileMessage('The shared figure was not added: ' + notShape + '.');
      return;
    }
    // The same file under its name is read as it is; anything else goes beside what is there.
    const imports = window.zorvImport;
    const old = await imports.holder(name);
    let target = null;
    if (old) {
      const before = await page.storage.read(old);
      if (before.status === page.storage.answers.done && before.bytes.length === bytes.length &&
          before.bytes.every((b, i) => b === bytes[i])) target = old;
    }
    try {
      if (!target) target = await imports.storeBesides(name, bytes);
    } catch (error) {
      page.showFileMessage('The shared figure was not added: ' + error.message + '.');
      return;
    }
    if (!target) {
      page.showFileMessage('The shared figure was not added: no free name for ' + name + '.');
      return;
    }
    page.showFileMessage(target === name ? 'The shared figure ' + name + ' is in the folder; reading it in.'
                                         : 'The shared figure ' + name + ' is in the folder as ' + target +
                                           ' (another file has its name); reading it in.');
    await page.whenIdle(page.observed.keys);
    await sleep(600);  // the help screen, for a moment
    await type([' ', 'R', 'Y', ...target, 'Enter']);
    page.observed.sharedRead = target;
  }

  document.addEventListener('zorv-ready', () => {
    if (location.hash.length > 1) {
      openShared(location.hash.slice(1)).catch((error) => page.showFileMessage('The shared figure: ' + error.message));
    }
  });
})();
