// The few WASI calls the module makes, answered by its host: what it writes
// to standard output goes to `write(view)`, a view into the module's memory
// to be used at once (copied, to be kept), and there is no other file, no
// environment and no exit but a trap.
function wasiStubs(memory, write) {
  const BADF = 8, SPIPE = 70;
  const view = () => new DataView(memory().buffer);
  return {
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) return BADF;
      let total = 0;
      for (let i = 0; i < count; i++) {
        const base = view().getUint32(iovs + 8 * i, true), length = view().getUint32(iovs + 8 * i + 4, true);
        if (fd === 1) write(new Uint8Array(memory().buffer, base, length));
        total += length;
      }
      view().setUint32(written, total, true);
      return 0;
    },
    fd_close() { return 0; },
    fd_seek() { return SPIPE; },
    fd_fdstat_get() { return BADF; },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get() { return 0; },
    proc_exit(code) { throw new Error("the module ended with status " + code); }
  };
}
