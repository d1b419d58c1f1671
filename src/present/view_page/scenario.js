// The scenario viewer's data side: the scenario embedded in the page, with
// what is derived from it, and a cell's fields as the legend the data
// carries names them. Everything the page calls a kind, a field or a colour,
// and its axis steps, come with the data (from the compiler's own tables).

// ---- Small helpers -------------------------------------------------------

function fmtMetres(m) {
  return Math.round(m).toLocaleString("en-US").replace(/,/g, "\u2009") + " m";
}
function el(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (k === "class") e.className = v;
    else if (k.startsWith("on")) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) if (c != null) e.append(c);
  return e;
}
function fitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const w = canvas.clientWidth, h = canvas.clientHeight;
  if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
  }
  const g = canvas.getContext("2d");
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { g, w, h };
}

// ---- The scenario, with what is derived from it --------------------------

class Scenario {
  constructor(data) {
    this.data = data;
    const c = data.cells;
    this.cellCount = c.kind.length;
    this.cellMetres = data.cellMetres;
    this.grid = data.grid;
    this.routeLength = Math.max(data.routeLength, this.cellMetres);
    // The track runs on past the route's end (the run-out): the cells and
    // the plan go that far, the route itself does not.
    const gridEnd = this.grid.metre[this.grid.metre.length - 1] || 0;
    this.runOutEnd = Math.max(this.routeLength, gridEnd);
    // What things are called and drawn with: the compiler's legend.
    this.legend = data.legend;
    this.colours = data.legend.palette;
    this.plan = data.plan && data.plan.m.length >= 2 ? data.plan : null;
    // Where north lies, degrees clockwise from the plan's up (an imported
    // line's plan is turned to start along its first heading).
    this.northDeg = data.northDeg || 0;
    this.sourceTrack = data.sourceTrack && data.sourceTrack.x.length >= 2 ? data.sourceTrack : null;
    if (this.plan) this.indexPlan();
    this.objects = this.collectObjects();
    // Runs of one mountain type, with whether a tunnel marker stands in them.
    this.mountainRuns = data.mountainRuns.map(([first, last, type, tunnel]) => ({ first, last, type, tunnel: tunnel === 1 }));
    this.writers = this.expandWriters();
    this.records = data.records || [];
  }

  indexPlan() {
    const p = this.plan;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    // Chunks of points with their bounds: only chunks in view are drawn.
    this.chunks = [];
    const size = 128;
    for (let s = 0; s < p.m.length - 1; s += size) {
      const e = Math.min(s + size, p.m.length - 1);
      let cx0 = Infinity, cy0 = Infinity, cx1 = -Infinity, cy1 = -Infinity;
      for (let i = s; i <= e; i++) {
        cx0 = Math.min(cx0, p.x[i]); cx1 = Math.max(cx1, p.x[i]);
        cy0 = Math.min(cy0, p.y[i]); cy1 = Math.max(cy1, p.y[i]);
      }
      this.chunks.push({ s, e, x0: cx0, y0: cy0, x1: cx1, y1: cy1 });
    }
    // The route's own extent (up to its end, not the run-out): what the
    // plan fits to.
    for (let i = 0; i < p.m.length && p.m[i] <= this.routeLength; i++) {
      x0 = Math.min(x0, p.x[i]); x1 = Math.max(x1, p.x[i]); y0 = Math.min(y0, p.y[i]); y1 = Math.max(y1, p.y[i]);
    }
    const end = this.pointAt(this.routeLength);
    x0 = Math.min(x0, end.x); x1 = Math.max(x1, end.x); y0 = Math.min(y0, end.y); y1 = Math.max(y1, end.y);
    this.bounds = { x0, y0, x1, y1 };
  }

  // The plan point at a metre (interpolated between kept points).
  pointAt(metre) {
    const p = this.plan;
    if (!p) return null;
    const m = Math.max(p.m[0], Math.min(metre, p.m[p.m.length - 1]));
    let lo = 0, hi = p.m.length - 1;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (p.m[mid] <= m) lo = mid; else hi = mid;
    }
    const t = p.m[hi] === p.m[lo] ? 0 : (m - p.m[lo]) / (p.m[hi] - p.m[lo]);
    return { x: p.x[lo] + t * (p.x[hi] - p.x[lo]), y: p.y[lo] + t * (p.y[hi] - p.y[lo]) };
  }

  // The metre of the track nearest to a plan point, and its distance.
  nearestMetre(x, y) {
    const p = this.plan;
    let best = Infinity, bestMetre = 0;
    for (const ch of this.chunks) {
      // A chunk farther than the best so far cannot hold a nearer point.
      const dx = Math.max(ch.x0 - x, 0, x - ch.x1), dy = Math.max(ch.y0 - y, 0, y - ch.y1);
      if (dx * dx + dy * dy > best) continue;
      for (let i = ch.s; i < ch.e; i++) {
        const ax = p.x[i], ay = p.y[i], bx = p.x[i + 1], by = p.y[i + 1];
        const vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        let t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0;
        t = Math.max(0, Math.min(1, t));
        const qx = ax + t * vx - x, qy = ay + t * vy - y, d = qx * qx + qy * qy;
        if (d < best) { best = d; bestMetre = p.m[i] + t * (p.m[i + 1] - p.m[i]); }
      }
    }
    return { metre: bestMetre, distance: Math.sqrt(best) };
  }

  // The step between axis marks for a limit: the largest of the steps the
  // data gives not above it.
  axisStep(limit) {
    const steps = this.legend.axisSteps;
    let step = steps[0];
    for (const s of steps) if (s <= limit) step = s;
    return step;
  }

  // The cell a metre falls in, and the metre a cell stands for, as the
  // data gives them (cells 0 to one past the last).
  cellOf(metre) {
    const start = this.grid.start, included = this.grid.startIn;
    let lo = 0, hi = start.length - 1;
    if (!(start[0] < metre || (start[0] === metre && included[0]))) return -1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (start[mid] < metre || (start[mid] === metre && included[mid])) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }
  metreOf(cell) { return this.grid.metre[cell]; }

  // A cell field by name: a profile's values as the data converted them
  // (speed in km/h, gradient), else the field as stored.
  column(field) { return (this.data.values && this.data.values[field]) || this.data.cells[field]; }

  // The lowest and highest value of a cell field over the grid.
  extent(field) {
    this.extents = this.extents || {};
    if (!this.extents[field]) {
      let lo = Infinity, hi = -Infinity;
      // Over the route: the cells beyond its end keep zeros that are no value.
      const values = this.column(field), last = Math.min(values.length - 1, this.cellOf(this.routeLength));
      for (let i = 0; i <= last; i++) { const v = values[i]; if (v < lo) lo = v; if (v > hi) hi = v; }
      // No cell at all (the live page of a scenario that built no grid).
      this.extents[field] = lo <= hi ? [lo, hi] : [0, 0];
    }
    return this.extents[field];
  }

  cell(i) {
    const c = this.data.cells, out = {};
    for (const k of Object.keys(c)) out[k] = c[k][i];
    return out;
  }

  collectObjects() {
    const d = this.data, list = [];
    const recordOfSlot = new Map();
    (d.records || []).forEach((r, id) => r.slots.forEach((s) => recordOfSlot.set(s, id)));
    for (const s of d.objects.stations) {
      list.push({ type: "station", key: "station:" + s.slot, metre: s.position, from: s.start, to: s.end,
                  name: s.name, station: s, cell: s.cell, slotRecord: recordOfSlot.get(s.slot) });
    }
    const atCell = (type, o, name) => list.push({ type, key: "cell:" + o.cell, metre: o.metre, cell: o.cell, name });
    for (const o of d.objects.signals) atCell("signal", o, "signal at " + fmtMetres(o.metre));
    for (const o of d.objects.boards) atCell("board", o, "max-speed board at " + fmtMetres(o.metre));
    for (const o of d.objects.signs) atCell("sign", o, "sign \u201c" + o.text + "\u201d");
    for (const s of d.objects.slowdowns) {
      const cell = s.cell;
      list.push({ type: "slowdown", key: "cell:" + cell, metre: s.start, from: s.start, to: s.end, cell,
                  name: "slowdown " + s.speed + " km/h, " + fmtMetres(s.start) + " to " + fmtMetres(s.end) });
    }
    return list;
  }

  // Per part, the writer record of every cell (-1: none).
  expandWriters() {
    const w = this.data.writers;
    if (!w) return null;
    return w.map((runs) => {
      const a = new Int32Array(this.cellCount).fill(-1);
      for (const [first, last, record] of runs) a.fill(record, first, last + 1);
      return a;
    });
  }

  writerOf(cell, field) {
    if (!this.writers || cell < 0 || cell >= this.cellCount) return -1;
    return this.writers[this.legend.fieldPart[field]][cell];
  }

  recordOf(object) {
    if (object.type === "station" && object.slotRecord !== undefined) return object.slotRecord;
    return this.writerOf(object.cell, "kind");
  }

  sourceLine(source, line) {
    const s = this.data.sources[source];
    return s && line >= 1 && line <= s.lines.length ? s.lines[line - 1] : null;
  }
}

// ---- Cell decoding: every field by name -----------------------------------

// The rows of cell i: its kind, its value fields as the legend names them
// for the kind (with what the data says of the value), then the parts every
// cell has.
function decodeCell(scenario, i) {
  const c = scenario.cell(i), d = scenario.data, kind = scenario.legend.kinds[c.kind];
  const rows = [];
  const add = (field, label, value) => rows.push({ field, label, value });
  add("kind", "kind", c.kind + " \u2013 " + kind.name);
  const pairs = (d.values && d.values.boardSpeeds && d.values.boardSpeeds[i]) || [];
  // What a value adds, read elsewhere in the data (see the legend's "adds").
  const adds = {
    "board speeds": (v, n) => (pairs[n] ? " (" + pairs[n][0] + " / " + pairs[n][1] + " km/h)" : " (?)"),
    station: (v) => { const s = d.objects.stations.find((st) => st.slot === v); return s ? " (" + s.name + ")" : ""; },
    sign: () => { const s = d.objects.signs.find((x) => x.cell === i); return s ? " (\u201c" + s.text + "\u201d)" : ""; },
  };
  kind.fields.forEach((f, n) => {
    const more = f.adds ? adds[f.adds](c[f.field], n) : "";
    add(f.field, f.label, c[f.field] + (f.unit ? " " + f.unit : "") + more);
  });
  if (!kind.fields.length) for (const f of scenario.legend.valueFields) if (c[f]) add(f, f, c[f]);
  // What the countdown mark means, as the data tells it.
  const mark = d.countdownMarks[i];
  add("countdown", "countdown", c.countdown + (mark ? " (" + mark + ")" : ""));
  add("mountain", "mountain", c.mountain ? "type " + c.mountain : "none");
  // The converted values come with the data, from the compiler's own conversions.
  add("speed_code", "speed", scenario.column("speed")[i] + " km/h (code " + c.speed_code + ")");
  add("gradient_code", "gradient", scenario.column("gradient")[i] + " (code " + c.gradient_code + ")");
  add("adhesion", "adhesion", c.adhesion);
  return rows;
}

