// DxfR15: the plot files named in dxf_conv.tmp to DXF AC1015 drawings.
#include "converters/dxfversions.h"

int main() { return brel::conv::ConvertPlotsToDxf(brel::conv::MakeDxfAc1015Writer); }
