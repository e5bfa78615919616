/*
 * Reads and writes integer settings as decimal text on top of the string values.
 */
#include "platform/settings.h"

#include <limits>

#include "platform/numbers.h"

namespace brel {

int Settings::IntValue(std::string_view group, std::string_view key, int fallback) const {
  long long value = 0;
  // Unparsable text, or a value outside int such as 3000000000, gives the fallback.
  if (!ParseInt(Value(group, key, {}), value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    return fallback;
  return static_cast<int>(value);
}

void Settings::SetIntValue(std::string_view group, std::string_view key, int value) {
  SetValue(group, key, Format("%d", value));
}

}  // namespace brel
