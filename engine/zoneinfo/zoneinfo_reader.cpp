// Reads the tz source format as the tz compiler does (see zic(8)): Rule, Zone
// and Link lines with keywords and names abbreviated to any unambiguous
// prefix, continuation lines recognised by the UNTIL of the line before them
// (indented or not: the compact tzdata.zi writes them flush left), and the
// one-file tzdata.zi form. A line that cannot be read is skipped and reported
// with its file and line number; nothing is guessed.
#include "engine/zoneinfo/zoneinfo_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <tuple>

#include "engine/io/line_source.h"
#include "engine/zoneinfo/release_index.h"
#include "engine/zoneinfo/zoneinfo_fields.h"
#include "engine/zoneinfo/zoneinfo_state.h"

namespace horavel {

using zoneinfo_detail::FilePlace;
using zoneinfo_detail::kMaxLinkHops;
using zoneinfo_detail::LinePlace;
using zoneinfo_detail::ReleaseIndex;
using zoneinfo_detail::ReleaseStamps;
using zoneinfo_detail::ScannedFile;
using zoneinfo_detail::ScannedRelease;
using zoneinfo_detail::StampRelease;
using zoneinfo_detail::StampsSettled;
using zoneinfo_detail::State;
using zoneinfo_detail::ZoneinfoState;

namespace {

constexpr std::size_t kMaxFields = 10;  // a Rule line has the most: ten

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Fields {
  std::array<std::string_view, kMaxFields> field;
  std::size_t count = 0;  // may exceed kMaxFields: only the first ones are kept

  std::string_view operator[](std::size_t i) const { return field[i]; }
};

Fields SplitFields(std::string_view line) {
  Fields fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (fields.count < kMaxFields) fields.field[fields.count] = line.substr(start, i - start);
    ++fields.count;
  }
  return fields;
}

// True when every '%' of a FORMAT starts %s, %z or %%.
bool KnownConversions(std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 >= format.size() || (format[i + 1] != 's' && format[i + 1] != 'z' && format[i + 1] != '%'))
      return false;
    ++i;
  }
  return true;
}

bool LooksLikeAmount(std::string_view rulesName) {
  return ParseTimeField(rulesName, "sd").has_value();
}

// The kind of line a keyword of any unambiguous prefix starts: its first
// letter, lower case ('r', 'z' or 'l'), or 0 for a blank, comment or
// continuation line.
char LineKind(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size()) return 0;
  const char c = static_cast<char>(line[i] | 0x20);
  return c == 'r' || c == 'z' || c == 'l' ? c : 0;
}

// The second field of a line (the NAME of a Rule or Zone line).
std::string_view SecondField(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '#') ++end;
  return line.substr(i, end - i);
}

// Link lines as read, in order: link name and target, as views of the text.
using LinkLines = std::vector<std::pair<std::string_view, std::string_view>>;

class SourceReader {
 public:
  // links: where Link lines go instead of the tables (null: the tables).
  SourceReader(ZoneinfoState& state, int fileIndex, bool linksOnly, LinkLines* links = nullptr)
      : state_(state), fileIndex_(fileIndex), linksOnly_(linksOnly), linkLines_(links) {}

  void Read(LineSource& lines) {
    std::string_view line;
    while (lines.Next(line)) Line(line, lines.Number());
  }

  // Reads one line, the one of that number in its file.
  void Line(std::string_view line, int number) {
    lineNumber_ = number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const Fields fields = SplitFields(line);
    if (fields.count == 0) return;  // blank lines do not end a zone
    if (expectContinuation_) {
      ZoneLine(fields, 0);
    } else {
      Dispatch(fields);
    }
  }

  // Whether the next line continues the zone of the lines before it.
  bool ExpectsContinuation() const { return expectContinuation_; }

 private:
  void Problem(std::string what) {
    state_.problems.push_back({state_.sourceFiles[fileIndex_], lineNumber_, std::move(what)});
  }

  // A Zone or continuation line rejected: its zone answers wrongly, or not at all.
  void ZoneProblem(std::string what) {
    ++state_.droppedZoneLines;
    Problem(std::move(what));
  }

  void Dispatch(const Fields& fields) {
    switch (MatchKeyword(fields[0], {"Rule", "Zone", "Link"})) {
      case 0:
        if (!linksOnly_) RuleLine(fields);
        break;
      case 1:
        ZoneStart(fields);
        break;
      case 2:
        LinkLine(fields);
        break;
      default:
        Problem("unknown line type \"" + std::string(fields[0]) + "\"");
    }
  }

  void LinkLine(const Fields& fields) {
    if (fields.count != 3) {
      Problem("a Link line needs 3 fields, found " + std::to_string(fields.count));
      return;
    }
    if (linkLines_) {
      linkLines_->emplace_back(fields[2], fields[1]);
      return;
    }
    state_.links.insert_or_assign(std::string(fields[2]), std::string(fields[1]));
    state_.indexStale = true;
  }

  // A Zone line: its NAME, then the fields of a continuation line.
  void ZoneStart(const Fields& fields) {
    zone_ = nullptr;
    if (fields.count < 5) {
      ZoneProblem("a Zone line needs at least 5 fields, found " + std::to_string(fields.count));
      expectContinuation_ = false;
      return;
    }
    const std::string_view name = fields[1];
    // Names without '/' (such as the old "EST5EDT") are not offered; their
    // lines are passed over with the zone.
    if (!linksOnly_ && name.find('/') != std::string_view::npos) {
      const auto [entry, created] = state_.zones.try_emplace(std::string(name));
      if (created) {
        entry->second.Name = entry->first;
        zone_ = &entry->second;
        state_.indexStale = true;
      } else if (!entry->second.Lines.empty() && entry->second.Lines.front().SourceFile == fileIndex_) {
        Problem("zone " + std::string(name) + " is defined twice; the first definition is kept");
      }
      // A zone read from an earlier file (kvp first) keeps its definition.
    }
    ZoneLine(fields, 2);
  }

  // The fields GMTOFF RULES FORMAT [UNTIL...] from fields[first] on.
  void ZoneLine(const Fields& fields, std::size_t first) {
    const std::size_t n = fields.count - first;
    // The UNTIL decides whether a continuation line follows, so the
    // structure is kept even when this line is rejected.
    expectContinuation_ = n > 3;
    if (n < 3 || n > 7) {
      ZoneProblem(n < 3 ? "a zone line needs GMTOFF, RULES and FORMAT" : "a zone line has too many fields");
      return;
    }
    KvZoneUntil line;
    line.SourceFile = fileIndex_;
    line.SourceLine = lineNumber_;
    const auto offset = ParseTimeField(fields[first], "");
    if (!offset) return ZoneProblem("unreadable GMTOFF \"" + std::string(fields[first]) + "\"");
    line.GmtOff = offset->Units;
    line.RulesName = fields[first + 1];
    line.Format = fields[first + 2];
    if (!KnownConversions(line.Format)) {
      Problem("FORMAT \"" + line.Format +
              "\" has a conversion other than %s, %z and %%; it is shown as written");
    }
    line.Until = KvTime::Max();
    if (n > 3 && !ReadUntil(fields, first + 3, n - 3, line)) return;
    if (!zone_) return;
    if (!zone_->Lines.empty() && line.Until <= zone_->Lines.back().Until) {
      return ZoneProblem("UNTIL is not later than the UNTIL of the line before");
    }
    zone_->Lines.push_back(std::move(line));
  }

  bool ReadUntil(const Fields& fields, std::size_t first, std::size_t count, KvZoneUntil& line) {
    const auto year = ParseFromYear(fields[first]);
    if (!year || *year == kYearMin || *year == kYearMax) {
      ZoneProblem("unreadable UNTIL year \"" + std::string(fields[first]) + "\"");
      return false;
    }
    int month = 1;
    if (count >= 2) {
      const auto m = ParseMonth(fields[first + 1]);
      if (!m) {
        ZoneProblem("unknown month \"" + std::string(fields[first + 1]) + "\"");
        return false;
      }
      month = *m;
    }
    KvOnDay on;
    if (count >= 3) {
      const auto d = ParseOnDay(fields[first + 2]);
      if (!d) {
        ZoneProblem("unreadable UNTIL day \"" + std::string(fields[first + 2]) + "\"");
        return false;
      }
      on = *d;
    }
    KvTimeField time;
    if (count >= 4) {
      const auto t = ParseTimeField(fields[first + 3], "wsugz");
      if (!t) {
        ZoneProblem("unreadable UNTIL time \"" + std::string(fields[first + 3]) + "\"");
        return false;
      }
      time = *t;
    }
    line.Until = OnDay(*year, month, on) + time.Units;
    line.UntilType = time.Type;
    return true;
  }

  void RuleLine(const Fields& fields) {
    if (fields.count != 10) {
      Problem("a Rule line needs 10 fields, found " + std::to_string(fields.count));
      return;
    }
    // The tz compiler gave up year types long ago: such a line is skipped like
    // any line that cannot be read, and the rest of the release is used.
    if (fields[4] != "-") return Problem("Rule TYPE \"" + std::string(fields[4]) + "\" is not supported");
    auto at = std::make_unique<KvRuleAt>();
    const auto from = ParseFromYear(fields[2]);
    if (!from) return Problem("unreadable FROM year \"" + std::string(fields[2]) + "\"");
    const auto to = ParseToYear(fields[3], *from);
    if (!to) return Problem("unreadable TO year \"" + std::string(fields[3]) + "\"");
    if (*to < *from) return Problem("TO year is before FROM year");
    const auto month = ParseMonth(fields[5]);
    if (!month) return Problem("unknown month \"" + std::string(fields[5]) + "\"");
    const auto on = ParseOnDay(fields[6]);
    if (!on) return Problem("unreadable ON day \"" + std::string(fields[6]) + "\"");
    const auto time = ParseTimeField(fields[7], "wsugz");
    if (!time) return Problem("unreadable AT time \"" + std::string(fields[7]) + "\"");
    const auto save = ParseTimeField(fields[8], "sd");
    if (!save) return Problem("unreadable SAVE \"" + std::string(fields[8]) + "\"");
    at->From = *from;
    at->To = *to;
    at->Month = *month;
    at->On = fields[6];
    at->OnDay = *on;
    at->At = time->Units;
    at->AtType = time->Type;
    at->Save = save->Units;
    at->SaveKind = SaveSuffix(fields[8]);
    if (fields[9] != "-") at->Letters = fields[9];

    if (!rule_ || ruleName_ != fields[1]) {
      rule_ = &state_.rules.try_emplace(std::string(fields[1])).first->second;
      ruleName_ = fields[1];
    }
    const KvRuleAt* line = at.get();
    rule_->Lines.push_back(std::move(at));
    // A rule already in use takes its new line's instants now; the others
    // make theirs when a zone first uses them.
    if (!rule_->FiniteLinesExpanded || line->ExpandsOnDemand()) return;
    for (int year = line->From; year <= line->To; ++year) {
      rule_->Transitions.emplace_hint(rule_->Transitions.end(), line->InstantIn(year), line);
    }
  }

  ZoneinfoState& state_;
  const int fileIndex_;
  const bool linksOnly_;
  LinkLines* linkLines_;
  int lineNumber_ = 0;
  bool expectContinuation_ = false;
  KvZone* zone_ = nullptr;  // receives continuation lines; null while lines are passed over
  KvRule* rule_ = nullptr;  // the rule of the previous Rule line (they come in runs)
  std::string ruleName_;
};

int AddSourceFile(std::string_view name) {
  auto& files = State().sourceFiles;
  files.emplace_back(name);
  return static_cast<int>(files.size()) - 1;
}

void ReadLines(LineSource& lines, std::string_view fileName, bool linksOnly) {
  SourceReader reader(State(), AddSourceFile(fileName), linksOnly);
  reader.Read(lines);
}

// One source file of a release, in reading order.
struct SourceFile {
  std::string name;
  std::filesystem::path path;
  bool linksOnly = false;
  bool reportMissing = true;
  bool tooLarge = false;  // beyond kMaxSourceBytes: not read
};

// Far more than any source file of a release (the largest is some 200 KB):
// a larger one (a sparse terabyte) is reported and not read.
constexpr std::uint64_t kMaxSourceBytes = 16u << 20;
constexpr const char* kTooLarge = "is larger than 16 MB: not read";

// The files of the release in the folder, in reading order, as its stamps
// show them: "../kvp" (optional, first so that its zones win), then the
// region files and the Link lines of "backward", or else the one-file
// "tzdata.zi".
std::vector<SourceFile> ReleaseFiles(const std::filesystem::path& versionFolder, const ReleaseStamps& stamps) {
  const auto& regionFiles = ZoneinfoRegionFiles();
  bool anyRegionFile = false;
  for (std::size_t i = 1; i <= regionFiles.size(); ++i) anyRegionFile |= stamps[i].present;
  const bool compact = !anyRegionFile && stamps.back().present;
  const auto large = [&](std::size_t stamp) { return stamps[stamp].size > kMaxSourceBytes; };
  std::vector<SourceFile> files{{"kvp", versionFolder.parent_path() / "kvp", false, false, large(0)}};
  if (compact) {
    files.push_back({"tzdata.zi", versionFolder / "tzdata.zi", false, true, large(stamps.size() - 1)});
  } else if (anyRegionFile) {
    for (std::size_t i = 0; i < regionFiles.size(); ++i)
      files.push_back({regionFiles[i], versionFolder / regionFiles[i], false, true, large(i + 1)});
    // The legacy and merged names that stored settings and place files use.
    files.push_back({"backward", versionFolder / "backward", true, true, large(regionFiles.size() + 1)});
  }
  return files;
}

// Reads the file whole, as the source file of that index; false, reported
// when it must be there, when it cannot be opened.
bool ReadFile(const SourceFile& file) {
  if (file.tooLarge) {
    State().problems.push_back({file.name, 0, kTooLarge});
    return false;
  }
  FileLines lines(file.path);
  if (!lines.Open()) {
    if (file.reportMissing) State().problems.push_back({file.name, 0, "cannot be opened"});
    return false;
  }
  SourceReader reader(State(), AddSourceFile(file.name), file.linksOnly);
  reader.Read(lines);
  return true;
}

// Reports zone lines that name a rule no file defines (and that are no
// amount of saving either): they would silently run on standard time.
void CheckRuleNames(int firstFile) {
  auto& state = State();
  for (const auto& [name, zone] : state.zones) {
    for (const KvZoneUntil& line : zone.Lines) {
      if (line.SourceFile < firstFile || line.RulesName == "-" || state.rules.count(line.RulesName) ||
          LooksLikeAmount(line.RulesName)) {
        continue;
      }
      state.problems.push_back({state.sourceFiles[line.SourceFile], line.SourceLine,
                                "zone " + name + " names the unknown rule \"" + line.RulesName + "\""});
    }
  }
}

// A partial reading scans each file once, or takes the scan from an index
// kept since: the Link lines are read as they come (into a list, from which
// only the links that lead from the wanted names go into the tables), and
// where the Zone lines and the runs of Rule lines of one name lie is noted
// for the readings that follow, which go straight to them. What is read, and
// in which order, is what reading the Link lines of every file, then the
// Zone lines of the wanted names, then their Rule lines would read.

// Whether a Rule line names the rule of the run: most often it begins with
// the same bytes as the run's first line up to the end of the name, which is
// quicker to see than to split the line.
bool ContinuesRun(std::string_view line, std::string_view text, const LinePlace& run) {
  const std::string_view head =
      text.substr(run.start, run.name.data() + run.name.size() - (text.data() + run.start));
  if (line.starts_with(head)) {
    return line.size() == head.size() || IsBlank(line[head.size()]) || line[head.size()] == '#';
  }
  return SecondField(line) == run.name;
}

// Where the zone of a Zone line ends: after the last of its continuation
// lines, taken as the reader takes them (a line continues the zone while the
// one before it has an UNTIL; blank lines and comments do not end it).
std::size_t ZoneEnd(std::string_view text, std::string_view zoneLine, std::size_t afterZoneLine) {
  const auto fieldCount = [](std::string_view line) { return SplitFields(line.substr(0, line.find('#'))).count; };
  const std::size_t count = fieldCount(zoneLine);
  bool continues = count >= 5 && count - 2 > 3;
  std::size_t end = afterZoneLine;
  LineCursor lines(text);
  lines.Seek(afterZoneLine, 0);
  std::string_view line;
  while (continues && lines.Next(line)) {
    const std::size_t fields = fieldCount(line);
    if (fields == 0) continue;
    continues = fields > 3;
    end = lines.Offset();
  }
  return end;
}

void Scan(const SourceFile& source, std::string_view text, ScannedFile& file) {
  auto& problems = State().problems;
  const std::size_t firstProblem = problems.size();
  SourceReader links(State(), AddSourceFile(source.name), source.linksOnly, &file.links);
  LineCursor lines(text);
  std::string_view line;
  while (lines.NextSkipping('#', line)) {
    const std::size_t start = line.data() - text.data();
    const char kind = LineKind(line);
    if (kind == 'l') {
      links.Line(line, lines.Number());
    } else if (kind == 'z') {
      file.zones.push_back({SecondField(line), start, ZoneEnd(text, line, lines.Offset()), lines.Number() - 1});
    } else if (kind == 'r') {
      if (!file.rules.empty() && ContinuesRun(line, text, file.rules.back())) {
        file.rules.back().end = lines.Offset();
      } else {
        file.rules.push_back({SecondField(line), start, lines.Offset(), lines.Number() - 1});
      }
    }
  }
  // Kept with the scan: the reading reports them in its turn.
  for (std::size_t i = firstProblem; i < problems.size(); ++i)
    file.problems.emplace_back(problems[i].Line, std::move(problems[i].What));
  problems.resize(firstProblem);
}

// The texts of a release's files, each mapped when a reading first needs it
// (a reading through the index touches only the pages of its lines).
class ReleaseTexts {
 public:
  explicit ReleaseTexts(const std::vector<SourceFile>& sources) : sources_(sources), texts_(sources.size()) {}

  const FileText& operator[](std::size_t i) {
    if (!texts_[i]) texts_[i] = std::make_unique<FileText>(sources_[i].path);
    return *texts_[i];
  }

  // The bytes [start, end) of file i.
  bool Piece(std::size_t i, std::size_t start, std::size_t end, std::string_view& piece) {
    const std::string_view text = (*this)[i].Text();
    if (!(*this)[i].Open() || start > end || end > text.size()) return false;
    piece = text.substr(start, end - start);
    return true;
  }

  std::size_t Size(std::size_t i) { return (*this)[i].Text().size(); }

 private:
  const std::vector<SourceFile>& sources_;
  std::vector<std::unique_ptr<FileText>> texts_;
};

// Whether the text of a place begins with a line of that kind and name: a
// kept index that does not match the text is never trusted.
bool BeginsWithLine(std::string_view piece, std::string_view name, char kind) {
  const std::string_view line = piece.substr(0, piece.find('\n'));
  return LineKind(line) == kind && SecondField(line) == name;
}

// The Zone lines at the places (of one file, in order) with their
// continuation lines. A Zone line that falls among the continuation lines of
// the one before it is read as one of them, as in a reading of the whole file.
bool ReadZones(SourceReader& reader, ReleaseTexts& texts, int file, std::span<const FilePlace> zones) {
  std::size_t readTo = 0;
  std::string_view piece, line;
  for (const FilePlace& zone : zones) {
    if (zone.place.start < readTo) continue;
    if (!texts.Piece(file, zone.place.start, zone.place.end, piece) || !BeginsWithLine(piece, zone.place.name, 'z'))
      return false;
    LineCursor lines(piece);
    lines.Seek(0, zone.place.number);
    while (lines.Next(line)) {
      reader.Line(line, lines.Number());
      if (!reader.ExpectsContinuation()) break;
    }
    // The zone goes on past the place: the index does not match the text.
    if (reader.ExpectsContinuation() && zone.place.end < texts.Size(file)) return false;
    readTo = zone.place.start + lines.Offset();
  }
  return true;
}

// The runs of Rule lines at the places (of one file, in order); the lines
// between those of a run are of other kinds, and passed over.
bool ReadRules(SourceReader& reader, ReleaseTexts& texts, int file, std::span<const FilePlace> runs) {
  std::string_view piece, line;
  for (const FilePlace& run : runs) {
    if (!texts.Piece(file, run.place.start, run.place.end, piece) || !BeginsWithLine(piece, run.place.name, 'r'))
      return false;
    LineCursor lines(piece);
    lines.Seek(0, run.place.number);
    while (lines.Next(line)) {
      if (LineKind(line) == 'r') reader.Line(line, lines.Number());
    }
  }
  return true;
}

constexpr int kIndexMismatch = -2;

// The places of the names, of one kind, in reading order.
bool PlacesOf(const ReleaseIndex& index, const std::set<std::string, std::less<>>& names, char kind,
              std::vector<FilePlace>& places) {
  for (const std::string& name : names) {
    if (!index.Places(name, kind, places)) return false;
  }
  std::sort(places.begin(), places.end(), [](const FilePlace& a, const FilePlace& b) {
    return std::tie(a.file, a.place.start) < std::tie(b.file, b.place.start);
  });
  return true;
}

// Reads the places with read (zones or rules), file by file.
template <typename ReadPlaces>
bool ReadEach(const std::vector<FilePlace>& places, const std::vector<SourceFile>& sources, ReleaseTexts& texts,
              const std::vector<int>& fileIndex, ReadPlaces read) {
  for (std::size_t first = 0, last; first < places.size(); first = last) {
    const int file = places[first].file;
    for (last = first; last < places.size() && places[last].file == file;) ++last;
    if (fileIndex[file] < 0) return false;
    SourceReader reader(State(), fileIndex[file], sources[file].linksOnly);
    if (!read(reader, texts, file, std::span(places).subspan(first, last - first))) return false;
  }
  return true;
}

// Reads what the names need from the files, going to their lines as the
// index shows them; -1 when the release holds nothing to read,
// kIndexMismatch (and nothing read) when the index does not match the texts.
int ReadIndexed(const ReleaseIndex& index, const std::vector<SourceFile>& sources, ReleaseTexts& texts,
                std::span<const std::string> names) {
  ClearZoneinfo();
  auto& state = State();
  if (index.Opened().size() != sources.size()) return kIndexMismatch;
  std::vector<int> fileIndex(sources.size(), -1);
  bool readAny = false;
  auto problem = index.Problems().begin();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!index.Opened()[i]) {
      if (sources[i].tooLarge) {
        state.problems.push_back({sources[i].name, 0, kTooLarge});
      } else if (sources[i].reportMissing) {
        state.problems.push_back({sources[i].name, 0, "cannot be opened"});
      }
      continue;
    }
    fileIndex[i] = AddSourceFile(sources[i].name);
    for (; problem != index.Problems().end() && problem->file == static_cast<int>(i); ++problem)
      state.problems.push_back({sources[i].name, problem->line, std::string(problem->what)});
    if (!sources[i].linksOnly) readAny = true;
  }
  if (!readAny) return -1;
  // Each name and every name its links lead to (as zone look-ups follow
  // them), with those links.
  std::set<std::string, std::less<>> zones, rules;
  for (const std::string& name : names) {
    std::string_view current = name;
    for (int hop = 0; hop <= kMaxLinkHops && zones.emplace(current).second; ++hop) {
      const auto target = index.LinkTarget(current);
      if (!target) break;
      state.links.insert_or_assign(std::string(current), std::string(*target));
      state.indexStale = true;
      current = *target;
    }
  }
  std::vector<FilePlace> places;
  if (!PlacesOf(index, zones, 'z', places) || !ReadEach(places, sources, texts, fileIndex, ReadZones)) {
    ClearZoneinfo();
    return kIndexMismatch;
  }
  for (const auto& [name, zone] : state.zones) {
    for (const KvZoneUntil& line : zone.Lines) rules.insert(line.RulesName);
  }
  places.clear();
  if (!PlacesOf(index, rules, 'r', places) || !ReadEach(places, sources, texts, fileIndex, ReadRules)) {
    ClearZoneinfo();
    return kIndexMismatch;
  }
  CheckRuleNames(0);
  return static_cast<int>(state.zones.size());
}

}  // namespace

const std::vector<std::string>& ZoneinfoRegionFiles() {
  static const std::vector<std::string> files = {"etcetera",    "southamerica", "northamerica", "europe",
                                                 "australasia", "asia",         "antarctica",   "africa"};
  return files;
}

int ReadZoneinfo(const std::filesystem::path& versionFolder) {
  ClearZoneinfo();
  bool readAny = false;
  for (const SourceFile& file : ReleaseFiles(versionFolder, StampRelease(versionFolder))) {
    if (ReadFile(file) && !file.linksOnly) readAny = true;
  }
  CheckRuleNames(0);
  return readAny ? static_cast<int>(State().zones.size()) : -1;
}

int ReadZoneinfoFor(const std::filesystem::path& versionFolder, std::span<const std::string> names,
                    std::string_view keptIndex, std::string* freshIndex) {
  if (freshIndex) freshIndex->clear();
  ScannedRelease release;
  // The folder as named (made absolute): another spelling of it only costs
  // a scan, and normalising it would cost more than the index saves.
  std::error_code ec;
  release.folder = (versionFolder.is_absolute() ? versionFolder : std::filesystem::absolute(versionFolder, ec)).string();
  release.stamps = StampRelease(versionFolder);
  const std::vector<SourceFile> sources = ReleaseFiles(versionFolder, release.stamps);
  ReleaseTexts texts(sources);
  ReleaseIndex index;
  if (index.Parse(keptIndex) && index.Folder() == release.folder && index.Stamps() == release.stamps) {
    const int zones = ReadIndexed(index, sources, texts, names);
    if (zones != kIndexMismatch) return zones;
  }
  // Scanned, the release is read through the index of the scan: one way of
  // reading, whether the index is kept or not.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    ScannedFile& file = release.files.emplace_back();
    file.opened = !sources[i].tooLarge && texts[i].Open();
    if (file.opened) Scan(sources[i], texts[i].Text(), file);
  }
  const std::string fresh = FormatReleaseIndex(release);
  index.Parse(fresh);
  const int zones = ReadIndexed(index, sources, texts, names);
  if (freshIndex && zones != kIndexMismatch && StampsSettled(release.stamps)) *freshIndex = fresh;
  return zones == kIndexMismatch ? -1 : zones;
}

void ReadZoneinfoText(std::string_view text, std::string_view fileName) {
  const int first = static_cast<int>(State().sourceFiles.size());
  LineCursor lines(text);
  ReadLines(lines, fileName, false);
  CheckRuleNames(first);
}

const std::vector<KvLoadProblem>& ZoneinfoProblems() {
  return State().problems;
}

int ZoneinfoDroppedZoneLines() {
  return State().droppedZoneLines;
}

bool ReleaseFilesComplete(const std::filesystem::path& versionFolder, std::string* reason) {
  const auto nonEmptyFile = [](const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
  };
  std::error_code ec;
  std::vector<std::string> missing;
  bool anyRegionFile = false;
  for (const std::string& name : ZoneinfoRegionFiles()) {
    anyRegionFile |= std::filesystem::exists(versionFolder / name, ec);
    if (!nonEmptyFile(versionFolder / name)) missing.push_back(name);
  }
  if (!anyRegionFile && nonEmptyFile(versionFolder / "tzdata.zi")) return true;
  if (missing.empty()) return true;
  if (reason) {
    if (!anyRegionFile) {
      *reason = "it holds neither the region files nor a tzdata.zi";
    } else {
      *reason = "missing or empty:";
      for (const std::string& name : missing) *reason += " " + name;
    }
  }
  return false;
}

bool IsReleaseName(std::string_view name) {
  if (name.size() < 5 || name.size() > 16) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i < 4 ? !(c >= '0' && c <= '9') : !(c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

bool ReleaseNewer(std::string_view a, std::string_view b) {
  const std::string_view yearA = a.substr(0, 4), yearB = b.substr(0, 4);
  if (yearA != yearB) return yearA > yearB;
  const std::string_view lettersA = a.substr(std::min<std::size_t>(4, a.size()));
  const std::string_view lettersB = b.substr(std::min<std::size_t>(4, b.size()));
  if (lettersA.size() != lettersB.size()) return lettersA.size() > lettersB.size();
  return lettersA > lettersB;
}

const std::vector<std::string>& ZoneinfoSourceFiles() {
  return State().sourceFiles;
}

}  // namespace horavel
