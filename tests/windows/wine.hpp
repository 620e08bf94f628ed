#pragma once

// Programs of the Windows build, started under Wine by the test program that
// plays them.

#include <string>
#include <vector>

#include "support/launch.hpp"

// The options that start command, a Windows program and its arguments, under
// Wine. Debian's Wine has no preloader to keep the page at 0x7ffe0000 that
// Windows reserves: a randomised heap of the loader's own may take it now and
// then, and the program cannot start. So every Wine process of the tests
// starts without randomisation.
start_options under_wine(std::vector<std::string> command);
