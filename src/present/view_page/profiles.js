// The profiles: the range selector, the metre axis and the lanes (objects,
// speed, gradient, adhesion, mountains, kilometre references).

class ProfileDrawing {
  drawRange() {
    const { g, w, h } = fitCanvas(this.rangeCanvas), s = this.scenario;
    const L = this.profileLayout();
    g.clearRect(0, 0, w, h);
    const toX = (m) => L.left + m / s.runOutEnd * L.plotW;
    // The whole route's speed profile, faintly, as the selector's track;
    // the run-out past its end lighter still.
    g.fillStyle = this.scenario.colours.rangeTrack; g.fillRect(L.left, 4, L.plotW, h - 8);
    g.fillStyle = this.scenario.colours.rangeRunOut; g.fillRect(toX(s.routeLength), 4, L.plotW - (toX(s.routeLength) - L.left), h - 8);
    g.fillStyle = this.scenario.colours.rangeStation;
    for (const o of s.objects) if (o.type === "station") g.fillRect(toX(o.metre) - 1, 4, 2, h - 8);
    const x0 = toX(this.range[0]), x1 = toX(this.range[1]);
    g.fillStyle = this.scenario.colours.rangeBand; g.fillRect(x0, 2, Math.max(x1 - x0, 3), h - 4);
    g.strokeStyle = this.scenario.colours.range; g.lineWidth = 2; g.strokeRect(x0, 2, Math.max(x1 - x0, 3), h - 4);
    if (this.cursor !== null) {
      g.fillStyle = this.scenario.colours.cursor; g.fillRect(toX(this.scenario.metreOf(this.cursor)) - 1, 0, 2, h);
    }
    g.fillStyle = this.scenario.colours.heading; g.font = "11px system-ui, sans-serif";
    g.fillText("range", 10, h / 2 + 4);
  }

  // The lanes of the profiles, top to bottom.
  lanes() {
    return [
      { id: "objects", title: "objects", height: 58 },
      { id: "speed", title: "speed km/h", height: 80, field: "speed", colour: this.scenario.colours.speed },
      { id: "gradient", title: "gradient", height: 70, field: "gradient", colour: this.scenario.colours.gradient, symmetric: true },
      { id: "adhesion", title: "adhesion", height: 50, field: "adhesion", colour: this.scenario.colours.adhesion },
      { id: "mountains", title: "mountains", height: 26 },
      { id: "km", title: "km references", height: 22 },
    ];
  }

  drawProfiles() {
    const { g, w, h } = fitCanvas(this.profileCanvas), s = this.scenario, L = this.profileLayout();
    g.clearRect(0, 0, w, h);
    const [m0, m1] = this.range;
    const first = Math.max(0, this.scenario.cellOf(m0) - 1), last = Math.min(s.cellCount - 1, this.scenario.cellOf(m1) + 1);
    this.drawAxis(g, L);
    // Station areas and slowdowns as light bands through all lanes.
    g.save();
    g.beginPath(); g.rect(L.left, L.top, L.plotW, h - L.top); g.clip();
    for (const o of s.objects) {
      if (o.type !== "station" && o.type !== "slowdown") continue;
      if (o.to < m0 || o.from > m1) continue;
      g.fillStyle = o.type === "station" ? this.scenario.colours.stationBand : this.scenario.colours.slowdownBand;
      const x0 = this.metreToX(o.from), x1 = this.metreToX(o.to);
      g.fillRect(x0, L.top, Math.max(x1 - x0, 2), h - L.top);
    }
    g.restore();
    let y = L.top + 4;
    this.laneTops = {};
    for (const lane of this.lanes()) {
      this.laneTops[lane.id] = [y, y + lane.height];
      g.fillStyle = this.scenario.colours.heading; g.font = "11px system-ui, sans-serif";
      g.fillText(lane.title, 8, y + lane.height / 2 + 4);
      g.strokeStyle = this.scenario.colours.frame; g.lineWidth = 1;
      g.strokeRect(L.left + 0.5, y + 0.5, L.plotW, lane.height);
      g.save();
      g.beginPath(); g.rect(L.left, y, L.plotW, lane.height); g.clip();
      let extent = null;
      if (lane.field) extent = this.drawValueLane(g, lane, y, first, last);
      else if (lane.id === "objects") this.drawObjectLane(g, y, lane.height);
      else if (lane.id === "mountains") this.drawMountainLane(g, y, lane.height, first, last);
      else if (lane.id === "km") this.drawKmLane(g, y, lane.height);
      g.restore();
      if (extent) this.drawLaneScale(g, lane, y, extent);
      y += lane.height + 6;
    }
    this.drawProfileRouteEnd(g, L, y - 6);
    if (this.cursor !== null) {
      const x = this.metreToX(this.scenario.metreOf(this.cursor));
      if (x >= L.left && x <= L.left + L.plotW) {
        g.strokeStyle = this.scenario.colours.cursor; g.lineWidth = 1.5;
        g.beginPath(); g.moveTo(x, L.top); g.lineTo(x, y - 6); g.stroke();
      }
    }
  }

  // The route's end across the lanes, and the run-out past it veiled.
  drawProfileRouteEnd(g, L, bottom) {
    const x = this.metreToX(this.scenario.routeLength), right = L.left + L.plotW;
    if (x > right + 1) return;
    g.save();
    if (x < right) {
      // Below the objects lane: an end station's label may run past the end.
      const top = this.laneTops.objects[1];
      g.fillStyle = this.scenario.colours.runOutVeil;
      g.fillRect(Math.max(x, L.left), top, right - Math.max(x, L.left), bottom - top);
      g.fillStyle = this.scenario.colours.faint; g.font = "italic 11px system-ui, sans-serif";
      const text = "run-out past the route's end";
      if (right - x > g.measureText(text).width + 12) g.fillText(text, Math.max(x, L.left) + 6, bottom - 6);
    }
    if (x >= L.left) {
      g.strokeStyle = this.scenario.colours.track; g.lineWidth = 2;
      g.beginPath(); g.moveTo(x, L.top - 4); g.lineTo(x, bottom); g.stroke();
    }
    g.restore();
  }

  drawAxis(g, L) {
    const [m0, m1] = this.range;
    const step = this.scenario.axisStep((m1 - m0) / (L.plotW / 90)) || 1;
    g.fillStyle = this.scenario.colours.axis; g.strokeStyle = this.scenario.colours.tick; g.font = "11px system-ui, sans-serif";
    g.fillText("metres", 8, 14);
    for (let m = Math.ceil(m0 / step) * step; m <= m1; m += step) {
      const x = this.metreToX(m);
      g.beginPath(); g.moveTo(x, L.top - 4); g.lineTo(x, L.top + 2); g.stroke();
      const text = step >= 1000 ? m / 1000 + " km" : m + " m";
      g.fillText(text, x - g.measureText(text).width / 2, L.top - 7);
    }
  }

  drawValueLane(g, lane, top, first, last) {
    const c = this.scenario.column(lane.field);
    let [lo, hi] = this.scenario.extent(lane.field);
    if (lane.symmetric) { hi = Math.max(Math.abs(lo), Math.abs(hi), 1); lo = -hi; }
    else { lo = Math.min(lo, 0); hi = Math.max(hi, 1); }
    const Y = (v) => top + lane.height - 4 - (v - lo) / (hi - lo) * (lane.height - 8);
    if (lane.symmetric) {
      g.strokeStyle = this.scenario.colours.zeroLine; g.setLineDash([4, 3]);
      g.beginPath(); g.moveTo(0, Y(0)); g.lineTo(10000, Y(0)); g.stroke(); g.setLineDash([]);
    }
    g.strokeStyle = lane.colour; g.lineWidth = 1.5;
    g.beginPath();
    // A step per cell. Where cells are narrower than a pixel, each pixel
    // column draws the lowest and highest value of its cells, so no narrow
    // value is lost and the line has at most a few points per pixel.
    let column = null, cMin = 0, cMax = 0, cLast = 0;
    const flush = () => {
      if (column === null) return;
      g.lineTo(column, Y(cMin)); g.lineTo(column, Y(cMax)); g.lineTo(column, Y(cLast));
    };
    for (let i = first; i <= last; i++) {
      const v = c[i];
      const x0 = this.metreToX(this.scenario.metreOf(i)), x1 = this.metreToX(this.scenario.metreOf(i + 1));
      if (x1 - x0 >= 1) {
        flush(); column = null;
        if (i === first) g.moveTo(x0, Y(v)); else g.lineTo(x0, Y(v));
        g.lineTo(x1, Y(v));
        continue;
      }
      const col = Math.floor(x0);
      if (col !== column) {
        flush();
        if (i === first) g.moveTo(col, Y(v)); else g.lineTo(col, Y(v));
        column = col; cMin = cMax = v;
      }
      cMin = Math.min(cMin, v); cMax = Math.max(cMax, v); cLast = v;
    }
    flush();
    g.stroke();
    return [lo, hi];
  }

  // The lowest and highest value of a lane, left of it.
  drawLaneScale(g, lane, top, [lo, hi]) {
    const L = this.profileLayout();
    g.fillStyle = this.scenario.colours.faint; g.font = "10px system-ui, sans-serif";
    g.fillText(String(hi), L.left - 4 - g.measureText(String(hi)).width, top + 10);
    g.fillText(String(lo), L.left - 4 - g.measureText(String(lo)).width, top + lane.height - 2);
  }

  drawObjectLane(g, top, height) {
    const rows = { station: top + 12, signal: top + 26, board: top + 38, sign: top + 38, slowdown: top + 50 };
    const [m0, m1] = this.range;
    const shown = [];
    const stationXs = this.scenario.objects.filter((o) => o.type === "station").map((o) => this.metreToX(o.metre));
    g.font = "11px system-ui, sans-serif";
    for (const type of ["slowdown", "board", "sign", "signal", "station"]) {
      for (const o of this.scenario.objects) {
        if (o.type !== type) continue;
        if ((o.to !== undefined ? o.to : o.metre) < m0 || (o.from !== undefined ? o.from : o.metre) > m1) continue;
        const x = this.metreToX(o.metre);
        if (type === "slowdown") {
          const x1 = this.metreToX(o.to);
          g.fillStyle = this.scenario.colours.slowdown; g.fillRect(x, rows.slowdown - 3, Math.max(x1 - x, 3), 6);
        }
        this.drawMarker(g, o, x, rows[type], this.isSelected(o));
        if (type === "station") shown.push({ o, x });
      }
    }
    this.drawStationLabels(g, shown, stationXs, rows.station);
  }

  // Station labels in the objects lane: right of the marker, else left of
  // it, where they cover no other station and no label; the route's two
  // end stations first, and always, on a white ground if they must cover
  // a marker.
  drawStationLabels(g, shown, stationXs, row) {
    const L = this.profileLayout(), right = L.left + L.plotW, labels = [];
    this.laneLabels = [];
    const ends = this.endStations();
    const rank = ({ o }) => (ends.includes(o) ? 0 : 1);
    shown.sort((a, b) => rank(a) - rank(b));
    for (const { o, x } of shown) {
      const tw = g.measureText(o.name).width;
      const boxes = [[x + 8, x + 12 + tw], [x - 12 - tw, x - 8]].filter((b) => b[0] >= L.left && b[1] <= right);
      const clear = (b) => !labels.some((t) => t[0] < b[1] && b[0] < t[1]);
      const uncovered = (b) => !stationXs.some((sx) => sx !== x && sx + 7 > b[0] && sx - 7 < b[1]);
      let box = boxes.find((b) => clear(b) && uncovered(b));
      const ground = !box && ends.includes(o) && (box = boxes.find(clear)) !== undefined;
      if (!box) continue;
      labels.push(box);
      this.laneLabels.push({ text: o.name, box });
      if (ground) { g.fillStyle = this.scenario.colours.labelGround; g.fillRect(box[0], row - 7, box[1] - box[0], 14); }
      g.fillStyle = this.scenario.colours.station; g.fillText(o.name, box[0] + 1, row + 4);
    }
  }

  drawMountainLane(g, top, height, first, last) {
    for (const run of this.scenario.mountainRuns) {
      if (run.last < first || run.first > last) continue;
      const x0 = this.metreToX(this.scenario.metreOf(run.first)), x1 = this.metreToX(this.scenario.metreOf(run.last + 1));
      const shade = Math.max(0.35, Math.min(1, 0.3 + run.type * 0.15));
      g.fillStyle = this.scenario.colours.mountainShade; g.globalAlpha = shade;
      g.fillRect(x0, top + 3, Math.max(x1 - x0, 1), height - 12);
      g.globalAlpha = 1;
      if (run.tunnel) { g.fillStyle = this.scenario.colours.tunnel; g.fillRect(x0, top + height - 8, Math.max(x1 - x0, 1), 5); }
    }
  }

  drawKmLane(g, top, height) {
    const refs = this.scenario.data.objects.kmReferences;
    g.font = "10px system-ui, sans-serif";
    if (!refs.length) { g.fillStyle = this.scenario.colours.muted; g.fillText("none set", this.profileLayout().left + 4, top + 15); return; }
    for (const r of refs) {
      const x = this.metreToX(r.start);
      g.strokeStyle = this.scenario.colours.kmref; g.beginPath(); g.moveTo(x, top + 2); g.lineTo(x, top + height - 2); g.stroke();
      g.fillStyle = this.scenario.colours.kmref; g.fillText("km ref " + r.end, x + 3, top + 14);
    }
  }

}
