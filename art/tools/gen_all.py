#!/usr/bin/env python3
"""Regenerates every SVG under art/ (run: python3 art/tools/gen_all.py)."""
import sys, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common
import gen_cards
mods = [gen_cards]
for extra in ('gen_ui', 'gen_skins', 'gen_misc'):
    try:
        mods.append(__import__(extra))
    except ImportError:
        pass
for m in mods:
    m.gen()
print('%d SVG files written' % len(common.WRITTEN))
