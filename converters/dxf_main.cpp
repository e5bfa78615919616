// DxfR15 and dxf_r12: the plot files named in dxf_conv.tmp to DXF drawings of
// the version DXF_WRITER makes.
#include <new>

#include "platform/desktop_session.h"
#include "converters/dxfversions.h"

int main(int argc, char** argv) {
  try {
    brel::DesktopSession session(argc, argv);
    return brel::conv::ConvertPlotsToDxf(brel::conv::DXF_WRITER);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
