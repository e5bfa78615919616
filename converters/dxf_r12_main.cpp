// dxf_r12: the plot files named in dxf_conv.tmp to DXF AC1009 drawings.
#include "converters/dxfversions.h"

int main() { return brel::conv::ConvertPlotsToDxf(brel::conv::MakeDxfAc1009Writer); }
