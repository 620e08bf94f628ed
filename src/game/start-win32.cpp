// The Windows image's entry point. Returning from an entry point ends only the
// thread, and a process whose loader or host added threads of their own would
// outlive the game with another status; exit ends the whole process, after the
// runtime has flushed its streams.

#include "console/stdio-win32.hpp"
#include "game.hpp"

extern "C" [[noreturn]] void start() { exit(play_game()); }
