// The program's folder, kept in the browser's storage (IndexedDB) and shared by every page of this
// site. Each file is one record, written whole in one transaction: a save stores only its own
// file and never drops what another page stored, a listing or read sees what every page stored
// before it. Writes take a lock that the pages of the site share (Web Locks), so that a page
// starting up can tell whether another one is writing. Every operation ends, with an answer:
// 0 done, 1 the storage is full, 2 another failure (a transaction aborted, an error, a closed
// database, no answer in time), 3 the name is taken, 4 no such file, 5 not a file.
window.zorvStorage = (function () {
  'use strict';

  // The layout emscripten's file system gave the folder, so that what earlier pages kept is there.
  const databaseName = '/zorv';
  const databaseVersion = 21;
  const storeName = 'FILE_DATA';
  const prefix = '/zorv/';
  const fileMode = 0o100666;
  const lockName = 'zorv-folder';
  const answers = { done: 0, full: 1, failed: 2, taken: 3, notFound: 4, notFile: 5 };
  // A save under way when the page was left or lost: never written by this page, but an earlier
  // one stored the folder as it was on its file system, temporaries included.
  const temporary = /^\..+\.zorv-tmp-/;

  const settings = { timeoutMs: 15000 };
  const isFile = (record) => record !== undefined && (record.mode & 0o170000) === 0o100000;
  const upper = (name) => name.replace(/[a-z]/g, (c) => c.toUpperCase());
  const nameOf = (key) => (typeof key === 'string' && key.startsWith(prefix) && !key.includes('/', prefix.length)
                           ? key.slice(prefix.length) : null);
  const keyRange = () => IDBKeyRange.bound(prefix, prefix + '\uffff');
  const bytesOf = (contents) => (contents instanceof Uint8Array ? contents : new Uint8Array(contents || []));

  function answerFor(error) {
    return error && error.name === 'QuotaExceededError' ? answers.full : answers.failed;
  }

  // ---- the database ----

  let database = null;  // a promise of the open connection
  function open() {
    if (database) return database;
    const opening = new Promise((resolve, reject) => {
      const request = indexedDB.open(databaseName, databaseVersion);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(storeName) ? request.transaction.objectStore(storeName)
                                                              : db.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => {
        const db = request.result;
        // Another page wants a newer layout, or the browser closed the connection: the next
        // operation opens it again.
        db.onversionchange = () => {
          db.close();
          forget(opening);
        };
        db.onclose = () => forget(opening);
        resolve(db);
      };
      request.onerror = () => reject(request.error);
    });
    opening.catch(() => forget(opening));
    database = opening;
    return opening;
  }
  function forget(opening) { if (database === opening) database = null; }

  // Runs body(store, done) in one transaction of the operation; resolves with the value given to
  // done once the transaction has completed, rejects when it aborts or fails.
  function transact(operation, mode, body) {
    const opening = open();
    return opening.then((db) => new Promise((resolve, reject) => {
      if (operation.ended) throw new Error('timed out');
      let transaction;
      try {
        transaction = db.transaction(storeName, mode);
      } catch (error) {
        forget(opening);  // closed
        reject(error);
        return;
      }
      operation.transaction = transaction;
      let result;
      transaction.oncomplete = () => resolve(result);
      transaction.onabort = () => reject(transaction.error || new DOMException('aborted', 'AbortError'));
      // A request's failure aborts the transaction; the transaction's error, once it has one, is
      // the cause (the quota at the commit), the requests' only the consequence.
      transaction.onerror = (event) => reject(transaction.error || event.target.error);
      try {
        body(transaction.objectStore(storeName), (value) => { result = value; });
      } catch (error) {
        try { transaction.abort(); } catch (e) { /* finished already */ }
        reject(error);
      }
    }));
  }

  // One operation, ended within the time limit. At the limit a transaction under way is aborted,
  // so that a save reported as failed is never stored after all; one that is committing already
  // is given another period to tell how it went.
  function operation(work) {
    return new Promise((resolve) => {
      const controller = window.AbortController ? new AbortController() : null;
      const op = { signal: controller ? controller.signal : undefined, transaction: null, ended: false };
      let settled = false;
      const finish = (answer) => {
        if (settled) return;
        settled = true;
        op.ended = true;
        clearTimeout(timer);
        resolve(answer);
      };
      const timer = setTimeout(() => {
        op.ended = true;
        if (controller) controller.abort();
        if (op.transaction) {
          try {
            op.transaction.abort();
          } catch (e) {
            setTimeout(() => finish({ status: answers.failed }), settings.timeoutMs);
            return;
          }
        }
        finish({ status: answers.failed });
      }, settings.timeoutMs);
      Promise.resolve().then(() => work(op)).then(finish, (error) => finish({ status: answerFor(error) }));
    });
  }

  // Writes wait for the pages' shared lock; where the browser has none (a page not served
  // securely), the database's own order of transactions keeps each write whole.
  function locked(op, body) {
    if (!navigator.locks) return body();
    return navigator.locks.request(lockName, { signal: op.signal }, () => {
      if (op.ended) throw new Error('timed out');
      return body();
    });
  }

  // ---- the operations, on the database or, where the browser keeps nothing, in memory ----

  const inMemory = new Map();  // name -> bytes
  let kept = true;

  const stored = {
    list: (op) => transact(op, 'readonly', (store, done) => {
      const keys = store.getAllKeys(keyRange());
      const values = store.getAll(keyRange());
      values.onsuccess = () => {
        const entries = [];
        keys.result.forEach((key, i) => {
          const name = nameOf(key);
          if (name !== null) entries.push({ name, file: isFile(values.result[i]),
                                            size: isFile(values.result[i]) ? bytesOf(values.result[i].contents).length : 0 });
        });
        done({ status: answers.done, entries });
      };
    }),
    read: (op, name) => transact(op, 'readonly', (store, done) => {
      const request = store.get(prefix + name);
      request.onsuccess = () => {
        const record = request.result;
        if (record === undefined) done({ status: answers.notFound });
        else if (!isFile(record)) done({ status: answers.notFile });
        else done({ status: answers.done, bytes: bytesOf(record.contents) });
      };
    }),
    write: (op, name, bytes, keep) => locked(op, () => transact(op, 'readwrite', (store, done) => {
      const put = () => {
        store.put({ timestamp: new Date(), mode: fileMode, contents: bytes }, prefix + name);
        done({ status: answers.done });
      };
      if (keep) {
        const keys = store.getAllKeys(keyRange());
        keys.onsuccess = () => {
          if (keys.result.some((key) => nameOf(key) !== null && upper(nameOf(key)) === upper(name))) {
            done({ status: answers.taken });
          } else {
            put();
          }
        };
      } else {
        const request = store.get(prefix + name);
        request.onsuccess = () => {
          if (request.result !== undefined && !isFile(request.result)) done({ status: answers.notFile });
          else put();
        };
      }
    })),
    remove: (op, name) => locked(op, () => transact(op, 'readwrite', (store, done) => {
      store.delete(prefix + name);
      done({ status: answers.done });
    })),
  };

  const memory = {
    list: async () => ({ status: answers.done,
                         entries: Array.from(inMemory, ([name, bytes]) => ({ name, file: true, size: bytes.length })) }),
    read: async (op, name) => (inMemory.has(name) ? { status: answers.done, bytes: inMemory.get(name) }
                                                  : { status: answers.notFound }),
    write: async (op, name, bytes, keep) => {
      if (keep && Array.from(inMemory.keys()).some((n) => upper(n) === upper(name))) return { status: answers.taken };
      inMemory.set(name, bytes);
      return { status: answers.done };
    },
    remove: async (op, name) => {
      inMemory.delete(name);
      return { status: answers.done };
    },
  };

  // Opened at once, alongside the page's script and the program's loading; a browser that gives
  // the page no storage at all leaves the files in memory for as long as the page lasts.
  // (A database that does not answer in time is kept all the same: each operation on it then ends
  // as a failure of its own.)
  const ready = new Promise((resolve) => {
    const timer = setTimeout(() => resolve(true), settings.timeoutMs);
    const opened = window.indexedDB ? open() : Promise.reject(new Error('no IndexedDB'));
    opened.then(() => resolve(true), () => {
      kept = false;
      resolve(false);
    }).finally(() => clearTimeout(timer));
  });

  // ---- what other pages did ----

  const listeners = [];
  const otherPages = window.BroadcastChannel ? new BroadcastChannel('zorv-folder') : null;
  function changed(name, here) {
    for (const listener of listeners) listener(name, here);
  }
  if (otherPages) otherPages.onmessage = (event) => changed(event.data && event.data.name, false);

  function run(kind, ...args) {
    return ready.then(() => operation((op) => (kept ? stored : memory)[kind](op, ...args)));
  }
  function written(name) {
    return (answer) => {
      if (answer.status === answers.done) {
        if (kept && otherPages) otherPages.postMessage({ name });
        changed(name, true);
      }
      return answer;
    };
  }

  // Temporaries left by a save that did not finish go at the start, unless another page holds
  // the lock (it may be saving); where the browser has no lock, no page is writing one.
  const cleaned = ready.then((isKept) => {
    if (!isKept) return;
    const clean = () => operation((op) => transact(op, 'readwrite', (store, done) => {
      const keys = store.getAllKeys(keyRange());
      keys.onsuccess = () => {
        for (const key of keys.result) if (temporary.test(nameOf(key) || '')) store.delete(key);
        done({ status: answers.done });
      };
    }));
    if (!navigator.locks) return clean();
    return navigator.locks.request(lockName, { ifAvailable: true }, (lock) => (lock ? clean() : null));
  }).catch(() => {});

  // Whatever asks, a name is one entry of the folder: never a path, never a control character.
  const plain = (name) => typeof name === 'string' && /^[^/\\\u0000-\u001f\u007f]+$/.test(name);
  const refused = () => Promise.resolve({ status: answers.failed });

  return {
    answers,
    settings,
    ready,
    cleaned,
    kept: () => kept,
    // { status, entries: [{ name, file, size }] }, in no particular order
    list: () => run('list'),
    // { status, bytes }
    read: (name) => run('read', name),
    // A status; keep: never over anything of that name in any case (3 when there is).
    write: (name, bytes, { keep = false } = {}) => (plain(name) ? run('write', name, bytes, keep) : refused())
      .then(written(name)).then((answer) => answer.status),
    remove: (name) => (plain(name) ? run('remove', name) : refused()).then(written(name))
      .then((answer) => answer.status),
    // Calls listener(name, here) after each change of the folder, by this page (here) or another.
    onChange: (listener) => listeners.push(listener),
  };
})();
