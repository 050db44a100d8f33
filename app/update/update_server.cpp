/*
 * Parses and prints the update server's address, and maps it to and from the settings.
 * ReadUpdateServer fills an UpdateSource from typed text: it matches the scheme against kSchemes,
 * splits the path with ReadPath, and checks the port and host. UpdateServerText writes text that
 * reads back into the same source, and UpdateServer and StoreUpdateServer use that text for
 * UPDATEURL beside the older FTP keys.
 */
#include "app/update/update_server.h"

#include <charconv>

#include "engine/time/kvstd.h"

namespace horavel {

namespace {

constexpr std::string_view kArchiveSuffix = ".tar.gz";
constexpr std::string_view kDefaultFtpFolder = "pub";

struct SchemeForm {
  std::string_view prefix;
  UpdateScheme scheme;
  int port;
};
// Each scheme's prefix and default port. The ftp form comes first, so FormOf falls back to it for
// a scheme not in the table.
constexpr SchemeForm kSchemes[] = {
    {"ftp://", UpdateScheme::Ftp, 21},
    {"https://", UpdateScheme::Https, 443},
    {"http://", UpdateScheme::Http, 80},
};

const SchemeForm& FormOf(UpdateScheme scheme) {
  for (const SchemeForm& form : kSchemes) {
    if (form.scheme == scheme) return form;
  }
  return kSchemes[0];
}

bool HostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && CompareNoCase(text, lower, static_cast<int>(text.size())) == 0;
}

// Splits an address's path into the folder and, when it names an archive,
// the archive's file name.
void ReadPath(std::string_view path, UpdateSource& source) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  source.file.clear();
  // For example, "time-zones/tzdata-latest.tar.gz" gives the file "tzdata-latest.tar.gz" and the
  // folder "time-zones"; a bare "tzdata-latest.tar.gz" leaves the folder empty.
  if (path.ends_with(kArchiveSuffix)) {
    const std::size_t slash = path.rfind('/');
    source.file = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  }
  source.folder = std::string(path);
}

}  // namespace

bool ReadUpdateServer(std::string_view text, UpdateSource& source, std::string& error) {
  text = Trimmed(text);
  if (text.empty()) {
    source.host.clear();
    return true;
  }
  // Works on a copy, so source stays unchanged when any check below fails; the password carries
  // over.
  UpdateSource read = source;
  read.scheme = UpdateScheme::Ftp;
  read.port = FormOf(read.scheme).port;
  read.folder = std::string(kDefaultFtpFolder);
  read.file.clear();
  // Without "://" the text is only a host with an optional port, and the FTP defaults above stand:
  // port 21 and folder "pub".
  if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
    const SchemeForm* form = nullptr;
    for (const SchemeForm& candidate : kSchemes) {
      if (SameLetters(text.substr(0, scheme + 3), candidate.prefix)) form = &candidate;
    }
    if (form == nullptr) {
      error = "only ftp:// and https:// addresses are taken as update servers";
      return false;
    }
    read.scheme = form->scheme;
    read.port = form->port;
    text.remove_prefix(form->prefix.size());
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
      ReadPath(text.substr(slash + 1), read);
      text = text.substr(0, slash);
    } else if (read.scheme != UpdateScheme::Ftp) {
      read.folder.clear();
    }
  }
  // The scheme is already removed, so the last colon starts the port: "ftp.example.org:2121" gives
  // 2121. from_chars must consume every character, so "2121x" or an empty port fails.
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
  if (read.scheme == UpdateScheme::Http && !LoopbackHost(read.host)) {
    error = "plain http:// is taken only for this computer (127.0.0.1); use https://";
    return false;
  }
  source = read;
  return true;
}

std::string UpdateServerText(const UpdateSource& source) {
  if (source.host.empty()) return {};
  const SchemeForm& form = FormOf(source.scheme);
  // Text with no scheme gets exactly these defaults in ReadUpdateServer, so FTP on port 21 in
  // "pub" with no file round-trips as the bare host name.
  if (source.scheme == UpdateScheme::Ftp && source.port == form.port && source.folder == kDefaultFtpFolder &&
      source.file.empty())
    return source.host;
  std::string text = std::string(form.prefix) + source.host;
  if (source.port != form.port) text.append(":").append(std::to_string(source.port));
  text.append("/").append(source.folder);
  if (!source.file.empty()) {
    text.append(source.folder.empty() ? "" : "/").append(source.file);
  } else if (source.scheme != UpdateScheme::Ftp && !source.folder.empty()) {
    text.append("/");  // a web folder's address, as a browser shows it
  }
  return text;
}

UpdateSource UpdateServer(const Settings& settings, std::string* problem) {
  UpdateSource source;
  source.host = settings.ftpHost;
  source.port = settings.ftpPort;
  source.folder = settings.ftpFolder;
  source.password = settings.ftpPassword;
  // The FTP keys are read first, so FTPPASSWORD also applies to an UPDATEURL address, and an empty
  // UPDATEURL leaves the FTP keys as the server.
  if (settings.updateUrl.empty()) return source;
  std::string error;
  if (!ReadUpdateServer(settings.updateUrl, source, error) || source.host.empty()) {
    if (problem) *problem = "UPDATEURL \"" + settings.updateUrl + "\" cannot be read: " + error;
    source.host.clear();
  }
  return source;
}

void StoreUpdateServer(const UpdateSource& source, Settings& settings) {
  if (source.host.empty() || (source.scheme == UpdateScheme::Ftp && source.file.empty())) {
    settings.ftpHost = source.host;
    if (!source.host.empty()) {
      // The port and folder are written only with a host, so clearing the server leaves the
      // previous FTP port and folder in the settings.
      settings.ftpPort = source.port;
      settings.ftpFolder = source.folder;
    }
    settings.updateUrl.clear();
    return;
  }
  settings.updateUrl = UpdateServerText(source);
  settings.ftpHost.clear();
}

const std::vector<std::string>& SuggestedUpdateServers() {
  static const std::vector<std::string> servers = {
      "https://data.iana.org/time-zones/releases/",
      "https://data.iana.org/time-zones/tzdata-latest.tar.gz",
      "ftp://ftp.iana.org/tz/releases",
  };
  return servers;
}

}  // namespace horavel
