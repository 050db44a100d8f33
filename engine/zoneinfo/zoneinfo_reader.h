// Reading the tz source files of one release into the zoneinfo tables.
#pragma once

#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/kvloadproblem.h"

namespace horavel {

// The region files of a release, in reading order.
const std::vector<std::string>& ZoneinfoRegionFiles();

// Clears the tables and reads a release: "../kvp" (beside the version folders,
// optional, read first so that its zones win), the region files, then the Link
// lines of "backward". A folder holding "tzdata.zi" and none of the region
// files is read from that one file. Returns the number of zones read, or -1
// when the folder holds nothing to read.
int ReadZoneinfo(const std::filesystem::path& versionFolder);

// Reads only what resolving the given zone or link names needs: the links
// that lead from the names, the Zone lines of the names and of the names
// their links lead to, and the Rule lines those zones name. For these names
// the tables then answer exactly as after ReadZoneinfo; other zones and links
// are absent, and problems are reported only for the lines read (every Link
// line is read). Returns the number of zones read, or -1 when the folder
// holds nothing to read.
//
// Finding those lines takes a scan of every file. keptIndex is the index an
// earlier reading gave in freshIndex: while it describes the files as they
// are (the same folder, and every file's size and times unchanged) the scan
// is skipped; an empty, stale or damaged one is passed over. After a scan,
// freshIndex (when given) receives the index of this reading to keep, else
// it is cleared (also when a file was modified in the last two seconds: its
// stamp could not show a change made in the same tick).
int ReadZoneinfoFor(const std::filesystem::path& versionFolder, std::span<const std::string> names,
                    std::string_view keptIndex = {}, std::string* freshIndex = nullptr);

// Reads one source text into the tables as a file of that name, after what is
// there already (tests and fuzzing; ReadZoneinfo is the program's way in).
void ReadZoneinfoText(std::string_view text, std::string_view fileName);

// The problems met since the tables were last cleared: lines that could not
// be read (skipped, never guessed at), files that could not be opened (line
// 0). File is the name as read, e.g. "europe" or "tzdata.zi".
const std::vector<KvLoadProblem>& ZoneinfoProblems();

// The Zone and continuation lines rejected since the tables were last
// cleared: each leaves its zone answering wrongly, or not at all, where a
// rejected Rule line only loses one change.
int ZoneinfoDroppedZoneLines();

// Whether the folder holds a whole release: every region file a non-empty
// regular file, or, without any region file, a non-empty "tzdata.zi". When
// not, reason says what is missing.
bool ReleaseFilesComplete(const std::filesystem::path& versionFolder, std::string* reason = nullptr);

// A release's name: a year of four digits and lower-case letters ("2026c").
bool IsReleaseName(std::string_view name);
// Whether release a is newer than release b: by year, then by the letters
// as the tz project counts them (a … z, then za, zb …: a longer run later).
bool ReleaseNewer(std::string_view a, std::string_view b);

// The names of the files read since the tables were last cleared (indexed by
// KvZoneUntil::SourceFile).
const std::vector<std::string>& ZoneinfoSourceFiles();

}  // namespace horavel
