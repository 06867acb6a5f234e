// The viewer's loader, run off the page's thread: it inflates a layout's
// chunks of tiles, lays them into the cells of 128 x 128 pieces and builds the
// level-of-detail pyramid above them (level k: one cell per 2^k x 2^k tiles,
// keeping the highest-ranked tile of the block for each colouring and the
// earliest, so that a replay shows every pixel from the step its first tile
// attaches), works out which tiles no result read depends on, and finds the
// first cell of each run of the machine. Everything goes back to the page as
// transferred buffers, with progress on the way.
'use strict';

const PIECE = 128;
const STEP_X = [0, 1, 0, -1], STEP_Y = [1, 0, -1, 0], OPPOSITE = [2, 3, 0, 1];

function bytesOfBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

let progressAt = 0;
function progress(phase, done, total, force) {
  const now = performance.now();
  if (!force && now - progressAt < 50) return;
  progressAt = now;
  postMessage({ kind: 'progress', phase, done, total });
}

// The chunks come from the page one message each, a few at a time between
// its other work. A worker inflates them in order, each with the next one
// under way: all at once, the first would be ready only when nearly all are.
const arrived = [], waiting = [];
let wanted = 0;
function chunkArrived(index, tiles, text) {
  const chunk = { tiles, text, bytes: null };
  if (index <= wanted + 1) chunk.bytes = inflate(bytesOfBase64(text));
  if (waiting[index]) { waiting[index](chunk); waiting[index] = null; } else arrived[index] = chunk;
}
function start(got) {
  if (got && !got.bytes) got.bytes = inflate(bytesOfBase64(got.text));
  if (got) got.text = null;
}
function chunk(index) {
  wanted = index;
  const got = arrived[index];
  arrived[index] = null;
  start(got);
  start(arrived[index + 1]);
  return got ? Promise.resolve(got) : new Promise((resolve) => { waiting[index] = (c) => { start(c); resolve(c); }; });
}

// Undoes a chunk's planes into three fields (x, y, number) of its own.
function undo(bytes, count, word) {
  if (bytes.length !== count * 3 * word) throw new Error(`a chunk holds ${bytes.length} bytes, not ${count * 3 * word}`);
  const Words = word === 2 ? Uint16Array : Uint32Array;
  const fields = [new Words(count), new Words(count), new Words(count)];
  for (let f = 0; f < 3; ++f) {
    const out = fields[f], base = f * word * count;
    let last = 0;
    if (word === 2) {
      for (let i = 0; i < count; ++i) {
        last = (last + (bytes[base + i] | bytes[base + count + i] << 8)) & 0xffff;
        out[i] = last;
      }
    } else {
      for (let i = 0; i < count; ++i) {
        const delta = bytes[base + i] | bytes[base + count + i] << 8 | bytes[base + 2 * count + i] << 16 | bytes[base + 3 * count + i] << 24;
        last = (last + delta) >>> 0;
        out[i] = last;
      }
    }
  }
  return fields;
}

// Inflates this worker's `chunks` chunks one after the other and hands each
// chunk's fields to `onChunk(fields, count)` as soon as they are undone.
async function unpack(chunks, word, onChunk) {
  for (let c = 0; c < chunks; ++c) {
    const { tiles: count, bytes: inflated } = await chunk(c);
    onChunk(undo(await inflated, count, word), count);
  }
}

const CELLS = PIECE * PIECE;

// The pieces of a level are cut from slabs of SLAB pieces, one slab a
// channel, and go to the page a slab a message: a few large buffers, where
// thousands of small ones would each cost the page's collector its share.
const SLAB = 256;
class Slabs {
  constructor(channels) {
    this.channels = channels;
    this.slabs = [];   // by slab, one array a channel
    this.keys = [];    // by piece, its key
  }
  // The channels' cells of a new piece at `key`.
  add(key) {
    const p = this.keys.length, at = (p % SLAB) * CELLS;
    if (at === 0) this.slabs.push(Array.from({ length: this.channels }, () => new Int32Array(SLAB * CELLS)));
    this.keys.push(key);
    return this.slabs[this.slabs.length - 1].map((cells) => cells.subarray(at, at + CELLS));
  }
  // The slabs with the keys of their pieces, the last cut to the pieces it holds.
  groups() {
    const groups = this.slabs.map((slab, s) => {
      const keys = this.keys.slice(s * SLAB, (s + 1) * SLAB);
      return { keys, cells: keys.length < SLAB ? slab.map((c) => c.slice(0, keys.length * CELLS)) : slab };
    });
    this.slabs = [];
    return groups;
  }
}
// A level of the pyramid: its pieces' keys and channels, and how it goes to
// the page, after which its cells are no longer here (nor its pieces).
function pyramidLevel(k, slabs, pieces) {
  const built = { k, keys: slabs.keys, pieces };
  built.send = () => { sendPieces(k, slabs.groups()); built.pieces = null; };
  return built;
}
// Sends the pieces of level k, a slab a message.
function sendPieces(k, groups) {
  for (const { keys, cells } of groups) postMessage({ kind: 'pieces', level: k, keys, slabs: cells }, cells.map((c) => c.buffer));
}

// Lays tiles into the level-0 cells of a grid `cols` pieces wide: the index
// + 1 of the tile in each cell; and counts the tiles of each type.
class Placer {
  constructor(cols, rows, types) {
    this.cols = cols;
    this.placeOf = new Int32Array(cols * rows).fill(-1);
    this.cells = [];
    this.slabs = new Slabs(1);
    this.typeCount = new Uint32Array(types);
  }
  place([px, py, pt], from) {
    const { cols, placeOf, cells, slabs, typeCount } = this, count = px.length;
    for (let j = 0; j < count; ++j) {
      const gx = px[j], gy = py[j];
      const key = (gy >> 7) * cols + (gx >> 7);
      let p = placeOf[key];
      if (p < 0) { p = placeOf[key] = cells.length; cells.push(slabs.add(key)[0]); }
      cells[p][(gy & 127) << 7 | (gx & 127)] = from + j + 1;
      ++typeCount[pt[j]];
    }
  }
}

// A helper's share of the chunks: each chunk's tiles go to the loader as
// soon as they are undone, and the helper lays them into cells of its own,
// which go to the loader at the end, so that laying out the tiles is shared
// as inflating is.
async function unpackShare(job) {
  let at = job.at;
  try {
    const placer = new Placer(job.cols, job.rows, job.types);
    await unpack(job.chunks, job.word, (fields, count) => {
      placer.place(fields, at);
      job.port.postMessage({ kind: 'part', at, fields }, fields.map((f) => f.buffer));
      at += count;
    });
    // With a copy of the cells, made here, where it costs the loader nothing,
    // when the page's opening level leaves the finer ones for later.
    const groups = placer.slabs.groups();
    const spares = job.opening >= LAZY_FROM ? groups.map((g) => ({ keys: g.keys, cells: [g.cells[0].slice()] })) : null;
    job.port.postMessage({ kind: 'done', groups, typeCount: placer.typeCount, spares },
      [...groups.map((g) => g.cells[0].buffer), ...(spares || []).map((g) => g.cells[0].buffer), placer.typeCount.buffer]);
  } catch (error) {
    job.port.postMessage({ kind: 'error', message: String(error && error.message || error) });
  }
}

// From which opening level the finer levels come after the page is ready.
const LAZY_FROM = 3;

// Level k of the pyramid (shaped `shape`) straight from the tiles, in the
// order they came: a tile takes a cell's best from the earlier ones only
// when it ranks higher, so ties go to the earliest, and the first to come
// is the cell's earliest. The level is a grid of its own while built.
function buildStraight(k, shape, xs, ys, rank, n) {
  const gw = shape.cols * PIECE, gh = shape.rows * PIECE;
  const g0 = new Int32Array(gw * gh), g1 = new Int32Array(gw * gh), gf = new Int32Array(gw * gh);
  const top = new Uint8Array(gw * gh);
  for (let i = 0; i < n; ++i) {
    const c = (ys[i] >> k) * gw + (xs[i] >> k), v = i + 1, r = rank[v];
    if (!gf[c]) { gf[c] = g0[c] = g1[c] = v; top[c] = r; continue; }
    const t = top[c];
    if ((r & 15) > (t & 15)) { g0[c] = v; top[c] = (top[c] & 0xf0) | (r & 15); }
    if ((r >> 4) > (t >> 4)) { g1[c] = v; top[c] = (top[c] & 15) | (r & 0xf0); }
  }
  const slabs = new Slabs(3), pieces = [], ranks = new Uint8Array(shape.cols * shape.rows * CELLS);
  for (let pr = 0; pr < shape.rows; ++pr) {
    for (let pc = 0; pc < shape.cols; ++pc) {
      const base = pr * PIECE * gw + pc * PIECE;
      let any = false;
      for (let y = 0; y < PIECE && !any; ++y) for (let x = 0; x < PIECE; ++x) if (gf[base + y * gw + x]) { any = true; break; }
      if (!any) continue;
      const piece = slabs.add(pr * shape.cols + pc);
      piece.push(ranks.subarray(pieces.length * CELLS, (pieces.length + 1) * CELLS));
      for (let y = 0; y < PIECE; ++y) {
        const from = base + y * gw;
        piece[0].set(g0.subarray(from, from + PIECE), y * PIECE);
        piece[1].set(g1.subarray(from, from + PIECE), y * PIECE);
        piece[2].set(gf.subarray(from, from + PIECE), y * PIECE);
        piece[3].set(top.subarray(from, from + PIECE), y * PIECE);
      }
      pieces.push(piece);
    }
  }
  return pyramidLevel(k, slabs, pieces);
}

// The level above `below` (shaped `from`), shaped `to`: each cell the best
// of the block of four cells under it in each colouring, and the earliest.
// Level 1 reads the tiles' cells and looks their ranks up (`fromTiles`);
// higher levels read each channel and its ranks from the level below
// (`fromLevel`).
function buildParent(below, from, to, rank, onProgress) {
  const k = below.k + 1, slabs = new Slabs(3), lcols = to.cols, pieces = [];
  const index = new Map();
  // By piece, the ranks of its cells' best tiles (colouring 0 in the low
  // four bits, 1 in the high), for the level above to read in order rather
  // than look up tile by tile; they stay here.
  const ranks = new Uint8Array(Math.min(below.keys.length, to.cols * to.rows) * CELLS);
  below.keys.forEach((key, b) => {
    const ccol = key % from.cols, crow = Math.floor(key / from.cols);
    const pkey = (crow >> 1) * lcols + (ccol >> 1);
    let p = index.get(pkey);
    if (p === undefined) {
      p = pieces.length;
      index.set(pkey, p);
      const piece = slabs.add(pkey);
      piece.push(ranks.subarray(p * CELLS, (p + 1) * CELLS));
      pieces.push(piece);
    }
    const ox = (ccol & 1) * (PIECE / 2), oy = (crow & 1) * (PIECE / 2);
    if (k === 1) fromTiles(below.pieces[b][0], pieces[p], ox, oy, rank);
    else fromLevel(below.pieces[b], pieces[p], ox, oy);
    if (onProgress && (b & 63) === 0) onProgress(b / below.keys.length);
  });
  return pyramidLevel(k, slabs, pieces);
}

// Of four cells, the highest-ranked tile in the low (colouring 0) or high
// (colouring 1) four bits of its rank, the earliest among equals.
function fromTiles(cells, piece, ox, oy, rank) {
  const d0 = piece[0], d1 = piece[1], df = piece[2], dk = piece[3];
  for (let y = 0; y < PIECE; y += 2) {
    const row = y * PIECE, out = (oy + (y >> 1)) * PIECE + ox;
    for (let x = 0; x < PIECE; x += 2) {
      const p0 = row + x, q0 = p0 + PIECE, o = out + (x >> 1);
      const a = cells[p0], b = cells[p0 + 1], c = cells[q0], d = cells[q0 + 1];
      const ra = rank[a], rb = rank[b], rc = rank[c], rd = rank[d];
      let best = a, top = ra & 15, r = rb & 15;
      if (r > top || (r === top && b < best)) { best = b; top = r; }
      r = rc & 15;
      if (r > top || (r === top && c < best)) { best = c; top = r; }
      r = rd & 15;
      if (r > top || (r === top && d < best)) { best = d; top = r; }
      d0[o] = best;
      const top0 = top;
      best = a; top = ra >> 4; r = rb >> 4;
      if (r > top || (r === top && b < best)) { best = b; top = r; }
      r = rc >> 4;
      if (r > top || (r === top && c < best)) { best = c; top = r; }
      r = rd >> 4;
      if (r > top || (r === top && d < best)) { best = d; top = r; }
      d1[o] = best;
      dk[o] = top0 | top << 4;
      let e = a;  // the earliest of those present
      if (b && (!e || b < e)) e = b;
      if (c && (!e || c < e)) e = c;
      if (d && (!e || d < e)) e = d;
      df[o] = e;
    }
  }
}
function fromLevel(child, piece, ox, oy) {
  bestOf(child[0], child[3], 15, piece[0], piece[3], ox, oy);
  bestOf(child[1], child[3], 15 << 4, piece[1], piece[3], ox, oy);
  const cf = child[2], df = piece[2];
  for (let y = 0; y < PIECE; y += 2) {
    const row = y * PIECE, out = (oy + (y >> 1)) * PIECE + ox;
    for (let x = 0; x < PIECE; x += 2) {
      const p0 = row + x, q0 = p0 + PIECE;
      const a = cf[p0], b = cf[p0 + 1], c = cf[q0], d = cf[q0 + 1];
      let e = a;  // the earliest of those present
      if (b && (!e || b < e)) e = b;
      if (c && (!e || c < e)) e = c;
      if (d && (!e || d < e)) e = d;
      df[out + (x >> 1)] = e;
    }
  }
}
// One colouring's channel of fromLevel: of four cells, the best by its rank
// (the bits `mask` of `ranks`), into `into` and those bits of `intoRanks`.
function bestOf(cells, ranks, mask, into, intoRanks, ox, oy) {
  for (let y = 0; y < PIECE; y += 2) {
    const row = y * PIECE, out = (oy + (y >> 1)) * PIECE + ox;
    for (let x = 0; x < PIECE; x += 2) {
      const p0 = row + x, q0 = p0 + PIECE, o = out + (x >> 1);
      const a = cells[p0], b = cells[p0 + 1], c = cells[q0], d = cells[q0 + 1];
      let best = a, top = ranks[p0] & mask, r = ranks[p0 + 1] & mask;
      if (r > top || (r === top && b < best)) { best = b; top = r; }
      r = ranks[q0] & mask;
      if (r > top || (r === top && c < best)) { best = c; top = r; }
      r = ranks[q0 + 1] & mask;
      if (r > top || (r === top && d < best)) { best = d; top = r; }
      into[o] = best;
      intoRanks[o] = (intoRanks[o] & ~mask) | top;
    }
  }
}

async function load(job) {
  const { meta, chunks, ranks, machine } = job;
  const n = meta.tiles, word = meta.word;
  const Words = word === 2 ? Uint16Array : Uint32Array;
  const xs = new Words(n), ys = new Words(n), ts = new Words(n);
  const timings = {};
  let clock = performance.now();
  const lap = (name) => { const now = performance.now(); timings[name] = (timings[name] || 0) + now - clock; clock = now; };
  // Level 0: the index + 1 of the tile in each cell, its pieces found
  // through a table of the pieces' places; and the tiles of each type.
  const cols = Math.max(1, Math.ceil(meta.width / PIECE)), rows = Math.max(1, Math.ceil(meta.height / PIECE));
  const width = meta.width, height = meta.height;
  const placeOf = new Int32Array(cols * rows).fill(-1);
  const cellsOf = [], keyOf = [], groups0 = [];
  const typeCount = new Uint32Array(meta.types.length);
  // The pieces laid out by a helper, or here: a piece that a chunk of
  // another helper reached too takes its tiles, and its own place in the
  // slab is left out (key -1).
  let merging = 0;
  const sparesOf = [];  // a copy of each piece's cells, when a helper sent one
  const adopt = (groups, counts, spares) => {
    const start = performance.now();
    groups.forEach((group, g) => {
      const slab = group.cells[0], spareSlab = spares && spares[g].cells[0];
      group.keys.forEach((key, j) => {
        const cells = slab.subarray(j * CELLS, (j + 1) * CELLS);
        const twin = spareSlab && spareSlab.subarray(j * CELLS, (j + 1) * CELLS);
        const p = placeOf[key];
        if (p < 0) {
          placeOf[key] = cellsOf.length;
          cellsOf.push(cells);
          keyOf.push(key);
          if (twin) sparesOf.push(twin);
          return;
        }
        const into = cellsOf[p], intoTwin = twin && sparesOf[p];
        for (let c = 0; c < CELLS; ++c) if (cells[c]) into[c] = cells[c];
        if (twin) for (let c = 0; c < CELLS; ++c) if (twin[c]) intoTwin[c] = twin[c];
        group.keys[j] = -1;
      });
      groups0.push(group);
    });
    for (let t = 0; t < typeCount.length; ++t) typeCount[t] += counts[t];
    merging += performance.now() - start;
  };
  // The chunks are inflated and laid out by helpers that the page started
  // (inflating is most of a large page's loading), or here when there are
  // none; each chunk's tiles are copied in as soon as they come.
  let at = 0;
  const copy = ([px, py, pt], from) => {
    if (from + px.length > n) throw new Error(`the chunks hold more than ${n} tiles`);
    xs.set(px, from); ys.set(py, from); ts.set(pt, from);
    at += px.length;
    progress('inflating', at, n);
  };
  const shares = job.shares.map((share) => new Promise((resolve, reject) => {
    share.port.onmessage = (event) => {
      const d = event.data;
      try {
        if (d.kind === 'part') { copy(d.fields, d.at); return; }
        if (d.kind === 'error') throw new Error(d.message);
        adopt(d.groups, d.typeCount, d.spares);
      } catch (error) {
        share.port.close();
        reject(error);
        return;
      }
      share.port.close();
      resolve();
    };
  }));
  if (chunks > 0) {
    const placer = new Placer(cols, rows, meta.types.length);
    let own = 0;
    await unpack(chunks, word, (fields, count) => { placer.place(fields, own); copy(fields, own); own += count; });
    adopt(placer.slabs.groups(), placer.typeCount);
  }
  await Promise.all(shares);
  lap('inflate');
  timings.merge = merging;
  progress('inflating', n, n, true);
  if (at !== n) throw new Error(`the chunks hold ${at} tiles, not ${n}`);

  // The tile index at (gx, gy) of the grid (x - minX, y - minY), or -1.
  const indexAt = (gx, gy) => {
    if (gx < 0 || gy < 0 || gx >= width || gy >= height) return -1;
    const p = placeOf[(gy >> 7) * cols + (gx >> 7)];
    return p < 0 ? -1 : cellsOf[p][(gy & 127) << 7 | (gx & 127)] - 1;
  };
  const tileAt = (x, y) => indexAt(x - meta.minX, y - meta.minY);

  // Tiles that no result read depends on belong to values beyond those asked
  // for: they are drawn faded, so as not to be taken for results. A tile is
  // needed when a result tile is, or a needed tile bound to it on arrival:
  // it came earlier and their facing glues hold.
  progress('finding the tiles of the values asked for', 0, 1, true);
  // Those links only go from a tile to earlier ones, so one pass from the
  // last tile back settles every tile before it is reached.
  // A window of the assembly (-html-region) lacks what lies outside it, so
  // it fades nothing.
  const faded = new Uint8Array(n);
  if (meta.results.length > 0 && !meta.region) {
    faded.fill(1);
    const typeTotal = meta.types.length;
    const glue = new Int32Array(4 * typeTotal), strength = new Int32Array(4 * typeTotal);
    meta.types.forEach((type, t) => {
      for (let side = 0; side < 4; ++side) { glue[4 * t + side] = type[5 + side]; strength[4 * t + side] = type[9 + side]; }
    });
    const need = (i) => { if (i >= 0) faded[i] = 0; };
    for (const [, x, y] of meta.results) need(tileAt(x, y));
    need(tileAt(meta.seed[0], meta.seed[1]));
    // The step to the neighbour across each side within a piece's cells.
    const within = [PIECE, 1, -PIECE, -1];
    for (let i = n - 1; i >= 0; --i) {
      if (faded[i]) continue;
      const gx = xs[i], gy = ys[i], mine = 4 * ts[i];
      const lx = gx & 127, ly = gy & 127, cells = cellsOf[placeOf[(gy >> 7) * cols + (gx >> 7)]], here = ly << 7 | lx;
      for (let side = 0; side < 4; ++side) {
        if (strength[mine + side] <= 0) continue;
        const nx = lx + STEP_X[side], ny = ly + STEP_Y[side];
        const j = nx >= 0 && nx < PIECE && ny >= 0 && ny < PIECE ? cells[here + within[side]] - 1
          : indexAt(gx + STEP_X[side], gy + STEP_Y[side]);
        if (j < 0 || j > i || !faded[j]) continue;
        const theirs = 4 * ts[j] + OPPOSITE[side];
        if (strength[theirs] > 0 && glue[theirs] === glue[mine + side]) faded[j] = 0;
      }
      if ((i & 0xfffff) === 0) progress('finding the tiles of the values asked for', n - i, n);
    }
  }
  lap('faded');

  // The first cell of every run of the machine: a cell of a run's first row
  // with no row cell before it along the tape.
  let runs = null;
  if (machine) {
    const bx = STEP_X[OPPOSITE[machine.tape]], by = STEP_Y[OPPOSITE[machine.tape]];
    const firsts = [];
    for (let i = 0; i < n; ++i) {
      if (!machine.start[ts[i]]) continue;
      const x = xs[i] + meta.minX, y = ys[i] + meta.minY;
      const before = tileAt(x + bx, y + by);
      if (before >= 0 && machine.row[ts[before]]) continue;
      firsts.push([x, y]);
    }
    const along = (p) => p[0] * STEP_X[machine.time] + p[1] * STEP_Y[machine.time];
    const across = (p) => p[0] * STEP_X[machine.tape] + p[1] * STEP_Y[machine.tape];
    firsts.sort((a, b) => along(a) - along(b) || across(a) - across(b));
    runs = firsts;
  }
  lap('runs');

  // The pyramid: best[c][cell] is the index + 1 of the block's highest
  // ranked tile in colouring c (the earliest among equals), first[cell] that
  // of its earliest tile. A tile's ranks in both colourings share a byte,
  // looked up by index + 1 (0: no tile, rank 0).
  const rank = new Uint8Array(n + 1);
  {
    const [byType0, byType1] = ranks;
    const both = Uint8Array.from(byType0, (r, t) => (2 + r) | (2 + byType1[t]) << 4);
    for (let i = 0; i < n; ++i) rank[i + 1] = faded[i] ? 0x11 : both[ts[i]];
  }
  // The levels' shapes, up to one piece whose cells span at least
  // `deepest` tiles each.
  const shapes = [{ cols, rows }];
  for (;;) {
    const last = shapes[shapes.length - 1];
    if (last.cols === 1 && last.rows === 1 && 2 ** (shapes.length - 1) >= job.deepest) break;
    shapes.push({ cols: Math.ceil(last.cols / 2), rows: Math.ceil(last.rows / 2) });
  }
  // The level the page opens on is built first, straight from the tiles,
  // and those above it from it; the page is ready with them. The finer
  // levels between it and the tiles (most of the work) follow, built from a
  // copy of the cells while the page already shows the assembly. Below
  // LAZY_FROM the opening level's own grid would be too large to build
  // straight, and everything is built before the page is ready.
  const opening = Math.min(shapes.length - 1, Math.max(0, job.opening | 0));
  const lazy = opening >= LAZY_FROM && opening > 1;
  const level0 = { k: 0, keys: keyOf, pieces: cellsOf.map((cells) => [cells, cells, cells]) };
  let levels;
  if (lazy) {
    levels = [buildStraight(opening, shapes[opening], xs, ys, rank, n)];
    for (let k = opening + 1; k < shapes.length; ++k) levels.push(buildParent(levels[levels.length - 1], shapes[k - 1], shapes[k], rank));
  } else {
    levels = [level0];
    for (let k = 1; k < shapes.length; ++k) {
      // Level 1 is three quarters of the work, level 2 three sixteenths...
      const before = 1 - 0.25 ** (k - 1), share = 0.75 * 0.25 ** (k - 1);
      levels.push(buildParent(levels[k - 1], shapes[k - 1], shapes[k], rank,
        (done) => progress('building the zoomed-out views', before + share * done, 1)));
    }
  }
  for (const level of levels) if (level.k > 0) level.send();
  lap('pyramid');

  // Level 0, and the tiles; the copy of the cells stays for the finer levels.
  const spare = lazy ? (sparesOf.length === cellsOf.length ? sparesOf : cellsOf.map((cells) => cells.slice())) : null;
  sendPieces(0, groups0);
  postMessage({ kind: 'ready', xs, ys, ts, faded, typeCount, levels: shapes, pending: lazy ? opening - 1 : 0, runs, timings },
    [xs.buffer, ys.buffer, ts.buffer, faded.buffer, typeCount.buffer]);
  if (!lazy) return;
  let below = { k: 0, keys: keyOf, pieces: spare.map((cells) => [cells, cells, cells]) };
  for (let k = 1; k < opening; ++k) {
    const level = buildParent(below, shapes[k - 1], shapes[k], rank);
    // The level below is done with (sending it gives its cells away).
    if (k > 1) below.send();
    below = level;
  }
  if (opening > 1) below.send();
  lap('finer levels, after');
  postMessage({ kind: 'built', timings });
}

onmessage = (event) => {
  const d = event.data;
  if (d.kind === 'chunk') { chunkArrived(d.index, d.tiles, d.text); return; }
  const work = d.kind === 'share' ? unpackShare(d) : load(d);
  work.catch((error) => postMessage({ kind: 'error', message: String(error && error.message || error) }));
};
