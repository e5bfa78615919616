// QrdMake: the plot files named in qrd_conv.tmp to one QRD drawing.
#include <new>

#include "converters/qrdmake.h"

int main() {
  try {
    return brel::conv::ConvertPlotsToQrd();
  } catch (const std::bad_alloc&) {
    return 1;
  }
}
