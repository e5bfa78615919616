// QrdMake: the plot files named in qrd_conv.tmp become the sheets of one QRD
// drawing, written through the WrQrd600 library.
#pragma once

namespace brel::conv {

// The whole conversion in the current directory; returns the program's exit
// code: 0 when the drawing was written, 1 when the hand-over file cannot be
// read, no plot file opens, the first sheet cannot be read again, or the QRD
// file cannot be created or written (nothing is left at its path then).
int ConvertPlotsToQrd();

}  // namespace brel::conv
