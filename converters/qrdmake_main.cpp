// QrdMake: the plot files named in qrd_conv.tmp to one QRD drawing.
#include <new>

#include "platform/desktop_session.h"
#include "converters/qrdmake.h"

int main(int argc, char** argv) {
  try {
    brel::DesktopSession session(argc, argv);
    return brel::conv::ConvertPlotsToQrd();
  } catch (const std::bad_alloc&) {
    return 1;
  }
}
