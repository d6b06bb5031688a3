"use strict";
// Shows one level in the view of level_view.html: its facts, warnings,
// legend and layers, the cells that need a look, the cell under the pointer
// and the picture to save, drawn by LevelPaint from the level LevelModel
// reads.
const LevelView = (function () {
  function byId(id) { return document.getElementById(id); }

  // As the console counts: "1 cell needs", "1,234 cells need".
  function counted(n, one, many) {
    return n.toLocaleString("en-US") + " " + (n === 1 ? one : many);
  }

  function layersShown() {
    return {
      resources: byId("layer-resources").checked, landslides: byId("layer-landslides").checked,
      lava: byId("layer-lava").checked, heights: byId("layer-heights").checked,
      looks: byId("layer-looks").checked
    };
  }

  // The level as LevelPaint.paint() takes it, with the layers as they are switched;
  // the picture to save is the map, without the page's marks of what to look at.
  function levelGrid(level, picture) {
    const layers = layersShown(), meta = level.meta, cells = level.cells, at = level.at;
    const span = Math.max(1, meta.heightHigh - meta.heightLow);
    return {
      cols: level.W, rows: level.H, row: level.rowOf,
      style: function (row, c, style) {
        const p = level.cellIn(row, c);
        const flags = cells[p + at.flags];
        const index = cells[p + at.tile];
        style.base = index === level.OTHER ? level.otherColour : level.colours[index];
        style.hidden = index !== level.OTHER && level.kinds[index].hidden;
        style.hatch = level.isMargin(row.r, c);
        style.shade = layers.heights ? 0.55 + 0.9 * (level.heightAt(p) - meta.heightLow) / span : 1;
        style.marks = (layers.resources && cells[p + at.crystals] > 0 ? LevelPaint.MARK.crystals : 0) |
          (layers.resources && cells[p + at.ore] > 0 ? LevelPaint.MARK.ore : 0) |
          (layers.lava && (flags & level.flag.lavaSpread) ? LevelPaint.MARK.lavaSpread : 0) |
          (layers.landslides && (flags & level.flag.landslide) ? LevelPaint.MARK.landslide : 0) |
          (!picture && layers.looks && level.looksAt(p) ? LevelPaint.MARK.look : 0) |
          (!picture && level.chosen && level.chosen.r === row.r && level.chosen.c === c ? LevelPaint.MARK.chosen : 0);
        return true;
      }
    };
  }

  function showFacts(meta) {
    byId("rowcount").textContent = meta.rowcount === null ? "none" : meta.rowcount;
    byId("colcount").textContent = meta.colcount === null ? "none" : meta.colcount;
    for (const key of ["crystals", "ore", "landslides", "lavaspread"]) {
      document.querySelector('[data-total="' + key + '"]').textContent = meta.totals[key];
    }
    const warnings = byId("warnings");
    warnings.replaceChildren();
    for (const w of meta.warnings) {
      const li = document.createElement("li");
      li.textContent = w;
      warnings.appendChild(li);
    }
    byId("scale-low").textContent = meta.heightLow;
    byId("scale-high").textContent = meta.heightHigh;
    const legend = document.querySelector("#legend tbody");
    legend.replaceChildren();
    meta.legend.forEach(kind => legend.appendChild(legendRow(kind)));
    // The drawing in words, for a screen reader: its size and its tiles, as the legend counts them.
    const map = byId("map");
    map.setAttribute("role", "img");
    map.setAttribute("aria-label", "The level drawn, " + meta.cols + " by " + meta.rows + " cells: " +
      meta.legend.map(kind => kind.name + " " + kind.count).join(", ") + ". The legend lists them too.");
  }

  function legendRow(kind) {
    const tr = document.createElement("tr");
    tr.dataset.code = kind.code;
    tr.dataset.count = kind.count;
    const swatch = document.createElement("span");
    swatch.className = "swatch" + (kind.hidden ? " hidden" : "");
    swatch.style.background = kind.colour;
    const cellsOf = [swatch, String(kind.code), kind.name, String(kind.count)];
    cellsOf.forEach((content, j) => {
      const td = document.createElement("td");
      if (typeof content === "string") td.textContent = content; else td.appendChild(content);
      if (j === 3) td.className = "count";
      tr.appendChild(td);
    });
    return tr;
  }

  function draw(level) {
    byId("scale").style.display = layersShown().heights ? "block" : "none";
    LevelPaint.paint(byId("map"), levelGrid(level), level.size, level.stride, true);
  }

  // The picture "Save picture" saves: the whole map, one block of pixels a
  // cell. A grid too large for that (a crafted file's rows may span far more
  // than its cells) is drawn one cell in a step, so that the picture stays
  // within 16,384 pixels a side and 4,096 x 4,096 in all.
  function pictureScale(level) {
    const W = level.W, H = level.H;
    return {
      block: Math.max(1, Math.min(16, Math.floor(4096 / Math.max(W, H, 1)))),
      step: Math.max(1, Math.ceil(Math.max(W, H) / 16384), Math.ceil(Math.sqrt(W * H / (4096 * 4096))))
    };
  }
  function makePicture(level) {
    const scale = pictureScale(level);
    const picture = document.createElement("canvas");
    picture.width = Math.max(1, Math.ceil(level.W / scale.step) * scale.block);
    picture.height = Math.max(1, Math.ceil(level.H / scale.step) * scale.block);
    const looked = LevelPaint.paint(picture, levelGrid(level, true), scale.block, scale.step);
    return { canvas: picture, block: scale.block, step: scale.step, looked: looked };
  }

  function savePicture(level) {
    makePicture(level).canvas.toBlob(blob => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = level.meta.picture;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }

  // "#picture" shows that picture in the page, for a test to read.
  function showPicture(level) {
    const started = performance.now();
    const made = makePicture(level);
    const url = made.canvas.toDataURL("image/png");
    const img = document.createElement("img");
    img.id = "picture";
    img.dataset.ms = Math.round(performance.now() - started);
    img.style.display = "none";
    img.dataset.name = level.meta.picture;
    img.dataset.block = made.block;
    img.dataset.step = made.step;
    img.dataset.looked = made.looked;  // the cells it looked at: its cost follows them
    img.src = url;
    document.body.appendChild(img);
  }

  function describe(level, r, c) {
    const p = level.cellAt(r, c);
    if (p < 0) return "column " + c + ", row " + r + ": no tile in this row.";
    const cells = level.cells, at = level.at, flag = level.flag;
    const flags = cells[p + at.flags];
    const index = cells[p + at.tile];
    const code = index === level.OTHER ? "other" : level.kinds[index].code;
    const name = index === level.OTHER ? level.meta.other.name : level.kinds[index].name;
    return "column " + c + ", row " + r + (level.isMargin(r, c) ? " (border)" : "") +
      "\ntile " + code + ": " + name +
      "\nheight " + ((flags & flag.height) ? level.heightAt(p) : "none") +
      ", crystals " + cells[p + at.crystals] + ", ore " + cells[p + at.ore] +
      "\nlandslide list: " + ((flags & flag.landslide) ? "yes" : "no") +
      ", lava-spread list: " + ((flags & flag.lavaSpread) ? "yes" : "no") + lookOf(level, r, c, p);
  }
  function lookOf(level, r, c, p) {
    if (!level.looksAt(p)) return "";
    const said = level.said.get(c + "," + r);
    return "\nneeds a look" + (said ? ": " + said.join("; ") : "");
  }
  function showCell(level, r, c) {
    if (r < 0 || c < 0 || r >= level.H || c >= level.W) return;
    byId("cell").innerText = describe(level, r, c);
  }
  // "#cell=x,y" describes column x, row y as pointing at it would.
  function showFragment(level) {
    const m = /^#cell=(\d+),(\d+)$/.exec(location.hash);
    if (m) showCell(level, Number(m[2]), Number(m[1]));
    if (location.hash === "#picture") showPicture(level);
  }

  // The view's controls act on the level shown last; they are wired once.
  let shown = null;
  function listen() {
    const canvas = byId("map");
    // The drawing may be shown smaller than drawn, on a narrow screen; a tap
    // is a click.
    const show = event => {
      const rect = canvas.getBoundingClientRect();
      const scale = canvas.width / (canvas.clientWidth || canvas.width);
      const x = (event.clientX - rect.left - canvas.clientLeft) * scale;
      const y = (event.clientY - rect.top - canvas.clientTop) * scale;
      showCell(shown, Math.floor(y / shown.size) * shown.stride, Math.floor(x / shown.size) * shown.stride);
    };
    canvas.addEventListener("mousemove", show);
    canvas.addEventListener("click", show);
    window.addEventListener("hashchange", () => showFragment(shown));
    byId("needs-look-cells").addEventListener("click", event => {
      const button = event.target.closest("button");
      if (button) choose(shown, button);
    });
    for (const id of ["layer-resources", "layer-landslides", "layer-lava", "layer-heights", "layer-looks"]) {
      byId(id).addEventListener("change", () => draw(shown));
    }
    byId("save-picture").addEventListener("click", () => savePicture(shown));
  }

  // The looks' table: each kind found, what the port did, and how many.
  function fillKinds(looks) {
    const kinds = document.querySelector("#needs-look-kinds tbody");
    kinds.replaceChildren();
    for (const [kind, count] of Object.entries(looks.kinds)) {
      if (!count) continue;
      const tr = document.createElement("tr");
      const cells = [[looks.said[kind], ""], [count.toLocaleString("en-US"), "count"], [looks.fixes[kind], "fix"]];
      for (const [text, className] of cells) {
        const td = document.createElement("td");
        td.textContent = text;
        td.className = className;
        tr.appendChild(td);
      }
      kinds.appendChild(tr);
    }
  }

  // The panel of the cells that need a look: the count of each kind, the
  // cells listed, each a button that marks it on the drawing.
  const OPEN_LIST_MOST = 20;
  function showLooks(looks) {
    const panel = byId("needs-look");
    panel.hidden = !looks;
    // No cell to look at: no switch for their marks, and no empty table.
    byId("layer-looks-label").hidden = !looks || looks.count === 0;
    if (!looks) return;
    byId("needs-look-kinds").hidden = looks.count === 0;
    panel.dataset.count = looks.count;
    panel.dataset.kinds = JSON.stringify(looks.kinds);
    byId("needs-look-summary").textContent = looks.count === 0
      ? (looks.everyKind ? "No cell needs a look: the port carried every cell over by a rule."
        : "No landslide or lava spread names a cell off the grid.")
      : counted(looks.count, "cell needs", "cells need") + " a look.";
    fillKinds(looks);
    byId("needs-look-note").textContent = looks.everyKind ? "" :
      "This page has only the level file, so it can tell only the landslides and lava spreads " +
      "whose lists name a cell off the grid, at the grid's nearest cell. The page a conversion " +
      "draws tells every kind.";
    // A long list starts closed, its length in its title: laid out only when it is opened.
    const list = byId("needs-look-list"), long = looks.listed.length > OPEN_LIST_MOST;
    list.hidden = looks.listed.length === 0;
    list.open = !long;
    byId("needs-look-list-title").textContent = "The cells, by column and row" +
      (long ? " (" + looks.listed.length + " listed)" : "");
    const cells = byId("needs-look-cells");
    cells.replaceChildren();
    for (const [x, y, kind] of looks.listed) {
      const button = document.createElement("button");
      button.type = "button";
      Object.assign(button.dataset, { kind: kind, x: x, y: y });
      button.setAttribute("aria-pressed", "false");
      button.textContent = "column " + x + ", row " + y + ": " + looks.named[kind];
      const li = document.createElement("li");
      li.appendChild(button);
      cells.appendChild(li);
    }
    byId("needs-look-more").textContent = looks.more > 0
      ? "and " + looks.more.toLocaleString("en-US") + " more; the drawing marks every one." : "";
  }
  // A cell chosen in the list: marked on the drawing and described.
  function choose(level, button) {
    for (const b of document.querySelectorAll("#needs-look-cells button[aria-pressed=true]")) {
      b.setAttribute("aria-pressed", "false");
    }
    button.setAttribute("aria-pressed", "true");
    level.chosen = { r: Number(button.dataset.y), c: Number(button.dataset.x) };
    draw(level);
    showCell(level, level.chosen.r, level.chosen.c);
  }

  // A canvas of the level's drawn size: one block of `size` pixels a cell drawn.
  function sizeCanvas(canvas, level) {
    canvas.width = Math.max(1, Math.ceil(level.W / level.stride) * level.size);
    canvas.height = Math.max(1, Math.ceil(level.H / level.stride) * level.size);
  }

  function setUpCanvas(level) {
    const canvas = byId("map");
    sizeCanvas(canvas, level);
    byId("drawn").textContent = level.stride > 1 ? "Drawn one cell in " + level.stride +
      " across and down: the grid is " + level.W + " x " + level.H + "." : "";
    const step = pictureScale(level).step;
    byId("picture-note").textContent = step > 1 ? "The picture is drawn one cell in " + step +
      " across and down, to keep it small enough to save: the grid is " + level.W + " x " +
      level.H + "." : "";
  }

  // Where the canvas lies and how large its cells are, for a test to find them.
  function markRendered(level) {
    const canvas = byId("map");
    const rect = canvas.getBoundingClientRect();
    canvas.dataset.left = Math.round(rect.left + window.scrollX + canvas.clientLeft);
    canvas.dataset.top = Math.round(rect.top + window.scrollY + canvas.clientTop);
    canvas.dataset.cellSize = level.size;
    canvas.dataset.stride = level.stride;
  }

  // Shows a level in the view: `meta` the page's data, `cellsText` its cells
  // in base64.
  function showLevel(meta, cellsText) {
    const level = LevelModel.levelOf(meta, cellsText);
    if (shown === null) listen();
    shown = level;
    fillView(meta, level, true);
    return level;
  }

  // The view's facts, panel and drawing for a level, and with `fragment` the
  // cell or picture the URL's fragment asks for.
  function fillView(meta, level, fragment) {
    showFacts(meta);
    showLooks(meta.looks);
    setUpCanvas(level);
    draw(level);
    if (fragment) showFragment(level);
    markRendered(level);
  }

  // A level shown in the view as showLevel shows it, but for the URL's
  // fragment, while the page keeps the view invisible: the first drawing a
  // person sees then runs code the engine has already made fast, on a view
  // already laid out and a canvas already made. Nothing of it stays that a
  // first map could be taken for: the canvas is cleared and unmarked, and
  // the first map fills the view anew.
  function rehearse(meta, cellsText) {
    const level = LevelModel.levelOf(meta, cellsText);
    fillView(meta, level, false);
    const canvas = byId("map");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
    for (const key of ["left", "top", "cellSize", "stride"]) delete canvas.dataset[key];
  }

  return { showLevel: showLevel, rehearse: rehearse };
})();
