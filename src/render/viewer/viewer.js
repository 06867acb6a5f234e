// The assembly viewer: has the layouts packed into this page loaded by a
// worker (worker.js, in the page as text), which hands back each as its
// tiles and a level-of-detail pyramid of 128 x 128 pixel pieces (level k: one
// pixel per 2^k x 2^k cells, showing the highest-ranked tile among them, so
// that no tile is ever dropped from a zoomed-out view), and draws only the
// pieces in view, anew only where something changed, with labels and glues
// once the tiles are large enough to read. For a tile set generated from a
// definition it also reads the machine's rows from the tiles' labels.
(() => {
  'use strict';

  const PIECE = 128;
  const SIDE_NAMES = ['north', 'east', 'south', 'west'];
  // By side: the step to the neighbour across it (north is +y) and the side that faces it.
  const STEP_X = [0, 1, 0, -1], STEP_Y = [1, 0, -1, 0], OPPOSITE = [2, 3, 0, 1];
  const CATEGORY_NAMES = ['uncoloured', 'head', 'coloured', 'reject', 'accept'];
  // The families of a generated tile set (the writer's order), their colours
  // when the page colours by family (answers keep accept and reject apart),
  // and their rank for a pixel shared by several tiles: heads first, so that
  // the head's path shows however far out.
  const FAMILIES = [
    { name: 'counter', rgb: [37, 99, 235], rank: 2 },
    { name: 'machine row', rgb: [203, 213, 225], rank: 1 },
    { name: 'head', rgb: [5, 150, 105], rank: 4 },
    { name: 'answer', rgb: [239, 68, 68], reject: [75, 85, 99], rank: 3 },
    { name: 'output', rgb: [254, 202, 202], reject: [229, 231, 235], rank: 1 },
    { name: 'diagonal', rgb: [251, 146, 60], rank: 2 },
    { name: 'seed and others', rgb: [156, 163, 175], rank: 1 },
  ];
  const FAMILY = { counter: 0, machine: 1, head: 2, answer: 3, output: 4, diagonal: 5, other: 6 };
  const MIN_SCALE = 1 / 4096;
  const MAX_SCALE = 160;
  const LABEL_SCALE = 34;   // pixels per tile from which labels and glues are drawn
  const GRID_SCALE = 7;     // pixels per tile from which tile edges show
  const MARK = [214, 40, 160];       // the tiles that came last in a replay
  const CONFLICT_RING = '#e11d48', STRENGTH_RING = '#d97706';
  // A kinetic assembly's mismatched side: a bar inside the tile along it,
  // darker than the accept tiles' red, as in the SVG picture.
  const MISMATCH_BAR = '#b4002d';
  // At most so many bars a frame: past them, a view shows a smear anyway.
  const MISMATCH_MOST = 200000;
  const $ = (id) => document.getElementById(id);
  const canvas = $('view');
  const ctx = canvas.getContext('2d', { alpha: false });
  // A number with commas between thousands, as toLocaleString('en-US')
  // writes it, but written here: the first call of the browser's own loads
  // its locale data, a task of 100 ms.
  const fmt = (n) => {
    const v = Number(n) || 0;  // no "-0"
    if (!Number.isSafeInteger(v)) return v.toLocaleString('en-US');
    const digits = String(Math.abs(v)).replace(/\B(?=(\d{3})+$)/g, ',');
    return v < 0 ? '-' + digits : digits;
  };

  // ---------------------------------------------------------------- data

  // Parses a CSS colour through the canvas, which knows every colour name.
  const colourProbe = document.createElement('canvas').getContext('2d');
  function rgbOf(css) {
    colourProbe.fillStyle = '#000000';
    colourProbe.fillStyle = css;
    const text = colourProbe.fillStyle;
    if (text[0] === '#') {
      return [parseInt(text.slice(1, 3), 16), parseInt(text.slice(3, 5), 16), parseInt(text.slice(5, 7), 16)];
    }
    const parts = text.match(/[\d.]+/g) || [0, 0, 0];
    return [+parts[0], +parts[1], +parts[2]];
  }
  const pack = (r, g, b) => (255 << 24 | b << 16 | g << 8 | r) >>> 0;  // ImageData order
  const towardWhite = (rgb, t) => rgb.map((c) => Math.round(c + (255 - c) * t));
  const cssOf = (rgb) => `rgb(${rgb[0]},${rgb[1]},${rgb[2]})`;

  const metaNodes = document.querySelectorAll('script.bw-layout');
  const tableNode = $('bw-table');
  const table = tableNode ? JSON.parse(tableNode.textContent) : { headings: [], rows: [], notes: [] };
  const layouts = Array.from(metaNodes, (node, i) => ({ meta: JSON.parse(node.textContent), index: i, ready: false }));

  // What the types alone tell: ranks, families, colours and the machine's
  // rows; the tiles come later, from the loader.
  function prepareTypes(layout) {
    if (layout.types) return;
    const m = layout.meta;
    layout.n = m.tiles;
    layout.types = m.types;
    const typeCount = m.types.length;
    layout.category = new Uint8Array(typeCount);
    layout.family = new Uint8Array(typeCount);
    layout.fileRgb = [];
    layout.familyRgb = [];
    for (let t = 0; t < typeCount; ++t) {
      layout.category[t] = m.types[t][4];
      const family = FAMILIES[m.types[t][13]] ? m.types[t][13] : FAMILY.other;
      layout.family[t] = family;
      layout.fileRgb.push(rgbOf(m.types[t][3]));
      const f = FAMILIES[family];
      layout.familyRgb.push(f.reject && layout.category[t] === 3 ? f.reject : f.rgb);
    }
    layout.cols = Math.max(1, Math.ceil(m.width / PIECE));
    layout.rows = Math.max(1, Math.ceil(m.height / PIECE));
    layout.resultAt = new Map();
    for (const [value, x, y] of m.results) layout.resultAt.set(value, [x, y]);
    prepareMismatches(layout);
    useColouring(layout);
  }

  // A kinetic assembly's mismatched sides (x, y, side each, in one flat
  // list): by cell, a bit per side, and by piece of the finest level, so
  // that a frame draws only those in view.
  function prepareMismatches(L) {
    const list = L.meta.mismatchedSides || [];
    L.mismatchCount = list.length / 3;
    L.sidesAt = new Map();
    L.sidesByPiece = new Map();
    for (let j = 0; j + 2 < list.length; j += 3) {
      const x = list[j], y = list[j + 1], side = list[j + 2];
      const gx = x - L.meta.minX, gy = y - L.meta.minY;
      const cell = gy * L.meta.width + gx;
      L.sidesAt.set(cell, (L.sidesAt.get(cell) || 0) | (1 << side));
      const key = Math.floor(gy / PIECE) * L.cols + Math.floor(gx / PIECE);
      let piece = L.sidesByPiece.get(key);
      if (!piece) L.sidesByPiece.set(key, piece = []);
      piece.push(x, y, side);
    }
  }
  // The sides of the tile at (x, y) that are mismatched, a bit each.
  function mismatchesAt(L, x, y) {
    if (!L.mismatchCount) return 0;
    return L.sidesAt.get((y - L.meta.minY) * L.meta.width + (x - L.meta.minX)) || 0;
  }

  // The loader runs in a worker made from its source in the page, so that
  // the page answers while a large assembly is inflated and laid out.
  let workerUrl = null;
  function loaderUrl() {
    if (!workerUrl) workerUrl = URL.createObjectURL(new Blob([$('bw-worker').textContent], { type: 'text/javascript' }));
    return workerUrl;
  }

  // Loads a layout's tiles, once; `onProgress(phase, done, total)` hears how
  // far the loader is. The pyramid's level for `scale`, the view it opens
  // on, comes first; finer ones may follow after the layout is ready.
  function load(layout, onProgress, scale) {
    if (layout.ready) return Promise.resolve(layout);
    if (layout.loading) return layout.loading;
    prepareTypes(layout);
    const M = machineOf(layout);
    const chunks = Array.from(document.querySelectorAll(`script.bw-chunk[data-layout="${layout.index}"]`),
      (node) => ({ tiles: +node.dataset.tiles, node }));
    layout.loading = new Promise((resolve, reject) => {
      const worker = new Worker(loaderUrl());
      // Runs of chunks go to helpers, which inflate them, lay them out in
      // cells of their own and send both to the loader through a port each:
      // inflating is most of a large page's loading. Without helpers the
      // loader does it all itself.
      const opening = levelFor(scale);
      const helpers = Math.max(0, Math.min(6, (navigator.hardwareConcurrency || 2) - 2, chunks.length));
      const workers = [worker], shares = [];
      let from = 0, at = 0;
      for (let h = 0; h < helpers; ++h) {
        const to = Math.round(chunks.length * (h + 1) / helpers);
        const part = chunks.slice(from, to), channel = new MessageChannel(), helper = new Worker(loaderUrl());
        const tiles = part.reduce((sum, c) => sum + c.tiles, 0);
        helper.postMessage({ kind: 'share', chunks: part.length, at, word: layout.meta.word, cols: layout.cols, rows: layout.rows,
          types: layout.types.length, opening, port: channel.port2 }, [channel.port2]);
        part.forEach((c, index) => { c.worker = helper; c.index = index; });
        shares.push({ port: channel.port1 });
        workers.push(helper);
        at += tiles;
        from = to;
      }
      const own = helpers > 0 ? 0 : chunks.length;
      chunks.slice(0, own).forEach((c, index) => { c.worker = worker; c.index = index; });
      const stop = () => workers.forEach((w) => w.terminate());
      let installed = false;
      const received = [];  // by level, the pieces by key, as they come
      worker.onmessage = (event) => {
        const d = event.data;
        if (d.kind === 'progress') { onProgress(d.phase, d.done, d.total); return; }
        if (d.kind === 'pieces') {
          // A slab of pieces a channel: piece j's cells are its j-th run of PIECE x PIECE.
          const level = received[d.level] || (received[d.level] = new Map());
          const cut = (c, j) => d.slabs[c].subarray(j * PIECE * PIECE, (j + 1) * PIECE * PIECE);
          d.keys.forEach((key, j) => {
            if (key < 0) return;  // a piece that another helper's chunks reached too, merged there
            level.set(key, d.level === 0 ? { cells: cut(0, j), image: null, stamp: -1 }
              : { best: [cut(0, j), cut(1, j)], first: cut(2, j), image: null, stamp: -1 });
          });
          return;
        }
        if (d.kind === 'built') {
          // The finer levels, built while the layout was shown already.
          stop();
          layout.levels.forEach((level) => { level.pending = false; });
          layout.builtAt = performance.now();
          layout.timings = d.timings;
          if (state.layout === layout) requestDraw();
          return;
        }
        if (d.kind === 'error') {
          // Once shown, a layout whose finer levels failed keeps drawing from the coarser.
          stop();
          if (!installed) reject(new Error(d.message));
          else layout.finerError = d.message;
          return;
        }
        workers.slice(1).forEach((w) => w.terminate());
        if (!d.pending) stop();
        install(layout, d, received);
        installed = true;
        resolve(layout);
      };
      worker.onerror = (event) => { stop(); reject(new Error(event.message || 'the loader failed')); };
      worker.postMessage({
        meta: layout.meta, chunks: own, shares, deepest: 1 / MIN_SCALE, opening,
        ranks: [Array.from(layout.category, (c) => Math.min(3, c)), Array.from(layout.family, (f) => FAMILIES[f].rank)],
        machine: M && { time: M.time, tape: M.tape, start: M.start, row: M.row },
      }, shares.map((share) => share.port));
      // The chunks' text, a few chunks a task, so that the page answers
      // while a large file's tens of megabytes are handed over.
      (async () => {
        // Each helper's first chunk, then each one's second, and so on, so
        // that all of them start at once.
        const order = chunks.slice().sort((a, b) => a.index - b.index);
        for (let c = 0; c < order.length; ++c) {
          const { node, tiles, index, worker: to } = order[c];
          to.postMessage({ kind: 'chunk', index, tiles, text: node.textContent });
          node.textContent = '';  // the text is the worker's now
          if (c % 8 === 7) await new Promise((done) => setTimeout(done, 0));
        }
      })();
    });
    return layout.loading;
  }

  // The loader's results: the tiles as three arrays in attachment order, and
  // the pyramid; a piece keeps the image it was last drawn as.
  function install(L, d, received) {
    L.xs = d.xs; L.ys = d.ys; L.ts = d.ts;
    L.faded = d.faded;
    L.typeCount = d.typeCount;
    // Levels 1 to d.pending come later: until then the next coarser is drawn.
    L.levels = d.levels.map((level, k) => ({ k, cols: level.cols, rows: level.rows,
      pieces: received[k] || (received[k] = new Map()), pending: k >= 1 && k <= d.pending }));
    const M = machineOf(L);
    if (M) M.runs = d.runs;
    L.timings = d.timings;
    L.stamp = 0;
    L.ready = true;
  }

  const typeOf = (L, i) => L.ts[i];
  const xOf = (L, i) => L.xs[i] + L.meta.minX;
  const yOf = (L, i) => L.ys[i] + L.meta.minY;

  // The tile index at (x, y), or -1.
  function tileAt(L, x, y) {
    const gx = x - L.meta.minX, gy = y - L.meta.minY;
    if (gx < 0 || gy < 0 || gx >= L.meta.width || gy >= L.meta.height) return -1;
    const piece = L.levels[0].pieces.get(Math.floor(gy / PIECE) * L.cols + Math.floor(gx / PIECE));
    return piece ? piece.cells[(gy % PIECE) * PIECE + (gx % PIECE)] - 1 : -1;
  }

  // The fills of the colouring chosen, and which are dark enough to want
  // white text on them.
  function useColouring(L) {
    L.rgb = state.colourBy === 'family' ? L.familyRgb : L.fileRgb;
    L.dark = L.rgb.map(([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b < 140);
  }

  // ---------------------------------------------------------------- the machine's rows

  // A tape cell's label: "[state],symbol(mark)" under the head, else
  // "symbol(mark)"; the mark, the counter's, is left out.
  function cellOf(label) {
    const m = /^(?:\[([^\]]*)\],)?(.*?)(?:\([^()]*\))?$/.exec(label);
    return { state: m[1] === undefined ? null : m[1], symbol: m[2] };
  }

  // How the rows of a run lie in this layout, or null when the tile set has
  // no machine rows: `time` is the side towards the next row (the side whose
  // glue repeats a row tile's label, passing the cell up), `tape` the side
  // towards the next cell of a row, a quarter turn clockwise from it.
  function machineOf(L) {
    if (L.machine !== undefined) return L.machine;
    const votes = [0, 0, 0, 0], glues = L.meta.glues;
    const row = new Uint8Array(L.types.length), start = new Uint8Array(L.types.length);
    L.types.forEach((type, t) => {
      if (L.family[t] !== FAMILY.machine && L.family[t] !== FAMILY.head) return;
      row[t] = 1;
      for (let side = 0; side < 4; ++side) if (glues[type[5 + side]] === type[1]) ++votes[side];
    });
    const best = votes.indexOf(Math.max(...votes));
    if (votes[best] === 0) { L.machine = null; return null; }
    const back = OPPOSITE[best];
    // A run's first row reads the counter row below it: its glues there are
    // the counter's "~(mark)".
    L.types.forEach((type, t) => { if (row[t] && glues[type[5 + back]].startsWith('~(')) start[t] = 1; });
    L.machine = { time: best, tape: (best + 1) % 4, row, start, runs: null };
    return L.machine;
  }

  const isRow = (L, M, x, y) => { const i = tileAt(L, x, y); return i >= 0 && M.row[typeOf(L, i)] ? i : -1; };

  // The first cell of every run, by value (the loader finds them): the runs
  // follow one another along the time axis in the order of their values.
  function runsOf(L, M) { return M.runs || []; }

  // The configuration of the row through tile i: value, step, state, head
  // position and tape, with where the row starts and how long it is; null
  // for a tile outside the machine's rows.
  function configurationAt(L, i) {
    const M = machineOf(L);
    if (!M || i < 0 || !M.row[typeOf(L, i)]) return null;
    const tx = STEP_X[M.tape], ty = STEP_Y[M.tape];
    let x = xOf(L, i), y = yOf(L, i);
    while (isRow(L, M, x - tx, y - ty) >= 0) { x -= tx; y -= ty; }
    // The row's step: the rows below its first cell, down to the run's first.
    let step = 0, bx = x, by = y;
    const dx = STEP_X[M.time], dy = STEP_Y[M.time];
    for (;;) {
      const j = tileAt(L, bx, by);
      if (j >= 0 && M.start[typeOf(L, j)]) break;
      if (isRow(L, M, bx - dx, by - dy) < 0) break;
      bx -= dx; by -= dy; ++step;
    }
    const runs = runsOf(L, M);
    let value = -1;
    for (let r = 0; r < runs.length; ++r) if (runs[r][0] === bx && runs[r][1] === by) { value = r; break; }
    return { value, ...rowFrom(L, M, x, y), step };
  }

  // The cells of the row that starts at (x, y).
  function rowFrom(L, M, x, y) {
    const tx = STEP_X[M.tape], ty = STEP_Y[M.tape];
    const tape = [];
    let head = -1, state = null;
    for (let cx = x, cy = y; ; cx += tx, cy += ty) {
      const j = isRow(L, M, cx, cy);
      if (j < 0) break;
      const cell = cellOf(L.types[typeOf(L, j)][1]);
      if (cell.state !== null && head < 0) { head = tape.length; state = cell.state; }
      tape.push(cell.symbol);
    }
    return { x, y, length: tape.length, tape, head, state };
  }

  // The configurations of value n's run, one per row, at most `limit`.
  function traceOf(L, n, limit) {
    const M = machineOf(L);
    if (!M) return null;
    const runs = runsOf(L, M);
    if (n < 0 || n >= runs.length) return [];
    const rows = [];
    let [x, y] = runs[n];
    for (let step = 0; rows.length < limit; ++step) {
      if (isRow(L, M, x, y) < 0) break;
      if (step > 0 && M.start[typeOf(L, tileAt(L, x, y))]) break;
      rows.push({ ...rowFrom(L, M, x, y), step, value: n });
      x += STEP_X[M.time]; y += STEP_Y[M.time];
    }
    // The row above the last holds the answer of the halting state, from
    // the head's cell on (the counter's marks pass up west of it).
    let above = -1;
    for (let k = 0, cx = x, cy = y; rows.length > 0 && k <= rows[rows.length - 1].length; ++k) {
      const j = tileAt(L, cx, cy);
      if (j >= 0 && L.family[typeOf(L, j)] === FAMILY.answer) { above = j; break; }
      cx += STEP_X[M.tape]; cy += STEP_Y[M.tape];
    }
    if (rows.length < limit && above >= 0) {
      rows.push({ x, y, length: rows[rows.length - 1].length, tape: [], head: -1, state: null,
        step: rows.length, value: n, halt: L.category[typeOf(L, above)] === 4 ? 'accept' : 'reject' });
    }
    return rows;
  }

  // The tape as text, the head's cell in brackets, cut to `room` cells around
  // it; the blanks after the last symbol and the head are left out but one.
  function tapeText(config, room = 40) {
    const { head } = config;
    let last = head;
    config.tape.forEach((c, k) => { if (c !== '_' && c !== '_*') last = Math.max(last, k); });
    const tape = config.tape.slice(0, Math.min(config.tape.length, last + 2));
    let from = 0, to = tape.length;
    if (to > room) {
      from = Math.max(0, Math.min(head < 0 ? 0 : head - (room >> 1), tape.length - room));
      to = from + room;
    }
    const cells = tape.slice(from, to).map((c, k) => (from + k === head ? `[${c}]` : c));
    return (from > 0 ? '… ' : '') + cells.join(' ') + (to < tape.length ? ' …' : '');
  }

  // ---------------------------------------------------------------- state

  const state = {
    layout: null, index: 0,
    cx: 0, cy: 0, scale: 1,
    step: 0,             // tiles shown: the first `step` in attachment order
    highlight: null,     // Uint8Array per type, or null
    selected: -1,        // tile index
    hover: -1,
    playing: false,
    colourBy: 'colour',  // or 'family'
    trace: -1,           // the value whose run the trace panel lists
    goto: null,          // the cell framed by Go to, outlined
  };

  function speed() { return +$('speed').value; }
  // Tiles that count as the latest in a replay: the last tenth of a second
  // at the chosen speed.
  function latestCount() { return Math.max(1, Math.round(speed() / 10)); }
  function replaying() { return state.layout && state.step < state.layout.n; }

  // The colour of tile i as drawn now: dimmed when another type is
  // highlighted, faded beyond the values asked for.
  function makeColour(L) {
    const hl = state.highlight;
    const plain = Uint32Array.from(L.rgb, (c) => pack(...c));
    const dim = Uint32Array.from(L.rgb, (c) => pack(...towardWhite(c, 0.72)));
    const fade = Uint32Array.from(L.rgb, (c) => pack(...towardWhite(c, 0.6)));
    const ts = L.ts, faded = L.faded;
    // By type, the colour of its tiles and of its faded tiles, as drawn now.
    L.shown = hl ? plain.map((c, t) => (hl[t] ? c : dim[t])) : plain;
    L.shownFaded = hl ? fade.map((c, t) => (hl[t] ? c : dim[t])) : fade;
    return (i) => {
      const t = ts[i];
      if (hl && !hl[t]) return dim[t];
      return faded[i] ? fade[t] : plain[t];
    };
  }

  // Something that changes every pixel's colour (highlight, colouring, a
  // jump of the replay): each piece is drawn anew when next in view.
  function restyle(L) {
    L.stamp += 1;
    L.colour = makeColour(L);
    requestDraw();
  }

  // The colour of cell c of a piece at level k with the first `step` tiles
  // shown: level 0 holds the tile itself; above, the block's best tile for
  // the colouring once it is shown, else its earliest, which shows the
  // pixel from the step its first tile came.
  function cellColour(L, k, piece, c, step) {
    if (k === 0) {
      const v = piece.cells[c];
      return v && v <= step ? L.colour(v - 1) : 0;
    }
    const best = piece.best[state.colourBy === 'family' ? 1 : 0][c];
    if (!best) return 0;
    if (best <= step) return L.colour(best - 1);
    const first = piece.first[c];
    return first && first <= step ? L.colour(first - 1) : 0;
  }

  // How long a frame may spend drawing pieces anew before it leaves the
  // rest to the next frames.
  const FRAME_SHARE_MS = 8;
  const upToDate = (L, piece) => piece.image && piece.stamp === L.stamp;

  // The piece as an image, north up, drawn anew when its stamp is old. At
  // most IMAGE_CACHE images are kept, the least recently drawn let go first.
  const IMAGE_CACHE = 1200;
  const cached = new Set();
  function pieceImage(L, k, piece) {
    if (piece.image && piece.stamp === L.stamp) {
      if (piece.dirty) { piece.image.getContext('2d').putImageData(piece.pixels, 0, 0); piece.dirty = false; }
      cached.delete(piece); cached.add(piece);
      return piece.image;
    }
    if (!piece.image) {
      piece.image = document.createElement('canvas');
      piece.image.width = piece.image.height = PIECE;
      piece.pixels = new ImageData(PIECE, PIECE);
      if (cached.size >= IMAGE_CACHE) {
        const old = cached.values().next().value;
        cached.delete(old);
        old.image = old.pixels = null;
      }
    }
    cached.delete(piece); cached.add(piece);
    // cellColour, written out: this loop draws every piece that comes into view.
    const out = new Uint32Array(piece.pixels.data.buffer), step = state.step;
    const ts = L.ts, faded = L.faded, shown = L.shown, shownFaded = L.shownFaded;
    const best = k === 0 ? piece.cells : piece.best[state.colourBy === 'family' ? 1 : 0];
    const first = k === 0 ? piece.cells : piece.first;
    for (let y = 0; y < PIECE; ++y) {
      const row = y * PIECE, flipped = (PIECE - 1 - y) * PIECE;
      for (let x = 0; x < PIECE; ++x) {
        let v = best[row + x];
        if (v > step) v = first[row + x];
        if (v === 0 || v > step) { out[flipped + x] = 0; continue; }
        out[flipped + x] = faded[v - 1] ? shownFaded[ts[v - 1]] : shown[ts[v - 1]];
      }
    }
    piece.image.getContext('2d').putImageData(piece.pixels, 0, 0);
    piece.stamp = L.stamp;
    piece.dirty = false;
    return piece.image;
  }

  // A replay that moves on from step `from` to `to`: only the pixels of the
  // tiles between are drawn anew, at the level in view, in the images that
  // are up to date; the others wait for their next full drawing.
  function replayForward(L, from, to, k) {
    const level = L.levels[k], stamp = L.stamp;
    // The pieces of the other levels are no longer up to date.
    L.stamp += 1;
    const span = PIECE << k;
    for (let i = from; i < to; ++i) {
      const gx = L.xs[i], gy = L.ys[i];
      const piece = level.pieces.get(Math.floor(gy / span) * level.cols + Math.floor(gx / span));
      if (!piece || piece.stamp !== stamp || !piece.pixels) continue;
      const cx = (gx >> k) & (PIECE - 1), cy = (gy >> k) & (PIECE - 1);
      new Uint32Array(piece.pixels.data.buffer)[(PIECE - 1 - cy) * PIECE + cx] = cellColour(L, k, piece, cy * PIECE + cx, to);
      piece.dirty = true;
    }
    for (const piece of level.pieces.values()) if (piece.stamp === stamp) piece.stamp = L.stamp;
  }

  // ---------------------------------------------------------------- view

  let width = 0, height = 0, ratio = 1;
  function resize() {
    ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    width = rect.width;
    height = rect.height;
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
    requestDraw();
  }
  // Screen position of world point (x, y), and back; cell (x, y) spans x..x+1, y..y+1.
  const sx = (x) => width / 2 + (x - state.cx) * state.scale;
  const sy = (y) => height / 2 - (y - state.cy) * state.scale;
  const wx = (px) => state.cx + (px - width / 2) / state.scale;
  const wy = (py) => state.cy - (py - height / 2) / state.scale;

  function clampScale(s) { return Math.min(MAX_SCALE, Math.max(MIN_SCALE, s)); }
  function zoomAbout(px, py, factor) {
    const x = wx(px), y = wy(py);
    state.scale = clampScale(state.scale * factor);
    state.cx = x - (px - width / 2) / state.scale;
    state.cy = y + (py - height / 2) / state.scale;
    viewChanged();
  }
  // Clear of the rulers (44 pixels left, 20 below), with room for the
  // values under the results.
  const fitBox = () => ({ left: 44 + 16, right: width - 16, top: 16, bottom: height - 20 - 30 });
  function fitScale(m) {
    const { left, right, top, bottom } = fitBox();
    return clampScale(Math.min((right - left) / Math.max(1, m.width), (bottom - top) / Math.max(1, m.height)));
  }
  function fit() {
    const m = state.layout.meta;
    const w = Math.max(1, m.width), h = Math.max(1, m.height);
    const { left, right, top, bottom } = fitBox();
    state.scale = fitScale(m);
    state.cx = m.minX + w / 2 - ((left + right) / 2 - width / 2) / state.scale;
    state.cy = m.minY + h / 2 + ((top + bottom) / 2 - height / 2) / state.scale;
    viewChanged();
  }
  function frame(x, y, scale) {
    state.scale = clampScale(scale || Math.max(state.scale, LABEL_SCALE + 6));
    state.cx = x + 0.5;
    state.cy = y + 0.5;
    viewChanged();
  }

  let drawPending = false;
  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => { if (drawPending) { drawPending = false; draw(); } });
  }

  let lastDrawMs = 0;
  // When the input that the next frame answers came, for timing.
  let inputAt = null, lastInputMs = 0;
  // When a search or a pin began, for timing to the end of its frame.
  let actionAt = null, lastActionMs = 0;
  const noteInput = (e) => { if (inputAt === null) inputAt = e.timeStamp; };
  function draw() {
    const t0 = performance.now();
    const L = state.layout;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, width, height);
    if (!L || !L.ready) return;
    if (!L.colour) L.colour = makeColour(L);
    const s = state.scale, m = L.meta;
    // Axes behind the tiles.
    ctx.strokeStyle = '#b8c0cc';
    ctx.lineWidth = 1;
    ctx.beginPath();
    const ax = Math.round(sx(0.5)) + 0.5, ay = Math.round(sy(0.5)) + 0.5;
    if (ax > 0 && ax < width) { ctx.moveTo(ax, 0); ctx.lineTo(ax, height); }
    if (ay > 0 && ay < height) { ctx.moveTo(0, ay); ctx.lineTo(width, ay); }
    ctx.stroke();

    // Smaller, the seed's ring lies behind the tiles, where it hides none.
    if (s < 8) ring(m.seed[0], m.seed[1], '#000000', 2, 9);
    // The pieces in view, at the level whose pixels are 1 to 2 screen pixels wide.
    const k = levelInView(L);
    const level = L.levels[k];
    const span = PIECE * 2 ** k;   // cells a piece covers
    const gx0 = wx(0) - m.minX, gx1 = wx(width) - m.minX;
    const gy0 = wy(height) - m.minY, gy1 = wy(0) - m.minY;
    const c0 = Math.max(0, Math.floor(gx0 / span)), c1 = Math.min(level.cols - 1, Math.floor(gx1 / span));
    const r0 = Math.max(0, Math.floor(gy0 / span)), r1 = Math.min(level.rows - 1, Math.floor(gy1 / span));
    ctx.imageSmoothingEnabled = false;
    for (let r = r0; r <= r1; ++r) {
      for (let c = c0; c <= c1; ++c) {
        const piece = level.pieces.get(r * level.cols + c);
        if (!piece) continue;
        const left = sx(m.minX + c * span), top = sy(m.minY + (r + 1) * span);
        const size = span * s;
        // Whole pixels, so that neighbouring pieces meet without a seam.
        const l = Math.round(left * ratio) / ratio, t = Math.round(top * ratio) / ratio;
        const rr = Math.round((left + size) * ratio) / ratio, b = Math.round((top + size) * ratio) / ratio;
        // A piece not drawn yet, once this frame has spent its share, shows
        // for now as its quarter of the coarser piece above, if that one is
        // ready; the next frames draw it.
        if (!upToDate(L, piece) && performance.now() - t0 > FRAME_SHARE_MS) {
          const above = k + 1 < L.levels.length ? L.levels[k + 1] : null;
          const parent = above && above.pieces.get((r >> 1) * above.cols + (c >> 1));
          if (parent && upToDate(L, parent)) {
            const half = PIECE / 2;
            ctx.drawImage(parent.image, (c & 1) * half, (1 - (r & 1)) * half, half, half, l, t, rr - l, b - t);
          }
          requestDraw();
          continue;
        }
        ctx.drawImage(pieceImage(L, k, piece), l, t, rr - l, b - t);
      }
    }
    drawOverlay(L, k);
    if (s >= GRID_SCALE) drawCells(L);
    drawMarks(L);
    drawRulers(L);
    drawMinimap(L);
    $('scale').textContent = s >= 1 ? `${s.toFixed(s >= 10 ? 0 : 1)} px per tile`
                                    : `1 px per ${fmt(Math.round(1 / s))} tiles across`;
    lastDrawMs = performance.now() - t0;
    if (inputAt !== null) { lastInputMs = performance.now() - inputAt; inputAt = null; }
    if (actionAt !== null) { lastActionMs = performance.now() - actionAt; actionAt = null; }
    window.bwViewer.frames += 1;
  }

  // The pyramid's level whose pixels are 1 to 2 screen pixels wide at `scale`.
  function levelFor(scale) { return Math.max(0, Math.ceil(-Math.log2(scale) - 1e-9)); }
  function levelInView(L) {
    let k = Math.min(L.levels.length - 1, levelFor(state.scale));
    while (L.levels[k].pending) ++k;
    return k;
  }

  // Over the pieces: the tiles of the highlighted types when zoomed out (a
  // pixel shows one tile of many, perhaps not one of theirs), and the
  // latest tiles of a replay in magenta.
  const OVERLAY_MOST = 400000;
  const overlay = document.createElement('canvas');
  let overlayPixels = null;
  function drawOverlay(L, k) {
    const s = state.scale, step = state.step;
    const latestFrom = replaying() ? Math.max(0, step - latestCount(), step - OVERLAY_MOST) : step;
    const found = state.highlight && k >= 1 ? L.hlTiles : null;
    if (latestFrom >= step && !found) return;
    const x0 = wx(0) - L.meta.minX, y1 = wy(0) - L.meta.minY;
    if (s >= 1) {
      // Few tiles in view: one rectangle each.
      ctx.fillStyle = cssOf(MARK);
      ctx.beginPath();
      const cx0 = Math.floor(x0) - 1, cx1 = Math.ceil(wx(width) - L.meta.minX) + 1;
      const cy0 = Math.floor(wy(height) - L.meta.minY) - 1, cy1 = Math.ceil(y1) + 1;
      for (let i = latestFrom; i < step; ++i) {
        const gx = L.xs[i], gy = L.ys[i];
        if (gx < cx0 || gx > cx1 || gy < cy0 || gy > cy1) continue;
        ctx.rect(sx(gx + L.meta.minX), sy(gy + L.meta.minY + 1), s, s);
      }
      ctx.fill();
      return;
    }
    // Zoomed out: a pixel each, on a layer of the canvas's size, of which
    // only the part they cover is drawn (the latest tiles of a replay lie
    // close together) and cleared after.
    const w = canvas.width, h = canvas.height;
    if (!overlayPixels || overlay.width !== w || overlay.height !== h) {
      overlay.width = w; overlay.height = h;
      overlayPixels = overlay.getContext('2d').createImageData(w, h);
    }
    const px = new Uint32Array(overlayPixels.data.buffer);
    const f = s * ratio;
    let left = w, right = -1, top = h, bottom = -1;
    const put = (i, colour) => {
      const x = Math.floor((L.xs[i] - x0) * f), y = Math.floor((y1 - L.ys[i] - 1) * f);
      if (x < 0 || y < 0 || x >= w || y >= h) return;
      px[y * w + x] = colour;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    };
    if (found) {
      for (let j = 0; j < found.length; ++j) if (found[j] < step) put(found[j], L.colour(found[j]));
    }
    const mark = pack(...MARK);
    for (let i = latestFrom; i < step; ++i) put(i, mark);
    if (right < 0) return;
    const rw = right - left + 1, rh = bottom - top + 1;
    overlay.getContext('2d').putImageData(overlayPixels, 0, 0, left, top, rw, rh);
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(overlay, left, top, rw, rh, left, top, rw, rh);
    ctx.restore();
    for (let y = top; y <= bottom; ++y) px.fill(0, y * w + left, y * w + right + 1);
  }

  // The whole assembly in the corner, with the part in view outlined, once
  // the view holds only part of it; drawn from the level whose pieces fit.
  const minimap = $('minimap'), mctx = minimap.getContext('2d');
  function minimapFrame(L) {
    const m = L.meta, w = minimap.width, h = minimap.height;
    const scale = Math.min(w / Math.max(1, m.width), h / Math.max(1, m.height));
    return { scale, left: (w - m.width * scale) / 2, top: (h - m.height * scale) / 2 };
  }
  function drawMinimap(L) {
    const m = L.meta;
    const whole = wx(0) <= m.minX && wx(width) >= m.minX + m.width && wy(height) <= m.minY && wy(0) >= m.minY + m.height;
    minimap.hidden = whole || m.tiles === 0;
    if (minimap.hidden) return;
    const f = minimapFrame(L);
    let k = 0;
    while (k < L.levels.length - 1 && (f.scale * 2 ** k < 0.5 || L.levels[k].pending)) ++k;
    const level = L.levels[k], span = PIECE * 2 ** k;
    mctx.setTransform(1, 0, 0, 1, 0, 0);
    mctx.clearRect(0, 0, minimap.width, minimap.height);
    mctx.imageSmoothingEnabled = true;
    for (const [key, piece] of level.pieces) {
      const c = key % level.cols, r = Math.floor(key / level.cols);
      const size = span * f.scale;
      mctx.drawImage(pieceImage(L, k, piece), f.left + c * size, f.top + m.height * f.scale - (r + 1) * size, size, size);
    }
    // The view, at least a few pixels across.
    const vx0 = f.left + (wx(0) - m.minX) * f.scale, vx1 = f.left + (wx(width) - m.minX) * f.scale;
    const vy0 = f.top + (m.minY + m.height - wy(0)) * f.scale, vy1 = f.top + (m.minY + m.height - wy(height)) * f.scale;
    const vw = Math.max(4, vx1 - vx0), vh = Math.max(4, vy1 - vy0);
    mctx.strokeStyle = '#e11d48';
    mctx.lineWidth = 1.5;
    mctx.strokeRect((vx0 + vx1 - vw) / 2, (vy0 + vy1 - vh) / 2, vw, vh);
  }
  function minimapMove(e) {
    const L = state.layout, m = L.meta, f = minimapFrame(L);
    const rect = minimap.getBoundingClientRect();
    const px = (e.clientX - rect.left) * minimap.width / rect.width, py = (e.clientY - rect.top) * minimap.height / rect.height;
    state.cx = m.minX + (px - f.left) / f.scale;
    state.cy = m.minY + m.height - (py - f.top) / f.scale;
    viewChanged();
  }
  let minimapDrag = false;
  minimap.addEventListener('pointerdown', (e) => { minimapDrag = true; minimap.setPointerCapture(e.pointerId); minimapMove(e); });
  minimap.addEventListener('pointermove', (e) => { if (minimapDrag) minimapMove(e); });
  minimap.addEventListener('pointerup', () => { minimapDrag = false; });
  minimap.addEventListener('pointercancel', () => { minimapDrag = false; });

  // Visible tiles one by one: edges, and from LABEL_SCALE on labels and glues.
  function drawCells(L) {
    const s = state.scale, step = state.step;
    const x0 = Math.floor(wx(0)), x1 = Math.ceil(wx(width));
    const y0 = Math.floor(wy(height)), y1 = Math.ceil(wy(0));
    const labels = s >= LABEL_SCALE;
    ctx.strokeStyle = '#ffffff';
    ctx.lineWidth = Math.min(2, s / 16);
    ctx.beginPath();
    for (let x = x0; x <= x1; ++x) { const p = sx(x); ctx.moveTo(p, 0); ctx.lineTo(p, height); }
    for (let y = y0; y <= y1; ++y) { const p = sy(y); ctx.moveTo(0, p); ctx.lineTo(width, p); }
    ctx.stroke();
    if (!labels) return;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const glueFont = Math.max(7, Math.min(12, s / 7));
    for (let y = y0; y <= y1; ++y) {
      for (let x = x0; x <= x1; ++x) {
        const i = tileAt(L, x, y);
        if (i < 0 || i >= step) continue;
        const type = L.types[typeOf(L, i)];
        const left = sx(x), top = sy(y + 1);
        // Glue strength as the weight of a bar along the side.
        for (let side = 0; side < 4; ++side) {
          const strength = type[9 + side];
          if (strength <= 0 || L.meta.glues[type[5 + side]] === '-99') continue;
          const w = strength >= 2 ? Math.min(s / 12, 4) : Math.min(s / 24, 2);
          ctx.fillStyle = strength >= 2 ? '#111827d0' : '#4b5563c0';
          if (side === 0) ctx.fillRect(left + 2, top + 1, s - 4, w);
          if (side === 1) ctx.fillRect(left + s - 1 - w, top + 2, w, s - 4);
          if (side === 2) ctx.fillRect(left + 2, top + s - 1 - w, s - 4, w);
          if (side === 3) ctx.fillRect(left + 1, top + 2, w, s - 4);
        }
        // The label, broken before its mark suffix "(...)" when long.
        const label = type[1];
        const paren = label.lastIndexOf('(');
        const lines = label.length > 6 && paren > 0 ? [label.slice(0, paren), label.slice(paren)] : [label];
        const longest = Math.max(...lines.map((t) => t.length), 1);
        const size = Math.max(6, Math.min(s * 0.26, (s * 0.62) / (0.62 * longest)));
        const dark = L.dark[typeOf(L, i)];
        ctx.fillStyle = dark ? '#ffffff' : '#111827';
        ctx.font = `600 ${size}px system-ui, sans-serif`;
        lines.forEach((line, n) => {
          const dy = lines.length === 2 ? (n === 0 ? -0.55 : 0.55) * size : 0;
          ctx.fillText(line, left + s / 2, top + s / 2 + dy, s * 0.7);
        });
        // Glue labels inside each side.
        if (s >= 60) {
          ctx.font = `${glueFont}px ui-monospace, monospace`;
          ctx.fillStyle = dark ? '#f3f4f6' : '#374151';
          const g = (side) => { const t = L.meta.glues[type[5 + side]]; return t === '-99' ? '' : t; };
          const pad = glueFont * 0.9 + 4;
          ctx.fillText(g(0), left + s / 2, top + pad, s - 8);
          ctx.fillText(g(2), left + s / 2, top + s - pad, s - 8);
          ctx.save();
          ctx.translate(left + s - pad, top + s / 2);
          ctx.rotate(Math.PI / 2);
          ctx.fillText(g(1), 0, 0, s - 8);
          ctx.restore();
          ctx.save();
          ctx.translate(left + pad, top + s / 2);
          ctx.rotate(-Math.PI / 2);
          ctx.fillText(g(3), 0, 0, s - 8);
          ctx.restore();
        }
      }
    }
  }

  // The mismatched sides in view whose tiles are shown: a bar inside the
  // tile along each, the two of a pair meeting across their edge; a dot at
  // the tile once tiles are too small for bars.
  function drawMismatches(L) {
    const s = state.scale, m = L.meta;
    const gx0 = wx(0) - m.minX, gx1 = wx(width) - m.minX, gy0 = wy(height) - m.minY, gy1 = wy(0) - m.minY;
    const c0 = Math.max(0, Math.floor(gx0 / PIECE)), c1 = Math.min(L.cols - 1, Math.floor(gx1 / PIECE));
    const r0 = Math.max(0, Math.floor(gy0 / PIECE)), r1 = Math.min(L.rows - 1, Math.floor(gy1 / PIECE));
    const bars = s >= 4, w = Math.min(Math.max(1.5, s * 0.16), s * 0.45), dot = Math.max(2, s);
    ctx.fillStyle = MISMATCH_BAR;
    ctx.beginPath();
    let drawn = 0;
    for (let r = r0; r <= r1 && drawn < MISMATCH_MOST; ++r) {
      for (let c = c0; c <= c1 && drawn < MISMATCH_MOST; ++c) {
        const sides = L.sidesByPiece.get(r * L.cols + c);
        if (!sides) continue;
        for (let j = 0; j < sides.length && drawn < MISMATCH_MOST; j += 3) {
          const x = sides[j], y = sides[j + 1], side = sides[j + 2];
          const i = tileAt(L, x, y);
          if (i < 0 || i >= state.step) continue;
          const left = sx(x), top = sy(y + 1);
          if (left > width || top > height || left + s < 0 || top + s < 0) continue;
          ++drawn;
          if (!bars) { ctx.rect(left + s / 2 - dot / 2, top + s / 2 - dot / 2, dot, dot); continue; }
          if (side === 0) ctx.rect(left, top, s, w);
          else if (side === 1) ctx.rect(left + s - w, top, w, s);
          else if (side === 2) ctx.rect(left, top + s - w, s, w);
          else ctx.rect(left, top, w, s);
        }
      }
    }
    ctx.fill();
  }

  // An outline around cell (x, y), at least `min` pixels across.
  function ring(x, y, colour, lineWidth, min) {
    const s = state.scale;
    const size = Math.max(min, s);
    const cx = sx(x + 0.5), cy = sy(y + 0.5);
    if (cx < -size || cy < -size || cx > width + size || cy > height + size) return;
    ctx.strokeStyle = colour;
    ctx.lineWidth = lineWidth;
    ctx.strokeRect(cx - size / 2 - lineWidth / 2, cy - size / 2 - lineWidth / 2, size + lineWidth, size + lineWidth);
  }

  function drawMarks(L) {
    const m = L.meta, s = state.scale;
    // Result tiles: outlined, each labelled with its value (every k-th when dense).
    const results = m.results;
    ctx.font = '600 11px system-ui, sans-serif';
    ctx.textBaseline = 'middle';
    // Results in a row need room for the widest label between two; in a
    // column, a line's height.
    const horizontal = results.length > 1 && results[1][2] === results[0][2];
    const room = horizontal && results.length ? ctx.measureText('n=' + results[results.length - 1][0]).width + 8 : 14;
    const every = Math.max(1, niceStep(room / Math.max(s, 1e-9)));
    const bad = badValues(L);
    // One frame just outside each run of touching result tiles, so that the
    // results keep their colour however small.
    const lineWidth = Math.min(2, s / 6 + 0.5);
    ctx.strokeStyle = '#2563eb';
    ctx.lineWidth = lineWidth;
    for (const [x0, x1, y0, y1] of resultRuns(L)) {
      if (tileAt(L, x0, y1) >= state.step) continue;
      const left = sx(x0) - lineWidth / 2, top = sy(y1 + 1) - lineWidth / 2;
      ctx.strokeRect(left, top, (x1 - x0 + 1) * s + lineWidth, (y1 - y0 + 1) * s + lineWidth);
    }
    for (const [value, x, y] of results) {
      const shown = tileAt(L, x, y);
      if (shown < 0 || shown >= state.step) continue;
      const isBad = bad.has(value);
      if (isBad) ring(x, y, '#ea580c', 2.5, 10);
      if (value % every === 0 || isBad) {
        const text = 'n=' + value;
        const [tx, ty] = horizontal ? [sx(x + 0.5), sy(y) + 9] : [sx(x + 1) + 4, sy(y + 0.5)];
        ctx.textAlign = horizontal ? 'center' : 'left';
        // A white halo keeps the value readable on red and grey tiles.
        ctx.lineJoin = 'round';
        ctx.lineWidth = 3;
        ctx.strokeStyle = '#ffffff';
        ctx.strokeText(text, tx, ty);
        ctx.fillStyle = isBad ? '#c2410c' : '#1d4ed8';
        ctx.fillText(text, tx, ty);
      }
    }
    // Conflicts, always visible: competing attachments and mismatches in
    // red, glues that agree but for their strength in amber.
    for (const [x, y, strengthOnly] of conflictSites(L)) {
      const i = tileAt(L, x, y);
      if (i >= 0 && i >= state.step) continue;
      ring(x, y, strengthOnly ? STRENGTH_RING : CONFLICT_RING, 2.5, 14);
    }
    if (L.mismatchCount) drawMismatches(L);
    // Values without a result: where their result tile would lie.
    for (const [, x, y] of missingResults(L)) {
      ctx.setLineDash([4, 3]);
      ring(x, y, '#ea580c', 2, 14);
      ctx.setLineDash([]);
    }
    // The seed, inside its own square once that is large enough.
    if (s >= 8) {
      ctx.strokeStyle = '#000000';
      ctx.lineWidth = Math.min(3, s / 8);
      const w = ctx.lineWidth;
      ctx.strokeRect(sx(m.seed[0]) + w / 2, sy(m.seed[1] + 1) + w / 2, s - w, s - w);
    }
    // Highlighted types, one by one when large enough to tell apart.
    if (state.highlight && s >= 4) {
      const x0 = Math.floor(wx(0)), x1 = Math.ceil(wx(width)), y0 = Math.floor(wy(height)), y1 = Math.ceil(wy(0));
      if ((x1 - x0) * (y1 - y0) < 400000) {
        for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) {
          const i = tileAt(L, x, y);
          if (i >= 0 && i < state.step && state.highlight[typeOf(L, i)]) ring(x, y, '#7c3aed', Math.min(3, s / 8 + 0.5), 0);
        }
      }
    }
    if (state.goto) {
      ctx.setLineDash([5, 3]);
      ring(state.goto[0], state.goto[1], '#111827', 2, 12);
      ctx.setLineDash([]);
    }
    if (state.selected >= 0) ring(xOf(L, state.selected), yOf(L, state.selected), '#7c3aed', 3, 12);
    if (state.hover >= 0 && state.hover !== state.selected) ring(xOf(L, state.hover), yOf(L, state.hover), '#111827', 1.5, 8);
  }

  // The result tiles as rectangles [x0, x1, y0, y1]: runs along each row,
  // then runs of one width stacked in neighbouring rows.
  function resultRuns(L) {
    if (L.runs) return L.runs;
    const sites = L.meta.results.map(([, x, y]) => [x, y]).sort((a, b) => a[1] - b[1] || a[0] - b[0]);
    const rows = [];
    for (const [x, y] of sites) {
      const last = rows[rows.length - 1];
      if (last && last[2] === y && last[1] + 1 === x) last[1] = x;
      else if (!last || last[2] !== y || last[1] !== x) rows.push([x, x, y, y]);
    }
    rows.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
    L.runs = [];
    for (const row of rows) {
      const last = L.runs[L.runs.length - 1];
      if (last && last[0] === row[0] && last[1] === row[1] && last[3] + 1 === row[2]) last[3] = row[2];
      else L.runs.push(row.slice());
    }
    return L.runs;
  }

  function niceStep(raw) {
    const p = 10 ** Math.floor(Math.log10(Math.max(raw, 1e-12)));
    for (const f of [1, 2, 5, 10]) if (f * p >= raw) return f * p;
    return 10 * p;
  }

  // Coordinates along the bottom and left edges.
  function drawRulers() {
    const s = state.scale;
    const step = Math.max(1, niceStep(70 / s));
    ctx.fillStyle = '#ffffffd9';
    ctx.fillRect(0, height - 20, width, 20);
    ctx.fillRect(0, 0, 44, height - 20);
    ctx.fillStyle = '#4b5563';
    ctx.strokeStyle = '#9ca3af';
    ctx.lineWidth = 1;
    ctx.font = '10px system-ui, sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'top';
    ctx.beginPath();
    for (let x = Math.ceil(wx(44) / step) * step; sx(x) < width; x += step) {
      const p = Math.round(sx(x + 0.5)) + 0.5;
      ctx.moveTo(p, height - 20);
      ctx.lineTo(p, height - 15);
      ctx.fillText(fmt(x), p, height - 13);
    }
    ctx.textAlign = 'right';
    ctx.textBaseline = 'middle';
    for (let y = Math.ceil(wy(height - 20) / step) * step; sy(y) > 0; y += step) {
      const p = Math.round(sy(y + 0.5)) + 0.5;
      ctx.moveTo(39, p);
      ctx.lineTo(44, p);
      ctx.fillText(fmt(y), 37, p);
    }
    ctx.stroke();
    ctx.fillStyle = '#6b7280';
    ctx.textAlign = 'left';
    ctx.fillText('x', width - 10, height - 26);
    ctx.fillText('y', 6, 10);
  }

  // ---------------------------------------------------------------- results and conflicts

  const machineColumn = () => table.headings.indexOf('machine');
  function layoutColumn(L) {
    const named = table.headings.indexOf(L.meta.name);
    return named >= 0 ? named : table.headings.indexOf('tile set');
  }
  // Values whose answer in this layout differs from the machine's, or that have none.
  function badValues(L) {
    if (L.bad) return L.bad;
    const bad = new Set(), col = layoutColumn(L), machine = machineColumn();
    if (col >= 0) {
      for (const row of table.rows) {
        const answer = row[col];
        const ok = machine >= 0 ? answer === row[machine] : answer === 'accept' || answer === 'reject';
        if (!ok) bad.add(+row[0]);
      }
    }
    L.bad = bad;
    return bad;
  }
  // Where the result of `value` would lie, on the line through the results
  // found (they lie evenly spaced in a row or a column), or null.
  function expectedSite(L, value) {
    const r = L.meta.results;
    if (r.length < 2) return null;
    const [n0, x0, y0] = r[0], [n1, x1, y1] = r[r.length - 1];
    const dx = (x1 - x0) / (n1 - n0), dy = (y1 - y0) / (n1 - n0);
    if (!Number.isInteger(dx) || !Number.isInteger(dy)) return null;
    return [x0 + dx * (value - n0), y0 + dy * (value - n0)];
  }
  // The values asked for that have no result tile, with the site expected.
  function missingResults(L) {
    if (!L.missing) {
      L.missing = [];
      for (const value of badValues(L)) {
        if (L.resultAt.has(value)) continue;
        const site = expectedSite(L, value);
        if (site) L.missing.push([value, site[0], site[1]]);
      }
    }
    return L.missing;
  }
  function conflictSites(L) {
    if (!L.conflicts) {
      L.conflicts = [];
      for (const c of L.meta.competing) L.conflicts.push([c[0], c[1], 0]);
      for (const c of L.meta.mismatches) L.conflicts.push([c[0], c[1], c[5]]);
    }
    return L.conflicts;
  }

  const typeName = (L, t) => `'${L.types[t][0]}'`;
  function problemList(L) {
    const items = [], m = L.meta, glue = (t, side) => m.glues[L.types[t][5 + side]];
    for (const [x, y, placed, other, candidates] of m.competing) {
      items.push([x, y, `competing attachment at (${x}, ${y}): ${typeName(L, placed)} or ${typeName(L, other)}` +
        (candidates > 2 ? ` (${candidates} tile types fit)` : '')]);
    }
    for (const [x, y, side, placed, neighbour, strengthOnly] of m.mismatches) {
      const at = `(${x + STEP_X[side]}, ${y + STEP_Y[side]})`;
      if (strengthOnly) {
        items.push([x, y, `strength disagreement at (${x}, ${y}): glue '${glue(placed, side)}' has strength ` +
          `${L.types[placed][9 + side]} on the ${SIDE_NAMES[side]} side of ${typeName(L, placed)} and ` +
          `${L.types[neighbour][9 + OPPOSITE[side]]} on the ${SIDE_NAMES[OPPOSITE[side]]} side of ${typeName(L, neighbour)} at ${at}`]);
      } else {
        items.push([x, y, `mismatch at (${x}, ${y}): the ${SIDE_NAMES[side]} glue '${glue(placed, side)}' of ` +
          `${typeName(L, placed)} faces '${glue(neighbour, OPPOSITE[side])}' of ${typeName(L, neighbour)} at ${at}`]);
      }
    }
    if (L.mismatchCount) {
      const [x, y] = m.mismatchedSides;
      items.push([x, y, `${fmt(L.mismatchCount)} mismatched side${L.mismatchCount === 1 ? '' : 's'}: ` +
        'glues that meet and do not bond, each marked by a bar on its side']);
    }
    const [competing, mismatches, strengths] = m.counts;
    const listed = m.competing.length + m.mismatches.length;
    if (competing + mismatches + strengths > listed) {
      items.push([null, null, `${fmt(competing + mismatches + strengths - listed)} more not kept`]);
    }
    const col = layoutColumn(L), machine = machineColumn();
    for (const value of badValues(L)) {
      const row = table.rows[value];
      const where = L.resultAt.get(value) || expectedSite(L, value);
      const text = `n = ${value}: the tile set gives ${row[col]}` + (machine >= 0 ? `, the machine ${row[machine]}` : '');
      items.push(where ? [where[0], where[1], text] : [null, null, text]);
    }
    return items;
  }

  // ---------------------------------------------------------------- panels

  function tileDetails(L, i) {
    const t = typeOf(L, i), type = L.types[t], x = xOf(L, i), y = yOf(L, i);
    const esc = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
    const swatch = `<span class="swatch" style="background:${cssOf(L.rgb[t])}"></span>`;
    let rows = `<tr><td>position</td><td class="mono">(${x}, ${y})</td></tr>` +
      `<tr><td>name</td><td class="mono">${esc(type[0])}</td></tr>` +
      `<tr><td>label</td><td class="mono">${esc(type[1]) || '<span class="muted">none</span>'}</td></tr>` +
      `<tr><td>colour</td><td>${swatch}${type[2] ? esc(type[2]) : CATEGORY_NAMES[L.category[t]]}</td></tr>`;
    for (let side = 0; side < 4; ++side) {
      const label = L.meta.glues[type[5 + side]];
      rows += `<tr><td>${SIDE_NAMES[side]}</td><td class="mono">${label === '-99' ? '<span class="muted">no glue</span>' : esc(label) + ' / ' + type[9 + side]}</td></tr>`;
    }
    const mismatched = mismatchesAt(L, x, y);
    for (let side = 0; side < 4; ++side) {
      if (!(mismatched & (1 << side))) continue;
      const next = tileAt(L, x + STEP_X[side], y + STEP_Y[side]);
      const theirs = next >= 0 ? L.meta.glues[L.types[typeOf(L, next)][5 + OPPOSITE[side]]] : '';
      rows += `<tr class="mismatch"><td>mismatch</td><td>the ${SIDE_NAMES[side]} glue <span class="mono">${esc(L.meta.glues[type[5 + side]])}</span> ` +
        `faces <span class="mono">${esc(theirs)}</span>, which it does not bond to</td></tr>`;
    }
    rows += `<tr><td>attached</td><td>#${fmt(i + 1)} of ${fmt(L.n)}</td></tr>`;
    rows += `<tr><td>family</td><td>${FAMILIES[L.family[t]].name}</td></tr>`;
    return `<table class="details">${rows}</table>` + configurationHtml(configurationAt(L, i));
  }

  const escapeHtml = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  function configurationHtml(c) {
    if (!c) return '';
    const where = c.head >= 0 ? `state ${escapeHtml(c.state)}, head at cell ${c.head}` : 'no head';
    return `<div class="config">${c.value >= 0 ? `n = ${c.value}, ` : ''}step ${fmt(c.step)}: ${where}` +
      `<br>tape <span class="tape">${escapeHtml(tapeText(c))}</span></div>`;
  }

  // The trace panel: the configurations of one value's run, a click on one
  // frames its row.
  const TRACE_LIMIT = 2000;
  function showTrace(n, step) {
    const L = state.layout, M = machineOf(L);
    $('trace-box').hidden = !M;
    if (!M) return;
    n = Math.max(0, Math.floor(+n) || 0);
    state.trace = n;
    $('trace-value').value = n;
    const rows = traceOf(L, n, TRACE_LIMIT + 1);
    const list = $('trace');
    list.innerHTML = '';
    L.traceRows = rows.slice(0, TRACE_LIMIT);
    L.traceRows.forEach((c, k) => {
      const li = document.createElement('li');
      li.dataset.step = k;
      li.innerHTML = c.halt ? `halts: <b class="${c.halt}">${c.halt}</b>`
        : `${c.head >= 0 ? escapeHtml(c.state) : '—'} @ ${c.head}: <span class="tape">${escapeHtml(tapeText(c, 24))}</span>`;
      list.appendChild(li);
    });
    const runs = runsOf(L, M).length;
    $('trace-info').textContent = rows.length === 0
      ? (n >= runs ? `no run of n = ${n} in this assembly` : 'no rows')
      : `n = ${n}: ${fmt(L.traceRows.length)} row${L.traceRows.length === 1 ? '' : 's'}` +
        (rows.length > TRACE_LIMIT ? ` (the first ${fmt(TRACE_LIMIT)})` : '') + '; click one to frame its row';
    markTraceStep(step);
  }
  function markTraceStep(step) {
    document.querySelectorAll('#trace li.current').forEach((li) => li.classList.remove('current'));
    if (step === undefined) return;
    const li = document.querySelector(`#trace li[data-step="${step}"]`);
    if (li) { li.classList.add('current'); li.scrollIntoView({ block: 'nearest' }); }
  }
  function frameRow(c) {
    const M = machineOf(state.layout);
    const ex = c.x + STEP_X[M.tape] * (c.length - 1), ey = c.y + STEP_Y[M.tape] * (c.length - 1);
    const span = Math.max(1, Math.abs(ex - c.x) + 1, Math.abs(ey - c.y) + 1);
    state.scale = clampScale(Math.min(LABEL_SCALE + 6, (0.8 * Math.min(width, height)) / span));
    state.cx = (c.x + ex) / 2 + 0.5;
    state.cy = (c.y + ey) / 2 + 0.5;
    viewChanged();
  }
  $('trace').addEventListener('click', (e) => {
    const li = e.target.closest('li[data-step]');
    if (!li) return;
    const c = state.layout.traceRows[+li.dataset.step];
    markTraceStep(+li.dataset.step);
    frameRow(c);
  });
  $('trace-value').addEventListener('input', () => showTrace($('trace-value').value));

  function showTooltip(px, py) {
    const tip = $('tooltip'), L = state.layout;
    if (state.hover < 0) { tip.hidden = true; return; }
    tip.innerHTML = `<b>${typeName(L, typeOf(L, state.hover)).slice(1, -1).replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c])}</b>` + tileDetails(L, state.hover);
    tip.hidden = false;
    const w = tip.offsetWidth, h = tip.offsetHeight;
    let left = px + 16, top = py + 16 + h > height ? py - h - 10 : py + 16;
    if (left + w > width - 4) left = Math.max(4, px - w - 16);
    // Clear of the Fit, + and - buttons.
    const tools = $('tools').getBoundingClientRect(), stage = canvas.getBoundingClientRect();
    const toolsLeft = tools.left - stage.left - 4, toolsBottom = tools.bottom - stage.top + 4;
    if (left + w > toolsLeft && top < toolsBottom) {
      if (px - w - 16 >= 4 && px - 16 <= toolsLeft) left = px - w - 16;
      else top = toolsBottom;
    }
    tip.style.left = left + 'px';
    tip.style.top = Math.max(0, top) + 'px';
  }

  function select(i) {
    if (actionAt === null) actionAt = performance.now();
    const L = state.layout;
    state.selected = i;
    if (i < 0) {
      $('selected').innerHTML = '<p class="muted">Click a tile to pin its details here and mark every tile of its type.</p>';
      setHighlight(searchHighlight());
    } else {
      const t = typeOf(L, i);
      const count = L.typeCount[t];
      const c = configurationAt(L, i);
      if (c && c.value >= 0) showTrace(c.value, c.step);
      $('selected').innerHTML = tileDetails(L, i) + `<p class="muted">${fmt(count)} tile${count === 1 ? '' : 's'} of this type: the others are dimmed, and zoomed in these are outlined in violet. Esc clears.</p>`;
      const hl = new Uint8Array(L.types.length);
      hl[t] = 1;
      setHighlight(hl);
    }
    viewChanged();
  }

  function searchHighlight() {
    const L = state.layout, query = $('search').value.trim().toLowerCase();
    if (!query) { $('search-info').textContent = ''; return null; }
    const hl = new Uint8Array(L.types.length);
    const glues = L.meta.glues.map((g) => g.toLowerCase().includes(query));
    let types = 0, tiles = 0;
    L.types.forEach((type, t) => {
      if (type[0].toLowerCase().includes(query) || type[1].toLowerCase().includes(query) ||
          glues[type[5]] || glues[type[6]] || glues[type[7]] || glues[type[8]]) {
        hl[t] = 1; ++types; tiles += L.typeCount[t];
      }
    });
    $('search-info').textContent = `${fmt(types)} tile type${types === 1 ? '' : 's'} match, ${fmt(tiles)} tile${tiles === 1 ? '' : 's'} placed: the others are dimmed`;
    return hl;
  }

  // Highlights the types marked in `hl` (or none): their tiles are listed
  // for the overlay when few enough to draw one by one.
  function setHighlight(hl) {
    const L = state.layout;
    state.highlight = hl;
    L.hlTiles = null;
    if (hl) {
      let count = 0;
      for (let t = 0; t < hl.length; ++t) if (hl[t]) count += L.typeCount[t];
      if (count > 0 && count <= OVERLAY_MOST) {
        const found = new Int32Array(count), ts = L.ts;
        for (let i = 0, j = 0; j < count; ++i) if (hl[ts[i]]) found[j++] = i;
        L.hlTiles = found;
      }
    }
    restyle(L);
  }

  // The table of results takes its rows a slice a task: a thousand rows
  // laid out at once would hold the page up for longer than a frame should.
  const RESULT_SLICE = 128;
  function fillResults(L) {
    const head = table.headings, col = layoutColumn(L);
    const right = new Set(['n', 'steps', 'cells']);
    const bad = badValues(L);
    const rows = table.rows.map((row) => {
      const n = +row[0];
      return `<tr data-n="${n}" class="${bad.has(n) ? 'bad' : ''}">` + row.map((cell, c) => {
        const cls = right.has(head[c]) ? 'num' : cell === 'accept' ? 'accept' : cell === 'reject' ? 'reject' : '';
        return `<td class="${cls}">${cell.replace(/[&<>]/g, (ch) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[ch])}</td>`;
      }).join('') + '</tr>';
    });
    $('results').innerHTML = '<thead><tr>' + head.map((h) => `<th>${h}</th>`).join('') + '</tr></thead><tbody>' +
      rows.slice(0, RESULT_SLICE).join('') + '</tbody>';
    if (col < 0 && table.rows.length === 0) $('results').innerHTML = '<tbody><tr><td class="muted">No results were read for this tile set.</td></tr></tbody>';
    $('notes').innerHTML = table.notes.map((note) => `<p>${note.replace(/[&<>]/g, (ch) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[ch])}</p>`).join('');
    const body = $('results').tBodies[0];
    let at = RESULT_SLICE;
    const more = () => {
      // Another layout's table (or this one's anew) took its place.
      if (!body.isConnected) return;
      body.insertAdjacentHTML('beforeend', rows.slice(at, at + RESULT_SLICE).join(''));
      at += RESULT_SLICE;
      if (at < rows.length) setTimeout(more, 0);
    };
    if (at < rows.length) setTimeout(more, 0);
  }

  function fillProblems(L) {
    const items = problemList(L);
    const list = $('problems');
    list.innerHTML = '';
    if (items.length === 0) {
      const li = document.createElement('li');
      li.className = 'none';
      li.textContent = 'None: every value agrees and no conflict was found.';
      list.appendChild(li);
    }
    for (const [x, y, text] of items) {
      const li = document.createElement('li');
      li.textContent = text;
      if (x !== null) li.addEventListener('click', () => { frame(x, y); hoverAt(null); });
      list.appendChild(li);
    }
  }

  function fillLegend() {
    const fills = state.colourBy === 'family'
      ? FAMILIES.flatMap((f) => (f.reject
        ? [['swatch', cssOf(f.rgb), f.name + ': accept'], ['swatch', cssOf(f.reject), f.name + ': reject']]
        : [['swatch', cssOf(f.rgb), f.name]]))
      : [['swatch', '#e8e8e8', 'uncoloured tile'], ['swatch', '#fbe7a1', 'head of the machine'],
        ['swatch', '#ff0000', 'accept'], ['swatch', '#646464', 'reject']];
    const entries = [
      ...fills,
      ['swatch', cssOf(towardWhite([255, 0, 0], 0.6)), 'accept beyond the values asked for'],
      ['swatch', cssOf(towardWhite([100, 100, 100], 0.6)), 'reject beyond the values asked for'],
      ['ring', '#000000', 'seed'], ['ring', '#2563eb', 'result tile (n)'],
      ['ring', '#ea580c', 'disagrees with the machine'], ['dashed', '#ea580c', 'result not reached'],
      ['ring', CONFLICT_RING, 'competing attachment or mismatch'], ['ring', STRENGTH_RING, 'strength disagreement'],
      ['ring', '#7c3aed', 'selected or found type'], ['swatch', cssOf(MARK), 'latest tiles in a replay'],
      ['bar', '#1f2937', 'glue of strength 2'], ['bar', '#6b7280', 'glue of strength 1'],
      ...(state.layout && state.layout.mismatchCount ? [['side', MISMATCH_BAR, 'mismatched side']] : []),
    ];
    $('legend').innerHTML = entries.map(([kind, colour, text]) => {
      const style = kind === 'swatch' ? `background:${colour};border:1px solid #0002`
        : kind === 'ring' ? `border:2px solid ${colour}` : kind === 'dashed' ? `border:2px dashed ${colour}`
        : kind === 'side' ? `background:linear-gradient(90deg, #e8e8e8 0 8px, ${colour} 0)`
        : `background:linear-gradient(${colour} 0 ${colour === '#1f2937' ? 5 : 2}px, #e8e8e8 0)`;
      return `<li><span class="mark" style="${style}"></span>${text}</li>`;
    }).join('');
  }

  function fillTotals(L) {
    const m = L.meta, col = layoutColumn(L);
    let agreeing = '';
    if (col >= 0 && table.rows.length) {
      const bad = badValues(L).size;
      agreeing = ` · ${fmt(table.rows.length - bad)} of ${fmt(table.rows.length)} values ${machineColumn() >= 0 ? 'agree' : 'have a result'}`;
    }
    const [competing, mismatches, strengths] = m.counts;
    // A page holds only the types placed or named by a conflict.
    const types = m.typesInSet > m.types.length ? `${fmt(m.typesInSet)} tile types (${fmt(m.types.length)} of them placed or in a conflict)`
      : `${fmt(m.typesInSet)} tile types`;
    $('totals').textContent = `${fmt(L.n)} tiles · ${types} · ` +
      `x ${fmt(m.minX)} to ${fmt(m.minX + m.width - 1)}, y ${fmt(m.minY)} to ${fmt(m.minY + m.height - 1)} ` +
      `(${fmt(m.width)} × ${fmt(m.height)})${agreeing} · ${fmt(competing + mismatches + strengths)} conflicts` +
      (L.mismatchCount ? ` · ${fmt(L.mismatchCount)} mismatched sides` : '');
  }

  function updateStepInfo() {
    const L = state.layout;
    $('step').value = state.step;
    $('step-number').value = state.step;
    $('step-info').textContent = replaying()
      ? `${fmt(state.step)} of ${fmt(L.n)} tiles shown; the latest ${fmt(Math.min(state.step, latestCount()))} in magenta`
      : `all ${fmt(L.n)} tiles shown, in the order they attached: drag the slider or press play`;
  }

  function setStep(k) {
    const L = state.layout;
    k = Math.max(0, Math.min(L.n, Math.round(k)));
    if (k === state.step) return;
    const from = state.step;
    state.step = k;
    // Forward by a little, only the tiles that came are drawn.
    if (k > from && k - from <= 1 << 18 && L.colour) replayForward(L, from, k, levelInView(L));
    else restyle(L);
    updateStepInfo();
    viewChanged();
  }

  // ---------------------------------------------------------------- layouts and the fragment

  // The view of each tab, kept when another tab is shown.
  const tabViews = new Map();
  function keepTabView() {
    if (!state.layout) return;
    tabViews.set(state.index, { x: state.cx, y: state.cy, z: state.scale, step: state.step,
      pin: state.selected >= 0 ? [xOf(state.layout, state.selected), yOf(state.layout, state.selected)] : undefined });
  }

  // The loading screen: what the loader does, and a bar for how far it is.
  // The helpers lay the tiles out as they inflate them.
  const PHASES = { inflating: [0, 0.6, 'Inflating the tiles'],
    'finding the tiles of the values asked for': [0.6, 0.65, 'Finding the tiles of the values asked for'],
    'building the zoomed-out views': [0.65, 1, 'Building the zoomed-out views'] };
  function showProgress(phase, done, total) {
    const [from, to, text] = PHASES[phase] || [0, 1, phase];
    const part = total > 0 ? Math.min(1, done / total) : 0;
    $('loading-text').textContent = `${text}… ${Math.round(100 * part)}%`;
    $('loading-bar').value = from + (to - from) * part;
  }

  let showing = 0;  // the latest tab asked for: a load that ends later is shown only if still wanted
  async function showLayout(index, view) {
    if (!view) view = tabViews.get(index);
    keepTabView();
    const ticket = ++showing;
    const L = layouts[index];
    document.querySelectorAll('#tabs button').forEach((b, i) => b.setAttribute('aria-selected', i === index ? 'true' : 'false'));
    if (!L.ready) {
      window.bwViewer.loading = true;
      $('loading').hidden = false;
      showProgress('inflating', 0, 1);
      try {
        await load(L, showProgress, view && view.x !== undefined ? clampScale(view.z) : fitScale(L.meta));
      } catch (error) {
        $('loading-text').textContent = `This assembly could not be loaded: ${error.message}`;
        window.bwViewer.loading = false;
        return;
      }
      if (ticket !== showing) return;
      $('loading').hidden = true;
      window.bwViewer.loading = false;
    }
    state.layout = L;
    state.index = index;
    state.selected = -1;
    state.hover = -1;
    state.step = L.n;
    state.highlight = null;
    L.hlTiles = null;
    state.goto = null;
    L.colour = null;
    $('step').max = L.n;
    $('step-number').max = L.n;
    if (view && view.step !== undefined) state.step = Math.max(0, Math.min(L.n, view.step));
    updateStepInfo();
    // The table of results, a row per value, is filled in a task of its own,
    // after the picture's first frame.
    $('results').innerHTML = '';
    setTimeout(() => { if (state.layout === L) fillResults(L); }, 0);
    fillProblems(L);
    fillTotals(L);
    fillLegend();
    useColouring(L);
    $('trace-box').hidden = !machineOf(L);
    $('trace').innerHTML = '';
    $('trace-info').textContent = 'pick a value, click a result or a row of the run';
    const pinned = view && view.pin ? tileAt(L, view.pin[0], view.pin[1]) : -1;
    select(pinned >= 0 && pinned < state.step ? pinned : -1);
    if (view && view.x !== undefined) {
      state.cx = view.x; state.cy = view.y; state.scale = clampScale(view.z);
      viewChanged();
    } else {
      fit();
    }
  }

  function readFragment() {
    const view = {};
    for (const part of location.hash.replace(/^#/, '').split('&')) {
      const [key, value] = part.split('=');
      if (key === 'layout') {
        try { view.layout = decodeURIComponent(value || ''); } catch (error) { view.layout = ''; }
      }
      else if (['x', 'y', 'z', 'step'].includes(key) && value !== undefined && value !== '' && isFinite(+value)) view[key] = +value;
      else if (key === 'colour' && (value === 'family' || value === 'colour')) view.colour = value;
      else if (key === 'pin' && /^-?\d+,-?\d+$/.test(value || '')) view.pin = value.split(',').map(Number);
      else if (key === 'q') {
        try { view.q = decodeURIComponent(value || ''); } catch (error) { view.q = ''; }
      }
    }
    if (view.x === undefined || view.y === undefined || !(view.z > 0)) { delete view.x; delete view.y; delete view.z; }
    return view;
  }

  let fragmentTimer = 0, writtenFragment = '';
  function viewChanged() {
    requestDraw();
    clearTimeout(fragmentTimer);
    fragmentTimer = setTimeout(writeFragment, 120);
  }
  function writeFragment() {
    clearTimeout(fragmentTimer);
    const L = state.layout;
    if (!L) return;
    const round = (v) => Math.round(v * 100) / 100;
    let hash = `#layout=${encodeURIComponent(L.meta.name)}&x=${round(state.cx)}&y=${round(state.cy)}&z=${+state.scale.toPrecision(5)}`;
    if (state.step < L.n) hash += `&step=${state.step}`;
    if (state.selected >= 0) hash += `&pin=${xOf(L, state.selected)},${yOf(L, state.selected)}`;
    const query = $('search').value.trim();
    if (query) hash += `&q=${encodeURIComponent(query)}`;
    if (state.colourBy !== 'colour') hash += `&colour=${state.colourBy}`;
    writtenFragment = hash;
    history.replaceState(null, '', hash);
  }

  function applyFragment() {
    const view = readFragment();
    let index = layouts.findIndex((l) => l.meta.name === view.layout);
    if (index < 0) index = 0;
    if (view.q !== undefined) $('search').value = view.q;
    setColouring(view.colour || 'colour');
    return showLayout(index, view);
  }

  // ---------------------------------------------------------------- input

  function hoverAt(event) {
    const L = state.layout;
    let i = -1;
    if (event) {
      const rect = canvas.getBoundingClientRect();
      const px = event.clientX - rect.left, py = event.clientY - rect.top;
      i = tileAt(L, Math.floor(wx(px)), Math.floor(wy(py)));
      if (i >= state.step) i = -1;
      if (i !== state.hover) { state.hover = i; requestDraw(); }
      showTooltip(px, py);
    } else {
      state.hover = -1;
      $('tooltip').hidden = true;
      requestDraw();
    }
  }

  const pointers = new Map();
  let drag = null, pinch = null;
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pointers.size === 1) {
      drag = { x: e.clientX, y: e.clientY, cx: state.cx, cy: state.cy, moved: 0 };
    } else if (pointers.size === 2) {
      // The world point between the fingers stays between them.
      const [a, b] = [...pointers.values()];
      const rect = canvas.getBoundingClientRect();
      const mx = (a.x + b.x) / 2 - rect.left, my = (a.y + b.y) / 2 - rect.top;
      pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y), scale: state.scale, x: wx(mx), y: wy(my) };
      drag = null;
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    noteInput(e);
    if (pointers.has(e.pointerId)) pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pinch && pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const rect = canvas.getBoundingClientRect();
      const mx = (a.x + b.x) / 2 - rect.left, my = (a.y + b.y) / 2 - rect.top;
      state.scale = clampScale(pinch.scale * Math.hypot(a.x - b.x, a.y - b.y) / Math.max(1, pinch.distance));
      state.cx = pinch.x - (mx - width / 2) / state.scale;
      state.cy = pinch.y + (my - height / 2) / state.scale;
      viewChanged();
      return;
    }
    if (drag) {
      const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      drag.moved = Math.max(drag.moved, Math.abs(dx) + Math.abs(dy));
      if (drag.moved > 3) {
        canvas.classList.add('dragging');
        state.cx = drag.cx - dx / state.scale;
        state.cy = drag.cy + dy / state.scale;
        $('tooltip').hidden = true;
        viewChanged();
        return;
      }
    }
    hoverAt(e);
  });
  const release = (e) => {
    pointers.delete(e.pointerId);
    canvas.classList.remove('dragging');
    if (drag && drag.moved <= 3 && e.type === 'pointerup') {
      const rect = canvas.getBoundingClientRect();
      const i = tileAt(state.layout, Math.floor(wx(e.clientX - rect.left)), Math.floor(wy(e.clientY - rect.top)));
      select(i >= 0 && i < state.step ? i : -1);
    }
    drag = null;
    if (pointers.size < 2) pinch = null;
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('pointerleave', () => { if (!drag) hoverAt(null); });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    noteInput(e);
    const rect = canvas.getBoundingClientRect();
    const delta = e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 400 : e.deltaY;
    zoomAbout(e.clientX - rect.left, e.clientY - rect.top, Math.exp(-delta * (e.ctrlKey ? 0.01 : 0.0015)));
    hoverAt(e);
  }, { passive: false });

  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) {
      if (e.key === 'Escape') {
        // Emptied, the search box lifts its dimming too.
        if (e.target === $('search') && $('search').value !== '') { $('search').value = ''; searchChanged(); }
        e.target.blur();
      }
      return;
    }
    // A focused button takes Space and Enter as its own click.
    if (e.target instanceof HTMLButtonElement && (e.key === ' ' || e.key === 'Enter')) return;
    const pan = 0.15 / state.scale;
    switch (e.key) {
      case '+': case '=': zoomAbout(width / 2, height / 2, 1.5); break;
      case '-': case '_': zoomAbout(width / 2, height / 2, 1 / 1.5); break;
      case 'ArrowLeft': state.cx -= pan * width; viewChanged(); break;
      case 'ArrowRight': state.cx += pan * width; viewChanged(); break;
      case 'ArrowUp': state.cy += pan * height; viewChanged(); break;
      case 'ArrowDown': state.cy -= pan * height; viewChanged(); break;
      case 'f': case 'F': case '0': fit(); break;
      case ' ': togglePlay(); break;
      case 'Escape': $('search').value = ''; state.goto = null; select(-1); break;
      default: return;
    }
    e.preventDefault();
  });

  function setColouring(by) {
    state.colourBy = by;
    $('colour-by').value = by;
    if (state.layout && state.layout.ready) { useColouring(state.layout); restyle(state.layout); }
    fillLegend();
    viewChanged();
  }
  $('colour-by').addEventListener('change', () => setColouring($('colour-by').value));

  // ---------------------------------------------------------------- exports

  const fileStem = () => `brickweave-${state.layout.meta.name.replace(/[^A-Za-z0-9._-]+/g, '_')}`;
  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
  // The view as drawn, rulers and marks included.
  $('export-png').addEventListener('click', () => {
    draw();
    canvas.toBlob((blob) => download(fileStem() + '.png', blob), 'image/png');
  });
  // The view as SVG: each tile in view a rectangle (with its label when the
  // view shows labels) when there are few enough, else the drawn picture
  // inside; the seed and the result tiles outlined on top.
  const SVG_TILES = 40000;
  function viewSvg() {
    const L = state.layout, s = state.scale, m = L.meta;
    const esc = (t) => String(t).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
    const num = (v) => +v.toFixed(2);
    const hex = (c) => '#' + [c & 255, (c >> 8) & 255, (c >> 16) & 255].map((v) => v.toString(16).padStart(2, '0')).join('');
    const x0 = Math.floor(wx(0)), x1 = Math.ceil(wx(width)), y0 = Math.floor(wy(height)), y1 = Math.ceil(wy(0));
    const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${num(width)}" height="${num(height)}" viewBox="0 0 ${num(width)} ${num(height)}">`,
      `<title>${esc(document.title)}: ${esc(m.name)}</title>`, `<rect width="100%" height="100%" fill="#ffffff"/>`];
    if ((x1 - x0 + 1) * (y1 - y0 + 1) <= SVG_TILES) {
      const labels = s >= LABEL_SCALE;
      for (let y = y0; y <= y1; ++y) {
        for (let x = x0; x <= x1; ++x) {
          const i = tileAt(L, x, y);
          if (i < 0 || i >= state.step) continue;
          const t = typeOf(L, i);
          parts.push(`<rect x="${num(sx(x))}" y="${num(sy(y + 1))}" width="${num(s)}" height="${num(s)}" fill="${hex(L.colour(i))}"` +
            (s >= GRID_SCALE ? ' stroke="#ffffff" stroke-width="1"' : '') + '/>');
          if (labels && L.types[t][1]) {
            parts.push(`<text x="${num(sx(x + 0.5))}" y="${num(sy(y + 0.5))}" font-family="sans-serif" font-size="${num(Math.min(s * 0.22, 14))}" ` +
              `text-anchor="middle" dominant-baseline="middle" fill="${L.dark[t] ? '#ffffff' : '#111827'}">${esc(L.types[t][1])}</text>`);
          }
        }
      }
    } else {
      draw();
      parts.push(`<image width="${num(width)}" height="${num(height)}" href="${canvas.toDataURL('image/png')}"/>`);
    }
    const box = (x, y, colour) => parts.push(`<rect x="${num(sx(x))}" y="${num(sy(y + 1))}" width="${num(s)}" height="${num(s)}" fill="none" stroke="${colour}" stroke-width="2"/>`);
    box(m.seed[0], m.seed[1], '#000000');
    for (const [, x, y] of m.results) if (x >= x0 && x <= x1 && y >= y0 && y <= y1) box(x, y, '#2563eb');
    // The mismatched sides in view, as bars inside their tiles.
    const list = m.mismatchedSides || [], w = Math.min(Math.max(1.5, s * 0.16), s * 0.45);
    for (let j = 0; j + 2 < list.length; j += 3) {
      const x = list[j], y = list[j + 1], side = list[j + 2], i = tileAt(L, x, y);
      if (x < x0 || x > x1 || y < y0 || y > y1 || i < 0 || i >= state.step) continue;
      const left = sx(x) + (side === 1 ? s - w : 0), top = sy(y + 1) + (side === 2 ? s - w : 0);
      const across = side === 0 || side === 2;
      parts.push(`<rect x="${num(left)}" y="${num(top)}" width="${num(across ? s : w)}" height="${num(across ? w : s)}" fill="${MISMATCH_BAR}"/>`);
    }
    parts.push('</svg>');
    return parts.join('\n');
  }
  $('export-svg').addEventListener('click', () => download(fileStem() + '.svg', new Blob([viewSvg()], { type: 'image/svg+xml' })));

  // Copy link: the address with the view's fragment written now.
  function note(text) {
    $('copy-note').textContent = text;
    $('copy-note').hidden = false;
    setTimeout(() => { $('copy-note').hidden = true; }, 2500);
  }
  $('copy-link').addEventListener('click', async () => {
    writeFragment();
    const link = location.href;
    window.bwViewer.copiedLink = link;
    try {
      await navigator.clipboard.writeText(link);
      note('Link copied');
    } catch (error) {
      // Without the clipboard (a page from disk may lack it): the old way.
      const area = document.createElement('textarea');
      area.value = link;
      document.body.appendChild(area);
      area.select();
      const copied = document.execCommand('copy');
      area.remove();
      note(copied ? 'Link copied' : link);
    }
  });

  // Go to (x, y).
  function goTo() {
    const x = Math.round(+$('goto-x').value), y = Math.round(+$('goto-y').value);
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    state.goto = [x, y];
    frame(x, y);
  }
  $('goto').addEventListener('click', goTo);
  for (const id of ['goto-x', 'goto-y']) $(id).addEventListener('keydown', (e) => { if (e.key === 'Enter') goTo(); });
  $('fit').addEventListener('click', fit);
  $('zoom-in').addEventListener('click', () => zoomAbout(width / 2, height / 2, 1.5));
  $('zoom-out').addEventListener('click', () => zoomAbout(width / 2, height / 2, 1 / 1.5));
  // The search waits for the typing to pause.
  let searchTimer = 0;
  function searchChanged() {
    clearTimeout(searchTimer);
    window.bwViewer.searchPending = false;
    window.bwViewer.searches += 1;
    select(-1);
  }
  $('search').addEventListener('input', () => {
    clearTimeout(searchTimer);
    window.bwViewer.searchPending = true;
    searchTimer = setTimeout(searchChanged, 250);
  });
  $('step').addEventListener('input', () => { stopPlay(); setStep(+$('step').value); });
  $('step-number').addEventListener('change', () => { stopPlay(); setStep(+$('step-number').value); });
  $('speed').addEventListener('change', () => { updateStepInfo(); requestDraw(); });
  $('results').addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-n]');
    if (!row) return;
    const L = state.layout, value = +row.dataset.n;
    const where = L.resultAt.get(value) || expectedSite(L, value);
    document.querySelectorAll('#results tr.current').forEach((r) => r.classList.remove('current'));
    row.classList.add('current');
    if (machineOf(L)) showTrace(value);
    if (!where) return;
    // In a replay, the result tile is shown from the step it attaches at,
    // not as an empty spot.
    const i = tileAt(L, where[0], where[1]);
    if (i >= state.step) { stopPlay(); setStep(i + 1); }
    frame(where[0], where[1]);
  });
  // The header and the side panel change the canvas's size as they fill.
  new ResizeObserver(resize).observe(canvas);
  window.addEventListener('hashchange', () => { if (location.hash !== writtenFragment) applyFragment(); });

  // Replay: the step advances at the chosen speed on each frame.
  let lastTick = 0;
  function tick(now) {
    if (!state.playing) return;
    const L = state.layout;
    const elapsed = lastTick ? Math.min(0.25, (now - lastTick) / 1000) : 0;
    lastTick = now;
    const next = Math.min(L.n, state.step + Math.max(1, Math.round(speed() * elapsed)));
    setStep(next);
    // Drawn in this frame, not the next.
    if (drawPending) { drawPending = false; draw(); }
    if (next >= L.n) { stopPlay(); return; }
    requestAnimationFrame(tick);
  }
  function stopPlay() { state.playing = false; $('play').innerHTML = '&#9654;'; }
  function togglePlay() {
    if (state.playing) { stopPlay(); return; }
    if (state.step >= state.layout.n) setStep(0);
    state.playing = true;
    lastTick = 0;
    $('play').innerHTML = '&#10074;&#10074;';
    requestAnimationFrame(tick);
  }
  $('play').addEventListener('click', togglePlay);

  // ---------------------------------------------------------------- start

  // What tests and scripts may ask of the page.
  window.bwViewer = {
    frames: 0,
    get state() { return { layout: state.layout && state.layout.meta.name, x: state.cx, y: state.cy, scale: state.scale, step: state.step, selected: state.selected, tiles: state.layout ? state.layout.n : 0 }; },
    lastDrawMs: () => lastDrawMs,
    // From the last input event to the end of the frame drawn for it.
    lastInputMs: () => lastInputMs,
    // From the start of the last search or pin to the end of its frame.
    lastActionMs: () => lastActionMs,
    // Where the centre of cell (x, y) is on the canvas, in CSS pixels.
    screenOf: (x, y) => ({ x: sx(x + 0.5), y: sy(y + 0.5) }),
    tileAt: (x, y) => tileAt(state.layout, x, y),
    tile: (i) => ({ x: xOf(state.layout, i), y: yOf(state.layout, i), type: state.layout.types[typeOf(state.layout, i)][0] }),
    drawNow: () => draw(),
    loading: false,
    // How long the loader's steps took for the layout shown, in ms.
    timings: () => state.layout && state.layout.timings,
    // Whether finer levels of the layout shown are still being built (or
    // why they failed), and when (performance.now()) the last of them came.
    levelsPending: () => !!state.layout && !state.layout.finerError && state.layout.levels.some((level) => level.pending),
    levelsError: () => (state.layout && state.layout.finerError) || null,
    levelsBuiltAt: () => state.layout && state.layout.builtAt,
    // A checksum of level k of the pyramid of the layout shown: its pieces'
    // places and cells, whatever order they came in.
    levelSum: (k) => {
      let sum = 0;
      const level = state.layout.levels[k];
      for (const [key, piece] of level.pieces) {
        let h = key + 1;
        for (const cells of k === 0 ? [piece.cells] : [...piece.best, piece.first]) {
          for (let c = 0; c < cells.length; ++c) h = (Math.imul(h, 31) + cells[c]) | 0;
        }
        sum = (sum + h) | 0;
      }
      return [level.pieces.size, sum];
    },
    levels: () => state.layout.levels.length,
    // A search waits for the typing to pause; how many searches were made.
    searchPending: false,
    searches: 0,
    // The decoded machine: the first cell of each run, and the row through (x, y).
    runs: () => { const M = machineOf(state.layout); return M ? runsOf(state.layout, M) : null; },
    configurationAt: (x, y) => configurationAt(state.layout, tileAt(state.layout, x, y)),
    // The mismatched sides of the tile at (x, y), a bit each (north 1, east 2, south 4, west 8).
    mismatchesAt: (x, y) => mismatchesAt(state.layout, x, y),
    ready: false,
  };

  $('title').textContent = document.title.replace(/^Brickweave assembly: /, '');
  const tabs = $('tabs');
  layouts.forEach((l, i) => {
    const b = document.createElement('button');
    b.textContent = l.meta.name;
    b.setAttribute('role', 'tab');
    b.addEventListener('click', () => showLayout(i));
    tabs.appendChild(b);
  });
  fillLegend();
  resize();
  if (layouts.length === 0) {
    $('loading-text').textContent = 'This file holds no assembly.';
    $('loading-bar').hidden = true;
    return;
  }
  layouts.forEach(prepareTypes);
  applyFragment().then(() => new Promise((done) => setTimeout(done, 0))).then(() => {
    draw();
    window.bwViewer.readyMs = performance.now();
    window.bwViewer.ready = true;
  });
})();
