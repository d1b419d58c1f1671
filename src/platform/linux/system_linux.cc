// The process, its text and its streams on Linux, and the form of its paths;
// none of it is particular to Linux beyond other POSIX systems.
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/binary_streams.h"
#include "platform/large_buffer.h"
#include "platform/native_text.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace sc {

// ---- The process -----------------------------------------------------------

Status ProgramArguments(int argc, char** argv, std::vector<std::string>* arguments) {
  arguments->assign(argv, argv + argc);
  return Status::Ok();
}

bool StartedWithoutConsole() { return false; }

bool StandardOutputPipeClosed(int error_number) { return error_number == EPIPE; }

std::unique_ptr<Ui> NewDesktopUi() { return std::make_unique<TerminalUi>(); }

// ---- Text and streams ------------------------------------------------------

// Arguments and file names are the user's own bytes.
bool NativeTextIsCp1252() { return false; }

Status NarrowOpenName(const std::string& path, std::string* name) {
  *name = path;
  return Status::Ok();
}

// The streams carry bytes as they are.
void UseBinaryStandardStreams() {}

// ---- Paths -----------------------------------------------------------------

bool IsPathSeparator(char c) { return c == '/'; }

size_t DrivePrefixLength(const std::string&) { return 0; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// ---- Memory ----------------------------------------------------------------

namespace {
// The size and alignment of a large page on the machines the program runs on
// (x86-64; elsewhere the advice is merely not taken).
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
}  // namespace

void AskForLargePages(char* data, size_t bytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
#ifdef MADV_HUGEPAGE
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)end;
#endif
}

// A private anonymous mapping, with the buffer at a large page boundary and
// spanning whole large pages, so that all of it can have large pages.
LargeBuffer::LargeBuffer(size_t bytes) {
  const size_t span = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  const size_t mapped = span + kLargePage;
  void* mapping =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  mapping_ = mapping;
  mapped_ = mapped;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
  data_ = reinterpret_cast<char*>((start + kLargePage - 1) & ~(kLargePage - 1));
  AskForLargePages(data_, span);
}

LargeBuffer::~LargeBuffer() { ::munmap(mapping_, mapped_); }

}  // namespace sc
