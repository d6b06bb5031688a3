"use strict";
// Draws a level's cells into a canvas, for every page of the tool: each cell
// a block of pixels in its tile kind's colour, a hidden tile with a dark
// corner, the converter's margin hatched, and marks for crystals, ore, lava
// spread and landslides. A page hands paint() a grid: its size, its rows
// (each as long as it is in the file) and what each cell looks like. And it
// shows one level in the view of level_view.html, from the page data and
// cells the preview writes: facts, warnings, legend, layers, the cell under
// the pointer and the picture to save.
const LevelDrawing = (function () {
  function rgb(hex) {
    return [parseInt(hex.slice(1, 3), 16), parseInt(hex.slice(3, 5), 16), parseInt(hex.slice(5, 7), 16)];
  }

  // Base64 as the pages carry their bytes, "=" padding included.
  function decodeBase64(text) {
    const table = new Uint8Array(128);
    const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (let i = 0; i < 64; i++) table[alphabet.charCodeAt(i)] = i;
    const n = Math.floor(text.length / 4);
    const padding = n > 0 ? (text[n * 4 - 1] === "=") + (text[n * 4 - 2] === "=") : 0;
    const out = new Uint8Array(n * 3);
    for (let i = 0, o = 0; i < n * 4; i += 4) {
      const v = table[text.charCodeAt(i)] << 18 | table[text.charCodeAt(i + 1)] << 12 |
                table[text.charCodeAt(i + 2)] << 6 | table[text.charCodeAt(i + 3)];
      out[o++] = v >> 16; out[o++] = (v >> 8) & 255; out[o++] = v & 255;
    }
    return padding > 0 ? out.subarray(0, n * 3 - padding) : out;
  }

  // The bits of a cell's marks, and their colours.
  const MARK = { crystals: 1, ore: 2, lavaSpread: 4, landslide: 8, look: 16, chosen: 32 };
  const HIDDEN_CORNER = [0, 0, 0], HATCH = [110, 110, 110];
  const CRYSTALS = [124, 252, 0], ORE = [255, 153, 0], LAVA_SPREAD = [255, 0, 255],
        LANDSLIDE = [255, 0, 0], LOOK = [255, 221, 0], LOOK_EDGE = [40, 40, 40], CHOSEN = [0, 190, 255];

  // One pixel's four bytes as one 32-bit number, made as the image's bytes are.
  const onePixel = new Uint8ClampedArray(4), onePixelWord = new Uint32Array(onePixel.buffer);
  function pixelWord(col, shade) {
    onePixel[0] = Math.min(255, col[0] * shade); onePixel[1] = Math.min(255, col[1] * shade);
    onePixel[2] = Math.min(255, col[2] * shade); onePixel[3] = 255;
    return onePixelWord[0];
  }

  // A cell's block of `size` pixels at (x0, y0) of an image `width` pixels
  // wide, `words` its pixels as 32-bit numbers, painted in layers, each over
  // the one before: the tile's colour; a hidden cell's dark top-left corner,
  // or else a hatch of every fourth diagonal; crystals in the top right
  // corner, ore in the bottom right, lava spread in the bottom left, each a
  // third of the block; a landslide's border all round; a cell that needs a
  // look a yellow square in the middle; the cell chosen in the list a blue
  // border two pixels wide.
  function paintBlock(words, width, x0, y0, size, look) {
    const rect = (word, x, y, w, h) => {
      for (let r = y; r < y + h; r++) words.fill(word, (y0 + r) * width + x0 + x, (y0 + r) * width + x0 + x + w);
    };
    const dot = (word, x, y) => { words[(y0 + y) * width + x0 + x] = word; };
    rect(pixelWord(look.base, look.shade), 0, 0, size, size);
    if (look.hidden) {
      const word = pixelWord(HIDDEN_CORNER, look.shade);
      for (let y = 0; y < size; y++) for (let x = 0; x + y < size / 2; x++) dot(word, x, y);
    }
    if (look.hatch && size >= 4) {
      const word = pixelWord(HATCH, look.shade);
      for (let y = 0; y < size; y++) {
        for (let x = (4 - y % 4) % 4; x < size; x += 4) if (!(look.hidden && x + y < size / 2)) dot(word, x, y);
      }
    }
    const marks = look.marks;
    if (marks === 0) return;
    const corner = Math.max(1, Math.floor(size / 3)), far = size - corner;
    if (marks & MARK.crystals) rect(pixelWord(CRYSTALS, look.shade), far, 0, corner, corner);
    if (marks & MARK.ore) rect(pixelWord(ORE, look.shade), far, far, corner, corner);
    if (marks & MARK.lavaSpread) rect(pixelWord(LAVA_SPREAD, look.shade), 0, far, corner, corner);
    if (marks & MARK.landslide) {
      const word = pixelWord(LANDSLIDE, look.shade);
      rect(word, 0, 0, size, 1);
      rect(word, 0, size - 1, size, 1);
      rect(word, 0, 0, 1, size);
      rect(word, size - 1, 0, 1, size);
    }
    if (marks & MARK.look) {
      const side = Math.max(2, Math.floor(size / 2)), at = Math.floor((size - side) / 2);
      if (side + 2 <= size) rect(pixelWord(LOOK_EDGE, 1), at - 1, at - 1, side + 2, side + 2);
      rect(pixelWord(LOOK, 1), at, at, side, side);
    }
    if (marks & MARK.chosen) {
      const word = pixelWord(CHOSEN, 1), w = Math.min(2, size);
      rect(word, 0, 0, size, w);
      rect(word, 0, size - w, size, w);
      rect(word, 0, 0, w, size);
      rect(word, size - w, 0, w, size);
    }
  }

  // The image of a canvas that `keep`s it between drawings, made anew only
  // when its size changes: the view's is drawn for every map, layer shown
  // and cell chosen, and fresh memory is slow the first time it is written
  // (a fault a page; 10 to 15 ms of a drop's drawing, on a 127 x 127 map).
  const keptImages = new WeakMap();
  function imageFor(context, canvas, keep) {
    const kept = keep ? keptImages.get(canvas) : undefined;
    if (kept !== undefined && kept.width === canvas.width && kept.height === canvas.height) {
      kept.data.fill(0);
      return kept;
    }
    const image = context.createImageData(canvas.width, canvas.height);
    if (keep) keptImages.set(canvas, image);
    return image;
  }

  // Paints one cell in `step` each way onto `canvas`, `size` pixels a cell.
  // `grid`: { cols, rows, row(r) -> { length, ... }, look(row, c, look) ->
  // whether there is a cell to draw, with its look filled in }. A short row
  // is drawn as it is, its cells and nothing past them. With `keep`, the
  // canvas keeps its image for its next drawing. Returns how many cells it
  // looked at.
  function paint(canvas, grid, size, step, keep) {
    const context = canvas.getContext("2d");
    const image = imageFor(context, canvas, keep);
    const words = new Uint32Array(image.data.buffer);
    const rows = Math.ceil(grid.rows / step), cols = Math.ceil(grid.cols / step);
    const look = { base: HATCH, hidden: false, hatch: false, marks: 0, shade: 1 };
    let looked = 0;
    for (let dr = 0; dr < rows; dr++) {
      const row = grid.row(dr * step);
      const drawn = Math.min(cols, Math.ceil(row.length / step));
      looked += drawn;
      for (let dc = 0; dc < drawn; dc++) {
        if (grid.look(row, dc * step, look)) {
          paintBlock(words, canvas.width, dc * size, dr * size, size, look);
        }
      }
    }
    context.putImageData(image, 0, 0);
    return looked;
  }

  // One level as its view shows it, from the page's data and its cells in base64.
  function levelOf(meta, cellsText) {
    const cells = decodeBase64(cellsText.trim());
    const at = meta.cell, flag = meta.flags;
    const level = {
      meta: meta, cells: cells, at: at, flag: flag, W: meta.cols, H: meta.rows,
      kinds: meta.legend, colours: meta.legend.map(k => rgb(k.colour)),
      OTHER: meta.other.index, otherColour: rgb(meta.other.colour), rowOf: rowFinder(meta.rowRuns)
    };
    level.cellIn = (row, c) => c < row.length ? (row.start + c) * at.size : -1;
    level.cellAt = (r, c) => level.cellIn(level.rowOf(r), c);
    level.heightAt = p => (cells[p + at.height] | cells[p + at.height + 1] << 8) << 16 >> 16;
    level.isMargin = (r, c) => c >= level.W - meta.marginCols || r >= level.H - meta.marginRows;
    // The cells that need a look: a bit a cell of the grid, and what is said of those listed.
    const bits = meta.looks ? decodeBase64(meta.looks.cells) : new Uint8Array(0);
    level.looksAt = p => { const i = p / at.size; return (bits[i >> 3] >> (i & 7)) & 1; };
    level.said = new Map();
    for (const [x, y, kind] of meta.looks ? meta.looks.listed : []) {
      const key = x + "," + y;
      level.said.set(key, (level.said.get(key) || []).concat(meta.looks.said[kind]));
    }
    level.chosen = null;
    // Very long grids are drawn one cell in `stride` each way, so the canvas stays drawable.
    level.stride = Math.max(1, Math.ceil(Math.max(level.W, level.H) / 8192));
    level.size = Math.max(1, Math.min(24, Math.floor(768 / Math.max(
      Math.ceil(level.W / level.stride), Math.ceil(level.H / level.stride), 1))));
    return level;
  }

  // Each row holds as many cells as it does in the file. The data gives the
  // rows as runs of equal length; a row is found in its run, so that memory
  // follows the runs, not the rows.
  function rowFinder(rowRuns) {
    const runs = [];
    for (let i = 0, r = 0, start = 0; i < rowRuns.length; i += 2) {
      runs.push({ firstRow: r, length: rowRuns[i], start: start });
      r += rowRuns[i + 1];
      start += rowRuns[i] * rowRuns[i + 1];
    }
    return function (r) {
      let low = 0, high = runs.length - 1;
      while (low < high) {
        const mid = (low + high + 1) >> 1;
        if (runs[mid].firstRow <= r) low = mid; else high = mid - 1;
      }
      const run = runs[low];
      return { r: r, start: run.start + (r - run.firstRow) * run.length, length: run.length };
    };
  }

  function byId(id) { return document.getElementById(id); }

  function layersShown() {
    return {
      resources: byId("layer-resources").checked, landslides: byId("layer-landslides").checked,
      lava: byId("layer-lava").checked, heights: byId("layer-heights").checked,
      looks: byId("layer-looks").checked
    };
  }

  // The level as paint() takes it, with the layers as they are switched;
  // the picture to save is the map, without the page's marks of what to look at.
  function levelGrid(level, picture) {
    const layers = layersShown(), meta = level.meta, cells = level.cells, at = level.at;
    const span = Math.max(1, meta.heightHigh - meta.heightLow);
    return {
      cols: level.W, rows: level.H, row: level.rowOf,
      look: function (row, c, look) {
        const p = level.cellIn(row, c);
        const flags = cells[p + at.flags];
        const index = cells[p + at.tile];
        look.base = index === level.OTHER ? level.otherColour : level.colours[index];
        look.hidden = index !== level.OTHER && level.kinds[index].hidden;
        look.hatch = level.isMargin(row.r, c);
        look.shade = layers.heights ? 0.55 + 0.9 * (level.heightAt(p) - meta.heightLow) / span : 1;
        look.marks = (layers.resources && cells[p + at.crystals] > 0 ? MARK.crystals : 0) |
          (layers.resources && cells[p + at.ore] > 0 ? MARK.ore : 0) |
          (layers.lava && (flags & level.flag.lavaSpread) ? MARK.lavaSpread : 0) |
          (layers.landslides && (flags & level.flag.landslide) ? MARK.landslide : 0) |
          (!picture && layers.looks && level.looksAt(p) ? MARK.look : 0) |
          (!picture && level.chosen && level.chosen.r === row.r && level.chosen.c === c ? MARK.chosen : 0);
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
    paint(byId("map"), levelGrid(level), level.size, level.stride, true);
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
    const looked = paint(picture, levelGrid(level, true), scale.block, scale.step);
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

  // The panel of the cells that need a look: the count of each kind, the
  // cells listed, each a button that marks it on the drawing.
  const OPEN_LIST_MOST = 20;
  function showLooks(looks) {
    const panel = byId("needs-look");
    panel.hidden = !looks;
    byId("layer-looks-label").hidden = !looks;
    if (!looks) return;
    panel.dataset.count = looks.count;
    panel.dataset.kinds = JSON.stringify(looks.kinds);
    byId("needs-look-summary").textContent = looks.count === 0
      ? (looks.everyKind ? "No cell needs a look: the port carried every cell over by a rule."
        : "No landslide or lava spread names a cell off the grid.")
      : counted(looks.count, "cell needs", "cells need") + " a look.";
    const kinds = document.querySelector("#needs-look-kinds tbody");
    kinds.replaceChildren();
    for (const [kind, count] of Object.entries(looks.kinds)) {
      if (!count) continue;
      const tr = document.createElement("tr");
      for (const [text, className] of [[looks.said[kind], ""], [count.toLocaleString("en-US"), "count"]]) {
        const td = document.createElement("td");
        td.textContent = text;
        td.className = className;
        tr.appendChild(td);
      }
      kinds.appendChild(tr);
    }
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
    const level = levelOf(meta, cellsText);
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

  // A thumbnail as the drawing takes it: one byte a cell, its legend index,
  // or `none` where there is no cell to draw.
  function thumbnailGrid(t) {
    const colours = t.colours.map(rgb);
    const cells = decodeBase64(t.cells);
    return {
      cols: t.cols, rows: t.rows,
      row: r => ({ start: r * t.cols, length: t.cols }),
      look: function (row, c, look) {
        const index = cells[row.start + c];
        if (index === t.none) return false;  // no cell there, or a code past the legend
        look.base = colours[index];
        look.hidden = t.hidden[index];
        look.hatch = false;
        look.marks = 0;
        look.shade = 1;
        return true;
      }
    };
  }

  // Each cell `scale` pixels across, in its kind's colour, a hidden tile with
  // a dark corner, as on the map's own page.
  function drawThumbnail(canvas, t) {
    const scale = Math.max(1, Math.floor(160 / Math.max(t.cols, t.rows, 1)));
    canvas.width = Math.max(1, t.cols * scale);
    canvas.height = Math.max(1, t.rows * scale);
    paint(canvas, thumbnailGrid(t), scale, 1);
    canvas.dataset.rendered = "true";
    canvas.dataset.scale = scale;
  }

  // As the console counts: "1 crystal", "1,234 crystals".
  function counted(n, one, many) {
    return n.toLocaleString("en-US") + " " + (n === 1 ? one : many);
  }
  function line(className, text) {
    const p = document.createElement("p");
    p.className = className;
    p.textContent = text;
    return p;
  }
  // A link to the map's page, or one that opens the map in this page.
  function linked(element, m, open) {
    if (!m.page && !open) return element;
    const a = document.createElement("a");
    a.href = m.page || "#";
    if (open) a.addEventListener("click", event => { event.preventDefault(); open(); });
    a.appendChild(element);
    return a;
  }

  // The line of a converted map's sizes and counts.
  function factsOf(m) {
    const by = "\u00a0x\u00a0";  // a size stays on one line
    const facts = line("facts", m.width + by + m.height + " cells on a grid of " + m.side + by +
      m.side + "; " + counted(m.crystals, "crystal", "crystals") + ", " +
      m.ore.toLocaleString("en-US") + " ore, " +
      counted(m.landslides, "landslide entry", "landslide entries") + ", " +
      counted(m.lavaspread, "lava-spread entry", "lava-spread entries"));
    for (const key of ["crystals", "ore", "landslides", "lavaspread"]) facts.dataset[key] = m[key];
    return facts;
  }

  // A map's card in a list of maps: its thumbnail, name, status and facts
  // (or its `line`, when it has one), or the message it failed with. `open`, if given, opens it when clicked.
  function mapCard(m, open) {
    const article = document.createElement("article");
    article.className = "map";
    article.dataset.map = m.name;
    article.dataset.status = m.status;
    if (m.thumbnail) {
      const canvas = document.createElement("canvas");
      canvas.className = "thumb";
      // Its link needs a name a screen reader can say.
      canvas.setAttribute("role", "img");
      canvas.setAttribute("aria-label", "The map " + m.name + " drawn small");
      drawThumbnail(canvas, m.thumbnail);
      article.appendChild(linked(canvas, m, open));
    }
    const name = document.createElement("h2");
    name.appendChild(linked(document.createTextNode(m.name), m, open));
    article.appendChild(name);
    // A converted map's line begins with "converted": the status is not said twice.
    if (m.line === undefined || m.status !== "converted") article.appendChild(line("status", m.status));
    // A list that has each map's line, as a campaign prints it, shows that instead.
    if (m.line !== undefined) article.appendChild(line(m.status === "converted" ? "facts" : "message", m.line));
    else article.appendChild(m.status === "converted" ? factsOf(m) : line("message", m.message));
    if (m.nextStep && m.status !== "converted") article.appendChild(line("next-step", m.nextStep));
    // The cells that need a look, which a map's line says already.
    article.dataset.looks = m.looks || 0;
    if (m.looks > 0 && m.line === undefined) article.appendChild(linked(line("looks", m.looksText), m, open));
    if (m.warning) article.appendChild(line("warning", m.warning));
    return article;
  }

  // A list's summary: "3 of 4 maps converted; 7 cells in 2 maps need a
  // look", from how many converted and each map's cells that need a look.
  function listSummary(element, converted, looks) {
    const looking = looks.filter(n => n > 0), total = looking.reduce((sum, n) => sum + n, 0);
    element.dataset.looks = total;
    element.textContent = converted + " of " + counted(looks.length, "map", "maps") + " converted" +
      (total === 0 ? "" : "; " + counted(total, "cell", "cells") + " in " +
        counted(looking.length, "map", "maps") + (total === 1 ? " needs" : " need") + " a look");
  }

  // A level shown in the view as showLevel shows it, but for the URL's
  // fragment, while the page keeps the view invisible: the first drawing a
  // person sees then runs code the engine has already made fast, on a view
  // already laid out and a canvas already made. Nothing of it stays that a
  // first map could be taken for: the canvas is cleared and unmarked, and
  // the first map fills the view anew.
  function rehearse(meta, cellsText) {
    const level = levelOf(meta, cellsText);
    fillView(meta, level, false);
    const canvas = byId("map");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
    for (const key of ["left", "top", "cellSize", "stride"]) delete canvas.dataset[key];
  }

  return {
    rgb: rgb, decodeBase64: decodeBase64, MARK: MARK, paint: paint, showLevel: showLevel,
    rehearse: rehearse, counted: counted, mapCard: mapCard, listSummary: listSummary
  };
})();
