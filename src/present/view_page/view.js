// The scenario viewer: draws the ground plan and the profiles from the data
// embedded in the page, and answers the author's questions about them.
// scenarioView.setData(data) replaces the scenario in place, keeping the
// zoom, the position, the cursor and the selection. The other modules
// (plan, profiles, panels, search) give the View its methods by concern.

class View {
  constructor() {
    this.planCanvas = document.getElementById("plan");
    this.rangeCanvas = document.getElementById("range");
    this.profileCanvas = document.getElementById("profiles");
    this.range = null;      // [m0, m1] of the profiles
    this.planView = null;   // { cx, cy, scale (px per metre) }
    this.cursor = null;     // cell index
    this.selection = null;  // object key, "record:N" or "diagnostic:N"
    this.frame = 0;
    this.bind();
  }

  setData(data) {
    this.scenario = new Scenario(data);
    const s = this.scenario;
    if (!this.range) this.range = [0, s.routeLength];
    this.range = this.clampRange(this.range[0], this.range[1]);
    if (this.cursor !== null) this.cursor = Math.max(0, Math.min(this.cursor, s.cellCount - 1));
    document.getElementById("plan-note").hidden = !!s.plan;
    document.getElementById("plan-note").textContent = "This scenario has no route plan.";
    // The map's credit wherever its track is drawn.
    const credit = document.getElementById("map-credit");
    credit.hidden = !(s.plan && s.sourceTrack && data.sourceCredit);
    credit.textContent = data.sourceCredit || "";
    this.buildLists();
    this.buildDiagnostics();
    if (!this.planView) this.fitPlan();
    this.showCursor();
    this.showSelection();
    this.redraw();
  }

  // ---- Geometry ----

  // The profiles show the route and, dimmed, its run-out.
  clampRange(m0, m1) {
    const total = this.scenario.runOutEnd;
    let width = Math.max(Math.min(m1 - m0, total), 2 * this.scenario.cellMetres);
    m0 = Math.max(0, Math.min(m0, total - width));
    return [m0, m0 + width];
  }
  // Canvas sizes are read once a frame: reading them per point would make
  // the browser recompute the layout each time.
  measure() {
    this.sizes = {
      planW: this.planCanvas.clientWidth, planH: this.planCanvas.clientHeight,
      profW: this.profileCanvas.clientWidth, profH: this.profileCanvas.clientHeight,
    };
  }
  profileLayout() {
    if (!this.sizes) this.measure();
    const w = this.sizes.profW, h = this.sizes.profH;
    const left = 110, right = 14, top = 22;
    return { w, h, left, right, top, plotW: Math.max(w - left - right, 10) };
  }
  metreToX(m) {
    const L = this.profileLayout();
    return L.left + (m - this.range[0]) / (this.range[1] - this.range[0]) * L.plotW;
  }
  xToMetre(x) {
    const L = this.profileLayout();
    return this.range[0] + (x - L.left) / L.plotW * (this.range[1] - this.range[0]);
  }
  planToScreen(x, y) {
    if (!this.sizes) this.measure();
    const v = this.planView, w = this.sizes.planW, h = this.sizes.planH;
    return [w / 2 + (x - v.cx) * v.scale, h / 2 - (y - v.cy) * v.scale];
  }
  screenToPlan(sx, sy) {
    if (!this.sizes) this.measure();
    const v = this.planView, w = this.sizes.planW, h = this.sizes.planH;
    return [v.cx + (sx - w / 2) / v.scale, v.cy - (sy - h / 2) / v.scale];
  }

  fitPlan() {
    const s = this.scenario;
    if (!s.plan) { this.planView = { cx: 0, cy: 0, scale: 1 }; return; }
    const b = s.bounds, w = this.planCanvas.clientWidth || 800, h = this.planCanvas.clientHeight || 400;
    const scale = Math.min((w - 60) / Math.max(b.x1 - b.x0, 1), (h - 60) / Math.max(b.y1 - b.y0, 1), 50);
    this.planView = { cx: (b.x0 + b.x1) / 2, cy: (b.y0 + b.y1) / 2, scale };
  }
  fit() {
    this.range = this.clampRange(0, this.scenario.routeLength);
    this.fitPlan();
    this.redraw();
  }
  zoomProfiles(factor, atMetre) {
    const [m0, m1] = this.range;
    const at = atMetre === undefined ? (m0 + m1) / 2 : atMetre;
    this.range = this.clampRange(at - (at - m0) * factor, at + (m1 - at) * factor);
    this.redraw();
  }
  zoomPlan(factor, sx, sy) {
    const v = this.planView;
    const w = this.planCanvas.clientWidth, h = this.planCanvas.clientHeight;
    if (sx === undefined) { sx = w / 2; sy = h / 2; }
    const [px, py] = this.screenToPlan(sx, sy);
    v.scale = Math.max(1e-4, Math.min(v.scale / factor, 200));
    // Keep the point under the mouse where it is.
    v.cx = px - (sx - w / 2) / v.scale;
    v.cy = py + (sy - h / 2) / v.scale;
    this.redraw();
  }
  // The buttons and keys zoom around the cursor when it is in view, else
  // around the middle.
  zoom(factor) {
    const m = this.cursor === null ? null : this.scenario.metreOf(this.cursor);
    const inRange = m !== null && m >= this.range[0] && m <= this.range[1];
    this.zoomProfiles(factor, inRange ? m : undefined);
    if (!this.scenario.plan) return;
    const p = m === null ? null : this.scenario.pointAt(m);
    const [sx, sy] = p ? this.planToScreen(p.x, p.y) : [-1, -1];
    const onPlan = sx >= 0 && sy >= 0 && sx <= this.sizes.planW && sy <= this.sizes.planH;
    if (onPlan) this.zoomPlan(factor, sx, sy); else this.zoomPlan(factor);
  }
  // Brings a metre into both views (centred when outside).
  reveal(metre, centre) {
    const [m0, m1] = this.range;
    if (centre || metre < m0 || metre > m1) {
      const half = (m1 - m0) / 2;
      this.range = this.clampRange(metre - half, metre + half);
    }
    const p = this.scenario.pointAt(metre);
    if (p) {
      const [sx, sy] = this.planToScreen(p.x, p.y);
      const w = this.planCanvas.clientWidth, h = this.planCanvas.clientHeight;
      if (centre || sx < 20 || sy < 20 || sx > w - 20 || sy > h - 20) {
        this.planView.cx = p.x;
        this.planView.cy = p.y;
      }
    }
    this.redraw();
  }

  // ---- Drawing (at most once a frame) ----

  redraw() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.measure();
      this.drawPlan();
      this.drawRange();
      this.drawProfiles();
      const [m0, m1] = this.range;
      document.getElementById("range-text").textContent = fmtMetres(m0) + " \u2013 " + fmtMetres(m1);
    });
  }

  // ---- Input ----

  bind() {
    const plan = this.planCanvas, prof = this.profileCanvas, range = this.rangeCanvas;
    let drag = null;
    const pos = (e, c) => { const r = c.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; };

    plan.addEventListener("mousedown", (e) => {
      const [x, y] = pos(e, plan);
      drag = { canvas: "plan", x, y, cx: this.planView.cx, cy: this.planView.cy, moved: false };
      plan.classList.add("dragging");
    });
    prof.addEventListener("mousedown", (e) => {
      const [x] = pos(e, prof);
      drag = { canvas: "profiles", x, range: this.range.slice(), moved: false };
      prof.classList.add("dragging");
    });
    range.addEventListener("mousedown", (e) => {
      const [x] = pos(e, range);
      drag = { canvas: "range", x, range: this.range.slice(), moved: false };
      const L = this.profileLayout(), total = this.scenario.routeLength;
      const m = (x - L.left) / L.plotW * total;
      const x0 = L.left + this.range[0] / total * L.plotW, x1 = L.left + this.range[1] / total * L.plotW;
      if (Math.abs(x - x0) < 6) drag.edge = 0;
      else if (Math.abs(x - x1) < 6) drag.edge = 1;
      else if (m < this.range[0] || m > this.range[1]) {
        const half = (this.range[1] - this.range[0]) / 2;
        this.range = this.clampRange(m - half, m + half);
        drag.range = this.range.slice();
        this.redraw();
      }
    });
    window.addEventListener("mousemove", (e) => {
      if (drag) {
        const c = drag.canvas === "plan" ? plan : drag.canvas === "profiles" ? prof : range;
        const [x, y] = pos(e, c);
        if (Math.abs(x - drag.x) + Math.abs((y || 0) - (drag.y || 0)) > 3) drag.moved = true;
        if (drag.canvas === "plan") {
          this.planView.cx = drag.cx - (x - drag.x) / this.planView.scale;
          this.planView.cy = drag.cy + (y - drag.y) / this.planView.scale;
        } else if (drag.canvas === "profiles") {
          const L = this.profileLayout(), per = (drag.range[1] - drag.range[0]) / L.plotW;
          this.range = this.clampRange(drag.range[0] - (x - drag.x) * per, drag.range[1] - (x - drag.x) * per);
        } else {
          const L = this.profileLayout(), per = this.scenario.routeLength / L.plotW, dm = (x - drag.x) * per;
          if (drag.edge === 0) this.range = this.clampRange(Math.min(drag.range[0] + dm, drag.range[1] - 2 * this.scenario.cellMetres), drag.range[1]);
          else if (drag.edge === 1) this.range = this.clampRange(drag.range[0], Math.max(drag.range[1] + dm, drag.range[0] + 2 * this.scenario.cellMetres));
          else this.range = this.clampRange(drag.range[0] + dm, drag.range[1] + dm);
        }
        this.redraw();
        return;
      }
      if (e.target === plan) this.hoverPlan(...pos(e, plan));
      else if (e.target === prof) this.hoverProfiles(...pos(e, prof));
    });
    window.addEventListener("mouseup", (e) => {
      if (!drag) return;
      const d = drag;
      drag = null;
      plan.classList.remove("dragging");
      prof.classList.remove("dragging");
      if (d.moved) return;
      if (d.canvas === "plan") this.clickPlan(...pos(e, plan));
      else if (d.canvas === "profiles") this.clickProfiles(...pos(e, prof));
    });
    plan.addEventListener("wheel", (e) => {
      e.preventDefault();
      const [x, y] = pos(e, plan);
      this.zoomPlan(Math.pow(1.0015, e.deltaY), x, y);
    }, { passive: false });
    prof.addEventListener("wheel", (e) => {
      e.preventDefault();
      const [x] = pos(e, prof);
      this.zoomProfiles(Math.pow(1.0015, e.deltaY), this.xToMetre(x));
    }, { passive: false });
    document.getElementById("zoom-in").addEventListener("click", () => this.zoom(0.5));
    document.getElementById("zoom-out").addEventListener("click", () => this.zoom(2));
    document.getElementById("fit").addEventListener("click", () => this.fit());
    const search = document.getElementById("search");
    search.addEventListener("keydown", (e) => {
      if (e.key === "Enter") { this.search(search.value); e.preventDefault(); }
      if (e.key === "Escape") search.blur();
    });
    search.addEventListener("change", () => this.search(search.value));
    window.addEventListener("keydown", (e) => {
      if (e.target === search || e.ctrlKey || e.metaKey || e.altKey) return;
      const step = e.shiftKey ? 20 : 1;
      if (e.key === "ArrowRight") this.setCursor((this.cursor === null ? this.scenario.cellOf(this.range[0]) : this.cursor) + step, true);
      else if (e.key === "ArrowLeft") this.setCursor((this.cursor === null ? this.scenario.cellOf(this.range[0]) : this.cursor) - step, true);
      else if (e.key === "f") this.fit();
      else if (e.key === "/") search.focus();
      else if (e.key === "+" || e.key === "=") this.zoom(0.5);
      else if (e.key === "-") this.zoom(2);
      else return;
      e.preventDefault();
    });
    window.addEventListener("resize", () => { this.measure(); this.redraw(); });
  }

  hoverPlan(x, y) {
    const s = this.scenario;
    if (!s.plan) return;
    const [px, py] = this.screenToPlan(x, y);
    const near = s.nearestMetre(px, py);
    if (near.distance * this.planView.scale > 40) return;
    this.setCursor(this.scenario.cellOf(near.metre), false);
  }
  hoverProfiles(x) {
    const L = this.profileLayout();
    if (x < L.left || x > L.left + L.plotW) return;
    this.setCursor(this.scenario.cellOf(this.xToMetre(x)), false);
  }
  // The object whose marker is within a few pixels, nearest first.
  pickNear(points) {
    let best = null, bestD = 10;
    for (const [o, d] of points) if (d < bestD) { best = o; bestD = d; }
    return best;
  }
  clickPlan(x, y) {
    const s = this.scenario;
    if (!s.plan) return;
    const hit = this.pickNear(s.objects.map((o) => {
      const p = s.pointAt(o.metre), [sx, sy] = this.planToScreen(p.x, p.y);
      return [o, Math.hypot(sx - x, sy - y)];
    }));
    if (hit) this.select(hit.key);
  }
  clickProfiles(x, y) {
    const s = this.scenario, [top, bottom] = this.laneTops.objects;
    if (y < top || y > bottom) return;
    const hit = this.pickNear(s.objects.map((o) => [o, Math.abs(this.metreToX(o.metre) - x)]));
    if (hit) this.select(hit.key);
  }
}

// The methods of each concern, given to the View.
for (const part of [PlanDrawing, ProfileDrawing, Panels, Search]) {
  for (const name of Object.getOwnPropertyNames(part.prototype)) {
    if (name !== "constructor") View.prototype[name] = part.prototype[name];
  }
}

const view = new View();
window.scenarioView = {
  setData: (data) => view.setData(data),
  // For tests and tools: where things are on screen.
  range: () => view.range.slice(),
  cursorCell: () => view.cursor,
  metreToProfileX: (m) => view.metreToX(m),
  objectLaneY: () => (view.laneTops.objects[0] + view.laneTops.objects[1]) / 2,
  planPointOf: (m) => { const p = view.scenario.pointAt(m); return p ? view.planToScreen(p.x, p.y) : null; },
  scaleBarMetres: () => view.scaleBarMetres,
  // The labels drawn, each with its text and box ([x0, y0, x1, y1] on the
  // plan, [x0, x1] in the objects lane).
  planLabels: () => view.planLabels || [],
  laneLabels: () => view.laneLabels || [],
  routeLength: () => view.scenario.routeLength,
  runOutEnd: () => view.scenario.runOutEnd,
  view,
};
const started = performance.now();
view.setData(JSON.parse(document.getElementById("scenario-data").textContent));
requestAnimationFrame(() => {
  window.scenarioView.firstPaintMs = performance.now() - started;
  document.body.dataset.ready = "1";
});
