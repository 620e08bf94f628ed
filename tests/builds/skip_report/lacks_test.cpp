// A GoogleTest case that lacks a tool in the run SKIP_REPORT_RUN names.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Lacks, Tool) {
  const char* run = std::getenv("SKIP_REPORT_RUN");
  GTEST_SKIP() << "no tool in GoogleTest's\n" << (run == nullptr ? "" : run);
}
