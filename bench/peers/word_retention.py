#!/usr/bin/python3
"""word_retention.py SOURCE.txt OTHER.txt: how many of SOURCE's words OTHER
keeps, in order. Words are runs of non-blank characters (NFC); lines are
matched first and only lines that differ are compared word by word, so a
long document costs little. Prints "kept/total percent" and, with -v, the
first differences."""
import difflib
import sys
import unicodedata


def lines(path):
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        text = unicodedata.normalize("NFC", f.read())
    return [" ".join(line.split()) for line in text.splitlines() if line.strip()]


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    verbose = "-v" in sys.argv
    source, other = lines(args[0]), lines(args[1])
    total = sum(len(line.split()) for line in source)
    kept = 0
    shown = 0
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, source, other, autojunk=False).get_opcodes():
        if tag == "equal":
            kept += sum(len(line.split()) for line in source[i1:i2])
            continue
        a = " ".join(source[i1:i2]).split()
        b = " ".join(other[j1:j2]).split()
        words = difflib.SequenceMatcher(None, a, b, autojunk=False)
        kept += sum(block.size for block in words.get_matching_blocks())
        for wtag, a1, a2, b1, b2 in words.get_opcodes():
            if verbose and shown < 10 and wtag != "equal" and a1 < a2:
                shown += 1
                print("  lost:", " ".join(a[a1:a2])[:120], "| got:", " ".join(b[b1:b2])[:120])
    print(f"{kept}/{total} {100.0 * kept / max(total, 1):.2f}%")


if __name__ == "__main__":
    main()
