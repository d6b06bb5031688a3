"use strict";
// Draws a level's cells into a canvas, for every page of the tool: each cell
// a block of pixels in its tile kind's colour, a hidden tile with a dark
// corner, the converter's margin hatched, and marks for crystals, ore, lava
// spread and landslides. A page hands it a grid: its size, its rows (each as
// long as it is in the file) and what each cell looks like.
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
  const MARK = { crystals: 1, ore: 2, lavaSpread: 4, landslide: 8 };
  const HIDDEN_CORNER = [0, 0, 0], HATCH = [110, 110, 110];
  const CRYSTALS = [124, 252, 0], ORE = [255, 153, 0], LAVA_SPREAD = [255, 0, 255],
        LANDSLIDE = [255, 0, 0];

  // The colour of the pixel (x, y) of a cell's block of `size` pixels.
  function pixelColour(look, x, y, size, corner) {
    let col = look.base;
    if (look.hidden && x + y < size / 2) col = HIDDEN_CORNER;
    else if (look.hatch && size >= 4 && (x + y) % 4 === 0) col = HATCH;
    const marks = look.marks;
    if (marks === 0) return col;
    const right = x >= size - corner, bottom = y >= size - corner;
    if ((marks & MARK.crystals) && right && y < corner) col = CRYSTALS;
    if ((marks & MARK.ore) && right && bottom) col = ORE;
    if ((marks & MARK.lavaSpread) && x < corner && bottom) col = LAVA_SPREAD;
    if ((marks & MARK.landslide) && (x === 0 || y === 0 || x === size - 1 || y === size - 1)) {
      col = LANDSLIDE;
    }
    return col;
  }

  function paintBlock(px, width, x0, y0, size, look) {
    const corner = Math.max(1, Math.floor(size / 3));
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const col = pixelColour(look, x, y, size, corner);
        const q = ((y0 + y) * width + x0 + x) * 4;
        px[q] = Math.min(255, col[0] * look.shade); px[q + 1] = Math.min(255, col[1] * look.shade);
        px[q + 2] = Math.min(255, col[2] * look.shade); px[q + 3] = 255;
      }
    }
  }

  // Paints one cell in `step` each way onto `canvas`, `size` pixels a cell.
  // `grid`: { cols, rows, row(r) -> { length, ... }, look(row, c, look) ->
  // whether there is a cell to draw, with its look filled in }. A short row
  // is drawn as it is, its cells and nothing past them.
  function paint(canvas, grid, size, step) {
    const context = canvas.getContext("2d");
    const image = context.createImageData(canvas.width, canvas.height);
    const rows = Math.ceil(grid.rows / step), cols = Math.ceil(grid.cols / step);
    const look = { base: HATCH, hidden: false, hatch: false, marks: 0, shade: 1 };
    for (let dr = 0; dr < rows; dr++) {
      const row = grid.row(dr * step);
      const drawn = Math.min(cols, Math.ceil(row.length / step));
      for (let dc = 0; dc < drawn; dc++) {
        if (grid.look(row, dc * step, look)) {
          paintBlock(image.data, canvas.width, dc * size, dr * size, size, look);
        }
      }
    }
    context.putImageData(image, 0, 0);
  }

  return { rgb: rgb, decodeBase64: decodeBase64, MARK: MARK, paint: paint };
})();
