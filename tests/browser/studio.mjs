// Drives the preview studio (`widget-host serve`) in headless Chromium over a seeded container: every tile
// loads; the scrubber at the next day changes the random word; an `app put` of today's word shows up
// without reloading the page; a click shows the deep link of the spot clicked; an extension killed while
// it serves a request marks that tile, and the next drawing recovers. The server is started here and
// stopped by its process id.
// Usage: node studio.mjs WIDGET-HOST WIDGET-EXTENSION [SCREENSHOT.png]
// (Chromium: $CHROMIUM, else /usr/bin/chromium)
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const [widgetHost, extension, screenshot] = process.argv.slice(2).map((path) => resolve(path));
if (!widgetHost || !extension) {
  console.error('usage: node studio.mjs WIDGET-HOST WIDGET-EXTENSION [SCREENSHOT.png]');
  process.exit(2);
}
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';

const dir = mkdtempSync(join(tmpdir(), 'studio-'));
const containers = join(dir, 'containers');
const world = ['--containers', containers, '--now', '2026-03-02T09:00Z', '--tz', 'UTC'];
let server;
let browser;

const host = (...args) => {
  const run = spawnSync(widgetHost, [...world, ...args], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, `widget-host ${args.join(' ')}: ${run.error ?? run.stderr}`);
  return run.stdout;
};

// The extension, started through a script that leaves its process id behind, so that the test can stop
// it while it serves a request and then kill it.
const pidFile = join(dir, 'extension.pid');
const wrapper = join(dir, 'extension');
writeFileSync(wrapper, `#!/bin/sh\necho $$ > '${pidFile}'\nexec '${extension}'\n`);
chmodSync(wrapper, 0o755);

// The server's first line of output: its address.
function start() {
  return new Promise((resolve, reject) => {
    // The address sanitizer's own bookkeeping counts as the extension's private memory and takes it past
    // the phone's budget: sanitizer builds serve under a cap it cannot reach.
    const cap = process.env.WOTD_SANITIZED ? ['--memory-cap', '4096'] : [];
    server = spawn(widgetHost, [...world, 'serve', '--port', '0', '--extension', wrapper, ...cap], {
      cwd: dir,
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      out += text;
      const line = out.split('\n')[0];
      if (out.includes('\n')) resolve(line);
    });
    server.on('exit', (code) => reject(new Error(`serve ended with ${code} before printing its address`)));
  });
}

try {
  host('app', 'seed');
  const url = await start();
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/, 'serve answers on the loopback address');

  browser = await chromium.launch({ executablePath, headless: true, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1500, height: 1100 } });
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(url, { waitUntil: 'load' });

  const drawn = () => page.evaluate(() => Number(document.body.dataset.drawn || 0));
  const drawnAfter = async (count, what) => {
    await page.waitForFunction((n) => Number(document.body.dataset.drawn || 0) > n && document.body.dataset.drawing === 'false', count, { timeout: 60000 });
    return drawn();
  };
  const row = (kind, family) => `tr[data-kind="${kind}"][data-family="${family}"]`;
  const entryOf = (kind, family) => page.locator(`${row(kind, family)} td.entry`).textContent();
  const failedRows = () => page.$$eval('tr[data-failed="true"]', (rows) => rows.map((r) => `${r.dataset.kind} ${r.dataset.family}: ${r.textContent}`));

  // Every tile loads.
  let count = await drawnAfter(0, 'first drawing');
  const rows = await page.$$eval('#matrix tbody tr', (all) => all.length);
  const widgets = JSON.parse(host('widgets'));
  assert.equal(rows, widgets.reduce((n, w) => n + w.families.length, 0), 'one row per widget and family');
  assert.deepEqual(await failedRows(), [], 'tiles that were not drawn');
  const images = await page.$$eval('img.picture', (all) => all.map((img) => ({ src: img.src, loaded: img.complete && img.naturalWidth > 0 })));
  assert.ok(images.length >= rows, 'at least one picture per row');
  assert.deepEqual(images.filter((i) => !i.loaded), [], 'pictures that did not load');
  const collapsed = await page.$$eval('.note', (all) => all.map((n) => n.textContent));
  assert.ok(collapsed.every((n) => n.startsWith('Light and dark are one picture: ')), collapsed.join('\n'));
  if (screenshot) await page.screenshot({ path: screenshot });

  // A click on a picture shows the deep link the host would open there: the first link area's centre.
  const target = await page.evaluate(() => {
    for (const tr of document.querySelectorAll('#matrix tbody tr')) {
      const link = tr.tile && tr.tile.links && tr.tile.links[0];
      if (link) return { kind: tr.dataset.kind, family: tr.dataset.family, url: link.url, x: link.rect.x + link.rect.width / 2, y: link.rect.y + link.rect.height / 2 };
    }
    return null;
  });
  assert.ok(target, 'no widget drew a link area');
  const picture = page.locator(`${row(target.kind, target.family)} img.picture.light`);
  await picture.scrollIntoViewIfNeeded();
  const box = await picture.boundingBox();
  await page.mouse.click(box.x + target.x, box.y + target.y);
  await page.waitForFunction((u) => document.getElementById('link').textContent === u, target.url, { timeout: 10000 }).catch(async (error) => {
    throw new Error(`clicked ${JSON.stringify(target)}, the page shows ${await page.locator('#link').textContent()}: ${error.message}`);
  });
  // Hovering the selected picture names a node of its laid-out tree.
  await page.mouse.move(box.x + target.x, box.y + target.y + 1);
  await page.waitForFunction(() => document.getElementById('node').textContent.length > 0, null, { timeout: 10000 });

  // The scrubber at the next day: the random word of the lock screen is drawn again.
  const randomToday = await entryOf('LockscreenRandomWidget', 'accessoryRectangular');
  await page.evaluate(() => {
    const slider = document.getElementById('time');
    slider.value = slider.max;
    slider.dispatchEvent(new Event('input'));
  });
  count = await drawnAfter(count, 'next day');
  assert.notEqual(await entryOf('LockscreenRandomWidget', 'accessoryRectangular'), randomToday, 'the next day shows another word');
  await page.evaluate(() => {
    const slider = document.getElementById('time');
    slider.value = '0';
    slider.dispatchEvent(new Event('input'));
  });
  count = await drawnAfter(count, 'back to today');

  // `app put` of today's word in another process: the tile follows without the page being loaded again.
  await page.evaluate(() => { window.stillTheSamePage = true; });
  host('app', 'put', 'WordOfTheDay', JSON.stringify({ shortDate: '20260302', lemma: 'zephyr' }), '--update');
  await page.waitForFunction(
    (selector) => document.querySelector(selector).textContent.includes('zephyr'),
    `${row('WordOfTheDayWidget', 'systemMedium')} td.entry`,
    { timeout: 10000 },
  );
  assert.equal(await page.evaluate(() => window.stillTheSamePage), true, 'the page was not loaded again');
  await page.waitForFunction(() => document.body.dataset.drawing === 'false');
  count = await drawn();

  // The extension is killed in the middle of a request: that tile is marked, the server goes on. It is
  // stopped first, so that the change below leaves the first tile's request waiting on it.
  const pid = Number(readFileSync(pidFile, 'utf8'));
  process.kill(pid, 'SIGSTOP');
  writeFileSync(join(containers, 'touched'), 'a change the page draws again for');
  await page.waitForFunction(() => document.body.dataset.drawing === 'true', null, { timeout: 10000 });
  await new Promise((done) => setTimeout(done, 500));
  process.kill(pid, 'SIGKILL');
  count = await drawnAfter(count, 'crash');
  const marked = await failedRows();
  assert.equal(marked.length, 1, `one marked tile: ${marked.join('\n')}`);
  assert.match(marked[0], /not drawn: extension died/);
  assert.equal(await page.locator('td.failed').count(), 1);
  // The next drawing starts a new extension and every tile is back.
  writeFileSync(join(containers, 'touched'), 'again');
  count = await drawnAfter(count, 'recovery');
  assert.deepEqual(await failedRows(), [], 'tiles still marked after the extension came back');

  assert.deepEqual(pageErrors, [], 'script errors on the page');
  console.log(`${rows} rows, ${images.length} pictures; scrubber, live update, deep link and a crashed extension checked`);
} finally {
  if (browser) await browser.close();
  if (server && server.exitCode === null) {
    const ended = new Promise((resolve) => server.on('exit', resolve));
    process.kill(server.pid, 'SIGTERM');
    await ended;
  }
  rmSync(dir, { recursive: true, force: true });
}
