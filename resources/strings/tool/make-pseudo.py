#!/usr/bin/env python3
# Regenerates the pseudo-language tables (PIG*.strings) from the English ones. Run it in
# resources/strings after changing an English table: python3 tool/make-pseudo.py
import re, sys
accent = dict(zip("aeiouyAEIOUYcnsCNSz", "áéíóúýÁÉÍÓÚÝçñšÇÑŠž"))
def pig(text):
    out = []
    i = 0
    while i < len(text):
        m = re.match(r'%\d%|\\.', text[i:])
        if m:
            out.append(m.group(0)); i += len(m.group(0)); continue
        out.append(accent.get(text[i], text[i])); i += 1
    body = ''.join(out)
    # About a third longer, to show where a longer translation would not fit.
    pad = '·' * max(2, len(text) // 3)
    return '[' + body + ' ' + pad + ']'
for block in ("40000", "41000", "112000"):
    src = open(f"ENU{block}.strings", encoding="utf-8").read().splitlines()
    lines = [f"# Quorvane string table: pseudo-language (PIG), block {block}. Generated from ENU{block}.strings:",
             "# every text is accented, lengthened and bracketed, so that a text shown without this look was",
             "# not looked up, and a text cut off or overflowing shows where a longer translation will not fit.",
             "# Format: <identifier> = \"<text>\"; escapes \\\" \\\\ \\n \\t \\r; %0% ... %9% are filled in at run time.",
             ""]
    for line in src:
        m = re.match(r'^(\d+) = "(.*)"$', line)
        if m:
            lines.append(f'{m.group(1)} = "{pig(m.group(2))}"')
    open(f"PIG{block}.strings", "w", encoding="utf-8").write("\n".join(lines) + "\n")
