"""Checks the drawing files of a sample run as a user would open them.

    check_drawing.py <output directory>

The PDF has one A3 page across, its text holds the sheet's title and the
incident direction, and its picture the colour contour map; both DXF files read
and audit clean, with the result contours as polylines on layer 8.
"""
import subprocess
import sys

import ezdxf

out = sys.argv[1]
failures = []

pdf = out + "/harbour.pdf"
info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
pages = [line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")]
if pages != ["1"]:
    failures.append("%s: pages %s, not 1" % (pdf, pages))
text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, check=True).stdout.decode()
if "波高比" not in text:
    failures.append("%s: the title is not in its text" % pdf)
if "波向：N" not in text:
    failures.append("%s: the incident direction is not in its text" % pdf)
size = [line.split()[2:5] for line in info.splitlines() if line.startswith("Page size:")]
if size != [["1191", "x", "842"]]:
    failures.append("%s: page size %s, not A3 across" % (pdf, size))
# The colour map: many strongly coloured pixels on a small picture of the page.
ppm = subprocess.run(["pdftoppm", "-r", "20", pdf], capture_output=True, check=True).stdout
header = ppm.split(b"\n", 3)
pixels = header[3]
coloured = sum(1 for i in range(0, len(pixels) - 2, 3) if max(pixels[i:i + 3]) - min(pixels[i:i + 3]) > 100)
if coloured < 1000:
    failures.append("%s: %d coloured pixels, no colour contour map" % (pdf, coloured))

for name, version in (("harbour-r12.dxf", "AC1009"), ("harbour-2000.dxf", "AC1015")):
    doc = ezdxf.readfile(out + "/" + name)
    errors = doc.audit().errors
    contours = [e for e in doc.modelspace() if e.dxftype() in ("POLYLINE", "LWPOLYLINE") and e.dxf.layer == "8"]
    if doc.dxfversion != version:
        failures.append("%s: version %s, not %s" % (name, doc.dxfversion, version))
    if errors:
        failures.append("%s: %d audit errors" % (name, len(errors)))
    if len(contours) < 10:
        failures.append("%s: %d contour polylines on layer 8" % (name, len(contours)))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
