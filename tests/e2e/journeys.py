#!/usr/bin/python3
"""The user's journeys through the real window, each driven through the accessibility tree.

    journeys.py JOURNEY --kavrel build/bin/kavrel --kavrelctl build/bin/kavrelctl
    journeys.py --list

The journeys live in journeys/, one file per area of the program, each marked @journey; the steps
several areas share are in journey_steps.py, the driver (desktop, window, tree) in kavrel_e2e.py.
The build asks this runner for the list (--list), so a journey is registered where it is written
and nowhere else.

ctest runs each journey as e2e/JOURNEY. KAVREL_E2E_SHOTS=DIR saves pictures of the window along
the way; KAVREL_E2E_KEEP=1 keeps the temporary home (logs, library, settings) for a look. The
`tree` journey is no test: it prints what a screen reader is given, for a developer to read.
"""

import importlib
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from kavrel_e2e import JOURNEYS, main  # noqa: E402

for area in sorted(HERE.glob("journeys/*.py")):
    if area.stem != "__init__":
        importlib.import_module(f"journeys.{area.stem}")

if __name__ == "__main__":
    sys.exit(main(JOURNEYS, __file__))
