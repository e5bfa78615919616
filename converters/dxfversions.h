// The two DXF versions the converters write.
#pragma once

#include <memory>

#include "converters/dxfconvert.h"

namespace brel::conv {

// AC1015: handles, subclass markers, CLASSES and OBJECTS; code page DOS932.
std::unique_ptr<DxfWriter> MakeDxfAc1015Writer();

// AC1009: no handles, no subclass markers, ellipses as polylines.
std::unique_ptr<DxfWriter> MakeDxfAc1009Writer();

}  // namespace brel::conv
