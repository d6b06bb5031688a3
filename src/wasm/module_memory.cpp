// The module's memory: the allocator a full memory ends in a trap, and the
// table of the blocks handed out to the host, which every call's pointers
// are checked against.
#include <cmath>
#include <cstdlib>
#include <new>

#include "wasm/module_state.h"

// Built without exceptions, the standard operator new returns null when the
// memory cannot grow, and the code after it writes from address 0. A trap
// ends the call instead; the nothrow forms still return null, which the core
// turns into its TooLarge outcome.
#if defined(__wasm__)
void* operator new(std::size_t size) {
  void* bytes = std::malloc(size > 0 ? size : 1);
  if (bytes == nullptr) __builtin_trap();
  return bytes;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void operator delete(void* bytes) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes) noexcept {
  std::free(bytes);
}
void operator delete(void* bytes, std::size_t) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes, std::size_t) noexcept {
  std::free(bytes);
}
void operator delete(void* bytes, const std::nothrow_t&) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes, const std::nothrow_t&) noexcept {
  std::free(bytes);
}
#endif

State& state() {
  static State s;
  return s;
}

bool inBlock(const void* bytes, std::int32_t size) {
  if (size < 0) return false;
  if (size == 0) return true;
  const auto at = reinterpret_cast<std::uintptr_t>(bytes);
  for (const Block& block : state().blocks) {
    if (block.at != 0 && at >= block.at && at - block.at <= block.size &&
        static_cast<std::size_t>(size) <= block.size - (at - block.at)) {
      return true;
    }
  }
  return false;
}

std::optional<std::string_view> textIn(const char* bytes, std::int32_t size) {
  if (!inBlock(bytes, size)) return std::nullopt;
  return size == 0 ? std::string_view() : std::string_view(bytes, static_cast<std::size_t>(size));
}

std::shared_ptr<std::uint8_t[]> takenOver(void* bytes) {
  return {static_cast<std::uint8_t*>(bytes),
          [](std::uint8_t* held) { ::operator delete(held, std::nothrow); }};
}

bool isCount(double value) {
  return value >= 0 && value <= 9007199254740992.0 && std::floor(value) == value;
}

bool isPastTheBound(double size) {
  return size > static_cast<double>(kMostLayerBytes) && size <= 9007199254740992.0;
}

// A block of `size` bytes for the host to write into, or 0 when there is no room.
MAP2LEVELDATA_EXPORT("allocate") void* allocate(std::int32_t size) {
  if (size < 0) return nullptr;
  for (Block& block : state().blocks) {
    if (block.at != 0) continue;
    const auto length = static_cast<std::size_t>(size);
    void* bytes = ::operator new(length > 0 ? length : 1, std::nothrow);
    if (bytes != nullptr) block = Block{reinterpret_cast<std::uintptr_t>(bytes), length};
    return bytes;
  }
  return nullptr;  // the host holds too many blocks
}

MAP2LEVELDATA_EXPORT("release") int release(void* bytes) {
  for (Block& block : state().blocks) {
    if (bytes == nullptr || block.at != reinterpret_cast<std::uintptr_t>(bytes)) continue;
    block = Block{};
    ::operator delete(bytes, std::nothrow);
    return kDone;
  }
  return kBadCall;
}

// Layer `id` is a file the host measured past the most bytes a layer may
// have (describe's mostLayerBytes), `size` bytes, and did not read: the run
// refuses it as the native program does.
MAP2LEVELDATA_EXPORT("refuse_layer") int refuseLayer(int id, double size) {
  if (id < 0 || static_cast<std::size_t>(id) >= kLayerCount) return kBadCall;
  if (!isPastTheBound(size)) return kBadCall;
  std::optional<HeldLayer>& layer = state().layers[static_cast<std::size_t>(id)];
  layer.reset();
  layer = HeldLayer{nullptr, static_cast<std::int64_t>(size)};
  return kDone;
}

// Layer `id` (0 Surf.map to 5 Fall.map, as describe lists them) is the
// block at `bytes`, whole, of `size` bytes: the module takes it over, and it
// is no longer the host's to release. A negative size makes the layer absent.
MAP2LEVELDATA_EXPORT("set_layer") int setLayer(int id, void* bytes, std::int32_t size) {
  if (id < 0 || static_cast<std::size_t>(id) >= kLayerCount) return kBadCall;
  std::optional<HeldLayer>& layer = state().layers[static_cast<std::size_t>(id)];
  if (size < 0) {
    layer.reset();
    return kDone;
  }
  for (Block& block : state().blocks) {
    if (bytes == nullptr || block.at != reinterpret_cast<std::uintptr_t>(bytes)) continue;
    if (block.size != static_cast<std::size_t>(size)) return kBadCall;
    layer.reset();  // an earlier layer's memory is given back first
    layer = HeldLayer{takenOver(bytes), size};
    block = Block{};
    return kDone;
  }
  return kBadCall;
}
