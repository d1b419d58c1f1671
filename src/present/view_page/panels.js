// The side panels: the cell under the cursor, the selection (an object, a
// record or a diagnostic), the object lists and the diagnostics list.

class Panels {
  // ---- The cursor ----

  setCursor(cell, reveal) {
    const s = this.scenario;
    this.cursor = Math.max(0, Math.min(cell, s.cellCount - 1));
    if (reveal) this.reveal(this.scenario.metreOf(this.cursor), false);
    this.showCursor();
    this.redraw();
  }

  showCursor() {
    const box = document.getElementById("cursor-info");
    if (this.cursor === null) return;
    const s = this.scenario, i = this.cursor;
    box.className = "";
    box.replaceChildren();
    box.append(el("div", { class: "cursor-head", id: "cursor-metre" },
      fmtMetres(this.scenario.metreOf(i)) + "  \u00b7  cell " + i));
    const table = el("table", { class: "fields", id: "cursor-fields" });
    const shown = new Set();  // each part's writer is named once, on its first row
    for (const row of decodeCell(s, i)) {
      const part = s.legend.fieldPart[row.field];
      const writer = shown.has(part) ? -1 : s.writerOf(i, row.field);
      shown.add(part);
      // The record that wrote the field, under its value.
      const tr = el("tr", { "data-field": row.field }, el("td", {}, row.label),
        el("td", {}, String(row.value), writer >= 0 ? el("div", { class: "by" }, "\u2190 ", this.recordLink(writer)) : null));
      table.append(tr);
    }
    box.append(table);
  }

  recordLink(id) {
    const r = this.scenario.records[id];
    return el("a", { class: "src", title: r.keyword, onclick: () => this.select("record:" + id) },
      baseName(r.file) + ":" + r.line);
  }

  // ---- Selection ----

  isSelected(o) { return this.selection === o.key; }

  select(key, moveTo) {
    this.selection = key;
    this.showSelection();
    const target = this.selectionMetre();
    if (moveTo !== false && target !== null) {
      this.cursor = Math.max(0, Math.min(this.scenario.cellOf(target), this.scenario.cellCount - 1));
      this.reveal(target, false);
      this.showCursor();
    }
    for (const li of document.querySelectorAll(".list li")) li.classList.toggle("selected", li.dataset.key === key);
    this.redraw();
  }

  selectionMetre() {
    const key = this.selection, s = this.scenario;
    if (!key) return null;
    const o = s.objects.find((x) => x.key === key);
    if (o) return o.metre;
    if (key.startsWith("record:")) {
      const r = s.records[+key.slice(7)];
      return r ? recordMetre(this.scenario, r) : null;
    }
    if (key.startsWith("diagnostic:")) {
      const d = s.data.diagnostics[+key.slice(11)];
      if (!d) return null;
      if (d.metre !== null) return d.metre;
      const r = s.records.find((x) => x.source === d.source && x.line === d.line);
      return r ? recordMetre(this.scenario, r) : null;
    }
    return null;
  }

  showSelection() {
    const box = document.getElementById("selection-info");
    const key = this.selection, s = this.scenario;
    if (!key) return;
    box.className = "";
    box.replaceChildren();
    const o = s.objects.find((x) => x.key === key);
    if (o) {
      box.append(el("div", { class: "cursor-head" }, o.name));
      const id = s.recordOf(o);
      if (id >= 0) this.showRecord(box, id);
      else box.append(el("div", { class: "muted" }, s.records.length ? "Placed by the compiler itself." : s.data.noRecords));
      if (o.cell !== undefined && o.cell >= 0 && o.cell < s.cellCount) {
        box.append(el("div", { class: "muted" }, "Stored in cell " + o.cell + ":"));
        const table = el("table", { class: "fields" });
        for (const row of decodeCell(s, o.cell).filter((r) => s.legend.fieldPart[r.field] === 0)) {
          table.append(el("tr", {}, el("td", {}, row.label), el("td", {}, String(row.value))));
        }
        box.append(table);
      }
      return;
    }
    if (key.startsWith("record:")) { this.showRecord(box, +key.slice(7)); return; }
    if (key.startsWith("diagnostic:")) {
      const d = s.data.diagnostics[+key.slice(11)], [line, ...notes] = d.lines;
      box.append(el("div", { id: "selection-location", class: "cursor-head" }, diagnosticLine(line, d.severity)));
      if (d.metre !== null) box.append(el("div", { class: "muted" }, "at " + fmtMetres(d.metre)));
      this.appendSource(box, d.source, d.line, 1);
      // Each note with the line it points at, as the terminal lists them.
      notes.forEach((note, n) => {
        box.append(el("div", { class: "diagnostic-note" }, diagnosticLine(note, "note")));
        this.appendSource(box, d.notes[n].source, d.notes[n].line, 0, "selection-note-source");
      });
    }
  }

  showRecord(box, id) {
    const s = this.scenario, r = s.records[id];
    box.append(el("div", { id: "selection-location", class: "cursor-head" }, r.file + ":" + r.line));
    this.appendSource(box, r.source, r.line, 0);
    if (r.fields.length) {
      const table = el("table", { class: "fields", id: "selection-fields" });
      table.append(el("tr", {}, el("td", {}, "keyword"), el("td", {}, r.keyword)));
      // The fields as the compiler read them; one read from a later line says where.
      for (const f of r.fields) {
        const where = f.line === r.line ? "" : "  (line " + f.line + ")";
        table.append(el("tr", {}, el("td", {}, f.name), el("td", {}, f.value + where)));
      }
      box.append(table);
    }
    if (r.writes.length) {
      box.append(el("div", { class: "muted" }, "Cells it wrote:"));
      const list = el("ul", { class: "list", id: "selection-writes" });
      for (const [part, first, last] of r.writes) {
        const text = s.legend.parts[part] + ": " + (first === last ? "cell " + first : "cells " + first + "\u2013" + last) +
          " (" + fmtMetres(this.scenario.metreOf(first)) + (first === last ? "" : " \u2013 " + fmtMetres(this.scenario.metreOf(last))) + ")";
        list.append(el("li", { onclick: () => this.setCursor(first, true) }, text));
      }
      box.append(list);
    }
  }

  appendSource(box, source, line, context, id = "selection-source") {
    const s = this.scenario;
    if (source < 0 || !line) return;
    const pre = el("div", { class: "source-line", id });
    for (let n = Math.max(1, line - context); n <= line + context; n++) {
      const text = s.sourceLine(source, n);
      if (text === null) continue;
      const row = el("div", {}, el("span", { class: "no" }, String(n).padStart(4) + "  "), text);
      if (n === line && context) row.style.fontWeight = "bold";
      pre.append(row);
    }
    box.append(pre);
  }

  // ---- Lists ----

  buildLists() {
    const box = document.getElementById("object-lists");
    const open = new Set([...box.querySelectorAll("details[open]")].map((d) => d.dataset.type));
    box.replaceChildren();
    const groups = [["station", "Stations"], ["signal", "Signals"], ["slowdown", "Slowdowns"],
                    ["board", "Maximum-speed boards"], ["sign", "Signs"]];
    for (const [type, title] of groups) {
      const items = this.scenario.objects.filter((o) => o.type === type).sort((a, b) => a.metre - b.metre);
      const details = el("details", { class: "objects", "data-type": type },
        el("summary", {}, el("span", { class: "key", style: "background:" + this.scenario.colours[type === "board" ? "board" : type] }),
          title + " (" + items.length + ")"));
      if (open.has(type) || (!open.size && type === "station")) details.open = true;
      const ul = el("ul", { class: "list" });
      for (const o of items) {
        const label = type === "station" ? o.name + " \u2013 " + fmtMetres(o.metre) : o.name;
        ul.append(el("li", { "data-key": o.key, class: this.selection === o.key ? "selected" : "",
                             onclick: () => this.select(o.key) }, label));
      }
      details.append(ul);
      box.append(details);
    }
  }

  buildDiagnostics() {
    const list = document.getElementById("diagnostics"), d = this.scenario.data.diagnostics;
    document.getElementById("diagnostics-count").textContent = "(" + d.length + ")";
    list.replaceChildren();
    if (!d.length) { list.append(el("li", { class: "muted" }, "None: every check passed.")); return; }
    d.forEach((x, n) => {
      const key = "diagnostic:" + n;
      list.append(el("li", { "data-key": key, class: this.selection === key ? "selected" : "", onclick: () => this.select(key) },
        diagnosticLine(x.lines[0], x.severity),
        ...x.lines.slice(1).map((note) => el("div", { class: "diagnostic-note" }, diagnosticLine(note, "note")))));
    });
  }

}

function baseName(path) { return path.split(/[\\/]/).pop(); }
// A line of a diagnostic as the compiler formatted it (its place, its head,
// its text), the head marked by its severity.
function diagnosticLine(line, severity) {
  return el("span", {}, line.place, el("span", { class: "sev-" + severity }, line.head), ": " + line.text);
}
// Where a record acts on the route: its first object, else its first cell.
function recordMetre(scenario, r) {
  const object = r.writes.find((w) => w[0] === 0) || r.writes[0];
  return object ? scenario.metreOf(object[1]) : null;
}

