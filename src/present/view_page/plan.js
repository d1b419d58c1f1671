// The ground plan: the track, the map's track under it, the objects and
// their labels, the cursor, the scale bar and the north arrow.

class PlanDrawing {
  drawPlan() {
    const { g, w, h } = fitCanvas(this.planCanvas), s = this.scenario;
    g.clearRect(0, 0, w, h);
    if (!s.plan) return;
    const p = s.plan, v = this.planView;
    const [vx0, vy1] = this.screenToPlan(-20, -20), [vx1, vy0] = this.screenToPlan(w + 20, h + 20);
    const visible = (ch) => ch.x1 >= vx0 && ch.x0 <= vx1 && ch.y1 >= vy0 && ch.y0 <= vy1;
    // The track from metre fromM to metre toM, cut exactly there: the
    // kept points lie far apart on straight stretches.
    const path = (fromM, toM) => {
      g.beginPath();
      for (const ch of s.chunks) {
        if (!visible(ch) || p.m[ch.e] < fromM || p.m[ch.s] > toM) continue;
        let started = false;
        for (let i = ch.s; i < ch.e; i++) {
          const a = p.m[i], b = p.m[i + 1];
          if (b < fromM) continue;
          if (a > toM) break;
          const at = (m) => {
            const t = b === a ? 0 : (m - a) / (b - a);
            return this.planToScreen(p.x[i] + t * (p.x[i + 1] - p.x[i]), p.y[i] + t * (p.y[i + 1] - p.y[i]));
          };
          if (!started) { const [x, y] = at(Math.max(a, fromM)); g.moveTo(x, y); started = true; }
          const [x, y] = at(Math.min(b, toM)); g.lineTo(x, y);
        }
      }
    };
    // The map's track (view --source) under everything else.
    if (s.sourceTrack) {
      const t = s.sourceTrack;
      g.beginPath();
      for (let i = 0; i < t.x.length; i++) {
        const [x, y] = this.planToScreen(t.x[i], t.y[i]);
        if (i) g.lineTo(x, y); else g.moveTo(x, y);
      }
      g.lineJoin = "round"; g.lineCap = "round";
      g.strokeStyle = this.scenario.colours.sourceTrack; g.lineWidth = 6; g.stroke();
    }
    // Mountains and tunnels under the track.
    g.lineCap = "round";
    for (const run of this.scenario.mountainRuns) {
      path(this.scenario.metreOf(run.first), this.scenario.metreOf(run.last + 1));
      // Mountains as a green casing; tunnels as a grey one, so the track
      // itself stays readable over them.
      g.strokeStyle = run.tunnel ? this.scenario.colours.tunnelCasing : this.scenario.colours.mountainCasing;
      g.lineWidth = run.tunnel ? 8 : 12;
      g.stroke();
    }
    // The profiles' range, lightly.
    path(this.range[0], this.range[1]);
    g.strokeStyle = this.scenario.colours.rangeBand; g.lineWidth = 7; g.stroke();
    path(-Infinity, s.routeLength);
    g.strokeStyle = this.scenario.colours.track; g.lineWidth = 2; g.stroke();
    // The run-out past the route's end, dimmed, and the end marked by a
    // bar across the track.
    path(s.routeLength, Infinity);
    g.setLineDash([5, 5]); g.strokeStyle = this.scenario.colours.runOut; g.lineWidth = 1.5; g.stroke(); g.setLineDash([]);
    this.drawRouteEnd(g);
    for (const o of s.objects) {
      if (o.type !== "slowdown") continue;
      path(o.from, o.to);
      g.strokeStyle = this.scenario.colours.slowdown; g.lineWidth = 5; g.stroke();
    }
    // Objects, then their labels over them, thinned where they would
    // overlap one another.
    const labels = [], texts = [];
    const free = (box) => !labels.some((b) => b[0] < box[2] && box[0] < b[2] && b[1] < box[3] && box[1] < b[3]);
    g.font = "12px system-ui, sans-serif";
    const order = ["board", "sign", "signal", "slowdown", "station"];
    const shown = [];
    for (const type of order) {
      for (const o of s.objects) {
        if (o.type !== type) continue;
        const pt = s.pointAt(o.metre);
        const [x, y] = this.planToScreen(pt.x, pt.y);
        if (x < -30 || y < -30 || x > w + 30 || y > h + 30) continue;
        this.drawMarker(g, o, x, y, this.isSelected(o));
        if (type === "station" || (type === "sign" && v.scale > 0.2)) shown.push({ o, x, y });
      }
    }
    // Stations' labels before signs', the route's two end stations first;
    // each label right of its marker, else left, above or below.
    // No label covers a station's marker, which would read as its own.
    for (const { o, x, y } of shown) if (o.type === "station") labels.push([x - 9, y - 9, x + 9, y + 9]);
    const ends = this.endStations();
    const rank = ({ o }) => (o.type !== "station" ? 2 : ends.includes(o) ? 0 : 1);
    shown.sort((a, b) => rank(a) - rank(b));
    for (const { o, x, y } of shown) {
      const text = o.type === "station" ? o.name : o.name.replace(/^sign /, "");
      const tw = g.measureText(text).width;
      const places = [[x + 9, y - 16], [x - 13 - tw, y - 16], [x - tw / 2, y - 26], [x - tw / 2, y + 8]];
      for (const [bx, by] of places) {
        const box = [bx, by, bx + 4 + tw, by + 14];
        if (box[0] < 0 || box[2] > w || box[1] < 0 || box[3] > h || !free(box)) continue;
        labels.push(box);
        texts.push({ text, box, colour: o.type === "station" ? this.scenario.colours.station : this.scenario.colours.sign });
        break;
      }
    }
    this.planLabels = texts.map(({ text, box }) => ({ text, box }));
    for (const { text, box, colour } of texts) {
      g.fillStyle = this.scenario.colours.labelGround;
      g.fillRect(box[0] - 2, box[1], box[2] - box[0], box[3] - box[1] + 2);
      g.fillStyle = colour;
      g.fillText(text, box[0], box[3] - 3);
    }
    // Stations stay on top of the labels' backgrounds.
    for (const o of s.objects) {
      if (o.type !== "station") continue;
      const pt = s.pointAt(o.metre), [x, y] = this.planToScreen(pt.x, pt.y);
      if (x >= -30 && y >= -30 && x <= w + 30 && y <= h + 30) this.drawMarker(g, o, x, y, this.isSelected(o));
    }
    this.drawPlanCursor(g);
    this.drawScaleBar(g, w, h);
    this.drawNorth(g, w);
  }

  // The first and the last station along the route.
  endStations() {
    const stations = this.scenario.objects.filter((o) => o.type === "station");
    if (!stations.length) return [];
    const byMetre = stations.slice().sort((a, b) => a.metre - b.metre);
    return [byMetre[0], byMetre[byMetre.length - 1]];
  }

  // A bar across the track where the route ends.
  drawRouteEnd(g) {
    const s = this.scenario;
    const end = s.pointAt(s.routeLength), before = s.pointAt(s.routeLength - 50);
    const [x, y] = this.planToScreen(end.x, end.y), [bx, by] = this.planToScreen(before.x, before.y);
    const len = Math.hypot(x - bx, y - by) || 1, nx = -(y - by) / len, ny = (x - bx) / len;
    g.save();
    g.strokeStyle = this.scenario.colours.track; g.lineWidth = 3; g.lineCap = "butt";
    g.beginPath(); g.moveTo(x - nx * 13, y - ny * 13); g.lineTo(x + nx * 13, y + ny * 13); g.stroke();
    g.restore();
  }

  drawMarker(g, o, x, y, selected) {
    g.save();
    g.lineWidth = 1.5;
    g.strokeStyle = this.scenario.colours.markerEdge;
    if (selected) {
      g.beginPath(); g.arc(x, y, 11, 0, 2 * Math.PI);
      g.strokeStyle = this.scenario.colours.cursor; g.lineWidth = 3; g.stroke();
      g.strokeStyle = this.scenario.colours.markerEdge; g.lineWidth = 1.5;
    }
    g.beginPath();
    switch (o.type) {
      case "station": g.fillStyle = this.scenario.colours.station; g.arc(x, y, 6, 0, 2 * Math.PI); break;
      case "signal": g.fillStyle = this.scenario.colours.signal; g.moveTo(x, y - 6); g.lineTo(x + 5, y + 4); g.lineTo(x - 5, y + 4); g.closePath(); break;
      case "board": g.fillStyle = this.scenario.colours.board; g.rect(x - 4, y - 4, 8, 8); break;
      case "sign": g.fillStyle = this.scenario.colours.sign; g.moveTo(x, y - 5); g.lineTo(x + 5, y); g.lineTo(x, y + 5); g.lineTo(x - 5, y); g.closePath(); break;
      case "slowdown": g.fillStyle = this.scenario.colours.slowdown; g.arc(x, y, 4, 0, 2 * Math.PI); break;
    }
    g.fill(); g.stroke();
    g.restore();
  }

  drawPlanCursor(g) {
    if (this.cursor === null) return;
    const pt = this.scenario.pointAt(this.scenario.metreOf(this.cursor));
    if (!pt) return;
    const [x, y] = this.planToScreen(pt.x, pt.y);
    g.save();
    g.strokeStyle = this.scenario.colours.cursor; g.lineWidth = 2;
    g.beginPath(); g.arc(x, y, 8, 0, 2 * Math.PI); g.stroke();
    g.beginPath(); g.moveTo(x - 14, y); g.lineTo(x - 4, y); g.moveTo(x + 4, y); g.lineTo(x + 14, y);
    g.moveTo(x, y - 14); g.lineTo(x, y - 4); g.moveTo(x, y + 4); g.lineTo(x, y + 14); g.stroke();
    g.restore();
  }

  drawScaleBar(g, w, h) {
    const metres = this.scenario.axisStep(140 / this.planView.scale);
    const px = metres * this.planView.scale;
    const x = 14, y = h - 16;
    g.save();
    g.fillStyle = this.scenario.colours.labelGround;
    g.fillRect(x - 6, y - 20, px + 70, 30);
    g.strokeStyle = this.scenario.colours.text; g.lineWidth = 2;
    g.beginPath(); g.moveTo(x, y - 5); g.lineTo(x, y); g.lineTo(x + px, y); g.lineTo(x + px, y - 5); g.stroke();
    g.fillStyle = this.scenario.colours.text; g.font = "12px system-ui, sans-serif";
    g.fillText(metres >= 1000 ? metres / 1000 + " km" : metres + " m", x + px + 6, y + 1);
    g.restore();
    this.scaleBarMetres = metres;
  }

  drawNorth(g, w) {
    g.save();
    g.fillStyle = this.scenario.colours.heading; g.font = "bold 12px system-ui, sans-serif";
    // The arrow turns about its middle; the letter stays upright beneath.
    g.save();
    g.translate(w - 20, 17);
    g.rotate(this.scenario.northDeg * Math.PI / 180);
    g.beginPath(); g.moveTo(0, -7); g.lineTo(6, 7); g.lineTo(-6, 7); g.closePath(); g.fill();
    g.restore();
    g.fillText("N", w - 24, 37);
    g.restore();
  }

}
