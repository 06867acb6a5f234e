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
// its other work; each is inflated as soon as it comes.
const arrived = [], waiting = [];
function chunkArrived(index, tiles, text) {
  const chunk = { tiles, bytes: inflate(bytesOfBase64(text)) };
  if (waiting[index]) { waiting[index](chunk); waiting[index] = null; } else arrived[index] = chunk;
}
function chunk(index) {
  const got = arrived[index];
  arrived[index] = null;
  return got ? Promise.resolve(got) : new Promise((resolve) => { waiting[index] = resolve; });
}

// Inflates this worker's `chunks` chunks and undoes their planes into
// `fields` (x, y, number) from tile `at` on.
async function unpack(chunks, word, fields, at, onChunk) {
  for (let c = 0; c < chunks; ++c) {
    const { tiles: count, bytes: inflated } = await chunk(c);
    const bytes = await inflated;
    if (bytes.length !== count * 3 * word) throw new Error(`a chunk holds ${bytes.length} bytes, not ${count * 3 * word}`);
    for (let f = 0; f < 3; ++f) {
      const out = fields[f], base = f * word * count;
      let last = 0;
      if (word === 2) {
        for (let i = 0; i < count; ++i) {
          last = (last + (bytes[base + i] | bytes[base + count + i] << 8)) & 0xffff;
          out[at + i] = last;
        }
      } else {
        for (let i = 0; i < count; ++i) {
          const delta = bytes[base + i] | bytes[base + count + i] << 8 | bytes[base + 2 * count + i] << 16 | bytes[base + 3 * count + i] << 24;
          last = (last + delta) >>> 0;
          out[at + i] = last;
        }
      }
    }
    at += count;
    if (onChunk) onChunk(count);
  }
}

// A helper's share of the chunks, unpacked into arrays of its own and sent
// to the loader through the port it was given.
async function unpackShare(job) {
  const Words = job.word === 2 ? Uint16Array : Uint32Array;
  const fields = [new Words(job.tiles), new Words(job.tiles), new Words(job.tiles)];
  try {
    await unpack(job.chunks, job.word, fields, 0);
    job.port.postMessage({ kind: 'share', fields }, fields.map((f) => f.buffer));
  } catch (error) {
    job.port.postMessage({ kind: 'error', message: String(error && error.message || error) });
  }
}

// Of four cells (tile index + 1, or 0), the highest-ranked tile, the
// earliest among equals; and the earliest.
function pick(rank, a, b, d, e) {
  let best = 0, bestRank = 0;
  if (a && rank[a - 1] > bestRank) { best = a; bestRank = rank[a - 1]; }
  if (b && (rank[b - 1] > bestRank || (rank[b - 1] === bestRank && b < best))) { best = b; bestRank = rank[b - 1]; }
  if (d && (rank[d - 1] > bestRank || (rank[d - 1] === bestRank && d < best))) { best = d; bestRank = rank[d - 1]; }
  if (e && (rank[e - 1] > bestRank || (rank[e - 1] === bestRank && e < best))) best = e;
  return best;
}
function earliest(a, b, d, e) {
  let first = a;
  if (b && (!first || b < first)) first = b;
  if (d && (!first || d < first)) first = d;
  if (e && (!first || e < first)) first = e;
  return first;
}

async function load(job) {
  const { meta, chunks, ranks, machine } = job;
  const n = meta.tiles, word = meta.word;
  const Words = word === 2 ? Uint16Array : Uint32Array;
  const xs = new Words(n), ys = new Words(n), ts = new Words(n);
  const timings = {};
  let clock = performance.now();
  const lap = (name) => { const now = performance.now(); timings[name] = (timings[name] || 0) + now - clock; clock = now; };
  // The chunks: the first run here, the later ones in helpers that the page
  // started (inflating is most of a large page's loading), each sending
  // its tiles through a port, to be put where their run starts.
  let at = 0;
  const shares = job.shares.map((share) => new Promise((resolve, reject) => {
    share.port.onmessage = (event) => {
      share.port.close();
      if (event.data.kind === 'error') { reject(new Error(event.data.message)); return; }
      const [px, py, pt] = event.data.fields;
      xs.set(px, share.at); ys.set(py, share.at); ts.set(pt, share.at);
      at += px.length;
      progress('inflating', at, n);
      resolve();
    };
  }));
  await unpack(chunks, word, [xs, ys, ts], 0, (count) => { at += count; progress('inflating', at, n); });
  await Promise.all(shares);
  lap('inflate');
  progress('inflating', n, n, true);
  if (at !== n) throw new Error(`the chunks hold ${at} tiles, not ${n}`);

  // Level 0: the index + 1 of the tile in each cell, its pieces found
  // through a table of the pieces' places; and the tiles of each type.
  const cols = Math.max(1, Math.ceil(meta.width / PIECE)), rows = Math.max(1, Math.ceil(meta.height / PIECE));
  const width = meta.width, height = meta.height;
  const placeOf = new Int32Array(cols * rows).fill(-1);
  const cellsOf = [];
  const typeCount = new Uint32Array(meta.types.length);
  for (let i = 0; i < n; ++i) {
    const gx = xs[i], gy = ys[i];
    const key = (gy >> 7) * cols + (gx >> 7);
    let p = placeOf[key];
    if (p < 0) { p = placeOf[key] = cellsOf.length; cellsOf.push(new Int32Array(PIECE * PIECE)); }
    cellsOf[p][(gy & 127) << 7 | (gx & 127)] = i + 1;
    ++typeCount[ts[i]];
    if ((i & 0xfffff) === 0) progress('placing', i, n);
  }
  const level0 = new Map();
  placeOf.forEach((p, key) => { if (p >= 0) level0.set(key, cellsOf[p]); });
  // The tile index at (gx, gy) of the grid (x - minX, y - minY), or -1.
  const indexAt = (gx, gy) => {
    if (gx < 0 || gy < 0 || gx >= width || gy >= height) return -1;
    const p = placeOf[(gy >> 7) * cols + (gx >> 7)];
    return p < 0 ? -1 : cellsOf[p][(gy & 127) << 7 | (gx & 127)] - 1;
  };
  const tileAt = (x, y) => indexAt(x - meta.minX, y - meta.minY);
  lap('place');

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

  // The pyramid, one colouring's ranks a channel: best[c][cell] is the index
  // + 1 of the highest-ranked tile of the block (the earliest among equals),
  // first[cell] that of the earliest.
  const rankOf = ranks.map((byType) => {
    const r = new Uint8Array(n);
    for (let i = 0; i < n; ++i) r[i] = faded[i] ? 1 : 2 + byType[ts[i]];
    return r;
  });
  const levels = [{ cols, rows, pieces: level0 }];
  let total = 0;
  for (let lc = cols, lr = rows, k = 0; ; ++k) {
    total += level0.size / 4 ** k;
    if (lc === 1 && lr === 1 && 2 ** k >= job.deepest) break;
    lc = Math.ceil(lc / 2);
    lr = Math.ceil(lr / 2);
  }
  let built = 0;
  for (let k = 1; ; ++k) {
    const below = levels[k - 1];
    if (below.cols === 1 && below.rows === 1 && 2 ** (k - 1) >= job.deepest) break;
    const level = { cols: Math.ceil(below.cols / 2), rows: Math.ceil(below.rows / 2), pieces: new Map() };
    for (const [key, child] of below.pieces) {
      const ccol = key % below.cols, crow = Math.floor(key / below.cols);
      const pkey = (crow >> 1) * level.cols + (ccol >> 1);
      let piece = level.pieces.get(pkey);
      if (!piece) {
        piece = { best: ranks.map(() => new Int32Array(PIECE * PIECE)), first: new Int32Array(PIECE * PIECE) };
        level.pieces.set(pkey, piece);
      }
      const ox = (ccol & 1) * (PIECE / 2), oy = (crow & 1) * (PIECE / 2);
      // One pass over the block of four cells under each cell: the best of
      // each colouring and the earliest. Level 1 reads the tiles' cells for
      // all three; higher levels read each from its own channel below.
      const c0 = k === 1 ? child : child.best[0], c1 = k === 1 ? child : child.best[1], cf = k === 1 ? child : child.first;
      const d0 = piece.best[0], d1 = piece.best[1], df = piece.first;
      const r0 = rankOf[0], r1 = rankOf[1];
      for (let y = 0; y < PIECE; y += 2) {
        const row = y * PIECE, out = (oy + (y >> 1)) * PIECE + ox;
        for (let x = 0; x < PIECE; x += 2) {
          const p = row + x, q = p + PIECE, o = out + (x >> 1);
          d0[o] = pick(r0, c0[p], c0[p + 1], c0[q], c0[q + 1]);
          d1[o] = pick(r1, c1[p], c1[p + 1], c1[q], c1[q + 1]);
          df[o] = earliest(cf[p], cf[p + 1], cf[q], cf[q + 1]);
        }
      }
      built += 1 / 4 ** (k - 1);
      progress('building the zoomed-out views', built, total);
    }
    levels.push(level);
  }
  lap('pyramid');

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

  // The pieces go in batches, each a message of its own, so that the page
  // takes them in short tasks rather than one long one.
  const BATCH = 1024;
  levels.forEach((level, k) => {
    const keys = [...level.pieces.keys()], pieces = [...level.pieces.values()];
    for (let from = 0; from < keys.length; from += BATCH) {
      const part = pieces.slice(from, from + BATCH);
      const transfer = [];
      for (const p of part) {
        if (k === 0) transfer.push(p.buffer);
        else { for (const b of p.best) transfer.push(b.buffer); transfer.push(p.first.buffer); }
      }
      postMessage({ kind: 'pieces', level: k, keys: keys.slice(from, from + BATCH), pieces: part }, transfer);
    }
  });
  rankOf.length = 0;
  const shape = levels.map((level) => ({ cols: level.cols, rows: level.rows }));
  postMessage({ kind: 'ready', xs, ys, ts, faded, typeCount, levels: shape, runs, timings },
    [xs.buffer, ys.buffer, ts.buffer, faded.buffer, typeCount.buffer]);
}

onmessage = (event) => {
  const d = event.data;
  if (d.kind === 'chunk') { chunkArrived(d.index, d.tiles, d.text); return; }
  const work = d.kind === 'share' ? unpackShare(d) : load(d);
  work.catch((error) => postMessage({ kind: 'error', message: String(error && error.message || error) }));
};
