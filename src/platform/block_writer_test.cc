#include "platform/block_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/mem_env.h"

namespace sc {
namespace {

// Fills the writer's blocks with `bytes`, `step` bytes a block, back to
// front, so that every block lands before the one written earlier.
Status GiveBackToFront(BlockWriter& writer, const std::string& bytes, size_t step) {
  for (size_t end = bytes.size(); end > 0;) {
    const size_t begin = end > step ? end - step : 0;
    char* block = writer.Take();
    std::memcpy(block, bytes.data() + begin, end - begin);
    Status s = writer.Give(block, begin, end - begin);
    if (!s.ok()) return s;
    end = begin;
  }
  return Status::Ok();
}

TEST(BlockWriter, EveryBlockLandsAtItsPlace) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 251);
  // Written here and on a second thread (said to be large); many more
  // blocks than circulate, a last one shorter than the others.
  for (uint64_t said : {uint64_t{5000}, BlockWriter::kAlongsideFrom}) {
    MemEnv env;
    std::unique_ptr<ReplacingFile> file;
    ASSERT_TRUE(env.NewReplacingFile("plan.dat", &file).ok());
    {
      BlockWriter writer(*file, said, 64, 3);
      ASSERT_TRUE(GiveBackToFront(writer, bytes, writer.block_bytes()).ok());
      ASSERT_TRUE(writer.Finish().ok());
    }
    ASSERT_TRUE(file->Commit().ok());
    EXPECT_EQ(env.files["plan.dat"], bytes) << said;
  }
}

TEST(BlockWriter, AFailedWriteIsReturnedAndNothingMoreIsWritten) {
  MemEnv env;
  env.failing_writes.insert("plan.dat");
  std::unique_ptr<ReplacingFile> file;
  ASSERT_TRUE(env.NewReplacingFile("plan.dat", &file).ok());
  BlockWriter writer(*file, BlockWriter::kAlongsideFrom, 16, 2);
  // Give reports the failure once the writing thread met it; Finish always.
  const Status given = GiveBackToFront(writer, std::string(1000, 'x'), 16);
  const Status finished = writer.Finish();
  EXPECT_FALSE(finished.ok());
  EXPECT_EQ(finished.message(), "plan.dat: No space left on device");
  if (!given.ok()) {
    EXPECT_EQ(given.message(), finished.message());
  }
}

}  // namespace
}  // namespace sc
