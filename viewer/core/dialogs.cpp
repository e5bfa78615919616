#include "viewer/core/dialogs.h"

#include "platform/numbers.h"
#include "viewer/core/table_import.h"

namespace brel::viewer {

std::optional<int> ExchangeInt(const std::string& text) {
  long long v;
  if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> ExchangeReal(const std::string& text) {
  double v;
  if (!ParseDouble(text, v)) return std::nullopt;
  return v;
}

std::string ShowReal(double value) { return Format("%.15g", value); }

std::string Reformat(const std::string& text, int decimals) { return Format("%.*f", decimals, LeadingDouble(text)); }

std::string InputDataDialog::CheckOk() const {
  for (int c : {xColumn, yColumn, dataColumn})
    if (c < 1 || c > 99) return kEnterColumn;
  if (coordinateMode == 0 && !(countX > 0 && countY > 0)) return kBadMeshCount;
  return {};
}

}  // namespace brel::viewer
