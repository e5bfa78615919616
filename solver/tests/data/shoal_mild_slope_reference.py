#!/usr/bin/python3
# Writes shoal_mild_slope_reference.txt: H/H0 at the measured points of
# berkhoff_shoal_1982.txt from a solution of the linear gentle-slope wave
# equation made independently of the solver, in the frequency domain:
#
#   div(C Cg grad a) + k^2 C Cg a = 0      (a the complex surface amplitude)
#
# Five-point finite volumes on square cells (face coefficients the mean of the
# two cells), a direct sparse solve in double precision. The basin is the one
# of validation_test.cpp: x from -10 to 12 m, y from -10 to 10 m, the slope
# ending in a 7 cm shelf. The ends take ghost cells that are exact for the
# scheme's own plane wave (cos(kd dx) = 1 - (k dx)^2 / 2): the wave-maker side
# lets in a unit wave along x and lets out what comes back, the far side lets
# everything out; the sides are walls. Over a flat bed the result is 1 to
# four decimals everywhere.
#
# Run in this folder with Debian's python3 (numpy, scipy):
#   ./shoal_mild_slope_reference.py [cell size in m, 0.05]
import sys

import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as sla

dx = float(sys.argv[1]) if len(sys.argv) > 1 else 0.05
g, period = 9.8, 1.0
omega = 2 * np.pi / period
x0, y0, length, width = -10.0, -10.0, 22.0, 20.0
nx, ny = int(round(length / dx)), int(round(width / dx))
X, Y = np.meshgrid(x0 + (np.arange(nx) + 0.5) * dx, y0 + (np.arange(ny) + 0.5) * dx, indexing="ij")

c20, s20 = np.cos(np.radians(20)), np.sin(np.radians(20))
xr, yr = X * c20 - Y * s20, X * s20 + Y * c20
h = np.maximum(np.where(xr < -5.82, 0.45, 0.45 - 0.02 * (5.82 + xr)), 0.07)
inside = (xr / 3) ** 2 + (yr / 4) ** 2 < 1
h = h - np.where(inside, -0.3 + 0.5 * np.sqrt(np.clip(1 - (xr / 3.75) ** 2 - (yr / 5) ** 2, 0, None)), 0)

x = np.maximum(np.sqrt(omega**2 * h / g), omega**2 * h / g)
for _ in range(60):  # Newton on x tanh x = omega^2 h / g
    x = x - (x * np.tanh(x) - omega**2 * h / g) / (np.tanh(x) + x / np.cosh(x) ** 2)
k = x / h
c = omega / k
p = (c * c * 0.5 * (1 + 2 * k * h / np.sinh(2 * k * h))).ravel()  # C Cg
kv = k.ravel()

index = np.arange(nx * ny).reshape(nx, ny)
diag = (kv * kv * p).astype(complex)
rows, cols, vals = [], [], []
for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
    i, j = np.meshgrid(np.arange(nx), np.arange(ny), indexing="ij")
    i2, j2 = i + di, j + dj
    ok = (i2 >= 0) & (i2 < nx) & (j2 >= 0) & (j2 < ny)
    a, b = index[i[ok], j[ok]], index[i2[ok], j2[ok]]
    face = 0.5 * (p[a] + p[b]) / dx**2
    rows.append(a), cols.append(b), vals.append(face)
    np.subtract.at(diag, a, face)

rhs = np.zeros(nx * ny, complex)
for j in range(ny):
    for cell, incoming in ((index[0, j], True), (index[nx - 1, j], False)):
        kd = np.arccos(1 - (kv[cell] * dx) ** 2 / 2) / dx
        turn = np.exp(1j * kd * dx)
        diag[cell] += p[cell] * (turn - 1) / dx**2
        if incoming:  # ghost = incident there + the outgoing part carried one cell out
            ghost, first = np.exp(-0.5j * kd * dx), np.exp(0.5j * kd * dx)
            rhs[cell] -= p[cell] * (ghost - first * turn) / dx**2

A = sp.csr_matrix((np.concatenate(vals), (np.concatenate(rows), np.concatenate(cols))), shape=(nx * ny, nx * ny))
H = np.abs(sla.spsolve((A + sp.diags(diag)).tocsc(), rhs)).reshape(nx, ny)


def ratio(x, y):
    fi, fj = (x - x0) / dx - 0.5, (y - y0) / dx - 0.5
    i, j = int(np.floor(fi)), int(np.floor(fj))
    u, v = fi - i, fj - j
    return (1 - u) * ((1 - v) * H[i, j] + v * H[i, j + 1]) + u * ((1 - v) * H[i + 1, j] + v * H[i + 1, j + 1])


out = open("shoal_mild_slope_reference.txt", "w")
out.write(
    "# H/H0 over the elliptic shoal at the measured points of berkhoff_shoal_1982.txt, from the\n"
    "# independent frequency-domain solution of the linear gentle-slope equation that\n"
    "# shoal_mild_slope_reference.py describes and writes (cells of %.3f m).\n"
    "# COLUMNS below: coordinate along the section [m], amplitude a [mm] for a0 = 23.2 mm, H/H0\n" % dx
)
section = 0
for line in open("berkhoff_shoal_1982.txt"):
    if line.startswith("# ---- section"):
        section = int(line.split()[3])
        out.write("\n# ---- section %d\n" % section)
    elif line.strip() and not line.startswith("#") and section:
        along = float(line.split()[0])
        r = ratio(2 * section - 1, along) if section <= 5 else ratio(along, 2 * (section - 7))
        out.write("%7.2f  %6.2f  %.3f\n" % (along, 23.2 * r, r))
