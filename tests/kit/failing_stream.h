// A stream buffer that takes a given number of characters and then fails
// every write, as a full disk or a closed pipe does; and, if asked, fails
// every flush. Shared by every test that needs an output to fail at a
// chosen point.
#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

namespace testing_support {

struct FailingBuffer : std::streambuf {
  std::size_t room;
  bool failFlush = false;
  std::string taken;  // what it accepted

  explicit FailingBuffer(std::size_t r, bool flushFails = false) : room(r), failFlush(flushFails) {}

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    const std::size_t n = std::min(static_cast<std::size_t>(size), room);
    taken.append(data, n);
    room -= n;
    return static_cast<std::streamsize>(n);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return failFlush ? -1 : 0; }
};

}  // namespace testing_support
