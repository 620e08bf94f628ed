// The owned descriptor, let go of once, by its last owner.

#include "support/owned.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

// The read end of a new pipe, its write end closed.
int new_descriptor() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(pipe(ends), 0);
  close(ends[1]);
  return ends[0];
}

TEST(Owned, ADescriptorIsClosedByItsLastOwnerAlone) {
  const int fd = new_descriptor();
  {
    descriptor last;
    {
      descriptor first(fd);
      descriptor moved(std::move(first));
      last = std::move(moved);
    }
    EXPECT_TRUE(is_open(fd)) << "an owner that a descriptor was moved from closed it";
    EXPECT_EQ(last.get(), fd);
  }
  EXPECT_FALSE(is_open(fd)) << "the last owner of a descriptor left it open";
}

TEST(Owned, ADescriptorAssignedOverIsClosed) {
  const int old = new_descriptor();
  descriptor held(old);
  held = descriptor(new_descriptor());
  EXPECT_FALSE(is_open(old)) << "a descriptor assigned over was left open";
  held.reset();
  EXPECT_FALSE(held.held());
}

}  // namespace
