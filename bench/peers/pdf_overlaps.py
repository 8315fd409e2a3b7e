#!/usr/bin/python3
"""pdf_overlaps.py FILE.pdf: words drawn over other words, as pdftotext
-bbox places them: pairs of words on one page whose boxes overlap by more
than 0.01 pt each way. Prints the count and the first few pairs."""
import re
import subprocess
import sys

WORD = re.compile(r'<page |<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>')


def pages(path):
    xml = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True, text=True).stdout
    result = []
    for m in WORD.finditer(xml):
        if m.group(1) is None:
            result.append([])
        elif result:
            result[-1].append((float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)), m.group(5)))
    return result


def main():
    count = 0
    shown = []
    for number, words in enumerate(pages(sys.argv[1]), 1):
        words.sort()
        for i, a in enumerate(words):
            for b in words[i + 1:]:
                if b[0] >= a[2] - 0.01:
                    break
                if b[1] < a[3] - 0.01 and a[1] < b[3] - 0.01:
                    count += 1
                    if len(shown) < 5:
                        shown.append(f"page {number}: {a[4]!r} and {b[4]!r}")
    print(count)
    for line in shown:
        print(" ", line)


if __name__ == "__main__":
    main()
