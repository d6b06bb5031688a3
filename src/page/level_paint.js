"use strict";
// Paints a level's cells into a canvas, for every page of the tool: each
// cell a block of pixels in its tile kind's colour, a hidden tile with a
// dark corner, the converter's margin hatched, and marks for crystals, ore,
// lava spread, landslides, the cells that need a look and the cell chosen.
// A page's script hands paint() a grid: its size, its rows (each as long as
// it is in the file) and what each cell looks like. It touches no page but
// the canvas it is given.
const LevelPaint = (function () {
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
        LANDSLIDE = [255, 0, 0], LOOK = [255, 221, 0], LOOK_EDGE = [40, 40, 40],
        CHOSEN = [255, 255, 255], CHOSEN_EDGE = [0, 0, 0];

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
  // look a yellow square in the middle; the cell chosen in the list a frame
  // of a black pixel and two white ones within it, seen on every tile's
  // colour and unlike any tile's (a recharge seam's yellow among them).
  function paintBlock(words, width, x0, y0, size, style) {
    const rect = (word, x, y, w, h) => {
      for (let r = y; r < y + h; r++) words.fill(word, (y0 + r) * width + x0 + x, (y0 + r) * width + x0 + x + w);
    };
    const dot = (word, x, y) => { words[(y0 + y) * width + x0 + x] = word; };
    rect(pixelWord(style.base, style.shade), 0, 0, size, size);
    if (style.hidden) {
      const word = pixelWord(HIDDEN_CORNER, style.shade);
      for (let y = 0; y < size; y++) for (let x = 0; x + y < size / 2; x++) dot(word, x, y);
    }
    if (style.hatch && size >= 4) {
      const word = pixelWord(HATCH, style.shade);
      for (let y = 0; y < size; y++) {
        for (let x = (4 - y % 4) % 4; x < size; x += 4) if (!(style.hidden && x + y < size / 2)) dot(word, x, y);
      }
    }
    const marks = style.marks;
    if (marks === 0) return;
    const corner = Math.max(1, Math.floor(size / 3)), far = size - corner;
    if (marks & MARK.crystals) rect(pixelWord(CRYSTALS, style.shade), far, 0, corner, corner);
    if (marks & MARK.ore) rect(pixelWord(ORE, style.shade), far, far, corner, corner);
    if (marks & MARK.lavaSpread) rect(pixelWord(LAVA_SPREAD, style.shade), 0, far, corner, corner);
    if (marks & MARK.landslide) {
      const word = pixelWord(LANDSLIDE, style.shade);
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
      const ring = (word, inset, w) => {
        rect(word, inset, inset, size - 2 * inset, w);
        rect(word, inset, size - inset - w, size - 2 * inset, w);
        rect(word, inset, inset, w, size - 2 * inset);
        rect(word, size - inset - w, inset, w, size - 2 * inset);
      };
      ring(pixelWord(CHOSEN_EDGE, 1), 0, 1);
      const inner = Math.min(2, Math.floor((size - 2) / 2));
      if (inner > 0) ring(pixelWord(CHOSEN, 1), 1, inner);
    }
  }

  // The image of a canvas that `keep`s it between drawings, made anew only
  // when its size changes: the view's is drawn for every map, layer shown
  // and cell chosen, and fresh memory is slow the first time it is written
  // (a fault a page, a good part of a drop's drawing; bench/RESULTS.md).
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
  // `grid`: { cols, rows, row(r) -> { length, ... }, style(row, c, style) ->
  // whether there is a cell to draw, with its style filled in }. A short row
  // is drawn as it is, its cells and nothing past them. With `keep`, the
  // canvas keeps its image for its next drawing. Returns how many cells it
  // looked at.
  function paint(canvas, grid, size, step, keep) {
    const context = canvas.getContext("2d");
    const image = imageFor(context, canvas, keep);
    const words = new Uint32Array(image.data.buffer);
    const rows = Math.ceil(grid.rows / step), cols = Math.ceil(grid.cols / step);
    const style = { base: HATCH, hidden: false, hatch: false, marks: 0, shade: 1 };
    let looked = 0;
    for (let dr = 0; dr < rows; dr++) {
      const row = grid.row(dr * step);
      const drawn = Math.min(cols, Math.ceil(row.length / step));
      looked += drawn;
      for (let dc = 0; dc < drawn; dc++) {
        if (grid.style(row, dc * step, style)) {
          paintBlock(words, canvas.width, dc * size, dr * size, size, style);
        }
      }
    }
    context.putImageData(image, 0, 0);
    return looked;
  }

  return { rgb: rgb, decodeBase64: decodeBase64, MARK: MARK, paint: paint };
})();
