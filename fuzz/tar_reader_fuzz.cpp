// The tar reader, the one reader of bytes from the network, on arbitrary
// archives (gzip-compressed or plain): nothing may crash, loop or write
// outside the folder it unpacks into, nor beyond its bound.
// Its seeds are the small hand-made archives of fuzz/seeds/tar_reader (every header form).
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/update/tar_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path root = fs::temp_directory_path() / ("horavel-tar-fuzz-" + std::to_string(::getpid()));
  const fs::path destination = root / "dest";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(destination, ec);

  const int fd = ::memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0) {
    if (fd >= 0) ::close(fd);
    return 0;
  }
  horavel::TarOutput output;
  output.maxBytes = 1 << 20;  // small, so that the bound is met often
  const horavel::TarResult result = horavel::ExtractTarGz(gzdopen(fd, "rb"), destination, output);
  // Nothing beside the destination, and nothing larger than the bound in it.
  std::uint64_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.path().string().starts_with(destination.string())) __builtin_trap();
    if (entry.is_regular_file(ec)) written += entry.file_size(ec);
  }
  if (written > output.maxBytes) __builtin_trap();
  (void)result;
  fs::remove_all(root, ec);
  return 0;
}
