// Working memory of a megabyte or so that is filled again and again, such as
// the blocks a large file is written from. Where the system offers large
// pages, the buffer asks for them: the first touch of each small page traps
// into the system, and on a virtual machine a megabyte of small pages can cost
// a few milliseconds, where one large page costs a tenth of one. Elsewhere it
// is plain memory. The contents start unset. One implementation per platform.
#ifndef SC_PLATFORM_LARGE_BUFFER_H_
#define SC_PLATFORM_LARGE_BUFFER_H_

#include <cstddef>

namespace sc {

// Asks the system to back the large pages that [data, data + bytes) covers
// whole with large pages. Only advice: nothing changes where it is not taken.
void AskForLargePages(char* data, size_t bytes);

class LargeBuffer {
 public:
  // At least `bytes` of memory; throws std::bad_alloc when there is none.
  explicit LargeBuffer(size_t bytes);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  char* data() const { return data_; }

 private:
  char* data_ = nullptr;
  void* mapping_ = nullptr;  // what the system gave, to be given back
  size_t mapped_ = 0;        // its length, where the system needs it
};

}  // namespace sc

#endif  // SC_PLATFORM_LARGE_BUFFER_H_
