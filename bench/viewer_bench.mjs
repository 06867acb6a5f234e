// The viewer of a large assembly in headless Chromium, used as a person
// uses it (real drags, wheel turns, clicks and typing): the longest task that
// blocked the page while it opened, the time from navigation to the first
// full drawing and the loader's steps (and when the finer levels of the
// pyramid came, if they follow the first drawing), the slowest frame after a drag and
// after a wheel turn at each zoom level, the frames a second of a replay at
// a million tiles a second, the time from a search (once the typing paused)
// and from pinning a tile to the end of the frame that shows it, and the
// renderer's peak memory.
// Usage: node bench/viewer_bench.mjs FILE.html [LEVELS]
import { readFileSync } from 'node:fs';
import { chromium, findChromium, settle } from '../tests/browser/harness.mjs';

const file = process.argv[2];
const zoomLevels = +(process.argv[3] || 9);
// A browser of its own (not a persistent context), to ask it for its
// processes and read the renderer's peak memory.
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor: 1 });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (error) => errors.push(error.message));
await page.addInitScript(() => {
  window.benchLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.benchLongTasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });
});
await page.goto('file://' + file, { timeout: 600000 });
await page.waitForFunction(() => window.bwViewer && window.bwViewer.ready, null, { timeout: 600000, polling: 100 });
const ready = await page.evaluate(() => window.bwViewer.readyMs);
const longest = await page.evaluate(() => Math.max(0, ...window.benchLongTasks));
const timings = await page.evaluate(() => window.bwViewer.timings());
const tiles = (await page.evaluate(() => window.bwViewer.state)).tiles;
console.log(`tiles: ${tiles.toLocaleString('en-US')}`);
console.log(`open: ${(ready / 1000).toFixed(2)} s from navigation to the first full drawing; ` +
  `longest blocked task while opening: ${longest.toFixed(0)} ms`);
console.log('loader steps (ms, in its worker): ' +
  Object.entries(timings).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', '));
// Opened zoomed out, the page draws first and its finer levels follow.
if (await page.evaluate(() => typeof window.bwViewer.levelsPending === 'function')) {
  await page.waitForFunction(() => !window.bwViewer.levelsPending(), null, { timeout: 600000, polling: 50 });
  const [builtAt, after, finer] = await page.evaluate(() => [window.bwViewer.levelsBuiltAt(),
    Math.max(0, ...window.benchLongTasks), window.bwViewer.timings()['finer levels, after']]);
  if (builtAt) {
    console.log(`finer levels: in at ${(builtAt / 1000).toFixed(2)} s (${finer.toFixed(0)} ms in the worker after the ` +
      `first drawing); longest blocked task until then: ${after.toFixed(0)} ms`);
  }
}

const box = await page.locator('#view').boundingBox();
const cx = Math.round(box.x + box.width / 2), cy = Math.round(box.y + box.height / 2);
const drawMs = () => page.evaluate(() => window.bwViewer.lastDrawMs());
const inputMs = () => page.evaluate(() => window.bwViewer.lastInputMs());
let worstDraw = 0, worstInput = 0;
console.log('slowest frame: its drawing time (and the time from the input event to the end of that drawing)');
console.log('scale (px per tile)       pan frame            zoom frame');
for (let level = 0; level < zoomLevels; ++level) {
  const scale = (await page.evaluate(() => window.bwViewer.state)).scale;
  let pan = 0, zoom = 0, panWall = 0, zoomWall = 0;
  for (let i = 0; i < 4; ++i) {
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + 30 * (i % 2 ? -1 : 1), cy + 20, { steps: 2 });
    await settle(page);
    await page.mouse.move(cx + 60 * (i % 2 ? -1 : 1), cy + 40);
    await settle(page);
    panWall = Math.max(panWall, await inputMs());
    pan = Math.max(pan, await drawMs());
    await page.mouse.up();
    await page.mouse.wheel(0, i % 2 ? 120 : -120);
    await settle(page);
    zoomWall = Math.max(zoomWall, await inputMs());
    zoom = Math.max(zoom, await drawMs());
  }
  worstDraw = Math.max(worstDraw, pan, zoom);
  worstInput = Math.max(worstInput, panWall, zoomWall);
  const cell = (a, b) => `${a.toFixed(1).padStart(6)} ms (${b.toFixed(1).padStart(5)} ms)`;
  console.log(`${scale.toPrecision(3).padStart(19)}  ${cell(pan, panWall)}  ${cell(zoom, zoomWall)}`);
  await page.mouse.move(cx, cy);
  for (let w = 0; w < 5; ++w) await page.mouse.wheel(0, -122);
  await settle(page);
}
console.log(`slowest pan or zoom frame: ${worstDraw.toFixed(1)} ms drawing, ${worstInput.toFixed(1)} ms from input to drawn`);

// A replay at fit, at a million tiles a second, for three seconds.
await page.keyboard.press('F');
await settle(page);
await page.selectOption('#speed', '1000000');
// From a step that leaves the replay running for the whole measure.
const start = Math.max(0, Math.min(Math.floor(tiles / 3), tiles - 3500000));
const measureMs = Math.min(3000, (tiles - start) / 1000 - 300);
await page.fill('#step-number', String(start));
await page.press('#step-number', 'Enter');
await settle(page);
const before = await page.evaluate(() => [window.bwViewer.frames, performance.now(), window.bwViewer.state.step]);
await page.click('#play');
await page.waitForTimeout(measureMs);
const after = await page.evaluate(() => [window.bwViewer.frames, performance.now(), window.bwViewer.state.step, window.bwViewer.lastDrawMs()]);
await page.click('#play');
const fps = (after[0] - before[0]) / ((after[1] - before[1]) / 1000);
console.log(`replay at fit: ${fps.toFixed(1)} frames/s, ${(after[2] - before[2]).toLocaleString('en-US')} tiles in ` +
  `${((after[1] - before[1]) / 1000).toFixed(2)} s (last frame drawn in ${after[3].toFixed(1)} ms)`);
await page.fill('#step-number', String(tiles));
await page.press('#step-number', 'Enter');
await settle(page);

// A search typed as a person types, then a pin of the tile at the middle.
await page.click('#search');
await page.keyboard.type('ACCEPT', { delay: 60 });
await settle(page);
const searches = await page.evaluate(() => window.bwViewer.searches);
const searchMs = await page.evaluate(() => window.bwViewer.lastActionMs());
console.log(`search "ACCEPT": ${searchMs.toFixed(1)} ms from the search to its frame, once the typing paused ` +
  `(${searches} search for 6 keys)`);
await page.keyboard.press('Escape');
await settle(page);
// The tile that attached halfway, zoomed in on with the wheel until it is
// a few pixels wide, and clicked.
const where = () => page.evaluate((i) => { const t = window.bwViewer.tile(i); return window.bwViewer.screenOf(t.x, t.y); }, Math.floor(tiles / 2));
for (let turn = 0; turn < 40 && (await page.evaluate(() => window.bwViewer.state.scale)) < 6; ++turn) {
  const at = await where();
  await page.mouse.move(box.x + at.x, box.y + at.y);
  await page.mouse.wheel(0, -240);
  await settle(page);
}
const half = await where();
await page.mouse.move(box.x + half.x, box.y + half.y);
await page.mouse.down();
await page.mouse.up();
await settle(page);
const pinned = (await page.evaluate(() => window.bwViewer.state.selected)) >= 0;
const pinMs = pinned ? await page.evaluate(() => window.bwViewer.lastActionMs()) : null;
console.log(`pinning a tile: ${pinMs === null ? 'no tile under the pointer' : pinMs.toFixed(1) + ' ms from the click to its frame'}`);

// The renderer's peak memory (VmHWM), from the browser's own list of its processes.
const cdp = await browser.newBrowserCDPSession();
const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
let peak = 0;
for (const info of processInfo) {
  if (info.type !== 'renderer') continue;
  try {
    const status = readFileSync(`/proc/${info.id}/status`, 'utf8');
    peak = Math.max(peak, +/VmHWM:\s+(\d+)/.exec(status)[1]);
  } catch { /* gone */ }
}
console.log(`renderer peak memory: ${(peak / 1024).toFixed(0)} MB`);
if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
await browser.close();
