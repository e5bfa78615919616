// Text form of a QRD file for people and for golden comparisons.
#pragma once

#include <string>
#include <string_view>

namespace qrddump {

// One line per field group, section by section and element by element; texts
// are shown as UTF-8. A file that ends early or holds an element kind the dump
// does not decode ends the text with a line beginning "error:".
std::string DumpQrd(std::string_view bytes);

}  // namespace qrddump
