// Release archives on the update server: "tzdata" + version + ".tar.gz",
// found in the lines of an FTP folder's detailed listing or among the links
// of a web folder's index page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace horavel {

// The last path part of every link (href attribute) of an HTML index page,
// without query or fragment, in page order. Names are not unescaped: a
// release archive's name has nothing to escape, and ReleaseVersion refuses
// whatever else comes.
std::vector<std::string> IndexPageFileNames(std::string_view page);

// The file name of a detailed listing line ("-rw-r--r-- 1 ftp ftp 331086
// Jul 08 2026 tzdata2026c.tar.gz"): the text after its last blank, or the
// whole line when it has none.
std::string_view ListedFileName(std::string_view line);

// The version of a release archive name, for example "2026c" of
// "tzdata2026c.tar.gz"; empty unless the name has that form and the version
// is a release name (IsReleaseName: four digits and lower-case letters). The
// version names a folder, so nothing else (no "..", no separator) may pass.
std::string ReleaseVersion(std::string_view fileName);

// The newest release archive among the lines, in the release order
// (ReleaseNewer). Empty when there is none.
std::string NewestReleaseArchive(const std::vector<std::string>& lines);

}  // namespace horavel
