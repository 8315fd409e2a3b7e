#!/bin/sh
# rtf_peers.sh QX_CONVERT [PAGES...]: word retention of RTF between Quillex
# and two common word processors (Debian packages libreoffice-writer-nogui
# and abiword; not needed by the build or the tests).
#   out:  the mixed document of N pages saved as RTF by Quillex, opened by
#         each program and saved as text, against Quillex's own text;
#   in:   that RTF saved as RTF by each program, read by Quillex and saved as
#         text, against the same.
# Work files stay in ${RTF_PEERS_DIR:-./rtf-peers}.
set -eu
convert=$(realpath "$1")
shift
pages=${*:-10 50}
here=$(dirname "$(realpath "$0")")
dir=${RTF_PEERS_DIR:-rtf-peers}
mkdir -p "$dir/office"
cd "$dir"
retention() { python3 "$here/word_retention.py" "$1" "$2"; }
for n in $pages; do
    "$convert" "mixed:$n" "doc$n.rtf"
    "$convert" "mixed:$n" "doc$n.txt"
    abiword --to=txt --to-name="wp-out$n.txt" "doc$n.rtf"
    abiword --to=rtf --to-name="wp$n.rtf" "doc$n.rtf"
    soffice --headless --convert-to "txt:Text (encoded):UTF8" --outdir office "doc$n.rtf" >/dev/null 2>&1
    soffice --headless --convert-to "rtf:Rich Text Format" --outdir office "doc$n.rtf" >/dev/null 2>&1
    "$convert" "wp$n.rtf" "wp-in$n.txt"
    "$convert" "office/doc$n.rtf" "office-in$n.txt"
    echo "$n pages, out: abiword $(retention "doc$n.txt" "wp-out$n.txt"), libreoffice $(retention "doc$n.txt" "office/doc$n.txt")"
    echo "$n pages, in:  abiword $(retention "doc$n.txt" "wp-in$n.txt"), libreoffice $(retention "doc$n.txt" "office-in$n.txt")"
done
