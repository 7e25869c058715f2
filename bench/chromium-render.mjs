// Headless Chromium drawing bench/browser/large-widget.html (the large widget of bench/ui_render.cpp) at
// device scale 3 into a 1092 x 1146 PNG, warm: one browser and one page, the fonts and SVG files loaded,
// then timed iterations. Uses the playwright-core of tests/browser (npm ci --prefix tests/browser).
// Usage: node bench/chromium-render.mjs [ITERATIONS] [CHROMIUM]
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'tests', 'browser', 'package.json'));
const { chromium } = require('playwright-core');

const iterations = Number(process.argv[2] ?? 60);
const executablePath = process.argv[3] ?? '/usr/bin/chromium';

// The page's deviceScaleFactor option does not reach this headless mode (devicePixelRatio stays 1); the
// switch does.
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ['--no-sandbox', '--force-device-scale-factor=3'],
});
const page = await browser.newPage({ viewport: { width: 364, height: 382 } });
await page.goto(pathToFileURL(join(here, 'browser', 'large-widget.html')).href, { waitUntil: 'load' });
await page.evaluate(() => document.fonts.ready);
// Playwright's own screenshot adds seconds of waiting here; the DevTools call is what it costs the browser.
const cdp = await page.context().newCDPSession(page);
async function screenshot() {
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  if (width !== 1092 || height !== 1146) throw new Error(`picture is ${width} x ${height}, not 1092 x 1146`);
  return png;
}

// CPU time (user + system, ms) of the browser's processes (everything below this script): on a loaded machine the wall
// time says more about the other work than about the browser.
const ticksPerMs = 100 / 1000;  // USER_HZ
function browserCpuMs() {
  const stats = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const text = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), { ppid: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // the process ended meanwhile
    }
  }
  const root = process.pid;  // every process below this script is the browser's
  let total = 0;
  for (const [pid, stat] of stats) {
    if (pid === root) continue;
    for (let p = pid; p; p = stats.get(p)?.ppid) {
      if (p === root) {
        total += stat.cpu;
        break;
      }
    }
  }
  return total / ticksPerMs;
}

async function time(label, step) {
  for (let i = 0; i < 5; ++i) await step();  // warm-up
  const start = process.hrtime.bigint();
  const cpuStart = browserCpuMs();
  let bytes = 0;
  for (let i = 0; i < iterations; ++i) bytes = (await step()).length;
  const ms = Number(process.hrtime.bigint() - start) / 1e6 / iterations;
  const cpu = (browserCpuMs() - cpuStart) / iterations;
  console.log(`| ${label} | ${ms.toFixed(0)} ms | ${cpu.toFixed(0)} ms | ${(bytes / 1024).toFixed(0)} KiB |`);
}

console.log(`Chromium ${browser.version()}, ${iterations} iterations each, load ${(await import('node:os')).loadavg().map((l) => l.toFixed(1)).join(' ')}`);
console.log('');
console.log('| Chromium, warm | Wall per picture | CPU per picture (all browser processes) | PNG size |');
console.log('|---|---|---|---|');
await time('rebuild the page content, style, layout, paint, PNG screenshot', async () => {
  await cdp.send('Runtime.evaluate', { expression: 'render()' });
  return screenshot();
});
await time('PNG screenshot of the unchanged page (capture and encoding only)', screenshot);
if (process.env.SAVE_PNG) (await import('node:fs')).writeFileSync(process.env.SAVE_PNG, await screenshot());
await browser.close();
