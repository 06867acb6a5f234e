// The viewer of a large assembly in headless Chromium: time from opening the
// file to its first full drawing, and the time to redraw a frame after a
// real drag or wheel event at each zoom level, from the whole assembly in
// view down to tiles with labels and glues.
// Usage: node bench/viewer_bench.mjs FILE.html
import { launch, settle } from '../tests/browser/harness.mjs';

const file = process.argv[2];
const context = await launch();
const page = await context.newPage();
const opened = Date.now();
await page.goto('file://' + file);
await page.waitForFunction(() => window.bwViewer && window.bwViewer.ready, null, { timeout: 120000 });
const wall = Date.now() - opened;
const ready = await page.evaluate(() => window.bwViewer.readyMs);
console.log(`first full drawing: ${(ready / 1000).toFixed(2)} s after navigation (${(wall / 1000).toFixed(2)} s wall time from goto)`);

const box = await page.locator('#view').boundingBox();
const cx = Math.round(box.x + box.width / 2), cy = Math.round(box.y + box.height / 2);
// The slowest frame of a few drags and wheel turns, per zoom level; the
// first frame at a level includes making its pieces' images.
const drawMs = () => page.evaluate(() => window.bwViewer.lastDrawMs());
const inputMs = () => page.evaluate(() => window.bwViewer.lastInputMs());
let worst = 0;
console.log('slowest frame: its drawing time (and the time from the input event to the end of that drawing)');
console.log('scale (px per tile)       pan frame            zoom frame');
for (let level = 0; level < 9; ++level) {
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
  worst = Math.max(worst, panWall, zoomWall);
  const cell = (a, b) => `${a.toFixed(1).padStart(6)} ms (${b.toFixed(1).padStart(5)} ms)`;
  console.log(`${scale.toPrecision(3).padStart(19)}  ${cell(pan, panWall)}  ${cell(zoom, zoomWall)}`);
  // Two and a half times closer for the next level, about the middle.
  await page.mouse.move(cx, cy);
  for (let w = 0; w < 5; ++w) await page.mouse.wheel(0, -122);
  await settle(page);
}
console.log(`slowest frame at any zoom level, input to drawn: ${worst.toFixed(1)} ms`);
await context.close();
