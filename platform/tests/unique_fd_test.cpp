#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace brel {
namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Two ends of a pipe: descriptors that are surely open until closed here.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
};

// A descriptor closed twice, or one that is never closed, is the fault to catch:
// each way of handing one on must close it exactly once.
TEST(UniqueFdTest, EachDescriptorIsClosedOnceByItsLastOwner) {
  const Pipe p;
  {
    UniqueFd first(p.read);
    UniqueFd second(std::move(first));
    EXPECT_EQ(first.get(), -1);
    {
      UniqueFd third(p.write);
      third = std::move(second);  // closes the write end it held
      EXPECT_FALSE(IsOpen(p.write));
      EXPECT_EQ(third.get(), p.read);
      UniqueFd& self = third;
      third = std::move(self);
      EXPECT_TRUE(IsOpen(p.read));
    }
    EXPECT_FALSE(IsOpen(p.read));
  }

  const Pipe q;
  int kept = -1;
  {
    UniqueFd owner(q.read);
    kept = owner.release();
    EXPECT_EQ(owner.get(), -1);
    UniqueFd other(q.write);
    EXPECT_TRUE(other.reset());
    EXPECT_FALSE(IsOpen(q.write));
    EXPECT_EQ(other.get(), -1);
  }
  EXPECT_EQ(kept, q.read);
  EXPECT_TRUE(IsOpen(kept));
  close(kept);
}

// A writer that checks the close learns that it failed.
TEST(UniqueFdTest, ResetReportsAFailedClose) {
  const Pipe p;
  close(p.write);
  UniqueFd stale(p.write);
  EXPECT_FALSE(stale.reset(p.read));
  EXPECT_EQ(stale.get(), p.read);
  EXPECT_TRUE(stale.reset());
  EXPECT_TRUE(UniqueFd().reset());
}

}  // namespace
}  // namespace brel
