#!/usr/bin/env node
// Measures the page: its size, how soon the first frame shows after loading, and what an idle
// page costs, on the help screen and on the drawing screen of both builds.
//
// usage: measure_page.js --site build/web/site [--seconds 5] [--loads 5]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch } = require('./browser');

const options = { seconds: '5', loads: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.site) {
  console.error('usage: measure_page.js --site DIR [--seconds N] [--loads N]');
  process.exit(2);
}
const seconds = Number(options.seconds);
const ticksPerSecond = 100;  // USER_HZ of /proc/PID/stat on Linux

// CPU time (s) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, tick] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) || 0) {
      if (p === rootPid) { total += tick; break; }
    }
  }
  return total / ticksPerSecond;
}

async function rendererBusySeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Share of one core while the page sits: all of Chromium's processes, and the page's own main
// thread.
async function idleCost(browser, page, cdp) {
  await sleep(1000);
  const pid = browser.process().pid;
  const cpu0 = treeCpuSeconds(pid);
  const busy0 = await rendererBusySeconds(cdp);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - t0) / 1000;
  const cpu = (treeCpuSeconds(pid) - cpu0) / elapsed;
  const busy = ((await rendererBusySeconds(cdp)) - busy0) / elapsed;
  return { all: cpu * 100, page: busy * 100 };
}

const percent = (x) => `${x.toFixed(1)}%`;

(async () => {
  const site = path.resolve(options.site);
  let total = 0;
  let compressed = 0;
  console.log('Size of the page:');
  for (const name of ['index.html', 'zorv_page.js', 'zorv_page.css', 'zorv.js', 'zorv.wasm']) {
    const bytes = fs.readFileSync(path.join(site, name));
    total += bytes.length;
    compressed += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name.padEnd(14)} ${String(bytes.length).padStart(8)} bytes`);
  }
  console.log(`  ${'together'.padEnd(14)} ${String(total).padStart(8)} bytes (${(total / 1048576).toFixed(2)} MB; ` +
              `${compressed} bytes gzipped)`);

  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    for (const build of ['ZORV', 'ZORVH']) {
      const firstFrames = [];
      for (let i = 0; i < Number(options.loads); i++) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(`${url}?build=${build}`);
        await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null, { timeout: 10000 });
        // From the start of the navigation to the first picture on the canvas.
        firstFrames.push(await page.evaluate(() => window.zorvPage.observed.firstFrameAt));
        await context.close();
      }
      firstFrames.sort((a, b) => a - b);
      console.log(`${build}: first frame after ${Math.round(firstFrames[0])}-${Math.round(firstFrames.at(-1))} ms ` +
                  `(median ${Math.round(firstFrames[firstFrames.length >> 1])} ms of ${firstFrames.length} loads)`);

      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Performance.enable');
      await page.goto('about:blank');
      const blank = await idleCost(browser, page, cdp);
      await page.goto(`${url}?build=${build}`);
      await page.waitForFunction(() => window.zorvPage.observed.firstFrameAt !== null, { timeout: 10000 });
      const help = await idleCost(browser, page, cdp);
      await page.focus('#screen');
      await page.keyboard.press('Space');
      const drawing = await idleCost(browser, page, cdp);
      console.log(`${build}: idle CPU over ${seconds} s, all of Chromium / the page's main thread: ` +
                  `help screen ${percent(help.all)} / ${percent(help.page)}, ` +
                  `drawing screen ${percent(drawing.all)} / ${percent(drawing.page)} ` +
                  `(an empty page: ${percent(blank.all)} / ${percent(blank.page)})`);
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
