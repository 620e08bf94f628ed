#include "secret.hpp"

#include <cstdint>
#include <cstdlib>

#include "state.hpp"

void choose_secret_number() {
  // The platform places the stack at a different address in each run, so the
  // address of a local is the only chance the game needs. Volatile keeps the
  // local a real slot in this frame.
  volatile char anchor = 0;
  const auto seed = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&anchor));
  std::srand(seed);
  // RAND_MAX is at least 32767, so the bias of the remainder is below one part
  // in 2000.
  // NOLINTNEXTLINE(cert-msc30-c,cert-msc50-cpp)
  secret_number = std::rand() % max_number + 1;
}
