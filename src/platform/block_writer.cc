#include "platform/block_writer.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace sc {
namespace {
// The blocks a writer circulates: at least two, one filled while one is
// written.
size_t BlockCount(size_t asked) { return std::max<size_t>(asked, 2); }
}  // namespace

BlockWriter::BlockWriter(ReplacingFile& file, uint64_t file_bytes, size_t block_bytes, size_t count)
    : file_(file), block_bytes_(block_bytes), blocks_(BlockCount(count) * block_bytes) {
  // The blocks lie one after another in a buffer that asks for large pages,
  // left unset: the first fill touches them all in one page fault where the
  // system gives a large page, and each small page as it is first filled
  // otherwise.
  for (size_t i = 0; i < BlockCount(count); ++i) free_.push_back(blocks_.data() + i * block_bytes);
  if (file_bytes < kAlongsideFrom) return;
  try {
    thread_ = std::thread([this] { WriteHandedOver(); });
  } catch (const std::system_error&) {
    // No thread to be had: Give writes each block itself.
  }
}

BlockWriter::~BlockWriter() { (void)Finish(); }

char* BlockWriter::Take() {
  std::unique_lock<std::mutex> hold(mutex_);
  freed_.wait(hold, [this] { return !free_.empty(); });
  char* block = free_.back();
  free_.pop_back();
  return block;
}

Status BlockWriter::Give(char* block, uint64_t offset, size_t bytes) {
  const Pending pending{block, offset, bytes};
  if (!thread_.joinable()) {
    Status s = Write(pending);
    std::lock_guard<std::mutex> hold(mutex_);
    free_.push_back(block);
    return s;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  handed_.push_back(pending);
  given_.notify_one();
  return failure_;
}

Status BlockWriter::Finish() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    finishing_ = true;
    given_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> hold(mutex_);
  return failure_;
}

// The writing thread: each block handed over, in turn, until Finish.
void BlockWriter::WriteHandedOver() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    given_.wait(hold, [this] { return !handed_.empty() || finishing_; });
    if (handed_.empty()) return;
    const Pending pending = handed_.front();
    handed_.pop_front();
    hold.unlock();
    // Write records the failure itself; the block is freed either way.
    (void)Write(pending);
    hold.lock();
    free_.push_back(pending.block);
    freed_.notify_one();
  }
}

// Writes one block unless a write failed before; returns the first failure.
Status BlockWriter::Write(const Pending& pending) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!failure_.ok()) return failure_;
  }
  Status s = file_.WriteAt(pending.offset, std::string_view(pending.block, pending.bytes));
  std::lock_guard<std::mutex> hold(mutex_);
  if (!s.ok() && failure_.ok()) failure_ = s;
  return failure_;
}

}  // namespace sc
