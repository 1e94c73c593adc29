#!/usr/bin/python3
"""Writes number_words_oracle.tsv: whole amounts and their cardinal words in
Polish, English and German from an independent implementation (Debian's
python3-num2words), for the amount-in-words test to compare against.

Columns: language, amount, words, Polish currency form (0 for one, 1 for a
number ending in 2 to 4 but not 12 to 14, 2 otherwise; "-" for English and
German, which print the ISO code in every form).

Run from anywhere: /usr/bin/python3 tests/layout/make_number_words_table.py
"""

import os
import random

from num2words import num2words
from num2words.lang_PL import Num2Word_PL

# The largest whole amount a signed 64-bit count of ten-thousandths holds.
LARGEST = (2**63 - 1) // 10000

# Group values that exercise every word rule: one, the 2-4 forms, the teens
# (12-14 take the "many" form), tens with units, hundreds with and without a
# rest, and the largest group.
GROUP_VALUES = [1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 24, 25, 40, 99,
                100, 101, 102, 110, 111, 112, 114, 121, 122, 200, 305, 999]
SCALES = [10**0, 10**3, 10**6, 10**9, 10**12]
TAILS = [0, 1, 21]


def amounts():
    found = set(range(0, 121))
    for scale in SCALES:
        for value in GROUP_VALUES:
            for tail in TAILS:
                if tail < scale:
                    found.add(value * scale + tail)
    # One in each group between larger groups: 1 001 000, 2 001 001 001 ...
    found.update([1001, 1001000, 1001001, 2001000, 1000001, 1001001001, 2000001000,
                  1000000000001, 1001001001001, 123456789012345, LARGEST])
    generator = random.Random(29)
    for _ in range(150):
        digits = generator.randint(1, 15)
        found.add(generator.randint(10**(digits - 1), 10**digits - 1))
    return sorted(a for a in found if a <= LARGEST)


def main():
    polish = Num2Word_PL()
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "number_words_oracle.tsv")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for language in ("pl", "en", "de"):
            for amount in amounts():
                words = num2words(amount, lang=language)
                form = "-"
                if language == "pl":
                    form = str(polish.pluralize(amount, ("0", "1", "2")))
                out.write(f"{language}\t{amount}\t{words}\t{form}\n")


if __name__ == "__main__":
    main()
