#!/usr/bin/python3
"""Writes tax_id_table.txt: NIP and PESEL numbers with the verdict of an
independent implementation (Debian's python3-stdnum), for tax_identifiers_test.

Run with the system Python (where python3-stdnum lives):
    /usr/bin/python3 tests/model/make_tax_id_table.py > tests/model/tax_id_table.txt

Left out on purpose, and tested by hand instead:
- NIP prefixes whose weighted sum leaves the remainder 10: no check digit fits
  them, in stdnum and in our check alike (tested by hand);
- PESEL numbers with an impossible birth date: stdnum rejects them, our check
  looks at the check digit only.
"""
import datetime
import random

from stdnum.pl import nip, pesel

rng = random.Random(20240612)


def nip_rows():
    rows = []
    while len(rows) < 240:
        body = '%09d' % rng.randrange(10 ** 9)
        valid = [d for d in '0123456789' if nip.is_valid(body + d)]
        if not valid:
            continue  # remainder 10: see the note above
        good = body + valid[0]
        bad = body + rng.choice([d for d in '0123456789' if d != valid[0]])
        shown = nip.format(good) if len(rows) % 3 == 0 else good
        rows.append(('nip', shown, nip.is_valid(shown)))
        rows.append(('nip', bad, nip.is_valid(bad)))
    return rows


def pesel_century_month(year, month):
    offset = {18: 80, 19: 0, 20: 20, 21: 40, 22: 60}[year // 100]
    return '%02d%02d' % (year % 100, month + offset)


def pesel_rows():
    rows = []
    start = datetime.date(1850, 1, 1).toordinal()
    end = datetime.date(2099, 12, 31).toordinal()
    while len(rows) < 240:
        born = datetime.date.fromordinal(rng.randrange(start, end + 1))
        body = pesel_century_month(born.year, born.month) + '%02d' % born.day
        body += '%04d' % rng.randrange(10 ** 4)
        check = pesel.calc_check_digit(body)
        good = body + check
        bad = body + rng.choice([d for d in '0123456789' if d != check])
        rows.append(('pesel', good, pesel.is_valid(good)))
        rows.append(('pesel', bad, pesel.is_valid(bad)))
    return rows


print('# kind number valid (written by make_tax_id_table.py from python3-stdnum)')
for kind, number, valid in nip_rows() + pesel_rows():
    print('%s %s %d' % (kind, number, 1 if valid else 0))
