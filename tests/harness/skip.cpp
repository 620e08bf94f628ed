/*
 * Reads GUESS_NO_SKIP afresh at each call and chooses from it how a skip counts and how its
 * message starts; only the exact value 1 turns skips into failures.
 */
#include "skip.hpp"

#include <cstdlib>
#include <string_view>

bool skips_are_faults() {
  const char* value = std::getenv("GUESS_NO_SKIP");
  // The null check must come first, since a string_view cannot be made from a null pointer.
  return value != nullptr && std::string_view(value) == "1";
}

testing::TestPartResult::Type skip_kind() {
  return skips_are_faults() ? testing::TestPartResult::kFatalFailure
                            : testing::TestPartResult::kSkip;
}

const char* skip_prefix() {
  return skips_are_faults() ? "GUESS_NO_SKIP=1 says this machine can run every check, yet: " : "";
}
