// Opens the gallery that `widget-host demo` writes in headless Chromium: every picture must load, and a
// click on a link area must show that area's deep link on the page. Exit 77 (skipped) when every picture
// loaded but no widget drew a link area.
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
  if (areas.length > 0) console.log(`${images.length} pictures loaded; ${distinct.length} link areas clicked`);
} finally {
  if (browser) await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
