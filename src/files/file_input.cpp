/*
 * Opens a file and hands it out as an input stream that owns everything behind it. The stream
 * pulls blocks through FileReader as its buffer runs dry, and the file is closed when the last
 * pointer to the stream goes.
 */
#include "files/file_input.h"

#include <array>
#include <streambuf>

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// Reads the file a block at a time; closes it when it goes.
struct FileReader : std::streambuf {
  NativeFile file;
  std::array<char, kReadBlock> block{};

  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() override {
    std::error_code ignored;
    closeFile(file, ignored);
  }
  // A short read is not the end: setg exposes just the `got` bytes, and the next call asks for
  // more.
  int_type underflow() override {
    std::size_t got = 0;
    std::error_code error;
    if (!readFromFile(file, block.data(), block.size(), got, error) || got == 0) {
      return traits_type::eof();
    }
    setg(block.data(), block.data(), block.data() + got);
    // The conversion keeps a byte of 0xFF distinct from eof.
    return traits_type::to_int_type(block[0]);
  }
};

}  // namespace

// The reader is declared first so that it outlives the stream pointing at it.
struct FileInput {
  FileReader reader;
  std::istream stream{&reader};
};

std::shared_ptr<std::istream> openFileInput(const FolderHandle& folder,
                                            const std::filesystem::path& name, InputKinds kinds,
                                            std::error_code& error) {
  auto input = std::make_shared<FileInput>();
  std::int64_t size = 0;
  const bool opened = kinds == InputKinds::RegularOnly
                          ? openRegularFile(folder, name, input->reader.file, size, error)
                          : openFileForReading(folder, name, input->reader.file, error);
  if (!opened) return nullptr;
  // Points at the stream member but shares ownership of the whole FileInput, which keeps the
  // reader alive with it.
  return std::shared_ptr<std::istream>(input, &input->stream);
}
