#!/usr/bin/env python3
"""Writes the bundled example data of Brisko into the data folder.

Everything written here is synthetic: simple smooth functions of latitude,
longitude and season, plus a seeded pseudo-random weather sequence. None of
it is measured climate. Run from anywhere:

    python3 data/tools/make_example_data.py

and the files in data/ and data/met/ are rewritten byte for byte the same.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
MET = os.path.join(DATA, "met")

MONLEN = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

# Grid of the climate normals: 1-degree cells over Europe.
X0, Y0, DX, DY = -10.0, 36.0, 1.0, 1.0
NCOL, NROW = 40, 30            # 10 W .. 30 E, 36 N .. 66 N

# Example site (inside cell column 20, row 17 of the grid).
SITE_LAT, SITE_LON = 52.3, 9.7
FIRST_YEAR, NYEARS = 1991, 10


def normals(lon, lat):
    """Five groups of 12 monthly values for a cell centre (synthetic)."""
    west = (30.0 - lon) / 40.0                # 1 at the Atlantic, 0 in the east
    tmean = 17.0 - 0.55 * (lat - 36.0) - 1.5 * (1.0 - west)
    tamp = 6.0 + 7.0 * (1.0 - west) + 0.08 * (lat - 36.0)
    temp, prec, aux, wet, sun = [], [], [], [], []
    for m in range(12):
        phase = 2.0 * math.pi * (m - 0.5) / 12.0
        t = tmean - tamp * math.cos(phase)
        p = (45.0 + 45.0 * west) * (1.0 + 0.25 * math.cos(phase)) * MONLEN[m] / 30.0
        if lat < 44.0:                        # dry Mediterranean summers
            p *= 1.0 - 0.8 * max(0.0, -math.cos(phase)) * (44.0 - lat) / 8.0
        w = min(float(MONLEN[m]) - 3.0, max(1.0, p / 5.0))
        s = 55.0 - 0.9 * (lat - 36.0) + (10.0 + 0.2 * (lat - 36.0)) * -math.cos(phase)
        temp.append(t)
        prec.append(p)
        aux.append(6.0 + 0.4 * tamp - 2.0 * math.cos(phase))   # a diurnal range, unused
        wet.append(w)
        sun.append(max(5.0, min(80.0, s)))
    return temp, prec, aux, wet, sun


def fmt(values, width, dec):
    return "".join("%*.*f" % (width, dec, v) for v in values)


def write_grid():
    path = os.path.join(DATA, "Cliav.new")
    with open(path, "w", newline="\n") as f:
        f.write("! SYNTHETIC climate normals for the Brisko example - not measured data.\n")
        f.write("! Made by data/tools/make_example_data.py from simple functions of\n")
        f.write("! latitude, longitude and season; for trying the program only.\n")
        f.write("! Records: column I, row J, then 12 monthly values each of temperature (degC),\n")
        f.write("! precipitation (mm), an unused auxiliary group, wet days, relative sunshine (%).\n")
        f.write("! Header: X0 (west edge), Y0 (south edge), columns, rows, DX, DY in degrees.\n")
        f.write("! %.1f %.1f %d %d %.1f %.1f\n" % (X0, Y0, NCOL, NROW, DX, DY))
        for j in range(1, NROW + 1):
            for i in range(1, NCOL + 1):
                lon = X0 + (i - 0.5) * DX
                lat = Y0 + (j - 0.5) * DY
                temp, prec, aux, wet, sun = normals(lon, lat)
                f.write("%d %d\n" % (i, j))
                f.write(fmt(temp, 6, 1) + "\n")
                f.write(fmt(prec, 6, 1) + "\n")
                f.write(fmt(aux, 5, 1) + "\n")
                f.write(fmt(wet, 5, 1) + "\n")
                f.write(fmt(sun, 5, 1) + "\n")


def day_length(lat, d):
    """Astronomical day length in hours (a simple declination formula)."""
    decl = 0.409 * math.sin(2.0 * math.pi * (d - 81) / 365.0)
    c = -math.tan(math.radians(lat)) * math.tan(decl)
    c = max(-1.0, min(1.0, c))
    return 24.0 / math.pi * math.acos(c)


def top_radiation(lat, d):
    """Daily extraterrestrial radiation in kJ/m2 (same simple astronomy)."""
    decl = 0.409 * math.sin(2.0 * math.pi * (d - 81) / 365.0)
    phi = math.radians(lat)
    c = max(-1.0, min(1.0, -math.tan(phi) * math.tan(decl)))
    ws = math.acos(c)
    return 37.6e3 * (ws * math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.sin(ws))


def write_met():
    """Daily and monthly weather of the example site: the normals of its cell
    plus seeded noise; some values are replaced by the gap marker -999."""
    rnd = random.Random(20261213)
    temp_n, prec_n, _, wet_n, sun_n = normals(SITE_LON, SITE_LAT)
    days = []          # (year, day, month, temp, prec, sun %, sun hours, radiation)
    for y in range(NYEARS):
        d = 0
        for m in range(12):
            pwet = wet_n[m] / MONLEN[m]
            for _ in range(MONLEN[m]):
                d += 1
                t = temp_n[m] + rnd.gauss(0.0, 2.5)
                wet = rnd.random() < pwet
                p = rnd.expovariate(wet_n[m] / prec_n[m]) if wet else 0.0
                s = max(0.0, min(100.0, sun_n[m] * (0.6 if wet else 1.3) + rnd.gauss(0.0, 8.0)))
                hours = s / 100.0 * day_length(SITE_LAT, d)
                rad = (0.25 + 0.5 * s / 100.0) * top_radiation(SITE_LAT, d)
                days.append((FIRST_YEAR + y, d, m, t, p, s, hours, rad))

    def gaps(n, count):
        return set(rnd.sample(range(2, n - 2), count))

    nd = len(days)
    tgap, pgap, sgap = gaps(nd, 12), gaps(nd, 8), gaps(nd, 6)
    tgap |= {nd - 1}                       # a gap at the very end
    with open(os.path.join(MET, "temp_daily.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC daily mean temperature (degC) of the example site; -999 = gap.\n")
        f.write("! Made by data/tools/make_example_data.py.\n")
        f.write("!Year Day Temp\n")
        for k, (yr, d, _, t, *_rest) in enumerate(days):
            f.write("%d %3d %6.1f\n" % (yr, d, -999.0 if k in tgap else t))
    with open(os.path.join(MET, "prec_daily.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC daily precipitation (mm) of the example site; -999 = gap.\n")
        f.write("! Made by data/tools/make_example_data.py. Column 3 holds the amount.\n")
        for k, (yr, d, _, _t, p, *_rest) in enumerate(days):
            f.write("%d,%d,%.1f\n" % (yr, d, -999.0 if k in pgap else p))
    with open(os.path.join(MET, "sun_daily.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC daily sunshine of the example site; -999 = gap.\n")
        f.write("! Made by data/tools/make_example_data.py. Percent of the day length,\n")
        f.write("! sunshine hours and global radiation (kJ/m2/day) of the same days.\n")
        f.write("!Year Day Percent Hours Radiation\n")
        for k, (yr, d, _, _t, _p, s, h, r) in enumerate(days):
            if k in sgap:
                s = h = r = -999.0
            f.write("%d %3d %5.1f %5.2f %7.0f\n" % (yr, d, s, h, r))

    # Monthly values: means and totals of the daily ones, before the gaps.
    months = []
    for y in range(NYEARS):
        for m in range(12):
            sel = [x for x in days if x[0] == FIRST_YEAR + y and x[2] == m]
            n = len(sel)
            months.append((FIRST_YEAR + y, m + 1,
                           sum(x[3] for x in sel) / n, sum(x[4] for x in sel),
                           sum(x[5] for x in sel) / n, sum(x[6] for x in sel),
                           sum(x[7] for x in sel) / n))
    with open(os.path.join(MET, "temp_monthly.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC monthly mean temperature (degC) of the example site.\n")
        f.write("! Made by data/tools/make_example_data.py.\n")
        f.write("!Year Month Temp\n")
        for yr, m, t, *_rest in months:
            f.write("%d %2d %6.2f\n" % (yr, m, t))
    with open(os.path.join(MET, "prec_monthly.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC monthly precipitation totals (mm) of the example site.\n")
        f.write("! Made by data/tools/make_example_data.py.\n")
        f.write("!Year Month Prec\n")
        for yr, m, _t, p, *_rest in months:
            f.write("%d %2d %6.1f\n" % (yr, m, p))
    with open(os.path.join(MET, "sun_monthly.dat"), "w", newline="\n") as f:
        f.write("! SYNTHETIC monthly sunshine of the example site; -999 = gap.\n")
        f.write("! Made by data/tools/make_example_data.py. Mean percent of the day length,\n")
        f.write("! total sunshine hours, mean daily global radiation (kJ/m2/day).\n")
        f.write("!Year Month Percent Hours Radiation\n")
        for k, (yr, m, _t, _p, s, h, r) in enumerate(months):
            if k in (17, 58):
                s = h = r = -999.0
            f.write("%d %2d %5.1f %6.1f %7.0f\n" % (yr, m, s, h, r))


def write_projects():
    """Project files in the form the program writes them: 17 keyword lines
    ("keyword value", an empty field as one blank) and TimeResolution."""
    def project(name, site, files, units, res):
        values = [("SiteInfo", site), ("Latitude", "52.3"), ("Longitude", "9.7"),
                  ("Albedo", "0.2"), ("ThetaSat", "0.45"), ("ThetaFC", "0.32"),
                  ("ThetaWP", "0.12"), ("Theta1bar", "0.27"),
                  ("TempFile", files[0]), ("PrecFile", files[1]), ("SunFile", files[2]),
                  ("MetYears", str(NYEARS)), ("SunshineUnits", units), ("bulkdens", "1.4"),
                  ("Clay_ct", "15"), ("Sand_ct", "40"), ("OrgC_ct", "2.1")]
        with open(os.path.join(DATA, name), "w", newline="\n") as f:
            for k, v in values:
                f.write("%s %s\n" % (k, v if v else " "))
            f.write("TimeResolution %d %d %d\n" % res)

    project("example_normals.txt", "Synthetic example site, climate normals", ("", "", ""),
            "Monthly average sunshine %", (1, 1, 1))
    project("example_monthly.txt", "Synthetic example site, monthly data",
            ("met/temp_monthly.dat;Temp", "met/prec_monthly.dat;#3",
             "met/sun_monthly.dat;Percent"),
            "Monthly average sunshine %", (1, 1, 1))
    project("example_daily.txt", "Synthetic example site, daily data with gaps",
            ("met/temp_daily.dat;Temp", "met/prec_daily.dat;#3", "met/sun_daily.dat;Hours"),
            "Daily sunshine hours", (0, 0, 0))


if __name__ == "__main__":
    os.makedirs(MET, exist_ok=True)
    write_grid()
    write_met()
    write_projects()
