#include "process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Fails the test for the fault the child was killed for, once.
void report_fault(const std::string& fault) {
  if (!fault.empty()) {
    ADD_FAILURE() << fault;
  }
}

void report_fault(child& c) { report_fault(c.take_fault()); }

// Fails the test if the child wrote to its standard error.
void report_errors(const std::string& errors) {
  if (!errors.empty()) {
    ADD_FAILURE() << "the program wrote to standard error: "
                  << testing::PrintToString(errors.substr(0, 2000));
  }
}

}  // namespace

void give_up(child& c, std::string_view why) {
  c.abandon(why);
  report_fault(c);
}

void send(child& c, std::string_view text) {
  ASSERT_EQ(c.write_input(text), static_cast<ssize_t>(text.size()));
}

std::string read_until(child& c, std::string_view marker) {
  read_result got = try_read_until(c, marker);
  report_fault(c);
  if (got.end == read_end::marker) {
    return std::move(got.text);
  }
  const std::string wanted = testing::PrintToString(std::string(marker));
  const std::string came =
      "what came after the output taken before: " + testing::PrintToString(got.text.substr(0, 500));
  if (got.end == read_end::output) {
    ADD_FAILURE() << "the output ended before " << wanted << " came; " << came;
  } else {
    give_up(c, overran() + ", and " + wanted + " had not come; " + came);
  }
  return std::move(got.text);
}

std::string read_to_end(child& c) {
  std::string output = read_rest(c);
  report_fault(c);
  return output;
}

exit_status reap(child& c, rusage* usage) {
  const exit_status ended = reap_child(c, usage);
  report_fault(c);
  return ended;
}

exit_status finish(child& c, rusage* usage) {
  const exit_status ended = reap(c, usage);
  report_errors(c.errors());
  return ended;
}

exit_status stop(child& c) {
  c.kill();
  return reap(c);
}

outcome run(const start_options& how, const input_source& input, std::size_t read_at_most) {
  outcome result = run_child(how, input, read_at_most);
  report_fault(result.fault);
  report_errors(result.errors);
  return result;
}

outcome run(const start_options& how, std::string_view input) {
  return run(how, [input](std::size_t at) { return input.substr(std::min(at, input.size())); });
}

const std::string& game_path() {
  // GUESS_GAME, where set, points the tests at another build of the game.
  static const std::string path = [] {
    const char* other = std::getenv("GUESS_GAME");
    return std::string(other != nullptr ? other : GUESS_PATH);
  }();
  return path;
}
