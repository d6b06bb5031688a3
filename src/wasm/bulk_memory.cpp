// The C library's copy and fill, for the WebAssembly module. With bulk
// memory the compiler makes each of these one instruction of the engine's
// own; the C library's are byte loops, and most of a large run's time went
// into them. The module and the core link to these.
#include <cstddef>

#if defined(__wasm__) && defined(__wasm_bulk_memory__)
extern "C" void* memcpy(void* to, const void* from, std::size_t size) {
  __builtin_memcpy(to, from, size);
  return to;
}
extern "C" void* memmove(void* to, const void* from, std::size_t size) {
  __builtin_memmove(to, from, size);
  return to;
}
extern "C" void* memset(void* to, int value, std::size_t size) {
  __builtin_memset(to, value, size);
  return to;
}
#endif
