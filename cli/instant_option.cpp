/*
 * Reads a Universal Time instant with ParseIsoTime. Text that fails to parse, or that has neither
 * Z nor an offset, throws UsageError (exit status 2).
 */
#include "cli/instant_option.h"

#include "cli/command.h"
#include "engine/time/iso8601.h"

namespace horavel::cli {

KvTime ReadUtInstant(const std::string& text) {
  const auto parsed = ParseIsoTime(text);
  if (!parsed) {
    throw UsageError("cannot read the time \"" + text +
                     "\" (ISO 8601 with Z or an offset, e.g. 2024-03-31T00:59:59Z)");
  }
  if (!parsed->universal) {
    throw UsageError("the time \"" + text + "\" has no zone: add Z for Universal Time");
  }
  return parsed->time;
}

}  // namespace horavel::cli
