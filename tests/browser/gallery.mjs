// Opens the gallery that `widget-host demo` writes in headless Chromium: every picture must load, every
// row (widget × family) must show its filmstrip, a pair of pictures shown once must say why, and a click
// on a link area must show that area's deep link on the page. Exit 77 (skipped) when every picture loaded
// but no widget drew a link area.
// Usage: node gallery.mjs WIDGET-HOST (Chromium: $CHROMIUM, else /usr/bin/chromium)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [widgetHost] = process.argv.slice(2);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
if (!widgetHost) {
  console.error('usage: node gallery.mjs WIDGET-HOST');
  process.exit(2);
}

const dir = mkdtempSync(join(tmpdir(), 'gallery-'));
let browser;
try {
  const out = join(dir, 'out');
  // Run from a folder of its own, so the demo depends on nothing in the working folder.
  const demo = spawnSync(widgetHost, ['--containers', join(dir, 'containers'), 'demo', '--out', out], {
    cwd: dir,
    encoding: 'utf8',
  });
  assert.equal(demo.status, 0, `widget-host demo failed: ${demo.error ?? demo.stderr}`);
  console.log(demo.stdout.trim());

  // Root may not use Chromium's sandbox; the page is our own file.
  browser = await chromium.launch({ executablePath, headless: true, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(pathToFileURL(join(out, 'index.html')).href, { waitUntil: 'load' });

  const images = await page.$$eval('img', (all) =>
    all.map((img) => ({ src: img.getAttribute('src'), loaded: img.complete && img.naturalWidth > 0 })),
  );
  assert.ok(images.length > 0, 'the gallery shows no picture');
  const broken = images.filter((i) => !i.loaded).map((i) => i.src);
  assert.deepEqual(broken, [], `pictures that did not load: ${broken.join(', ')}`);
  const failed = await page.$$eval('figcaption', (all) =>
    all.filter((c) => c.textContent.includes('failed:')).map((c) => c.textContent),
  );
  assert.deepEqual(failed, [], 'pictures the demo could not draw');

  // Every row of the matrix is followed by its filmstrip: at least one frame, each with its time, all
  // on screen when scrolled to; frames where the host asked for a new timeline are marked.
  const rows = await page.$$eval('tr.pictures', (all) =>
    all.map((row) => {
      const strip = row.nextElementSibling;
      const same = strip && strip.matches('tr.strip') && strip.dataset.kind === row.dataset.kind &&
        strip.dataset.family === row.dataset.family;
      const frames = same ? [...strip.querySelectorAll('figure.frame')] : [];
      return {
        row: `${row.dataset.kind} ${row.dataset.family}`,
        frames: frames.length,
        timed: frames.filter((f) => /^(\d{4}-\d\d-\d\d )?\d\d:\d\d(–(\d{4}-\d\d-\d\d )?\d\d:\d\d)?$/.test(f.querySelector('time')?.textContent ?? '')).length,
        loaded: frames.filter((f) => f.querySelector('img')?.naturalWidth > 0).length,
        reloads: strip ? strip.querySelectorAll('.reload').length : 0,
        failed: strip ? strip.querySelectorAll('figure.failed').length : 0,
      };
    }),
  );
  assert.ok(rows.length > 0, 'the gallery has no row');
  for (const r of rows) {
    assert.ok(r.frames > 0, `${r.row}: no filmstrip`);
    assert.equal(r.timed, r.frames, `${r.row}: a frame without its time`);
    assert.equal(r.loaded, r.frames, `${r.row}: a frame that did not load`);
    assert.ok(r.reloads > 0, `${r.row}: the first timeline request is not marked`);
    assert.equal(r.failed, 0, `${r.row}: the filmstrip failed`);
  }
  const lastStrip = page.locator('tr.strip figure.frame').last();
  await lastStrip.scrollIntoViewIfNeeded();
  assert.ok(await lastStrip.isVisible(), 'the last filmstrip frame cannot be shown');

  // A pair shown once says why, next to the one picture (or in place of it, when another request drew it).
  const collapsed = page.locator('td.collapsed');
  assert.ok((await collapsed.count()) > 0, 'no pair of identical pictures was shown once');
  for (let i = 0; i < (await collapsed.count()); i += 1) {
    const cell = collapsed.nth(i);
    assert.equal(await cell.getAttribute('colspan'), '2', `collapsed cell ${i} spans light and dark`);
    const note = cell.locator('.note');
    await note.scrollIntoViewIfNeeded();
    assert.ok(await note.isVisible(), `collapsed cell ${i} shows no note`);
    assert.match(await note.textContent(), /(Light and dark are one picture: .+|is the same as the)/, `collapsed cell ${i}`);
  }

  // Click inside the first few link areas (at the middle of each rectangle, measured from its picture) and
  // read the deep link the page shows.
  const areas = await page.$$eval('area[data-url]', (all) =>
    all.map((a) => {
      const map = a.closest('map');
      const img = document.querySelector(`img[usemap="#${map.getAttribute('name')}"]`);
      const [x1, y1, x2, y2] = a.getAttribute('coords').split(',').map(Number);
      return { url: a.dataset.url, imgIndex: [...document.images].indexOf(img), x: (x1 + x2) / 2, y: (y1 + y2) / 2 };
    }),
  );
  if (areas.length === 0) {
    // Every picture loaded, but no widget drew a link area yet, so there is nothing to click.
    console.log(`${images.length} pictures loaded; SKIPPED: the gallery has no link area to click`);
    process.exitCode = 77;
  }
  const distinct = [...new Map(areas.map((a) => [a.url, a])).values()].slice(0, 5);
  for (const area of distinct) {
    const img = page.locator('img').nth(area.imgIndex);
    await img.scrollIntoViewIfNeeded();
    const box = await img.boundingBox();
    assert.ok(box, `picture ${area.imgIndex} is not visible`);
    await page.mouse.click(box.x + area.x, box.y + area.y);
    const shown = await page.locator('#url').textContent();
    assert.equal(shown, area.url, `click at ${area.x},${area.y} in picture ${area.imgIndex}`);
    assert.match(shown, /^[a-z][a-z0-9+.-]*:\/\//, `deep link ${shown}`);
  }
  assert.deepEqual(pageErrors, [], 'script errors on the page');
  if (areas.length > 0) {
    console.log(
      `${images.length} pictures loaded; ${rows.length} filmstrips; ${await collapsed.count()} pairs shown once; ` +
        `${distinct.length} link areas clicked`,
    );
  }
} finally {
  if (browser) await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
