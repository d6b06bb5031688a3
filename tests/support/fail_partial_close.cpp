// Preloaded into a program under test (LD_PRELOAD), makes close(2) of a
// partial file ("*.partial") fail with EIO after the file is closed, as a
// network disk may report a write it could not make only at the close. The
// program must then keep the older file and leave no partial one behind.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto realClose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  const bool partial =
      length > 0 &&
      std::string_view(target.data(), static_cast<std::size_t>(length)).ends_with(".partial");
  const int closed = realClose(fd);
  if (closed != 0 || !partial) return closed;
  errno = EIO;
  return -1;
}
