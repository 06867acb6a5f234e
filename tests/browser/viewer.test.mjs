// The viewer that `brickweave-sim -html` writes, used as a person uses it:
// real mouse, wheel and key events in headless Chromium, on files written
// by the built programs. Each test leaves a screenshot in the output folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  canvasBox, examples, fixtures, generate, hoverCell, launch, open, outDir, pixel, repo, screenOf,
  settle, shot, sim, viewState,
} from './harness.mjs';

const odd = join(examples, 'odd.tm');
const files = {
  all: join(outDir, 'odd16.html'),
  fromFiles: join(outDir, 'odd_up.html'),
  conflict: join(outDir, 'conflict.html'),
};
const RED = [255, 0, 0];
const WHITE = [255, 255, 255];
const AXIS = [184, 192, 204];
let context;

before(async () => {
  // Run from the checkout with a relative path, so that the page's header (in
  // the README's picture) names examples/odd.tm, not this machine's folders.
  assert.equal(sim(['-tm', 'examples/odd.tm', '-values', '16', '-html', files.all], repo), 0);
  generate(['-tm', odd, '-out', 'odd_up.txt', '-seed', 'odd_up_seed.txt', '-norotate']);
  assert.equal(sim(['-tiles', 'odd_up.txt', '-seed', 'odd_up_seed.txt', '-tm', odd, '-values', '4',
    '-html', files.fromFiles]), 0);
  // Two tile types fit one site, and the answers are odd.tm's, not those of
  // multiples_of_three.tm: status 1.
  assert.equal(sim(['-tiles', join(fixtures, 'conflict_tiles.txt'), '-seed',
    join(fixtures, 'conflict_seed.txt'), '-tm', join(examples, 'multiples_of_three.tm'),
    '-values', '4', '-html', files.conflict]), 1);
  context = await launch();
});

after(async () => {
  await context?.close();
});

const near = (a, b, tolerance) => Math.abs(a - b) <= tolerance;

// Pixels of colour [r, g, b] in the square of side 2r around canvas point (x, y).
function countColour(page, x, y, r, rgb) {
  return page.evaluate(([x, y, r, rgb]) => {
    const data = document.getElementById('view').getContext('2d').getImageData(x - r, y - r, 2 * r, 2 * r).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === rgb[0] && data[i + 1] === rgb[1] && data[i + 2] === rgb[2]) ++count;
    }
    return count;
  }, [Math.round(x), Math.round(y), Math.round(r), rgb]);
}

// The world point under canvas point (px, py), from the view state.
async function worldAt(page, px, py) {
  const box = await canvasBox(page);
  const s = await viewState(page);
  return { x: s.x + (px - box.width / 2) / s.scale, y: s.y - (py - box.height / 2) / s.scale };
}

test('wheel zooms about the pointer, keys and the fit button zoom and frame', async () => {
  const page = await open(context, files.all);
  const box = await canvasBox(page);
  // Whole page pixels, as a mouse gives them.
  const mouseX = Math.round(box.x + box.width * 0.3), mouseY = Math.round(box.y + box.height * 0.6);
  const px = mouseX - box.x, py = mouseY - box.y;
  const before = await worldAt(page, px, py);
  const scale = (await viewState(page)).scale;
  await page.mouse.move(mouseX, mouseY);
  await page.mouse.wheel(0, -400);
  await settle(page);
  const zoomed = await viewState(page);
  assert.ok(zoomed.scale > scale * 1.5, `scale ${scale} -> ${zoomed.scale}`);
  const after = await worldAt(page, px, py);
  assert.ok(near(after.x, before.x, 0.01) && near(after.y, before.y, 0.01),
    `point under the pointer moved from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
  await page.keyboard.press('-');
  await settle(page);
  assert.ok((await viewState(page)).scale < zoomed.scale);
  await page.click('#fit');
  await settle(page);
  assert.ok(near((await viewState(page)).scale, scale, scale * 1e-6));
  await shot(page, 'wheel-zoom');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a drag pans the view with the point under the mouse', async () => {
  const page = await open(context, files.all);
  const box = await canvasBox(page);
  const from = [box.width * 0.5, box.height * 0.5], to = [box.width * 0.2, box.height * 0.3];
  const grabbed = await worldAt(page, ...from);
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + to[0], box.y + to[1], { steps: 8 });
  await page.mouse.up();
  await settle(page);
  const under = await worldAt(page, ...to);
  assert.ok(near(under.x, grabbed.x, 0.01) && near(under.y, grabbed.y, 0.01));
  await page.keyboard.press('ArrowRight');
  await settle(page);
  assert.ok((await viewState(page)).x > under.x);
  await shot(page, 'drag-pan');
  await page.close();
});

// The records of a tile set file, by name.
function readTileSet(path) {
  const records = new Map();
  for (const block of readFileSync(path, 'utf8').split('CREATE')) {
    const fields = {};
    for (const line of block.split('\n')) {
      const space = line.indexOf(' ');
      if (space > 0) fields[line.slice(0, space)] = line.slice(space + 1);
    }
    if (fields.TILENAME) records.set(fields.TILENAME, fields);
  }
  return records;
}

test('hovering the seed and a result tile shows name, glues and strengths', async () => {
  const page = await open(context, files.fromFiles);
  const records = readTileSet(join(outDir, 'odd_up.txt'));
  for (const [x, y, colour] of [[0, 1, null], [0, -1, 'RGB(255,0,0)']]) {
    await hoverCell(page, x, y);
    const tip = page.locator('#tooltip');
    assert.ok(await tip.isVisible());
    const text = await tip.innerText();
    const name = text.split('\n')[0].trim();
    const record = records.get(name);
    assert.ok(record, `the tooltip names ${name}, a tile of the tile set`);
    if (colour === null) assert.equal(name, 'SEED');
    else assert.ok(text.includes(colour), text);
    assert.ok(text.includes(`(${x}, ${y})`), text);
    for (const side of ['NORTH', 'EAST', 'SOUTH', 'WEST']) {
      const label = record[side + 'LABEL'], strength = record[side + 'BIND'];
      const line = side.toLowerCase() + '\t' + (label === '-99' ? 'no glue' : `${label} / ${strength}`);
      assert.ok(text.includes(line), `${line} in\n${text}`);
    }
    assert.match(text, /attached\s+#\d+ of \d+/);
    await shot(page, `hover-${x}-${y}`);
  }
  // Clicking pins the same details and marks the type's tiles.
  await page.mouse.down();
  await page.mouse.up();
  await settle(page);
  assert.ok((await page.locator('#selected').innerText()).includes('RGB(255,0,0)'));
  assert.match(await page.locator('#selected').innerText(), /\d+ tiles? of this type/);
  await page.close();
});

test('the replay slider at step k shows exactly the first k tiles', async () => {
  const page = await open(context, files.fromFiles);
  const total = (await viewState(page)).tiles;
  const k = 7;
  await page.focus('#step');
  await page.keyboard.press('Home');
  for (let i = 0; i < k; ++i) await page.keyboard.press('ArrowRight');
  await settle(page);
  assert.equal((await viewState(page)).step, k);
  assert.match(await page.locator('#step-info').innerText(), new RegExp(`^${k} of ${total.toLocaleString('en-US')} tiles shown`));
  const tiles = await page.evaluate((n) => Array.from({ length: n }, (_, i) => window.bwViewer.tile(i)), k + 12);
  for (let i = 0; i < tiles.length; ++i) {
    const at = await screenOf(page, tiles[i].x, tiles[i].y);
    const colour = await pixel(page, at.x, at.y);
    const blank = [WHITE, AXIS].some((c) => c.every((v, j) => v === colour[j]));
    assert.equal(blank, i >= k, `tile ${i} (${tiles[i].type}) at (${tiles[i].x}, ${tiles[i].y}) has ${colour}`);
  }
  await shot(page, 'replay-step');
  // Typing a step shows as many.
  await page.fill('#step-number', String(total - 1));
  await page.press('#step-number', 'Enter');
  await settle(page);
  assert.equal((await viewState(page)).step, total - 1);
  await page.close();
});

test('clicking a result row frames that result tile', async () => {
  const page = await open(context, files.all);
  await page.click('#results tbody tr[data-n="5"]');
  await settle(page);
  const box = await canvasBox(page);
  const state = await viewState(page);
  const at = await screenOf(page, 5, 0);  // rotated: the result for n at (n, 0)
  assert.ok(near(at.x, box.width / 2, 1) && near(at.y, box.height / 2, 1), JSON.stringify(at));
  assert.ok(state.scale >= 30);
  const off = state.scale * 0.3;
  assert.deepEqual(await pixel(page, at.x + off, at.y + off), RED);
  await shot(page, 'result-row');
  await page.close();
});

test('the fragment reopens the same layout, view and replay step', async () => {
  const page = await open(context, files.all);
  await page.click('#tabs button:has-text("quadopt")');
  const box = await canvasBox(page);
  await page.mouse.move(box.x + 300, box.y + 300);
  await page.mouse.wheel(0, -250);
  await page.mouse.down();
  await page.mouse.move(box.x + 340, box.y + 260, { steps: 4 });
  await page.mouse.up();
  await page.fill('#step-number', '1234');
  await page.press('#step-number', 'Enter');
  await page.waitForFunction(() => location.hash.includes('step=1234'));
  const url = page.url();
  const first = await viewState(page);
  const again = await open(context, url.replace(/^file:\/\//, '').split('#')[0], '#' + url.split('#')[1]);
  const second = await viewState(again);
  assert.equal(second.layout, 'quadopt');
  assert.equal(second.step, 1234);
  assert.ok(near(second.x, first.x, 0.01) && near(second.y, first.y, 0.01));
  assert.ok(near(second.scale, first.scale, first.scale * 1e-4));
  await shot(again, 'fragment');
  await page.close();
  await again.close();
});

test('a competing attachment and the disagreeing values are listed, marked and framed on a click', async () => {
  const page = await open(context, files.conflict);
  const items = await page.locator('#problems li').allInnerTexts();
  assert.ok(items.includes("competing attachment at (0, 0): 'EVEN' or 'ALSO EVEN'"), items.join('\n'));
  assert.ok(items.includes("competing attachment at (2, 0): 'EVEN' or 'ALSO EVEN'"), items.join('\n'));
  await page.locator('#problems li', { hasText: 'at (2, 0)' }).click();
  await settle(page);
  const at = await screenOf(page, 2, 0);
  const box = await canvasBox(page);
  assert.ok(near(at.x, box.width / 2, 1) && near(at.y, box.height / 2, 1), JSON.stringify([at, box]));
  // The conflict's ring, in its colour, around the site.
  const s = (await viewState(page)).scale;
  const marked = await countColour(page, at.x, at.y, s / 2 + 8, [225, 29, 72]);
  assert.ok(marked > 4 * s, `${marked} pixels of the conflict colour`);
  assert.match(await page.locator('#totals').innerText(), /2 of 4 values agree · 2 conflicts/);
  await shot(page, 'conflict');
  // The values whose answer is not the machine's: listed, their rows and
  // result tiles marked, framed on a click.
  assert.ok(items.includes('n = 1: the tile set gives accept, the machine reject'), items.join('\n'));
  assert.deepEqual(await page.locator('#results tr.bad').evaluateAll((rows) => rows.map((r) => r.dataset.n)), ['0', '1']);
  await page.locator('#problems li', { hasText: 'n = 1:' }).click();
  await settle(page);
  const result = await screenOf(page, 1, 0);
  assert.ok(near(result.x, box.width / 2, 1) && near(result.y, box.height / 2, 1));
  const scale = (await viewState(page)).scale;
  assert.ok(await countColour(page, result.x, result.y, scale / 2 + 8, [234, 88, 12]) > 4 * scale);
  await page.close();
});

test('every layout has its tab, and the pixel at an accepted result is red', async () => {
  const page = await open(context, files.all);
  const tabs = await page.locator('#tabs button').allInnerTexts();
  assert.deepEqual(tabs, ['rotated', 'norotate', 'quadopt']);
  for (const [tab, result] of [['rotated', [1, 0]], ['norotate', [0, -3]]]) {
    await page.click(`#tabs button:has-text("${tab}")`);
    await settle(page);
    while ((await viewState(page)).scale < 1) {
      await page.keyboard.press('+');
      await settle(page);
    }
    const at = await screenOf(page, ...result);
    const box = await canvasBox(page);
    await page.mouse.move(box.x + 5, box.y + 5);
    await settle(page);
    assert.deepEqual(await pixel(page, at.x, at.y), RED, `${tab}: result at (${result})`);
  }
  await page.close();
});

test('zoomed far out, a tile smaller than a pixel still colours its pixel', async () => {
  const page = await open(context, files.conflict);
  while ((await viewState(page)).scale > 1 / 50) {
    await page.keyboard.press('-');
  }
  await settle(page);
  // Five tiles in a tenth of a pixel: the pixel of the line (give or take
  // one, where it falls between two) shows a tile's colour, not the page's
  // white nor the axes' grey.
  const at = await screenOf(page, 1, 0);
  const shown = await page.evaluate(([x, y]) => {
    const data = document.getElementById('view').getContext('2d').getImageData(x - 1, y - 1, 3, 3).data;
    const colours = [];
    for (let i = 0; i < data.length; i += 4) colours.push([data[i], data[i + 1], data[i + 2]]);
    return colours;
  }, [Math.round(at.x), Math.round(at.y)]);
  const tileColours = [[100, 100, 100], [255, 0, 0], [232, 232, 232]];
  assert.ok(shown.some((c) => tileColours.some((t) => t.every((v, i) => v === c[i]))), JSON.stringify(shown));
  await shot(page, 'zoomed-out');
  await page.close();
});

test('a pinch of two fingers zooms about their middle', async () => {
  const page = await open(context, files.all);
  const box = await canvasBox(page);
  const cdp = await context.newCDPSession(page);
  const mid = { x: Math.round(box.x + box.width / 2 - 100), y: Math.round(box.y + box.height / 2) };
  const before = await worldAt(page, mid.x - box.x, mid.y - box.y);
  const scale = (await viewState(page)).scale;
  const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [
      { x: mid.x - spread, y: mid.y, id: 1 }, { x: mid.x + spread, y: mid.y, id: 2 }],
  });
  await touch('touchStart', 40);
  for (const spread of [60, 80, 100, 120]) await touch('touchMove', spread);
  await touch('touchEnd', 0);
  await settle(page);
  const zoomed = (await viewState(page)).scale;
  assert.ok(near(zoomed / scale, 3, 0.05), `scale ${scale} -> ${zoomed}`);
  const after = await worldAt(page, mid.x - box.x, mid.y - box.y);
  assert.ok(near(after.x, before.x, 0.05) && near(after.y, before.y, 0.05));
  await page.close();
});

test('the search box marks the types found; play and pause run the replay', async () => {
  const page = await open(context, files.fromFiles);
  await page.fill('#search', 'ACCEPT');
  await settle(page);
  assert.match(await page.locator('#search-info').innerText(), /^\d+ tile types? match, \d+ tiles? placed/);
  await page.fill('#search', 'no such tile');
  await settle(page);
  assert.match(await page.locator('#search-info').innerText(), /^0 tile types match, 0 tiles placed/);
  await page.fill('#search', '');
  await page.selectOption('#speed', '1000');
  await page.click('#play');
  await page.waitForTimeout(300);
  await page.click('#play');
  const step = (await viewState(page)).step;
  const total = (await viewState(page)).tiles;
  assert.ok(step > 0 && step < total, `paused at ${step} of ${total}`);
  await page.waitForTimeout(200);
  assert.equal((await viewState(page)).step, step);
  await shot(page, 'replay-paused');
  await page.close();
});

test('the picture for the README: the results of odd.tm with labels and glues, a tooltip', async () => {
  const page = await open(context, files.all, '#layout=rotated&x=-2&y=2.7&z=72');
  await hoverCell(page, 3, 0);
  await shot(page, 'viewer');
  await page.close();
});

// ---------------------------------------------------------------- smaller faults

const stalled = join(outDir, 'odd_stalled.html');
const strength = join(outDir, 'strength.html');
const AMBER = [217, 119, 6];
const ORANGE = [234, 88, 12];

before(() => {
  // Values 6 and 7 are not reached: their growth is cut short.
  // Status 3: nothing disagrees, but values are not reached.
  assert.equal(sim(['-tm', odd, '-layout', 'rotated', '-values', '8', '-max-tiles', '2600', '-html', stalled]), 3);
  assert.equal(sim(['-tiles', join(fixtures, 'strength_tiles.txt'), '-seed', join(fixtures, 'strength_seed.txt'),
    '-values', '1', '-html', strength]), 1);
});

const sameColour = (a, b) => a.every((v, i) => v === b[i]);

test('Escape in the search box empties it and lifts the dimming', async () => {
  const page = await open(context, files.fromFiles, '#layout=odd_up.txt&x=0.5&y=1.5&z=40');
  const at = await screenOf(page, 0, 1);
  const plain = await pixel(page, at.x + 10, at.y + 10);
  await page.fill('#search', 'ACCEPT');
  await settle(page);
  assert.ok(!sameColour(await pixel(page, at.x + 10, at.y + 10), plain), 'the seed is dimmed while searching');
  await page.focus('#search');
  await page.keyboard.press('Escape');
  await settle(page);
  assert.equal(await page.inputValue('#search'), '');
  assert.equal(await page.locator('#search-info').innerText(), '');
  assert.deepEqual(await pixel(page, at.x + 10, at.y + 10), plain);
  await page.close();
});

test('a value label keeps a white halo where it lies on red and grey tiles', async () => {
  // Without rotation: the results in a column at x = 0, each label on the
  // tiles just east of its own.
  const page = await open(context, files.all, '#layout=norotate&x=2&y=-4&z=30');
  const answers = [[255, 0, 0], [100, 100, 100]];
  let found = 0;
  for (const value of [2, 3, 4, 5, 6]) {
    const tile = await screenOf(page, 1, -value);
    const under = await pixel(page, tile.x + 13, tile.y + 13);
    if (!answers.some((c) => sameColour(c, under))) continue;
    ++found;
    // The text starts 4 pixels into the tile east of the result.
    const left = tile.x - 15 + 4;
    assert.ok(await countColour(page, left + 10, tile.y, 8, WHITE) > 10, `white around n=${value}`);
  }
  assert.ok(found > 0, 'the labels lie on answer tiles');
  await page.close();
});

test('a strength disagreement has a ring of its own colour, named in the legend', async () => {
  const page = await open(context, strength);
  const items = await page.locator('#problems li').allInnerTexts();
  assert.ok(items.some((t) => t.startsWith('strength disagreement at (1, 1)')), items.join('\n'));
  await page.locator('#problems li', { hasText: 'strength disagreement' }).click();
  await settle(page);
  const at = await screenOf(page, 1, 1);
  const s = (await viewState(page)).scale;
  assert.ok(await countColour(page, at.x, at.y, s / 2 + 8, AMBER) > 4 * s);
  assert.equal(await countColour(page, at.x, at.y, s / 2 + 8, [225, 29, 72]), 0);
  assert.ok((await page.locator('#legend').innerText()).includes('strength disagreement'));
  await page.close();
});

test('a value not reached is framed where its result tile would lie, and marked there', async () => {
  const page = await open(context, stalled);
  const items = await page.locator('#problems li').allInnerTexts();
  assert.ok(items.some((t) => t.startsWith('n = 6: the tile set gives not reached')), items.join('\n'));
  await page.locator('#problems li', { hasText: 'n = 6:' }).click();
  await settle(page);
  const box = await canvasBox(page);
  const at = await screenOf(page, 6, 0);
  assert.ok(near(at.x, box.width / 2, 1) && near(at.y, box.height / 2, 1), JSON.stringify(at));
  const s = (await viewState(page)).scale;
  assert.ok(await countColour(page, at.x, at.y, s / 2 + 8, ORANGE) > s, 'the dashed ring of a result not reached');
  // Its row in the table frames the same site.
  await page.keyboard.press('F');
  await page.click('#results tbody tr[data-n="7"]');
  await settle(page);
  const seven = await screenOf(page, 7, 0);
  assert.ok(near(seven.x, box.width / 2, 1) && near(seven.y, box.height / 2, 1), JSON.stringify(seven));
  await page.close();
});

test('during a replay a result row goes on to the step where its result tile attaches', async () => {
  const page = await open(context, files.all);
  await page.fill('#step-number', '10');
  await page.press('#step-number', 'Enter');
  await page.click('#results tbody tr[data-n="5"]');
  await settle(page);
  const index = await page.evaluate(() => window.bwViewer.tileAt(5, 0));
  assert.equal((await viewState(page)).step, index + 1);
  const at = await screenOf(page, 5, 0);
  const s = (await viewState(page)).scale;
  const shown = await pixel(page, at.x + s * 0.3, at.y + s * 0.3);
  assert.ok([RED, [214, 40, 160]].some((c) => sameColour(c, shown)), `the result tile shows: ${shown}`);
  await page.close();
});

test('the tooltip keeps clear of the Fit, + and - buttons', async () => {
  const page = await open(context, files.all, '#layout=rotated&x=-40&y=20&z=24');
  const box = await canvasBox(page);
  const tools = await page.locator('#tools').boundingBox();
  let checked = 0;
  // Just left of the buttons, at their height: a tooltip below and right of
  // the pointer would cover them.
  for (const [dx, dy] of [[-20, 5], [-60, 15], [-120, 25], [-40, 0]]) {
    const px = tools.x + dx - box.x, py = tools.y + dy - box.y;
    const s = await viewState(page);
    const wxp = Math.floor(s.x + (px - box.width / 2) / s.scale), wyp = Math.floor(s.y - (py - box.height / 2) / s.scale);
    if (await page.evaluate(([x, y]) => window.bwViewer.tileAt(x, y), [wxp, wyp]) < 0) continue;
    await page.mouse.move(box.x + px, box.y + py);
    await settle(page);
    const tip = await page.locator('#tooltip').boundingBox();
    assert.ok(tip, 'the tooltip shows');
    const overlap = tip.x < tools.x + tools.width && tip.x + tip.width > tools.x &&
      tip.y < tools.y + tools.height && tip.y + tip.height > tools.y;
    assert.ok(!overlap, `tooltip ${JSON.stringify(tip)} over the buttons ${JSON.stringify(tools)}`);
    ++checked;
  }
  assert.ok(checked > 0);
  await page.close();
});

test('the legend names both faded answers; the totals say which types the page holds', async () => {
  const page = await open(context, files.fromFiles);
  const legend = await page.locator('#legend').innerText();
  for (const entry of ['accept beyond the values asked for', 'reject beyond the values asked for', 'result not reached']) {
    assert.ok(legend.includes(entry), legend);
  }
  assert.match(await page.locator('#totals').innerText(), /388 tile types \(\d+ of them placed or in a conflict\)/);
  await page.close();
});

test('each tab keeps its view; the link keeps the pinned tile and the search', async () => {
  const page = await open(context, files.all);
  await page.keyboard.press('+');
  await page.keyboard.press('ArrowLeft');
  await settle(page);
  const rotated = await viewState(page);
  await page.click('#tabs button:has-text("norotate")');
  await settle(page);
  await page.click('#tabs button:has-text("rotated")');
  await settle(page);
  const back = await viewState(page);
  assert.ok(near(back.x, rotated.x, 1e-6) && near(back.y, rotated.y, 1e-6) && near(back.scale, rotated.scale, 1e-9));

  await page.click('#tabs button:has-text("norotate")');
  await page.fill('#search', 'ACCEPT');
  await hoverCell(page, 0, 1);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction(() => location.hash.includes('pin='));
  await page.waitForFunction(() => location.hash.includes('q=ACCEPT'));
  const url = page.url();
  const again = await open(context, url.replace(/^file:\/\//, '').split('#')[0], '#' + url.split('#')[1]);
  assert.equal(await again.inputValue('#search'), 'ACCEPT');
  const pinned = await viewState(again);
  assert.equal(pinned.layout, 'norotate');
  assert.deepEqual(await again.evaluate((i) => window.bwViewer.tile(i), pinned.selected), { x: 0, y: 1, type: 'SEED' });
  await page.close();
  await again.close();
});

// ---------------------------------------------------------------- the machine, visible

const EMERALD = [5, 150, 105];   // heads, coloured by family
const COUNTER_BLUE = [37, 99, 235];

test('colouring by family shows the head and the counters, chosen in the page and kept in the link', async () => {
  const page = await open(context, files.all, '#layout=norotate&x=0.5&y=12.5&z=30');
  const head = await screenOf(page, 1, 14), counter = await screenOf(page, 0, 11);
  assert.ok(!sameColour(await pixel(page, head.x + 10, head.y + 10), EMERALD));
  await page.selectOption('#colour-by', 'family');
  await settle(page);
  assert.deepEqual(await pixel(page, head.x + 10, head.y + 10), EMERALD, 'the head at (1, 14)');
  assert.deepEqual(await pixel(page, counter.x + 10, counter.y + 10), COUNTER_BLUE, 'the counter at (0, 11)');
  const legend = await page.locator('#legend').innerText();
  for (const family of ['counter', 'machine row', 'head', 'answer: accept', 'output: reject', 'diagonal']) {
    assert.ok(legend.includes(family), legend);
  }
  // At fit a tile is well under a pixel, and the head's path still shows.
  await page.keyboard.press('F');
  await settle(page);
  const box = await canvasBox(page);
  const heads = await countColour(page, box.width / 2, box.height / 2, Math.min(box.width, box.height) / 2 - 1, EMERALD);
  assert.ok(heads > 200, `${heads} head pixels at fit`);
  await shot(page, 'family-colouring');
  await page.waitForFunction(() => location.hash.includes('colour=family'));
  const url = page.url();
  const again = await open(context, url.replace(/^file:\/\//, '').split('#')[0], '#' + url.split('#')[1]);
  assert.equal(await again.inputValue('#colour-by'), 'family');
  await again.close();
  await page.close();
});

// Odd.tm's runs, read back from the tiles, are the machine's: as many rows
// as the table's steps, the input on the first row, the head moving right
// over it in q0, then q1 one cell back, and the answer of the table.
test('each run decodes into the configurations of the machine, in every layout', async () => {
  const page = await open(context, files.all);
  const table = await page.evaluate(() => [...document.querySelectorAll('#results tbody tr')].map(
    (tr) => [...tr.children].map((td) => td.textContent)));
  const headings = await page.locator('#results th').allInnerTexts();
  const stepsColumn = headings.indexOf('steps'), machineColumn = headings.indexOf('machine');
  for (const layout of ['rotated', 'norotate', 'quadopt']) {
    await page.click(`#tabs button:has-text("${layout}")`);
    await settle(page);
    for (const n of [0, 5, 12]) {
      {
        await page.fill('#trace-value', String(n));
        await page.press('#trace-value', 'Enter');
        const items = await page.locator('#trace li').allInnerTexts();
        const steps = +table[n][stepsColumn], binary = n.toString(2);
        const where = `${layout}, n = ${n}:\n${items.join('\n')}`;
        assert.equal(items.length, steps + 1, where);
        assert.equal(items[0].replace(/[[\]]/g, '').split(': ')[1].split(' ').slice(0, binary.length).join(''), binary, where);
        for (let k = 0; k <= binary.length; ++k) assert.ok(items[k].startsWith(`q0 @ ${k}:`), where);
        assert.ok(items[steps - 1].startsWith(`q1 @ ${binary.length - 1}:`), where);
        assert.equal(items[steps], `halts: ${table[n][machineColumn]}`, where);
      }
    }
  }
  await page.close();
});

test('hovering a row shows its step, state, head and tape; a click on a configuration frames its row', async () => {
  const page = await open(context, files.all, '#layout=norotate&x=6&y=12&z=36');
  await hoverCell(page, 3, 13);
  const tip = await page.locator('#tooltip').innerText();
  assert.ok(tip.includes('n = 2, step 1: state q0, head at cell 1'), tip);
  assert.match(tip, /tape 1 \[0\] _/);
  await shot(page, 'machine-row');
  // Pinned, the row's run fills the trace panel, its step marked.
  await page.mouse.down();
  await page.mouse.up();
  await settle(page);
  assert.equal(await page.inputValue('#trace-value'), '2');
  assert.equal(await page.locator('#trace li.current').getAttribute('data-step'), '1');
  await page.locator('#trace li[data-step="2"]').click();
  await settle(page);
  const row = await page.evaluate(() => window.bwViewer.configurationAt(-1, 14));
  assert.equal(row.step, 2);
  const box = await canvasBox(page);
  const first = await screenOf(page, row.x, row.y), last = await screenOf(page, row.x + row.length - 1, row.y);
  assert.ok(near((first.x + last.x) / 2, box.width / 2, 1) && near(first.y, box.height / 2, 1), JSON.stringify([first, last]));
  assert.ok(first.x >= 0 && last.x <= box.width, 'the whole row in view');
  await page.close();
});

// ---------------------------------------------------------------- research conveniences

test('the view is saved as PNG and as SVG, and the link to it copied', async () => {
  const page = await open(context, files.fromFiles, '#layout=odd_up.txt&x=0.5&y=0.5&z=40');
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
  assert.equal(png.suggestedFilename(), 'brickweave-odd_up.txt.png');
  const pngBytes = readFileSync(await png.path());
  assert.deepEqual([...pngBytes.subarray(1, 4)], [0x50, 0x4e, 0x47]);  // "PNG"
  const box = await canvasBox(page);
  assert.equal(pngBytes.readUInt32BE(16), Math.round(box.width));
  // Zoomed in, the SVG holds a rectangle and a label per tile in view.
  const [svg] = await Promise.all([page.waitForEvent('download'), page.click('#export-svg')]);
  const text = readFileSync(await svg.path(), 'utf8');
  assert.ok(text.startsWith('<svg xmlns="http://www.w3.org/2000/svg"'), text.slice(0, 80));
  assert.ok(text.includes('>SEED<') || text.includes('> SEED <'), 'the seed labelled');
  assert.ok(!text.includes('<image'));
  assert.ok((text.match(/<rect /g) || []).length > 100);
  // Far out, the picture as drawn, inside.
  await page.keyboard.press('F');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('-');
  await settle(page);
  const [far] = await Promise.all([page.waitForEvent('download'), page.click('#export-svg')]);
  assert.match(readFileSync(await far.path(), 'utf8'), /<image width="[\d.]+" height="[\d.]+" href="data:image\/png;base64,/);

  await context.grantPermissions(['clipboard-read', 'clipboard-write']).catch(() => {});
  await page.fill('#search', 'ACCEPT');
  await settle(page);
  await page.click('#copy-link');
  await page.waitForFunction(() => window.bwViewer.copiedLink);
  const link = await page.evaluate(() => window.bwViewer.copiedLink);
  assert.ok(link.includes('#layout=odd_up.txt&') && link.includes('q=ACCEPT'), link);
  assert.equal(link, page.url());
  assert.match(await page.locator('#copy-note').innerText(), /^Link copied$|^file:/);
  await page.close();
});

test('go to (x, y) frames that tile; the minimap moves the view', async () => {
  const page = await open(context, files.all, '#layout=norotate&x=0.5&y=0.5&z=20');
  await page.fill('#goto-x', '3');
  await page.fill('#goto-y', '120');
  await page.click('#goto');
  await settle(page);
  const box = await canvasBox(page);
  const at = await screenOf(page, 3, 120);
  assert.ok(near(at.x, box.width / 2, 1) && near(at.y, box.height / 2, 1), JSON.stringify(at));
  // Zoomed in, the minimap shows the whole assembly: its middle is the
  // middle of the assembly's box.
  const minimap = await page.locator('#minimap').boundingBox();
  assert.ok(minimap, 'the minimap shows when part of the assembly is in view');
  await page.mouse.click(minimap.x + minimap.width / 2, minimap.y + minimap.height / 2);
  await settle(page);
  const s = await viewState(page);
  // norotate: x -5 to 164, y -15 to 268.
  assert.ok(near(s.x, -5 + 170 / 2, 2) && near(s.y, -15 + 284 / 2, 2), JSON.stringify(s));
  // At fit there is nothing to find on it.
  await page.keyboard.press('F');
  await settle(page);
  assert.equal(await page.locator('#minimap').isVisible(), false);
  await page.close();
});

test('search finds types by glue label too, and waits for the typing to pause', async () => {
  const page = await open(context, files.conflict);
  const before = await page.evaluate(() => window.bwViewer.searches);
  // "b" is in no name nor label, only in glues: of SEED, EVEN, ODD and ALSO EVEN.
  await page.click('#search');
  await page.keyboard.type('b', { delay: 20 });
  await settle(page);
  assert.match(await page.locator('#search-info').innerText(), /^4 tile types match, 5 tiles placed/);
  await page.keyboard.type('xyz', { delay: 40 });
  await settle(page);
  assert.equal(await page.evaluate(() => window.bwViewer.searches), before + 2, 'one search for "b", one for "bxyz"');
  assert.match(await page.locator('#search-info').innerText(), /^0 tile types match/);
  await page.close();
});

test('-html-region writes only the tiles inside the window', async () => {
  const file = join(outDir, 'odd_region.html');
  assert.equal(sim(['-tiles', 'odd_up.txt', '-seed', 'odd_up_seed.txt', '-tm', odd, '-values', '4',
    '-html', file, '-html-region', '-1,-3,3,4']), 0);
  const page = await open(context, file);
  const totals = await page.locator('#totals').innerText();
  // The window's box: no tile stands at x = -1.
  assert.match(totals, /x 0 to 3, y -3 to 4 \(4 × 8\)/);
  const count = (await viewState(page)).tiles;
  const whole = await open(context, files.fromFiles);
  let inside = 0;
  for (let x = -1; x <= 3; ++x) for (let y = -3; y <= 4; ++y) if (await whole.evaluate(([a, b]) => window.bwViewer.tileAt(a, b), [x, y]) >= 0) ++inside;
  assert.equal(count, inside);
  // Results outside the window are not listed as its result tiles.
  for (let y = -3; y <= 0; ++y) assert.ok(await page.evaluate(([a, b]) => window.bwViewer.tileAt(a, b), [0, y]) >= 0);
  assert.deepEqual(page.errors, []);
  await whole.close();
  await page.close();
});

// ---------------------------------------------------------------- kinetic assemblies

// odd.tm's set at 8 values, exported to xgrow and grown in the kinetic model
// by tests/kinetic_page.cpp, which writes the page the way brickweave-sim's
// own kinetic runs are to write it.
const kineticPage = process.env.BRICKWEAVE_KINETIC_PAGE;
test('a kinetic assembly marks both sides of a mismatch, says so on hover, and the legend explains it',
  { skip: !kineticPage && 'no kinetic_page program given' }, async () => {
    const tiles = join(outDir, 'odd8_norotate.tiles'), file = join(outDir, 'kinetic.html');
    assert.equal(sim(['-tm', odd, '-values', '8', '-layout', 'norotate', '-xgrow', tiles]), 0);
    execFileSync(kineticPage, [tiles, '10', '19', '2000000', file, join(outDir, 'kinetic.svg')],
      { stdio: 'ignore' });
    const page = await open(context, file);
    const sides = await page.evaluate(() =>
      JSON.parse(document.querySelector('script.bw-layout').textContent).mismatchedSides);
    assert.ok(sides.length >= 6, `${sides.length / 3} mismatched sides`);
    const [x, y, side] = sides;
    await page.fill('#goto-x', String(x));
    await page.fill('#goto-y', String(y));
    await page.click('#goto');
    await settle(page);
    const at = await screenOf(page, x, y);
    const s = (await viewState(page)).scale;
    // The bar lies inside the tile along that side, and the neighbour's
    // across the edge: both tiles are marked; the tile's middle is not.
    const STEP_X = [0, 1, 0, -1], STEP_Y = [1, 0, -1, 0], BAR = [180, 0, 45];
    for (const reach of [s / 2 - 3, s / 2 + 3]) {
      assert.deepEqual(await pixel(page, at.x + STEP_X[side] * reach, at.y - STEP_Y[side] * reach), BAR,
        `at ${reach} pixels from the middle of (${x}, ${y}) towards side ${side}`);
    }
    assert.notDeepEqual(await pixel(page, at.x, at.y), BAR);
    await hoverCell(page, x, y);
    const tip = await page.locator('#tooltip').innerText();
    const sideName = ['north', 'east', 'south', 'west'][side];
    assert.match(tip, new RegExp(`mismatch\\s+the ${sideName} glue \\S+ faces \\S+, which it does not bond to`), tip);
    await shot(page, 'kinetic-mismatch');
    assert.ok((await page.locator('#legend').innerText()).includes('mismatched side'));
    assert.ok((await page.locator('#totals').innerText()).includes(`${(sides.length / 3).toLocaleString('en-US')} mismatched sides`));
    const items = await page.locator('#problems li').allInnerTexts();
    assert.ok(items.some((t) => t.includes('mismatched side')), items.join('\n'));
    assert.deepEqual(page.errors, []);
    await page.close();
    // An abstract page has no such mark to explain.
    const plain = await open(context, files.all);
    assert.ok(!(await plain.locator('#legend').innerText()).includes('mismatched side'));
    await plain.close();
  });

// ---------------------------------------------------------------- scale

test('a page of several chunks, shared among the loader and its helpers, holds every tile where it lies', async () => {
  // 2.9 million tiles: three chunks of a million.
  const file = join(outDir, 'odd128_norotate.html');
  assert.equal(sim(['-tm', odd, '-layout', 'norotate', '-values', '128', '-html', file]), 0);
  const html = readFileSync(file, 'utf8');
  assert.equal((html.match(/class="bw-chunk"/g) || []).length, 3);
  const page = await open(context, file);
  const total = (await viewState(page)).tiles;
  assert.equal(total, 2940930);
  // Tiles on both sides of each chunk's edge, and the last: each stands where
  // the cells say, and the answers are where the results are.
  const edges = [0, 1, (1 << 20) - 1, 1 << 20, (1 << 21) - 1, 1 << 21, total - 1];
  const back = await page.evaluate((list) => list.map((i) => {
    const t = window.bwViewer.tile(i);
    return window.bwViewer.tileAt(t.x, t.y);
  }), edges);
  assert.deepEqual(back, edges);
  await page.click('#results tbody tr[data-n="127"]');
  await settle(page);
  const at = await screenOf(page, 0, -127);
  const s = (await viewState(page)).scale;
  assert.deepEqual(await pixel(page, at.x + s * 0.3, at.y + s * 0.3), RED);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Opened zoomed far out, the page is ready with the level it shows and those
// above it, built straight from the tiles, and the finer levels follow;
// opened at fit, every level is built before the first drawing. Both give
// every level the same pieces, cell for cell: on 2.9 million tiles in three
// chunks laid out by helpers, and on a page of one chunk that the loader
// lays out alone.
test('the levels built after the first drawing are those built before it', async () => {
  const big = join(outDir, 'odd128_norotate_levels.html');
  assert.equal(sim(['-tm', odd, '-layout', 'norotate', '-values', '128', '-html', big]), 0);
  for (const [file, layout] of [[big, 'norotate'], [files.all, 'quadopt']]) {
    const atFit = await open(context, file, `#layout=${layout}`);
    const fit = await viewState(atFit);
    const far = await open(context, file, `#layout=${layout}&x=${fit.x}&y=${fit.y}&z=${fit.scale / 16}`);
    await far.waitForFunction(() => !window.bwViewer.levelsPending());
    assert.equal(await far.evaluate(() => window.bwViewer.levelsError()), null);
    assert.ok('finer levels, after' in await far.evaluate(() => window.bwViewer.timings()), `${file}: built later`);
    assert.ok(!('finer levels, after' in await atFit.evaluate(() => window.bwViewer.timings())), `${file}: built first`);
    const levels = await atFit.evaluate(() => window.bwViewer.levels());
    for (let k = 0; k < levels; ++k) {
      assert.deepEqual(await far.evaluate((k) => window.bwViewer.levelSum(k), k),
        await atFit.evaluate((k) => window.bwViewer.levelSum(k), k), `${file}, level ${k}`);
    }
    assert.deepEqual([...atFit.errors, ...far.errors], []);
    await atFit.close();
    await far.close();
  }
});
