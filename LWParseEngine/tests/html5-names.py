#!/usr/bin/env python3
# Writes every named character reference HTML5 reads, as Python's html.entities has it (the
# names with their ";" and the old ones also without it), for the test that reads each one.
# The build runs it: python3 html5-names.py OUTPUT
import html.entities
import sys

with open(sys.argv[1], "w") as out:
    out.write("// Generated from Python's html.entities: {name as written after \"&\", its code points}.\n")
    for name, text in sorted(html.entities.html5.items()):
        points = [ord(c) for c in text] + [0]
        out.write('{"%s", 0x%X, 0x%X},\n' % (name, points[0], points[1]))
