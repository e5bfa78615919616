// A drawing written the way the plot converter writes one, with an element of
// every kind the converter uses and a few of the others.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qrdwriter/wrqrd600.h"

namespace qrdtest {

// The calls from the head to the end tag, in order (the handle stays open).
std::vector<std::function<int(QrdHandle)>> ConverterSampleCalls();

// The converter's drawing of one sheet titled `title` with no layer records and
// no drawing records, up to the end tag.
void WriteEmptySheet(QrdHandle handle, const std::string& title);

}  // namespace qrdtest
