#include "secret_depth.hpp"

#include <cstddef>
#include <map>

#include "transcripts.hpp"

std::optional<start_options> pinned_to(int secret, std::string& failure) {
  constexpr std::size_t depths = 300;
  static std::map<int, std::size_t> shift_of;
  static std::size_t tried = 0;
  while (!shift_of.contains(secret) && tried < depths) {
    start_options how = native_runner().how;
    how.stack_shift = 16 * tried++;
    const known_secret learnt = learn_secret(how, "\n");
    if (learnt.number == 0) {
      failure = "at stack shift " + std::to_string(how.stack_shift) + ": " + learnt.failure;
      return std::nullopt;
    }
    shift_of.try_emplace(learnt.number, how.stack_shift);
  }
  if (!shift_of.contains(secret)) {
    failure = "none of the " + std::to_string(depths) + " stack depths tried gives the secret " +
              std::to_string(secret);
    return std::nullopt;
  }
  start_options how = native_runner().how;
  how.stack_shift = shift_of.at(secret);
  return how;
}
