#pragma once

// One whole game; returns the exit status, always 0. C linkage, so that a
// platform can enter it directly as the program's entry point.
extern "C" int play_game();
