// A static server on the loopback address and the system's Chromium, headless, for the page's
// tests and measurements.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the files of root on 127.0.0.1 at a free port; resolves to { server, url }. The server
// runs on a thread of its own, so that what the tests do meanwhile never delays an answer.
function serve(root) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(__filename, { workerData: { root } });
    worker.once('error', reject);
    worker.once('message', (url) => resolve({ server: { close: () => worker.terminate() }, url }));
  });
}

function startServer(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    // Read at once, as a static server answers from the page cache: the asynchronous read's
    // queue behind the thread pool would delay each file the page loads by milliseconds.
    let data;
    try {
      data = fs.readFileSync(file);
    } catch (error) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(data);
  });
  server.listen(0, '127.0.0.1', () => parentPort.postMessage(`http://127.0.0.1:${server.address().port}/`));
}

if (!isMainThread) {
  startServer(workerData.root);
  return;
}
const puppeteer = require('puppeteer-core');

// Chromium from ZORV_CHROMIUM, else the first of the usual names on PATH.
function findChromium() {
  if (process.env.ZORV_CHROMIUM) return process.env.ZORV_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) { /* next */ }
    }
  }
  throw new Error('Chromium not found: install the Debian package chromium or set ZORV_CHROMIUM');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--mute-audio', `--user-data-dir=${profile}`,
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, pipe: true,
                                           defaultViewport: { width: 1200, height: 700 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Run in a page (page.evaluate): from now on every write of the browser's storage is aborted at
// its commit as a full storage is; the function it returns undoes that.
function fullStorage() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    const quota = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    Object.defineProperty(this.transaction, 'error', { get: () => quota });
    this.transaction.abort();
    return request;
  };
  return () => { IDBObjectStore.prototype.put = put; };
}

module.exports = { serve, launch, findChromium, fullStorage };
