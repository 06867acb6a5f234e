// What the viewer tests share: the built programs, a headless Chromium found
// on this machine, pages opened from files that brickweave-sim writes, and
// the pixels of the viewer's canvas.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

// For scripts outside this folder (bench/), which cannot import the package.
export { chromium };

const here = fileURLToPath(new URL('.', import.meta.url));
export const repo = resolve(here, '../..');
export const fixtures = join(here, 'fixtures');
export const examples = join(repo, 'examples');
export const binDir = process.env.BRICKWEAVE_BIN_DIR || join(repo, 'build/src/driver');
export const outDir = process.env.BRICKWEAVE_BROWSER_OUT || join(repo, 'build/browser-tests');
mkdirSync(outDir, { recursive: true });

// Chromium from BRICKWEAVE_CHROMIUM, or the first of the usual names on PATH.
export function findChromium() {
  if (process.env.BRICKWEAVE_CHROMIUM) return process.env.BRICKWEAVE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
      const path = join(dir, name);
      if (dir && existsSync(path)) return path;
    }
  }
  return null;
}

export async function launch() {
  // A profile of its own, and none of the background traffic that a closed
  // network refuses.
  const profile = mkdtempSync(join(tmpdir(), 'brickweave-chromium-'));
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport: { width: 1400, height: 900 },
    deviceScaleFactor: 1,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Runs brickweave-sim with these arguments in `cwd`; returns its status.
export function sim(args, cwd = outDir) {
  try {
    execFileSync(join(binDir, 'brickweave-sim'), args, { cwd, stdio: ['ignore', 'ignore', 'inherit'] });
    return 0;
  } catch (error) {
    if (typeof error.status === 'number') return error.status;
    throw error;
  }
}

export function generate(args, cwd = outDir) {
  execFileSync(join(binDir, 'brickweave'), args, { cwd, stdio: 'ignore' });
}

// Opens a viewer file (with an optional fragment) and waits for its first drawing.
export async function open(context, file, fragment = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto('file://' + file + fragment);
  await page.waitForFunction(() => window.bwViewer && window.bwViewer.ready);
  await settle(page);
  return page;
}

// Waits until the page has drawn what the last input asked for, a layout
// being loaded included.
export async function settle(page) {
  await page.waitForFunction(() => !window.bwViewer.loading && !window.bwViewer.searchPending);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

export const viewState = (page) => page.evaluate(() => window.bwViewer.state);
export const screenOf = (page, x, y) => page.evaluate(([x, y]) => window.bwViewer.screenOf(x, y), [x, y]);

// The canvas's position on the page, to turn canvas points into mouse points.
export async function canvasBox(page) {
  return page.locator('#view').boundingBox();
}

// The colour [r, g, b] of the canvas at canvas point (x, y).
export function pixel(page, x, y) {
  return page.evaluate(([x, y]) => {
    const canvas = document.getElementById('view');
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const data = canvas.getContext('2d').getImageData(Math.floor(x * ratio), Math.floor(y * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, [x, y]);
}

// Moves the mouse onto cell (x, y) of the assembly.
export async function hoverCell(page, x, y) {
  const box = await canvasBox(page);
  const at = await screenOf(page, x, y);
  await page.mouse.move(box.x + at.x, box.y + at.y);
  await settle(page);
}

export async function shot(page, name) {
  await page.screenshot({ path: join(outDir, name + '.png') });
}
