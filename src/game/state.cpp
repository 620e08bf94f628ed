#include "state.hpp"

#include "range.hpp"

std::int64_t guess = 0;
extern const std::int64_t max_number = range_top;
std::int64_t secret_number = 0;
