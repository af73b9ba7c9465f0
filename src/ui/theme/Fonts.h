#pragma once

// The program's own fonts (Inter, Inter Display and the two icon fonts) are compiled into the
// program; this registers them with the font database once per process and makes Inter the
// default family, so nothing depends on what the system has installed.
void loadKavrelFonts();
