#!/usr/bin/env node
// Measures the page beside a baseline in the same run: its size; the time from the start of
// loading to the first frame (the first picture on the canvas: the first screen drawn by the
// page's build, and the program's own first frame beside it); and the CPU that all of Chromium
// takes while the page sits on the help, drawing and file-name screens of both builds. The
// baseline (baseline.html) is the page's canvas at the same size in the same layout, one pixel
// blinking at the same beat through the same wake, and nothing else; its loads and idle spells
// alternate with the page's.
//
// usage: measure_page.js --site build/web/site [--seconds 5] [--loads 7] [--repeats 3]
// (--repeats 0: the first frame only)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve, launch } = require('./browser');

const options = { seconds: '5', loads: '7', repeats: '3' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.site) {
  console.error('usage: measure_page.js --site DIR [--seconds N] [--loads N] [--repeats N]');
  process.exit(2);
}
const seconds = Number(options.seconds);
const ticksPerSecond = 100;  // USER_HZ of /proc/PID/stat on Linux
const largestPage = 1024 * 1024;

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

// Shares of one core (%) while the page sits: all of Chromium's processes, and the page's own
// main thread.
async function idleCost(browser, cdp) {
  await sleep(1000);
  const pid = browser.process().pid;
  const cpu0 = treeCpuSeconds(pid);
  const busy0 = await rendererBusySeconds(cdp);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - t0) / 1000;
  return { all: (treeCpuSeconds(pid) - cpu0) / elapsed * 100,
           page: ((await rendererBusySeconds(cdp)) - busy0) / elapsed * 100 };
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[sorted.length >> 1], max: sorted.at(-1) };
}
const show = (s, digits, unit) => `${s.min.toFixed(digits)}/${s.median.toFixed(digits)}/${s.max.toFixed(digits)}${unit}`;

// The screens measured idle: the keys that lead there from the start.
const screens = [
  { name: 'help', keys: '' },
  { name: 'drawing', keys: ' ' },
  { name: 'file-name', keys: ' WY' },
];

(async () => {
  const site = path.resolve(options.site);
  let total = 0;
  let compressed = 0;
  console.log('Size of the page (every file it serves):');
  for (const name of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    total += bytes.length;
    compressed += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name.padEnd(16)} ${String(bytes.length).padStart(8)} bytes`);
  }
  console.log(`  ${'together'.padEnd(16)} ${String(total).padStart(8)} bytes (${(total / 1048576).toFixed(2)} MB; ` +
              `${compressed} bytes gzipped; goal at most 1 MB: ${total <= largestPage ? 'met' : 'NOT MET'})`);

  // The baseline in a folder of its own, with the page's style.
  const baseDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-baseline-'));
  fs.copyFileSync(path.join(__dirname, 'baseline.html'), path.join(baseDir, 'index.html'));
  fs.copyFileSync(path.join(site, 'zorv_page.css'), path.join(baseDir, 'zorv_page.css'));

  const page = await serve(site);
  const base = await serve(baseDir);
  const browser = await launch();
  // The first frame: the first picture on the canvas (the page's first screen, drawn by its build,
  // or the program's own first frame); and when the program's own came.
  const firstFrame = {
    zorv: () => window.zorvPage && window.zorvPage.observed.firstFrameAt !== null &&
                [window.zorvPage.observed.firstPictureAt, window.zorvPage.observed.firstFrameAt],
    baseline: () => window.baseline && window.baseline.firstFrameAt && [window.baseline.firstFrameAt, null],
  };

  // Opens the page (or the baseline) in a context of its own; resolves to the page once the
  // program's first frame is drawn, with the times from the start of loading to the first frame
  // and to the program's.
  async function open(kind, build, width) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    const cdp = await tab.createCDPSession();
    await cdp.send('Performance.enable');
    await tab.goto(kind === 'zorv' ? `${page.url}?build=${build}` : `${base.url}?width=${width}`);
    await tab.waitForFunction(firstFrame[kind], { timeout: 10000 });
    const [firstFrameAt, programFrameAt] = await tab.evaluate(firstFrame[kind]);
    return { context, tab, cdp, firstFrameAt, programFrameAt };
  }

  try {
    for (const build of ['ZORV', 'ZORVH']) {
      const times = { zorv: [], baseline: [] };
      const programTimes = [];
      for (let i = 0; i < Number(options.loads); i++) {
        // The help screen is the first: 640 wide in both builds. Alternating which goes first.
        for (const kind of i % 2 ? ['baseline', 'zorv'] : ['zorv', 'baseline']) {
          const opened = await open(kind, build, 640);
          times[kind].push(opened.firstFrameAt);
          if (kind === 'zorv') programTimes.push(opened.programFrameAt);
          await opened.context.close();
        }
      }
      const zorv = spread(times.zorv);
      const baseline = spread(times.baseline);
      const program = spread(programTimes);
      const ratio = zorv.median / baseline.median;
      console.log(`${build}: first frame ${show(zorv, 0, ' ms')} (min/median/max of ${times.zorv.length} loads), ` +
                  `baseline ${show(baseline, 0, ' ms')}: ${ratio.toFixed(2)}x (goal at most 1.5x: ` +
                  `${ratio <= 1.5 ? 'met' : 'NOT MET'}); the program's own first frame ${show(program, 0, ' ms')} ` +
                  `(${(program.median / baseline.median).toFixed(2)}x)`);

      for (const screen of Number(options.repeats) > 0 ? screens : []) {
        const costs = { zorv: [], baseline: [] };
        let width = 640;
        for (let i = 0; i < Number(options.repeats); i++) {
          for (const kind of i % 2 ? ['baseline', 'zorv'] : ['zorv', 'baseline']) {
            const opened = await open(kind, build, width);
            if (kind === 'zorv') {
              await opened.tab.focus('#screen');
              for (const key of screen.keys) await opened.tab.keyboard.press(key === ' ' ? 'Space' : key);
              await opened.tab.evaluate((n) => window.zorvPage.whenIdle(n), screen.keys.length);
              width = await opened.tab.evaluate(() => document.getElementById('screen').width);
            }
            costs[kind].push(await idleCost(browser, opened.cdp));
            await opened.context.close();
          }
        }
        const all = spread(costs.zorv.map((c) => c.all));
        const mainThread = spread(costs.zorv.map((c) => c.page));
        const baseAll = spread(costs.baseline.map((c) => c.all));
        const baseMain = spread(costs.baseline.map((c) => c.page));
        const ratio = all.median / baseAll.median;
        console.log(`${build} ${screen.name} screen idle, all of Chromium: ${show(all, 1, '%')} ` +
                    `(page's main thread ${show(mainThread, 1, '%')}), baseline ${show(baseAll, 1, '%')} ` +
                    `(${show(baseMain, 1, '%')}): ${ratio.toFixed(2)}x (goal at most 1.3x: ` +
                    `${ratio <= 1.3 ? 'met' : 'NOT MET'})`);
      }
    }
  } finally {
    await browser.close();
    page.server.close();
    base.server.close();
    fs.rmSync(baseDir, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
