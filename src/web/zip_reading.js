"use strict";
// A zip dropped or chosen, read in the page as the native program reads
// one: the module finds its directory, its entries' flaws and the plan of
// its maps (the core's rules); this script slices the file where the module
// says and inflates an entry with the browser's own
// DecompressionStream("deflate-raw"), never past one byte more than the
// entry says it holds, and the module checks what came out. Nothing is
// uploaded. Each map's layers are files that unpack when read, for
// LayerReading to read as a dropped folder's.
const ZipReading = (function () {
  const isZip = name => /\.zip$/i.test(name);
  const stemOf = name => name.replace(/\.zip$/i, "");
  const bytesOf = async (blob, from, to) => new Uint8Array(await blob.slice(from, to).arrayBuffer());

  // A layer's refusal, which LayerReading shows as its line.
  function refusal(text) {
    const error = new Error(text);
    error.zipRefusal = text;
    return error;
  }

  // At most `most` bytes of the stream, and whether there were more.
  async function readAtMost(stream, most) {
    const reader = stream.getReader(), parts = [];
    let total = 0;
    for (let part = await reader.read(); !part.done && total <= most; part = await reader.read()) {
      parts.push(part.value);
      total += part.value.length;
    }
    reader.cancel().catch(() => {});
    const bytes = new Uint8Array(Math.min(total, most + 1));
    let at = 0;
    for (const part of parts) {
      const taken = part.subarray(0, bytes.length - at);
      bytes.set(taken, at);
      at += taken.length;
    }
    return { bytes: bytes.subarray(0, Math.min(at, most)), more: total > most };
  }

  // Packed bytes read ahead with their header, and the room allowed for the
  // header's name and extra field.
  const SMALL = 1 << 20, HEADER_ROOM = 1024;

  // The packed bytes (in memory, or a blob read 64 KiB at a time) into
  // `writable` 16 KiB at a time: a write of 16 KiB unpacks to at most 16 MiB,
  // the most a layer may have, however it was packed, so a bomb is stopped
  // before it takes more. Ends when the reader has what it wants (`done()`),
  // or the bytes do.
  async function feed(packed, writable, done) {
    const writer = writable.getWriter();
    const size = packed instanceof Uint8Array ? packed.length : packed.size;
    try {
      for (let at = 0; at < size && !done(); at += 65536) {
        const block = packed instanceof Uint8Array ? packed.subarray(at, at + 65536)
          : await bytesOf(packed, at, at + 65536);
        for (let piece = 0; piece < block.length && !done(); piece += 16384) {
          await writer.write(block.subarray(piece, piece + 16384));
        }
      }
      if (!done()) await writer.close();
    } catch (error) {
      // The reader cancelled, or the bytes are no deflate stream: the check says which.
    }
  }

  // The unpacked bytes of an entry: at most `most` of them, and whether there were more.
  async function unpacked(packed, method, most) {
    if (method === 0 && packed instanceof Uint8Array) {
      return { bytes: packed.subarray(0, most), more: packed.length > most };
    }
    const state = { done: false };
    let stream = method === 0 ? packed.stream() : null;
    if (stream === null) {
      const inflate = new DecompressionStream("deflate-raw");
      feed(packed, inflate.writable, () => state.done);
      stream = inflate.readable;
    }
    try {
      return await readAtMost(stream, most);
    } catch (error) {
      return { bytes: new Uint8Array(0), more: false };  // no deflate stream: the check says so
    } finally {
      state.done = true;
    }
  }

  // The bytes of entry `index`, unpacked and checked, or a refusal thrown. A
  // layer's header and packed bytes are read at once where they are small,
  // as a real layer's are: one read a layer, not two.
  async function unpack(file, entry, index, host) {
    const ahead = entry.packed <= SMALL
      ? await bytesOf(file, entry.offset, entry.offset + 30 + HEADER_ROOM + entry.packed) : null;
    const header = host.zipDataStart(entry.archive, index, ahead ? ahead.subarray(0, 30)
      : await bytesOf(file, entry.offset, entry.offset + 30));
    if (header.problem !== undefined) throw refusal(header.problem);
    const from = header.start - entry.offset;
    const packed = ahead !== null && from + entry.packed <= ahead.length ? ahead.subarray(from, from + entry.packed)
      : file.slice(header.start, header.start + entry.packed);
    const read = await unpacked(packed, entry.method, entry.size);
    const checked = host.zipCheck(entry.archive, index, read.bytes, read.more);
    if (checked.problem !== undefined) throw refusal(checked.problem);
    return read.bytes;
  }

  // An entry as LayerReading takes a file: its size, and its bytes when read.
  function entryFile(file, entry, index, host) {
    return { zipEntry: true, size: entry.size, refusal: entry.refusal,
             arrayBuffer: () => unpack(file, entry, index, host).then(bytes => bytes.buffer.slice(
               bytes.byteOffset, bytes.byteOffset + bytes.length)) };
  }

  // A map of the plan as DropPlan gives one: its folder holds its layers' entries.
  function mapOf(file, plan, map, host) {
    const stem = stemOf(file.name);
    const own = map.folder === "" ? stem : map.folder.split("/").pop();
    const folder = DropTree.newFolder(own);
    map.layers.forEach(index => {
      if (index === null) return;
      const entry = plan.entries[index];
      folder.files.push({ name: entry.name.split("/").pop(), file: entryFile(file, entry, index, host) });
    });
    const path = map.path === "" ? [] : map.path.split("/");
    const name = map.path === "" ? stem : map.path;
    return map.reason === "" ? { kind: "map", folder: folder, path: path, name: name }
      : { kind: "no map", message: map.reason, path: path, name: name };
  }

  // The plan of the zip `file`: { maps, title, single, notes } as DropPlan
  // gives one, or { problem } when it is no zip the page can read.
  async function planOf(file, host) {
    const tailSize = Math.min(file.size, host.zipTailBytes);
    const end = host.zipEnd(await bytesOf(file, file.size - tailSize, file.size), file.size);
    if (end.problem !== undefined) return end;
    const plan = host.zipPlan(end.archive, await bytesOf(file, end.start, end.start + end.size));
    if (plan.problem !== undefined) return plan;
    for (const entry of plan.entries) entry.archive = end.archive;
    return { maps: plan.maps.map(map => mapOf(file, plan, map, host)), notes: plan.notes,
             title: stemOf(file.name), single: plan.single };
  }

  return { isZip: isZip, planOf: planOf };
})();
