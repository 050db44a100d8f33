#include "app/update/update_server.h"

#include <charconv>

namespace horavel {

namespace {

constexpr std::string_view kScheme = "ftp://";
constexpr int kDefaultPort = 21;
constexpr std::string_view kDefaultFolder = "pub";

bool HostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ReadUpdateServer(std::string_view text, FtpConfig& config, std::string& error) {
  text = Trimmed(text);
  if (text.empty()) {
    config.host.clear();
    return true;
  }
  FtpConfig read = config;
  read.port = kDefaultPort;
  read.folder = std::string(kDefaultFolder);
  if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
    if (text.substr(0, scheme + 3) != kScheme) {
      error = "only ftp:// addresses are taken as update servers";
      return false;
    }
    text.remove_prefix(kScheme.size());
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
      std::string_view folder = text.substr(slash + 1);
      while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
      read.folder = std::string(folder);
      text = text.substr(0, slash);
    }
  }
  if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = text.substr(colon + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
      error = "the port must be a number from 1 to 65535";
      return false;
    }
    read.port = number;
    text = text.substr(0, colon);
  }
  if (text.empty()) {
    error = "no host name";
    return false;
  }
  for (const char c : text) {
    if (!HostNameCharacter(c)) {
      error.assign(1, '"').append(text).append("\" is not a host name");
      return false;
    }
  }
  read.host = std::string(text);
  config = read;
  return true;
}

std::string UpdateServerText(const FtpConfig& config) {
  if (config.host.empty()) return {};
  if (config.port == kDefaultPort && config.folder == kDefaultFolder) return config.host;
  std::string text = std::string(kScheme) + config.host;
  if (config.port != kDefaultPort) text.append(":").append(std::to_string(config.port));
  return text.append("/").append(config.folder);
}

const std::vector<std::string>& SuggestedUpdateServers() {
  static const std::vector<std::string> servers = {"ftp://ftp.iana.org/tz/releases"};
  return servers;
}

}  // namespace horavel
