// What every Env promises, checked against the in-memory Env and this
// platform's real one (POSIX on Linux, Windows under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "platform/mem_env.h"
#include "test_support.h"

namespace sc {
namespace {

// A limit of one gibibyte, far above any file these tests write, so that a read is refused for its
// size only where a test passes a smaller limit.
constexpr size_t kAnySize = size_t{1} << 30;

// One Env under test with a folder it can write into.
class EnvUnderTest {
 public:
  virtual ~EnvUnderTest() = default;
  virtual Env& env() = 0;
  virtual std::string folder() = 0;
  // Makes a folder by the fixture's own means and not through the Env under test, so that tests of
  // reading folders do not rest on Env::MakeFolder.
  virtual void MakeFolder(const std::string& path) = 0;
  // Whether another spelling of a path names the same file (not in memory).
  virtual bool HasSpellings() const = 0;
};

class InMemory : public EnvUnderTest {
 public:
  // Registers "dir" as an existing folder, so that every path File() builds has a parent folder.
  InMemory() { env_.folders.insert("dir"); }
  Env& env() override { return env_; }
  std::string folder() override { return "dir"; }
  void MakeFolder(const std::string& path) override { env_.folders.insert(path); }
  bool HasSpellings() const override { return false; }

 private:
  MemEnv env_;
};

class OnDisk : public EnvUnderTest {
 public:
  // Every OnDisk shares the one static Env of this platform; only the folder each one writes into
  // is its own.
  Env& env() override { return *Env::Default(); }
  std::string folder() override { return dir_.path(); }
  void MakeFolder(const std::string& path) override { std::filesystem::create_directory(path); }
  bool HasSpellings() const override { return true; }

 private:
  testing::TempFolder dir_;
};

// `name` becomes the suffix of each test's name (see the instantiation below); `make` builds a
// fresh Env for each test.
struct EnvKind {
  const char* name;
  std::function<std::unique_ptr<EnvUnderTest>()> make;
};

class EnvContract : public ::testing::TestWithParam<EnvKind> {
 protected:
  // A new EnvUnderTest for each test, so that no test sees the files of another.
  void SetUp() override { under_ = GetParam().make(); }
  Env& env() { return under_->env(); }
  std::string File(const std::string& name) { return JoinPath(under_->folder(), name); }

  std::unique_ptr<EnvUnderTest> under_;
};

TEST_P(EnvContract, WrittenBytesReadBackExactlyAndReplaceWhole) {
  // A Windows-1252 name: a e-acute and the euro sign.
  const std::string path = File("Caff\xE9 \x80.bin");
  // The length is given because of the NUL: built from the C string alone, the string would hold
  // only "a".
  std::string bytes("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(env().WriteFile(path, bytes).ok());
  EXPECT_TRUE(env().FileExists(path));
  EXPECT_FALSE(env().FolderExists(path));
  std::string read;
  ASSERT_TRUE(env().ReadFile(path, kAnySize, &read).ok());
  EXPECT_EQ(read, bytes);

  // A shorter write must leave nothing of the six earlier bytes: the file is replaced whole, not
  // overwritten in place.
  ASSERT_TRUE(env().WriteFile(path, "x").ok());
  ASSERT_TRUE(env().ReadFile(path, kAnySize, &read).ok());
  EXPECT_EQ(read, "x");
}

TEST_P(EnvContract, AMissingFileIsNotFoundAndAFolderIsNoFile) {
  std::string read;
  Status missing = env().ReadFile(File("missing"), kAnySize, &read);
  EXPECT_TRUE(missing.IsNotFound()) << missing.message();
  EXPECT_NE(missing.message().find("missing"), std::string::npos);
  EXPECT_FALSE(env().FileExists(File("missing")));

  const std::string folder = File("sub");
  under_->MakeFolder(folder);
  EXPECT_TRUE(env().FolderExists(folder));
  EXPECT_FALSE(env().FileExists(folder));
  // A folder is refused with an error other than NotFound, so callers can tell a missing file from
  // one that cannot be read.
  Status read_folder = env().ReadFile(folder, kAnySize, &read);
  EXPECT_FALSE(read_folder.ok());
  EXPECT_FALSE(read_folder.IsNotFound());
  std::unique_ptr<ReplacingFile> file;
  EXPECT_FALSE(env().NewReplacingFile(folder, &file).ok());
  EXPECT_TRUE(env().FolderExists(folder));
}

TEST_P(EnvContract, MakeFoldersMakesTheMissingFoldersAndStopsAtAFile) {
  const std::string deep = JoinPath(File("new \xE9"), "a");
  bool made = false;
  ASSERT_TRUE(env().MakeFolders(deep, &made).ok());
  EXPECT_TRUE(made);
  EXPECT_TRUE(env().FolderExists(File("new \xE9")) && env().FolderExists(deep));
  // The second call finds every folder already there: it succeeds and reports that nothing was
  // missing.
  ASSERT_TRUE(env().MakeFolders(deep, &made).ok());
  EXPECT_FALSE(made);

  // A file in the way of the folder, or of a folder above it: named, with
  // the system's reason, and left as it is.
  const std::string file = File("file");
  ASSERT_TRUE(env().WriteFile(file, "x").ok());
  for (const std::string& blocked : {file, JoinPath(file, "sub")}) {
    Status s = env().MakeFolders(blocked, &made);
    EXPECT_FALSE(s.ok()) << blocked;
    // rfind at position 0 checks that the message begins with the blocking file's path and ": ",
    // even when the path asked for lies deeper below it.
    EXPECT_EQ(s.message().rfind(file + ": ", 0), 0u) << s.message();
    EXPECT_FALSE(made);
  }
  EXPECT_TRUE(env().FileExists(file));
}

// A view gives what ReadFile gives: the same bytes (an empty file too) and
// the same refusals, each naming the path.
TEST_P(EnvContract, AFileViewReadsAndRefusesAsReadFileDoes) {
  ASSERT_TRUE(env().WriteFile(File("bytes.bin"), std::string("a\0b\r\n\xFF", 6)).ok());
  ASSERT_TRUE(env().WriteFile(File("empty.bin"), "").ok());
  // Past a large page and not a whole number of them.
  std::string large((size_t{3} << 20) + 1, '\0');
  // The pattern changes with each 4096-byte page, so a page read into the wrong place would not
  // compare equal.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  ASSERT_TRUE(env().WriteFile(File("large.bin"), large).ok());
  under_->MakeFolder(File("sub"));
  const struct {
    const char* name;
    size_t max_bytes;
  } cases[] = {{"bytes.bin", kAnySize}, {"empty.bin", kAnySize}, {"bytes.bin", 6},
               {"bytes.bin", 5},        {"missing", kAnySize},   {"sub", kAnySize},
               {"large.bin", kAnySize}};
  // The cases cover an exact limit (6 bytes, allowed), one byte short (5, refused), a missing
  // file, a folder and a file past a large page.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.max_bytes));
    const std::string path = File(c.name);
    std::string read;
    // ReadFile's result is the reference: the view must agree on success, on NotFound and on the
    // exact message.
    const Status want = env().ReadFile(path, c.max_bytes, &read);
    std::unique_ptr<FileView> view;
    const Status got = env().ReadFileView(path, c.max_bytes, &view);
    EXPECT_EQ(got.ok(), want.ok()) << got.message();
    EXPECT_EQ(got.IsNotFound(), want.IsNotFound());
    EXPECT_EQ(got.message(), want.message());
    if (want.ok() && got.ok()) {
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->bytes(), read);
    }
  }
}

TEST_P(EnvContract, AFileOverTheLimitIsRefusedWithItsPath) {
  const std::string path = File("big.txt");
  ASSERT_TRUE(env().WriteFile(path, "12345").ok());
  std::string read;
  ASSERT_TRUE(env().ReadFile(path, 5, &read).ok());
  // A limit of 4 for a 5-byte file is refused; a limit equal to the size, just above, is allowed.
  Status big = env().ReadFile(path, 4, &read);
  EXPECT_FALSE(big.ok());
  EXPECT_FALSE(big.IsNotFound());
  EXPECT_NE(big.message().find(path), std::string::npos) << big.message();
}

TEST_P(EnvContract, ANameTooLongIsRefusedBeforeWriting) {
  // 200 bytes fit every common file system and 300 bytes fit none of them, the in-memory Env
  // included.
  EXPECT_TRUE(env().CheckNewFileName(File(std::string(200, 'n'))).ok());
  EXPECT_FALSE(env().CheckNewFileName(File(std::string(300, 'n'))).ok());
}

TEST_P(EnvContract, AnUncommittedReplacementLeavesThePreviousFile) {
  const std::string path = File("kept.txt");
  ASSERT_TRUE(env().WriteFile(path, "before").ok());
  {
    std::unique_ptr<ReplacingFile> file;
    ASSERT_TRUE(env().NewReplacingFile(path, &file).ok());
    ASSERT_TRUE(file->Append("after").ok());
  }
  std::string read;
  ASSERT_TRUE(env().ReadFile(path, kAnySize, &read).ok());
  EXPECT_EQ(read, "before");

  {
    std::unique_ptr<ReplacingFile> file;
    ASSERT_TRUE(env().NewReplacingFile(File("new.txt"), &file).ok());
  }
  EXPECT_FALSE(env().FileExists(File("new.txt")));
}

TEST_P(EnvContract, PositionalWritesLandInPlaceFromAnyThread) {
  const std::string path = File("plan.dat");
  ASSERT_TRUE(env().WriteFile(path, "previous, longer file").ok());
  std::unique_ptr<ReplacingFile> file;
  ASSERT_TRUE(env().NewReplacingFile(path, &file).ok());
  // Out of order, the later part from a second thread; the gap reads as
  // zeros, and nothing of the previous file is left in it.
  Status far;
  // The second thread is joined before the next WriteAt, keeping to one call at a time.
  std::thread other([&] { far = file->WriteAt(6, "ghi"); });
  other.join();
  ASSERT_TRUE(far.ok()) << far.message();
  ASSERT_TRUE(file->WriteAt(0, "ab").ok());
  ASSERT_TRUE(file->Commit().ok());
  std::string read;
  ASSERT_TRUE(env().ReadFile(path, kAnySize, &read).ok());
  // Nine bytes: "ab" at 0 and 1, zeros at 2 to 5, "ghi" at 6 to 8; nothing of the earlier 21-byte
  // file remains.
  EXPECT_EQ(read, std::string("ab\0\0\0\0ghi", 9));
}

TEST_P(EnvContract, DeleteRemovesAndAMissingFileIsNoError) {
  const std::string path = File("gone.txt");
  ASSERT_TRUE(env().WriteFile(path, "x").ok());
  EXPECT_TRUE(env().DeleteFile(path).ok());
  EXPECT_FALSE(env().FileExists(path));
  // Deleting the same path again finds nothing there and still succeeds.
  EXPECT_TRUE(env().DeleteFile(path).ok());
}

TEST_P(EnvContract, SameFile) {
  const std::string a = File("\xE0.txt");
  const std::string b = File("b.txt");
  ASSERT_TRUE(env().WriteFile(a, "x").ok());
  ASSERT_TRUE(env().WriteFile(b, "x").ok());
  EXPECT_TRUE(env().SameFile(a, a));
  EXPECT_FALSE(env().SameFile(a, b));
  EXPECT_FALSE(env().SameFile(a, File("missing")));
  // Two missing paths are never the same file, even when they are spelled alike.
  EXPECT_FALSE(env().SameFile(File("missing"), File("missing")));
  if (under_->HasSpellings()) {
    // "dir/./\xE0.txt" names the same file by another spelling, which only a real file system has.
    EXPECT_TRUE(env().SameFile(a, JoinPath(JoinPath(under_->folder(), "."), "\xE0.txt")));
  }
}

TEST_P(EnvContract, ProgramFolderIsAFolder) {
  // The in-memory Env has its program folder set by the test, here to the folder that exists.
  if (!under_->HasSpellings()) static_cast<MemEnv&>(env()).program_folder = "dir";
  std::string folder;
  ASSERT_TRUE(env().ProgramFolder(&folder).ok());
  EXPECT_TRUE(env().FolderExists(folder)) << folder;
}

TEST_P(EnvContract, LeftTemporariesAreTheTemporaryNamesOfThatFileOnly) {
  const std::string target = File("Caff\xE9.dat");
  const std::vector<std::string> left = {File("Caff\xE9.dat.tmp-Zz0099"),
                                         File("Caff\xE9.dat.tmp-abc123")};
  for (const std::string& path : left) ASSERT_TRUE(env().WriteFile(path, "half").ok());
  // Near misses: the target itself, five or seven characters, a space among the six, and another
  // target's prefix or name.
  for (const char* other :
       {"Caff\xE9.dat", "Caff\xE9.dat.tmp-abc12", "Caff\xE9.dat.tmp-abc1234",
        "Caff\xE9.dat.tmp-abc 12", "Caff\xE9.da.tmp-abc123", "Other.dat.tmp-abc123"}) {
    ASSERT_TRUE(env().WriteFile(File(other), "x").ok());
  }
  std::vector<std::string> found;
  ASSERT_TRUE(env().LeftTemporaries(target, &found).ok());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, left);

  // What follows makes real temporaries through NewReplacingFile, so it runs on disk only.
  if (dynamic_cast<MemEnv*>(&env())) return;
  // The real temporary of a replacement being written, also of a name so
  // long that the temporary's is shortened.
  for (const std::string& name : {std::string("new.dat"), std::string(250, 'n')}) {
    std::unique_ptr<ReplacingFile> file;
    ASSERT_TRUE(env().NewReplacingFile(File(name), &file).ok());
    ASSERT_TRUE(env().LeftTemporaries(File(name), &found).ok());
    EXPECT_EQ(found.size(), 1u) << name.size();
    // Destroying the uncommitted file removes its temporary, leaving nothing to find.
    file.reset();
    ASSERT_TRUE(env().LeftTemporaries(File(name), &found).ok());
    EXPECT_TRUE(found.empty()) << name.size();
  }
}

// Each TEST_P runs once per Env kind, named after its EnvKind.
INSTANTIATE_TEST_SUITE_P(
    Envs, EnvContract,
    ::testing::Values(EnvKind{"InMemory", [] { return std::make_unique<InMemory>(); }},
                      EnvKind{"OnDisk", [] { return std::make_unique<OnDisk>(); }}),
    [](const ::testing::TestParamInfo<EnvKind>& info) { return std::string(info.param.name); });

// The lock file exists while it is held, and a waiter granted the lock of a
// file its holder removed takes the lock of the path's new file instead.
TEST(LockFileOnDisk, ThereOnlyWhileHeldAndAWaiterTakesOver) {
  testing::TempFolder dir;
  Env* env = Env::Default();
  const std::string path = dir.File(".lock");
  std::unique_ptr<FileLock> first, second, third;
  bool busy = true;
  ASSERT_TRUE(env->TryLockFile(path, &first, &busy).ok());
  ASSERT_FALSE(busy);
  EXPECT_TRUE(env->FileExists(path));
  Status waited;
  std::thread waiter([&] { waited = env->LockFile(path, &second); });
  // Time for the waiter to reach the blocking lock, so that it is still waiting when the holder
  // releases.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Releasing removes the file; the waiter, granted the lock of the removed file, opens the path
  // afresh and so creates it again.
  first.reset();
  waiter.join();
  ASSERT_TRUE(waited.ok()) << waited.message();
  ASSERT_TRUE(second);
  EXPECT_TRUE(env->FileExists(path));
  // The waiter now holds the new file, so a second taker is told it is busy.
  ASSERT_TRUE(env->TryLockFile(path, &third, &busy).ok());
  EXPECT_TRUE(busy);
  second.reset();
  EXPECT_FALSE(env->FileExists(path));
  // Nothing is left in the folder: no lock file and no temporary.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LockFileOnDisk, ALockFileLeftByAKilledHolderIsTakenAndRemoved) {
  testing::TempFolder dir;
  Env* env = Env::Default();
  const std::string path = dir.File(".lock");
  // An empty file that no one holds stands as the lock file a killed holder leaves behind.
  ASSERT_TRUE(env->WriteFile(path, "").ok());
  std::unique_ptr<FileLock> lock;
  bool busy = true;
  ASSERT_TRUE(env->TryLockFile(path, &lock, &busy).ok());
  EXPECT_FALSE(busy);
  // Releasing removes the file it found, as it would remove one it had made itself.
  lock.reset();
  EXPECT_FALSE(env->FileExists(path));
}

}  // namespace
}  // namespace sc
