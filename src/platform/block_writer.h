// Writes a file block by block on a second thread while the caller fills the
// next blocks, so that making the bytes and the system's copy of them into
// the file overlap (for a large file, each is about half of the time).
//
// The blocks circulate: the caller takes a free one (Take), fills it and
// hands it over with the place it goes in the file (Give); the writing
// thread writes it there (ReplacingFile::WriteAt) and frees it again. For a
// small file, or when no thread can be had, Give writes the block itself, at
// once.
#ifndef SC_PLATFORM_BLOCK_WRITER_H_
#define SC_PLATFORM_BLOCK_WRITER_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "platform/large_buffer.h"
#include "platform/status.h"

namespace sc {

class BlockWriter {
 public:
  // A file of fewer bytes is written on the calling thread: there, starting
  // a thread and handing the blocks from one processor to another cost
  // about what the overlap saves.
  static constexpr uint64_t kAlongsideFrom = uint64_t{2} << 20;

  // For a file of about `file_bytes`, in `count` blocks (at least 2) of
  // `block_bytes` each. The caller must not hold them all at once: Take
  // waits for one handed over to come back.
  BlockWriter(ReplacingFile& file, uint64_t file_bytes, size_t block_bytes, size_t count);
  // Waits for the blocks handed over, as Finish does.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  size_t block_bytes() const { return block_bytes_; }
  // A free block of block_bytes() to fill; waits while the others are being
  // written.
  char* Take();
  // Hands over `block` (from Take) to have its first `bytes` written at
  // `offset`. Returns the first write that failed so far: once one failed,
  // nothing more is written and the caller may stop filling blocks.
  Status Give(char* block, uint64_t offset, size_t bytes);
  // Waits until every block handed over is written (or skipped after a
  // failure); returns the first failure. Called once, on the calling thread.
  Status Finish();

 private:
  struct Pending {
    char* block;
    uint64_t offset;
    size_t bytes;
  };
  void WriteHandedOver();
  Status Write(const Pending& pending);

  ReplacingFile& file_;
  const size_t block_bytes_;
  LargeBuffer blocks_;  // every block, one after another

  std::mutex mutex_;
  std::condition_variable freed_;   // a block came back to `free_`
  std::condition_variable given_;   // a block was handed over, or Finish
  std::vector<char*> free_;         // under mutex_
  std::deque<Pending> handed_;      // under mutex_
  Status failure_;                  // under mutex_; the first failure
  bool finishing_ = false;          // under mutex_
  std::thread thread_;              // not joinable: Give writes itself
};

}  // namespace sc

#endif  // SC_PLATFORM_BLOCK_WRITER_H_
