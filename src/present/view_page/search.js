// The search box: a station name, a metre or a kilometre value.

class Search {
  // ---- Search ----

  search(text) {
    const s = this.scenario, out = document.getElementById("search-result");
    const q = text.trim();
    if (!q) { out.textContent = ""; return false; }
    const number = q.replace(/\s/g, "").replace(",", ".").match(/^(km)?(-?\d+(?:\.\d+)?)(km|m)?$/i);
    let metre = null, what = "";
    if (number) {
      const v = parseFloat(number[2]);
      const km = number[1] || (number[3] && number[3].toLowerCase() === "km");
      metre = km ? v * 1000 : v;
      what = fmtMetres(metre);
    } else {
      const lower = q.toLowerCase();
      const stations = s.objects.filter((o) => o.type === "station");
      const hit = stations.find((o) => o.name.toLowerCase() === lower) ||
                  stations.find((o) => o.name.toLowerCase().startsWith(lower)) ||
                  stations.find((o) => o.name.toLowerCase().includes(lower)) ||
                  s.objects.find((o) => o.name.toLowerCase().includes(lower));
      if (hit) {
        this.select(hit.key, false);
        metre = hit.metre;
        what = hit.name;
      }
    }
    if (metre === null) { out.textContent = "not found"; return false; }
    metre = Math.max(0, Math.min(metre, this.scenario.metreOf(s.cellCount - 1)));
    this.cursor = this.scenario.cellOf(metre);
    this.reveal(metre, true);
    this.showCursor();
    out.textContent = "\u2192 " + what;
    return true;
  }

}
