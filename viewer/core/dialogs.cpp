/*
 * Converts dialog number-box text to and from values, and checks and converts the import dialog's
 * fields.
 */
#include "viewer/core/dialogs.h"

#include "platform/numbers.h"
#include "viewer/core/table_import.h"

namespace brel::viewer {

std::optional<int> ExchangeInt(const std::string& text) {
  long long v;
  // Parsed wide first, so values outside int give nullopt instead of wrapping.
  if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> ExchangeReal(const std::string& text) {
  double v;
  if (!ParseDouble(text, v)) return std::nullopt;
  return v;
}

// With %.15g, 0.1 shows as 0.1 and 1e20 as 1e+20.
std::string ShowReal(double value) { return Format("%.15g", value); }

std::string Reformat(const std::string& text, int decimals) { return Format("%.*f", decimals, LeadingDouble(text)); }

std::string InputDataDialog::CheckOk() const {
  // Only grid mode (coordinateMode 0) needs both mesh counts positive.
  if (coordinateMode == 0 && !(countX > 0 && countY > 0)) return kBadMeshCount;
  return {};
}

ImportParams InputDataDialog::Params(const std::string& path) const {
  ImportParams p;
  p.path = path;
  p.coordinateMode = coordinateMode != 0;
  p.xColumn = xColumn, p.yColumn = yColumn, p.dataColumn = dataColumn;
  // In coordinate mode, counts of 0 are passed.
  p.countX = p.coordinateMode ? 0 : countX;
  p.countY = p.coordinateMode ? 0 : countY;
  p.pitchX = pitchX, p.pitchY = pitchY;
  return p;
}

}  // namespace brel::viewer
