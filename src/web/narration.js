"use strict";
// The narration of the page's runs, kept to be shown when asked for: a
// crafted map, or a campaign of many, can narrate far more than a page
// should hold, so one run keeps at most NARRATION_KEPT bytes and one drop
// NARRATION_BUDGET, and the rest is only counted. The host writes each
// block the module narrates to keep(); a view reads a run's as text only
// when it is opened, as most runs' narration never is.
const Narration = (function () {
  const NARRATION_KEPT = 4 * 1024 * 1024, NARRATION_BUDGET = 64 * 1024 * 1024;
  // Into buffers of 256 KiB, each taken when the one before is full: a copy
  // of each block made dozens of small buffers, slow to make in a page's
  // first run, and one buffer of the whole room costs 4 MiB for any map.
  const PART = 256 * 1024;
  // Buffers of narration no longer shown, for the next runs to write into:
  // memory is slow the first time it is written (a fault a page), and
  // reused buffers are not. At most one map's room is kept; the warm-up
  // makes them.
  const SPARE_PARTS = NARRATION_KEPT / PART;
  const spareParts = [];
  // The run under way's narration, and what the drop may still keep.
  const counters = { parts: [], kept: 0, total: 0, room: 0, budget: NARRATION_BUDGET };

  function makeSpareParts() {
    while (spareParts.length < SPARE_PARTS) spareParts.push(new Uint8Array(PART).fill(0));
  }
  // Once no view can show the narration again.
  function giveBack(narration) {
    for (const part of narration.parts) {
      if (spareParts.length < SPARE_PARTS) spareParts.push(new Uint8Array(part.buffer));
    }
  }

  function keep(bytes) {
    counters.total += bytes.length;
    for (let at = 0; at < bytes.length && counters.kept < counters.room;) {
      const used = counters.kept % PART;
      if (used === 0) counters.parts.push(spareParts.pop() || new Uint8Array(PART));
      const take = Math.min(bytes.length - at, PART - used, counters.room - counters.kept);
      counters.parts[counters.parts.length - 1].set(bytes.subarray(at, at + take), used);
      at += take;
      counters.kept += take;
    }
  }

  // A run's narration, of which `room` bytes are kept.
  function start(room) {
    counters.parts = [];
    counters.kept = counters.total = 0;
    counters.room = room;
  }
  const startWarmUp = () => start(NARRATION_KEPT);
  // A map's run: what the drop's budget still allows.
  const startRun = () => start(Math.min(NARRATION_KEPT, counters.budget));
  const newDrop = () => { counters.budget = NARRATION_BUDGET; };

  // The run's narration as it was written.
  function ofRun() {
    const last = counters.kept - (counters.parts.length - 1) * PART;
    const parts = counters.parts.map((part, i) => i < counters.parts.length - 1 ? part : part.subarray(0, last));
    return { parts: parts, kept: counters.kept, total: counters.total };
  }
  // The same, at the end of a map's run, taken from the drop's budget.
  function endRun() {
    counters.budget -= counters.kept;
    return ofRun();
  }
  const none = { parts: [], kept: 0, total: 0 };

  function text(narration) {
    const reader = new TextDecoder();
    let shown = narration.parts.map(part => reader.decode(part, { stream: true })).join("") + reader.decode();
    if (narration.total > narration.kept) {
      shown += "\n\u2026 and " + (narration.total - narration.kept).toLocaleString("en-US") +
        " more bytes of narration, not shown here.";
    }
    return shown;
  }

  return { keep: keep, startWarmUp: startWarmUp, startRun: startRun, newDrop: newDrop, ofRun: ofRun,
           endRun: endRun, none: none, text: text, giveBack: giveBack, makeSpareParts: makeSpareParts };
})();
