// SHA-256 (FIPS 180-4) of files and byte strings, as lower-case hex.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace horavel {

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, std::size_t size);
  std::string HexDigest();  // finishes the hash; the object is spent afterwards

 private:
  void Block(const unsigned char* block);
  std::uint32_t state_[8];
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string Sha256Hex(std::string_view bytes);
// nullopt when the file cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& path);

}  // namespace horavel
