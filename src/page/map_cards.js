"use strict";
// The cards of a list of maps, for a campaign's levels.html and the
// converter page's list: each map's thumbnail (its tiles one block a cell),
// name, status, facts or line, and what to do, under the list's summary.
const MapCards = (function () {
  // A thumbnail as the drawing takes it: one byte a cell, its legend index,
  // or `none` where there is no cell to draw.
  function thumbnailGrid(t) {
    const colours = t.colours.map(LevelPaint.rgb);
    const cells = LevelPaint.decodeBase64(t.cells);
    return {
      cols: t.cols, rows: t.rows,
      row: r => ({ start: r * t.cols, length: t.cols }),
      style: function (row, c, style) {
        const index = cells[row.start + c];
        if (index === t.none) return false;  // no cell there, or a code past the legend
        style.base = colours[index];
        style.hidden = t.hidden[index];
        style.hatch = false;
        style.marks = 0;
        style.shade = 1;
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
    LevelPaint.paint(canvas, thumbnailGrid(t), scale, 1);
    canvas.dataset.rendered = "true";
    canvas.dataset.scale = scale;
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

  // A converted map's sizes and counts, as its entry words them.
  function factsOf(m) {
    const facts = line("facts", m.facts);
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

  // A list's summary, as the core words it ("3 of 4 maps converted; 7
  // cells in 2 maps need a look"), over the cards of maps whose cells that
  // need a look are `looks`, a count a map.
  function showSummary(element, summary, looks) {
    element.dataset.looks = looks.reduce((sum, n) => sum + n, 0);
    element.textContent = summary;
  }
  return { mapCard: mapCard, showSummary: showSummary };
})();
