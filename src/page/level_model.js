"use strict";
// One level as the view reads it, from the page data and cells the preview
// writes: each cell's bytes found by its row and column, its height, the
// margin, the cells that need a look and what is said of them, and the
// scale it is drawn at. It touches no page.
const LevelModel = (function () {
  // One level as its view shows it, from the page's data and its cells in base64.
  function levelOf(meta, cellsText) {
    const cells = LevelPaint.decodeBase64(cellsText.trim());
    const at = meta.cell, flag = meta.flags;
    const level = {
      meta: meta, cells: cells, at: at, flag: flag, W: meta.cols, H: meta.rows,
      kinds: meta.legend, colours: meta.legend.map(k => LevelPaint.rgb(k.colour)),
      OTHER: meta.other.index, otherColour: LevelPaint.rgb(meta.other.colour), rowOf: rowFinder(meta.rowRuns)
    };
    level.cellIn = (row, c) => c < row.length ? (row.start + c) * at.size : -1;
    level.cellAt = (r, c) => level.cellIn(level.rowOf(r), c);
    level.heightAt = p => (cells[p + at.height] | cells[p + at.height + 1] << 8) << 16 >> 16;
    level.isMargin = (r, c) => c >= level.W - meta.marginCols || r >= level.H - meta.marginRows;
    // The cells that need a look: a bit a cell of the grid, and what is said of those listed.
    const bits = meta.looks ? LevelPaint.decodeBase64(meta.looks.cells) : new Uint8Array(0);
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

  return { levelOf: levelOf };
})();
