#!/usr/bin/env python3
"""Expected value-axis labels of the monitoring plot, from exact arithmetic.

The reference for the table in monplot_axes_test.cpp: for each axis
(lower and upper limit as the modeller writes them, number of intervals)
the labels a reader should see at the ticks lo + k (hi - lo) / n, computed
with Python's fractions and decimal modules from the written numbers, never
from their binary floats:

- every tick a whole number within the 32-bit range: the whole number;
- else, when they are not all whole, the fewest decimals D (1..6) in which
  every tick is exact: each tick with D decimals, a 0 before the point of
  magnitudes below 1 (unless a label would pass 16 characters);
- both only where every tick is a number its 32-bit float holds: the
  shortest decimal that reads back as the float nearest to the tick is the
  tick itself (the tick 250000000.75 is the float 250000000: no label may
  show it);
- else S significant digits, S = 4 unless two ticks would read alike (then
  5, 6, ... as many as the ticks need), in the general form: a magnitude
  that rounds to 0.1 .. below 10^S in fixed point with S - K decimals (K
  the digits before the point, "1000." keeps its point), any other as
  0.dddE+xx; every label the tick rounded (halves away from zero), so that
  it lies within half its last digit of the tick;
- a tick that is zero reads "0".

A limit that no float holds (62075699, whose float is 62075700) is the
number its float stands for: the shortest decimal that reads back as it.

Run it to print the table rows: python3 monplot_axis_labels.py
"""
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction

AXES = [
    # GETFMT's own examples of label formats.
    ("0", "1", 4), ("100", "150", 4), ("0", "12345", 4), ("0", "0.001", 4),
    ("0", "1", 3), ("0", "100", 5), ("-1", "1", 4), ("0.5", "10.5", 5), ("0", "1000", 8),
    # Axes that used to mislead: float noise, labels that could not show their value.
    ("0", "100", 6), ("0", "1e6", 3), ("-50", "-10", 3), ("0", "1e-5", 4),
    ("0", "1e8", 4), ("-1e7", "0", 4), ("273.15", "313.15", 4), ("-0.003", "0.003", 6),
    ("-0.003", "0.003", 4),
    # Neighbours of the same classes.
    ("-99.96", "0.04", 4), ("1000", "1001", 3), ("0", "3e9", 3), ("1000.5", "0.5", 4),
    ("-2e9", "0", 4),
    # Ticks that float arithmetic on the limits misses (the zero tick of a
    # symmetric axis, the upper limit).
    ("-1.5e9", "1.5e9", 12), ("-1.5e-5", "1.5e-5", 12), ("-6.11e8", "-1.05e8", 10), ("1.5e10", "0", 6),
    ("-3e9", "3e9", 6),
    # Limits that are no float (-9.487e8 is stored as -948700032): the
    # labels show the numbers written, not the float's last digits.
    ("-9.487e8", "2.518e8", 5), ("0", "9.876e8", 4),
    # Ticks with more digits than their floats hold: the general form. And
    # neighbours whose floats hold every digit keep theirs.
    ("1", "1e9", 4), ("0.25", "2e6", 4), ("1", "2e8", 2), ("1", "1e7", 4), ("-1e9", "1", 4),
    ("1e6", "1000001", 4), ("0.5", "1e8", 1), ("0", "1e9", 4),
    # Ticks near the floats' resolution: each label within half its last
    # digit of its tick (not of the tick's float: 99999.333 is the float
    # 99999.336), and as many digits as tell the ticks apart.
    ("99999", "100001", 6), ("1000000", "1000001", 3), ("5650000.5", "5650012.5", 7),
    ("62075699", "62075736", 6), ("1e8", "100000100", 3), ("16777218", "0", 2),
    # Limits one float apart whose shortest decimals take 8 digits: the
    # labels stand for the ticks between the two floats (not for the
    # 7-digit neighbour of the upper one, which is the lower one).
    ("1e10", "1.0000001e10", 2), ("0.9999999", "1.0000001", 2), ("100", "100.00001", 4),
]
# The common axes: 0 to 1, 2, 5, ..., 1000 in 2 to 10 intervals.
COMMON = [("0", m, n) for m in ("1", "2", "5", "10", "20", "50", "100", "200", "500", "1000")
          for n in range(2, 11)]


def ticks(lo, hi, n):
    a, b = (shortest(float32(Fraction(Decimal(x)))) for x in (lo, hi))
    return [a + k * (b - a) / n for k in range(n + 1)]


def float32(v):
    """The 32-bit float nearest to the fraction v (ties to even), as a fraction."""
    if v == 0:
        return Fraction(0)
    a = abs(v)
    e = 0  # 2^e <= a < 2^(e+1)
    while a >= Fraction(2) ** (e + 1):
        e += 1
    while a < Fraction(2) ** e:
        e -= 1
    unit = Fraction(2) ** (max(e, -126) - 23)  # spacing of the floats there
    q, r = divmod(a, unit)
    if r > unit / 2 or (r == unit / 2 and q % 2 == 1):
        q += 1
    return (q * unit) * (1 if v > 0 else -1)


def shortest(f):
    """The shortest decimal that reads back as the float f (a fraction)."""
    for p in range(1, 10):
        t = Fraction(Decimal("%.*e" % (p - 1, float(f))))
        if float32(t) == f:
            return t
    return f


def held(v):
    return v == 0 or shortest(float32(v)) == v


def fixed(v, d):
    if v == 0:
        return "0"
    q = Decimal(v.numerator) / Decimal(v.denominator)
    return str(q.quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP))


def general(v, s):
    if v == 0:
        return "0"
    a = abs(v)
    e = 0  # 10^(e-1) <= a < 10^e
    while a >= Fraction(10) ** e:
        e += 1
    while a < Fraction(10) ** (e - 1):
        e -= 1
    m = a * Fraction(10) ** (s - e)
    digits = int((Decimal(m.numerator) / Decimal(m.denominator)).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    if digits == 10 ** s:  # the rounding carried into a new digit
        digits //= 10
        e += 1
    if -1 <= e - 1 < s:  # the rounded magnitude lies in 0.1 .. below 10^s
        k = max(e, 0)  # digits before the point
        body = str(Decimal(digits).scaleb(e - s).quantize(Decimal(1).scaleb(k - s)))
        if k == s:
            body += "."
    else:
        body = "0." + str(digits) + "E" + ("-" if e < 0 else "+") + "%02d" % abs(e)
    return ("-" if v < 0 else "") + body


def labels(lo, hi, n):
    t = ticks(lo, hi, n)
    whole = all(v.denominator == 1 for v in t)
    exact = all(held(v) for v in t)
    if whole and exact and max(abs(v) for v in t) < 2 ** 31:
        return [str(v.numerator) for v in t]
    for d in range(1, 7):
        if exact and not whole and all((v * 10 ** d).denominator == 1 for v in t):
            texts = [fixed(v, d) for v in t]
            if max(len(x) for x in texts) <= 16:  # a label field holds 16 characters
                return texts
            break
    for s in range(4, 16):
        texts = [general(v, s) for v in t]
        if len(set(texts)) == len(texts):
            return texts
    return texts


if __name__ == "__main__":
    for lo, hi, n in AXES + COMMON:
        print('      {"%s", "%s", %d, {%s}},' % (lo, hi, n, ", ".join('"%s"' % x for x in labels(lo, hi, n))))
