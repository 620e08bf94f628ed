#pragma once

// One whole game; returns the exit status, always 0. Each platform's entry
// calls it: main on POSIX, the image's start routine on Windows. C linkage
// keeps its name plain in the Windows image's map, where the checks find it.
extern "C" int play_game();
