#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sc {
namespace {

// Every byte asked for can be written and read back, whichever side of a
// large page boundary the size falls on.
TEST(LargeBuffer, HoldsEveryByteAskedFor) {
  constexpr size_t kMiB = size_t{1} << 20;
  for (size_t bytes : {size_t{1}, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1, 5 * kMiB}) {
    LargeBuffer buffer(bytes);
    std::memset(buffer.data(), 0x5A, bytes);
    EXPECT_EQ(buffer.data()[0], 0x5A) << bytes;
    EXPECT_EQ(buffer.data()[bytes - 1], 0x5A) << bytes;
  }
}

}  // namespace
}  // namespace sc
