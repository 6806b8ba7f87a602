// Files into the kept folder (the file picker, a drop, a shared link) without loss: every name is
// checked whole by the program's own rule, a file the program would not read as a shape file is
// taken only when the user says so, and a name the folder holds already (in any case) is never
// written over without a question: replace, keep both (the new file under a free name), or
// cancel. Several files at once: one question per clash, then a summary.
(function () {
  'use strict';

  const page = window.zorvPage;
  const largest = 16 * 1024 * 1024;

  // ---- questions ----

  const dialog = document.getElementById('question');
  const title = document.getElementById('question-title');
  const text = document.getElementById('question-text');
  const choices = dialog.querySelector('.choices');
  let asking = Promise.resolve();
  let answers = 0;  // questions answered, for the tests to follow

  // Shows the question; resolves to the data-choice of the button pressed, "cancel" for Esc.
  // buttons: [choice, label] pairs; the one named "cancel" has the focus.
  function ask(heading, question, buttons) {
    const answer = asking.then(() => new Promise((resolve) => {
      title.textContent = heading;
      text.textContent = question;
      choices.replaceChildren(...buttons.map(([choice, label]) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.choice = choice;
        button.textContent = label;
        return button;
      }));
      const done = (choice) => {
        dialog.removeEventListener('cancel', onCancel);
        choices.onclick = null;
        dialog.close();
        answers += 1;
        resolve(choice);
      };
      const onCancel = (event) => {
        event.preventDefault();
        done('cancel');
      };
      dialog.addEventListener('cancel', onCancel);
      choices.onclick = (event) => {
        const button = event.target.closest('button[data-choice]');
        if (button) done(button.dataset.choice);
      };
      dialog.showModal();
      const safe = choices.querySelector('[data-choice="cancel"]');
      if (safe) safe.focus();
    }));
    asking = answer.then(() => {}, () => {});
    return answer;
  }

  // ---- the program's checks ----

  const storage = page.storage;
  const done = storage.answers.done;
  const taken = storage.answers.taken;
  function withBytes(bytes, call) {
    const pointer = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, pointer);
    try {
      return call(pointer, bytes.length);
    } finally {
      Module._free(pointer);
    }
  }
  // Why the folder takes no file of this name (a sentence), or null; the whole name counts.
  function nameProblem(name) {
    return page.nameRefusal(name);
  }
  function shapeProblem(bytes, name) {
    return withBytes(bytes, (p, n) => page.withTexts([name], (t) => Module.UTF8ToString(Module._zorv_shape_problem(p, n, t))));
  }
  async function folderNames() {
    const listing = await storage.list();
    if (listing.status !== done) throw new Error('the browser could not list the folder');
    return listing.entries.filter((entry) => entry.file).map((entry) => entry.name);
  }
  // The name itself, or a free one beside the folder's names (in any case); '' for none.
  async function freeName(name) {
    const names = (await folderNames()).join('\n');
    return page.withTexts([name, names], (n, t) => Module.UTF8ToString(Module._zorv_free_name(n, t)));
  }
  // The program's names match whatever the case of their letters.
  const upper = (name) => name.replace(/[a-z]/g, (c) => c.toUpperCase());
  // The file of the folder that has this name in any case, or null.
  async function holder(name) {
    return (await folderNames()).find((other) => upper(other) === upper(name)) || null;
  }
  function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, i) => byte === b[i]);
  }
  // A file under a name of its own, never over another, be it stored by this page or another a
  // moment before: the name given, or '' for none.
  async function storeBesides(name, bytes) {
    for (let tries = 0; tries < 5; tries++) {
      const free = await freeName(name);
      if (!free) return '';
      const result = await storage.write(free, bytes, { keep: true });
      if (result === done) return free;
      if (result !== taken) throw new Error('the browser could not keep it');
    }
    return '';
  }

  // ---- taking files in ----

  // Each item: { name, bytes } or { name, file }. Resolves to the notes, one a file, and the names
  // written. Nothing is written over without the user's word.
  async function take(items, { confirmNotShape = true } = {}) {
    const notes = [];
    const written = [];
    let imported = 0;
    let refused = 0;
    for (const item of items) {
      const problem = nameProblem(item.name);
      if (problem) {
        notes.push(page.shownName(item.name) + ': not imported, ' + problem);
        refused++;
        continue;
      }
      const name = item.name;
      if ((item.file ? item.file.size : item.bytes.length) > largest) {
        notes.push(name + ': not imported, larger than 16 MB.');
        refused++;
        continue;
      }
      try {
        const bytes = item.bytes || new Uint8Array(await item.file.arrayBuffer());
        const notShape = shapeProblem(bytes, name);
        if (notShape) {
          const choice = !confirmNotShape ? 'cancel' : await ask(name + ' is not a shape file the program reads',
            notShape + '. Reading it would stop the run. Import it all the same?',
            [['import', 'Import it'], ['cancel', 'Do not import']]);
          if (choice !== 'import') {
            notes.push(name + ': not imported, ' + notShape.replace(name + ': ', '') + '.');
            refused++;
            continue;
          }
        }
        const old = await holder(name);
        if (!old) {
          const target = await storeBesides(name, bytes);
          if (!target) throw new Error('no free name for it');
          notes.push(target === name ? name + ' imported.' : name + ' imported as ' + target + '.');
          written.push(target);
          imported++;
          continue;
        }
        const before = await storage.read(old);
        if (before.status !== done) throw new Error('the browser could not read ' + old);
        if (sameBytes(before.bytes, bytes)) {
          notes.push(name + ': the folder holds the same file as ' + old + ' already.');
          written.push(old);
          continue;
        }
        const free = await freeName(name);
        const choice = await ask(old + ' is in the folder already',
          'Replace ' + old + ' (' + before.bytes.length + ' bytes) with the new ' + name + ' (' + bytes.length +
          ' bytes), keep both (the new one as ' + free + '), or cancel?',
          [['replace', 'Replace ' + old], ['keep-both', 'Keep both'], ['cancel', 'Cancel']]);
        if (choice === 'cancel') {
          notes.push(name + ': not imported, ' + old + ' kept as it was.');
          refused++;
          continue;
        }
        if (choice === 'keep-both') {
          const target = await storeBesides(name, bytes);
          if (!target) throw new Error('no free name for it');
          notes.push(name + ' imported as ' + target + ' (' + old + ' kept).');
          written.push(target);
          imported++;
          continue;
        }
        // The new file first: the old one goes only once the new one stands.
        if ((await storage.write(name, bytes)) !== done) throw new Error('the browser could not keep it');
        if (old !== name && (await storage.remove(old)) !== done) notes.push(old + ': the browser could not delete it.');
        notes.push(name + ' imported, replacing ' + old + '.');
        written.push(name);
        imported++;
      } catch (error) {
        notes.push(name + ': not imported, ' + error.message + '.');
        refused++;
      }
    }
    if (items.length > 1) {
      notes.unshift(imported + ' of ' + items.length + ' files imported' + (refused ? ', ' + refused + ' not' : '') + '.');
    }
    return { notes, written };
  }

  let importing = Promise.resolve();
  function importFiles(files) {
    if (!page.ready()) return importing;
    importing = importing.then(async () => {
      const { notes } = await take(files.map((file) => ({ name: file.name, file })));
      page.showFileMessage(notes.join('\n'));
      page.canvas.focus();
    }).catch((error) => page.showFileMessage('The import failed: ' + error.message));
    return importing;
  }

  window.zorvImport = { importFiles, take, ask, nameProblem, shapeProblem, freeName, holder, storeBesides,
                        get answers() { return answers; } };
})();
