#pragma once

// A number that names something of the system's to let go of, a descriptor to
// close or a process to reap, held by one owner at a time: moved, never
// copied, and let go of once, by its last owner. -1 names nothing.

#include <unistd.h>

#include <utility>

template <typename LetGo>
class owned {
 public:
  owned() = default;
  explicit owned(int value) noexcept : value_(value) {}
  owned(owned&& other) noexcept : value_(other.release()) {}
  // Lets go of what it held, then takes what other held.
  owned& operator=(owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  owned(const owned&) = delete;
  owned& operator=(const owned&) = delete;
  ~owned() { reset(); }

  [[nodiscard]] int get() const noexcept { return value_; }
  [[nodiscard]] bool held() const noexcept { return value_ != -1; }

  // Gives up what it holds without letting go of it; what that was.
  int release() noexcept { return std::exchange(value_, -1); }

  // Lets go of what it holds and holds value instead.
  void reset(int value = -1) noexcept {
    const int old = std::exchange(value_, value);
    if (old != -1) {
      LetGo{}(old);
    }
  }

 private:
  int value_ = -1;
};

struct close_descriptor {
  void operator()(int fd) const noexcept { close(fd); }
};

// A file descriptor, closed by its last owner.
using descriptor = owned<close_descriptor>;
