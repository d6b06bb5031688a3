// The large map that the node and browser tests both convert: a 40 x 40
// header over layers of 1 MiB, whose cells past the header's grid repeat a
// few values the conversion knows (landslides, lava spread and erosion
// among them), so that every section of the level file grows with them.
export const LARGE_LAYER_BYTES = 1024 * 1024;

const CYCLES = { "Surf.map": [0, 1, 2, 4, 5, 8, 10, 11, 6, 9], "Dugg.map": [0, 1, 2, 3, 4],
                 "Cror.map": [0, 1, 3, 9, 16, 2], "High.map": [3, 5, 7, 2],
                 "Erod.map": [0, 2, 4, 6, 8], "Fall.map": [0, 1, 2, 3] };

export function largeLayer(name) {
  const bytes = Buffer.alloc(LARGE_LAYER_BYTES);
  bytes.writeInt32LE(40, 8);
  bytes.writeInt32LE(40, 12);
  const cycle = CYCLES[name];
  for (let cell = 0, at = 16; at < bytes.length; cell++, at += 2) bytes.writeUInt16LE(cycle[cell % cycle.length], at);
  return bytes;
}
