#!/usr/bin/env python3
"""Decimal oracle for the back office's VAT and number rounding.

Reads lines "op|arg...|result" written by the C++ test, recomputes each result
exactly with Python's decimal module under the same rules (half away from
zero, a fraction short of one half by at most 1e-10 counting as one half) and
prints every line whose result differs. Exit status 1 when any differs.
"""
import sys
from decimal import Decimal, getcontext, ROUND_FLOOR, ROUND_HALF_UP

getcontext().prec = 60
TOL = Decimal("1e-10")


def rnd(x: Decimal, d: int) -> Decimal:
    """Half away from zero to d decimals, with the 1e-10 tolerance."""
    if x == 0:
        return Decimal(0)
    a = abs(x)
    s = a.scaleb(d)
    r = s.to_integral_value(rounding=ROUND_FLOOR)
    if s - r - Decimal("0.5") >= -TOL:
        r += 1
    res = r.scaleb(-d)
    return -res if x < 0 else res


def clamp_rate(r: int) -> int:
    return max(-1, min(10000, r))


def frac(r: int) -> Decimal:
    return Decimal(clamp_rate(r)) * Decimal("0.0001")


def netto_na_brutto(r, x):
    return x * (1 + frac(r)) if clamp_rate(r) > 0 else x


def vat_od_netto(r, x):
    return x * frac(r) if clamp_rate(r) > 0 else Decimal(0)


def vat_od_brutto(r, x):
    if clamp_rate(r) <= 0:
        return Decimal(0)
    c = frac(r)
    return x * c / (c + 1)


def pozycja(r, ilosc, cena, od_brutto, d):
    if not od_brutto:
        netto = rnd(cena, d)
        vat = rnd(vat_od_netto(r, netto), d)
        wv = rnd(vat * ilosc, d)
        return rnd(netto * ilosc, d), wv
    brutto = rnd(netto_na_brutto(r, cena), d)
    vat = rnd(vat_od_brutto(r, brutto), d)
    wv = rnd(vat * ilosc, d)
    return rnd(brutto * ilosc - wv, d), wv


def fixed(x: Decimal, d: int, sep=",") -> str:
    t = f"{x:.{d}f}"
    return t.replace(".", sep)


def grouped(x: Decimal, d: int) -> str:
    x = rnd(x, d)
    neg = x < 0
    t = f"{abs(x):.{d}f}"
    ip, _, fp = t.partition(".")
    ip = ip.lstrip("0") or "0"
    groups = []
    while len(ip) > 3:
        groups.insert(0, ip[-3:])
        ip = ip[:-3]
    groups.insert(0, ip)
    return ("-" if neg else "") + " ".join(groups) + ("," + fp if d else "")


def sql(x: Decimal) -> str:
    x = rnd(x, 4)
    t = f"{x:.4f}".rstrip("0")
    return t + "0" if t.endswith(".") else t


GROSZ = Decimal("0.01")


def grosze(x: Decimal) -> Decimal:
    """To the grosz, half a grosz away from zero (ROUND_HALF_UP in decimal)."""
    return x.quantize(GROSZ, rounding=ROUND_HALF_UP)


def dokument(tryb: int, p337: bool, linie: str):
    """Net and VAT of a document at 2 decimals, per rate and in total, for
    lines "rate,service,quantity,price" valued at one mode: +2 VAT from the
    line's value (else from the unit price), +1 prices taken gross. With
    p337, VAT from the value is worked out again per rate from the rate's
    summed net (or its gross total)."""
    stawki = {}
    for l in linie.split(";") if linie else []:
        r, usl, q, c = l.split(",")
        r, q, c = int(r), Decimal(q), Decimal(c)
        f = frac(r) if clamp_rate(r) > 0 else Decimal(0)
        if tryb == 0:
            cn = grosze(c)
            v, n = grosze(grosze(cn * f) * q), grosze(cn * q)
        elif tryb == 1:
            b = grosze(c * (1 + f))
            v = grosze(grosze(b * f / (1 + f)) * q)
            n = grosze(b * q - v)
        elif tryb == 2:
            n = grosze(grosze(c) * q)
            v = grosze(n * f)
        else:
            w = grosze(grosze(c * (1 + f)) * q)
            v = grosze(w * f / (1 + f))
            n = w - v
        for klucz in ((r, False), (r, True)) if usl == "1" else ((r, False),):
            s = stawki.setdefault(klucz, [Decimal(0), Decimal(0)])
            s[0] += n
            s[1] += v
    wiersze, uslugi = [], [Decimal(0), Decimal(0)]
    razem = [Decimal(0), Decimal(0)]
    for (r, usl), (n, v) in sorted(stawki.items(), key=lambda k: -k[0][0]):
        f = frac(r) if clamp_rate(r) > 0 else Decimal(0)
        if p337 and tryb == 2:
            v = grosze(n * f)
        elif p337 and tryb == 3:
            nowy = grosze((n + v) * f / (1 + f))
            n, v = n + v - nowy, nowy
        cel = uslugi if usl else razem
        cel[0] += n
        cel[1] += v
        if not usl:
            wiersze.append((r, n, v))
    return razem, uslugi, wiersze


def sprawdz_dokument(a, got):
    """a: mode, p337, lines; got: "netto;vat;nettoUsl;vatUsl;rate:n:v/...",
    the C++ side's header and breakdown. The header must also equal the sum
    of the breakdown's rows."""
    razem, uslugi, wiersze = dokument(int(a[0]), a[1] == "1", a[2])
    g = got.split(";")
    gw = [w.split(":") for w in g[4].split("/")] if g[4] else []
    bledy = []
    if [Decimal(x) for x in g[:4]] != [razem[0], razem[1], uslugi[0], uslugi[1]]:
        bledy.append(f"header {razem[0]};{razem[1]};{uslugi[0]};{uslugi[1]}")
    if [(int(r), Decimal(n), Decimal(v)) for r, n, v in gw] != wiersze:
        bledy.append("rows " + "/".join(f"{r}:{n}:{v}" for r, n, v in wiersze))
    if sum((Decimal(n) for _, n, _ in gw), Decimal(0)) != Decimal(g[0]) or \
            sum((Decimal(v) for _, _, v in gw), Decimal(0)) != Decimal(g[1]):
        bledy.append("header differs from the sum of its rows")
    return got if not bledy else "; ".join(bledy)


def main() -> int:
    bad = 0
    n = 0
    for line in open(sys.argv[1], encoding="ascii"):
        line = line.rstrip("\n")
        if not line:
            continue
        f = line.split("|")
        op, got = f[0], f[-1]
        a = f[1:-1]
        if op == "sql":
            want = sql(Decimal(a[0]))
        elif op == "iloczynsql":
            want = sql(Decimal(a[0]) * Decimal(a[1]))
        elif op == "kwota":
            want = grouped(Decimal(a[0]), 2)
        elif op == "round":
            # Compared as numbers: the result is printed with as many
            # significant digits as its type holds.
            w = rnd(Decimal(a[0]), int(a[1]))
            want = got if Decimal(got) == w else str(w)
        elif op == "roundmul":
            w = rnd(Decimal(a[0]) * Decimal(a[1]), int(a[2]))
            want = got if Decimal(got) == w else str(w)
        elif op == "kurs":
            want = fixed(rnd(Decimal(a[0]), 4), 4)
        elif op == "brutto":
            want = grouped(netto_na_brutto(int(a[0]), Decimal(a[1])), 2)
        elif op == "pozycja":
            wn, wv = pozycja(int(a[0]), Decimal(a[1]), Decimal(a[2]), a[3] == "1", int(a[4]))
            want = fixed(wn, int(a[4]), ".") + ";" + fixed(wv, int(a[4]), ".")
        elif op == "stawka":
            v = rnd(Decimal(a[0]), int(a[1]))
            want = str(int(rnd(v * 100 + Decimal("0.001"), 0)))
        elif op == "dokument":
            want = sprawdz_dokument(a, got)
        else:
            print("unknown op:", line)
            bad += 1
            continue
        n += 1
        if want != got:
            bad += 1
            if bad <= 20:
                print(f"{line}  expected {want}")
    print(f"{n} values checked, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
