"""Checks the drawing files of a sample run as a user would open them.

    check_drawing.py <output directory>

The PDF has one page and its text holds the sheet's title; both DXF files read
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
