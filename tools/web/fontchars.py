#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
"""Prints every character the program can show, for cutting the page's font
down to them: the texts in the sources (captions, boxes, the key list, the
translations) and whole blocks of what a player's name or a data file may
hold (ASCII, kana of both widths, full-width forms)."""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
blocks = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2190, 0x2193), (0x3000, 0x30FF),
          (0xFF01, 0xFF9F)]
chars = {chr(c) for start, end in blocks for c in range(start, end + 1)}
for folder in ("app", "story", "session", "playerdata", "render", "sound", "folders", "files"):
    for path in (root / folder).rglob("*"):
        if path.suffix in {".cpp", ".h", ".ts"}:
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
sys.stdout.write("".join(sorted(chars)))
