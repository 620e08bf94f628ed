#pragma once

// How a C++ test says that this machine cannot run it.

#include <gtest/gtest.h>

// Skips the test, with the reason streamed after it, as GTEST_SKIP does. CI
// sets GUESS_NO_SKIP=1: its machine has every tool and every permission, so
// there a probe's "cannot" is a fault of the probe or of the machine, and the
// test fails with the reason instead. Like GTEST_SKIP, it returns from the
// function it stands in, which must return void.
#define GUESS_SKIP() return GTEST_MESSAGE_(skip_prefix(), skip_kind())

// Whether GUESS_NO_SKIP=1 is set.
bool skips_are_faults();

// What a skip is: a skip, or under GUESS_NO_SKIP=1 a fatal failure.
testing::TestPartResult::Type skip_kind();

// The words before a skip's reason: none, or under GUESS_NO_SKIP=1 why the
// skip failed.
const char* skip_prefix();
