#include "common/unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <limits>
#include <type_traits>
#include <utility>

namespace qv {
namespace {

static_assert(!std::is_copy_constructible_v<UniqueFd> && !std::is_copy_assignable_v<UniqueFd>);

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhenItGoes) {
  const int fd = OpenNull();
  ASSERT_GE(fd, 0);
  { const UniqueFd owner(fd); }
  EXPECT_FALSE(IsOpen(fd));
}

// The number of a closed descriptor comes back with the next open: a second close would
// take a file that belongs to someone else.
TEST(UniqueFd, AMovedFromOwnerClosesNothing) {
  UniqueFd first(OpenNull());
  const int fd = first.get();
  ASSERT_GE(fd, 0);
  { const UniqueFd second(std::move(first)); }
  EXPECT_FALSE(first);
  const UniqueFd other(OpenNull());
  ASSERT_EQ(other.get(), fd);
  first = UniqueFd();
  EXPECT_TRUE(IsOpen(fd));
}

TEST(UniqueFd, MoveAssignmentClosesWhatItHeld) {
  UniqueFd a(OpenNull()), b(OpenNull());
  const int old = a.get(), moved = b.get();
  a = std::move(b);
  EXPECT_FALSE(IsOpen(old));
  EXPECT_EQ(a.get(), moved);
  EXPECT_TRUE(IsOpen(moved));
}

// The reason a call gave must outlive the owner's close, even a close that fails.
TEST(UniqueFd, TheCloseOnTheWayOutKeepsErrno) {
  {
    const UniqueFd owner(std::numeric_limits<int>::max());  // no file has this number
    errno = ENOSPC;
  }
  EXPECT_EQ(errno, ENOSPC);
}

TEST(UniqueFd, CloseReportsAndLetsGo) {
  UniqueFd owner(OpenNull());
  const int fd = owner.get();
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(owner);
  EXPECT_FALSE(IsOpen(fd));
}

}  // namespace
}  // namespace qv
