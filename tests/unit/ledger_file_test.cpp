/*
 * Tests the ledger on disk: reading, writing and setting aside `.pinwright.json`, taking
 * fingerprints of files, and the lock that keeps two runs out of one folder. Each fixture test has
 * its own temporary folder, and most check a call by its result and by the bytes and names it
 * leaves there. Ledgers are built by entry and ledger_of, and the expected file text comes from
 * serialize_ledger, so the exact layout is not fixed here. Where a lock must be let go by someone
 * else, a second thread or a second copy of this program holds it.
 */
#include "shortcut/ledger_file.h"

#include "shortcut/ledger_set.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "platform/win32.h"
#include "platform/win_handle.h"
#include "shortcut/ledger_set.h"
#include "temp_folder.h"
#include "utils/fnv1a.h"
#include "utils/path_text.h"

namespace pinwright {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

LedgerEntry entry(std::string shortcut, std::uint64_t hash) {
  LedgerEntry e;
  e.shortcut = std::move(shortcut);
  e.target = "C:\\Green\\工具\\tool.exe";
  // The three fields are the tree, its absolute path and the program below it; the last two joined
  // give `target`.
  e.source = TreeSource{"C:\\Green", "C:\\Green", "工具\\tool.exe"};
  // In order: size, last-write time as a FILETIME count, and hash, the one part the caller
  // chooses.
  e.fingerprint = {100, 133'500'000'000'000'000, hash};
  return e;
}

Ledger ledger_of(std::initializer_list<LedgerEntry> entries) {
  Ledger ledger;
  // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so compiles only in
  // void functions. A refused entry fails the test, but the rest are still added.
  for (const LedgerEntry& e : entries) EXPECT_TRUE(ledger.insert_or_replace(e).ok());
  return ledger;
}

std::string read_file(const fs::path& path) {
  // Binary mode, so that line ends are not translated and comparisons are byte for byte. A file
  // that cannot be opened reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view text) {
  // The stream is a temporary, closed at the end of the statement, so no handle of this helper is
  // left open when the code under test runs. A failed open or write is not reported here.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The names in `folder`, hidden ones included.
std::set<std::wstring> names_in(const fs::path& folder) {
  // A directory is listed in no fixed order; a set makes the comparisons independent of it.
  std::set<std::wstring> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().wstring());
  return names;
}

bool is_hidden(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
  // count as hidden.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

class LedgerFileTest : public ::testing::Test {
 protected:
  // Spelled out here and not asked of the library, so that a change of the file's name fails these
  // tests.
  fs::path ledger_path() const { return folder_ / L".pinwright.json"; }

  // googletest builds a new fixture for each test. Handles and locks declared in a test body are
  // destroyed before it, so they are closed by the time this folder goes.
  TempFolder folder_;
};

TEST_F(LedgerFileTest, NoLedgerReadsAsNothing) {
  // A missing ledger is a success that holds an empty optional, and so is a missing folder. A
  // caller has to look at ok() first and at has_value() second.
  for (const fs::path& folder : {folder_.path(), folder_ / L"no such folder"}) {
    const auto read = read_ledger(folder);
    ASSERT_TRUE(read.ok()) << read.error().error.message;
    EXPECT_FALSE(read->has_value());
  }
}

TEST_F(LedgerFileTest, WrittenLedgerReadsBackAndIsHidden) {
  const Ledger ledger = ledger_of({entry("工具.lnk", 1), entry("Editor\\Tool.lnk", 2)});
  ASSERT_TRUE(write_ledger(folder_.path(), ledger).ok());

  EXPECT_EQ(read_file(ledger_path()), serialize_ledger(ledger));
  // Wine reports every name that begins with a dot as hidden, so only
  // Windows tests this.
  EXPECT_TRUE(is_hidden(ledger_path()));
  // The temporary file is gone.
  EXPECT_EQ(names_in(folder_.path()), std::set<std::wstring>{L".pinwright.json"});
  const auto read = read_ledger(folder_.path());
  ASSERT_TRUE(read.ok()) << read.error().error.message;
  ASSERT_TRUE(read->has_value());
  // This file defines no printer for Ledger, so the comparison is made by hand and the message
  // shows the serialized text.
  EXPECT_TRUE(**read == ledger) << serialize_ledger(**read);
}

TEST_F(LedgerFileTest, WriteReplacesTheLedger) {
  ASSERT_TRUE(write_ledger(folder_.path(), ledger_of({entry("a.lnk", 1), entry("b.lnk", 2)})).ok());
  // A stale temporary file from a run that stopped midway does not matter.
  write_file(folder_ / L".pinwright.json.tmp", "left over");
  // One entry after two gives a shorter file, so bytes left over from the first ledger would show
  // in the comparison below.
  const Ledger second = ledger_of({entry("c.lnk", 3)});
  ASSERT_TRUE(write_ledger(folder_.path(), second).ok());

  EXPECT_EQ(read_file(ledger_path()), serialize_ledger(second));
  EXPECT_TRUE(is_hidden(ledger_path()));
  EXPECT_EQ(names_in(folder_.path()), std::set<std::wstring>{L".pinwright.json"});
}

// A write that cannot replace the ledger leaves it as it was, and no
// temporary file behind.
TEST_F(LedgerFileTest, FailedWriteKeepsTheOldLedger) {
  const Ledger first = ledger_of({entry("a.lnk", 1)});
  ASSERT_TRUE(write_ledger(folder_.path(), first).ok());
  // Another program reads the ledger and lets no one delete it meanwhile.
  UniqueHandle reader(CreateFileW(ledger_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  // The handle shares reading only. Without FILE_SHARE_DELETE, Windows refuses to delete the
  // ledger or to rename another file over it for as long as the handle is open.
  ASSERT_TRUE(reader);
  const auto written = write_ledger(folder_.path(), ledger_of({entry("b.lnk", 2)}));
  reader.reset();
  ASSERT_FALSE(written.ok());
  // These words show that the write got as far as the last step, and did not fail earlier while
  // making the temporary file.
  EXPECT_TRUE(contains(written.error().message, "cannot replace")) << written.error().message;
  EXPECT_EQ(read_file(ledger_path()), serialize_ledger(first));
  EXPECT_EQ(names_in(folder_.path()), std::set<std::wstring>{L".pinwright.json"});
}

TEST_F(LedgerFileTest, EmptyLedgerRemovesTheFile) {
  ASSERT_TRUE(write_ledger(folder_.path(), ledger_of({entry("a.lnk", 1)})).ok());
  // A ledger without entries is not written as an empty list: its file is removed, and the folder
  // then reads as one that never had a ledger.
  ASSERT_TRUE(write_ledger(folder_.path(), Ledger()).ok());
  EXPECT_TRUE(names_in(folder_.path()).empty());
  // Nothing to remove is no error either.
  ASSERT_TRUE(write_ledger(folder_.path(), Ledger()).ok());
  const auto read = read_ledger(folder_.path());
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read->has_value());
}

TEST_F(LedgerFileTest, WriteIntoAMissingFolderFails) {
  const auto written = write_ledger(folder_ / L"missing", ledger_of({entry("a.lnk", 1)}));
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(contains(written.error().message, "missing")) << written.error().message;
}

TEST_F(LedgerFileTest, UnreadableLedgerIsReportedAndSetAside) {
  const std::string newer = R"({"schema": 2, "shortcuts": []})";
  write_file(ledger_path(), newer);
  const auto read = read_ledger(folder_.path());
  ASSERT_FALSE(read.ok());
  // The read error wraps a plain error, hence error().error. Its message has to hold both the path
  // and the fault the parser found.
  EXPECT_TRUE(contains(read.error().error.message, path_text(ledger_path()))) << read.error().error.message;
  EXPECT_TRUE(contains(read.error().error.message, "schema 2 is newer")) << read.error().error.message;

  // A name the user already has is passed over, and kept as it is.
  write_file(folder_ / L".pinwright.json.unreadable-1", "the user's");
  // The new name takes the first free number, counted from 1. Here 1 is taken by the user's file,
  // so the ledger becomes number 2; the next one, with 1 and 2 taken, becomes number 3.
  const auto aside = set_aside_ledger(folder_.path());
  ASSERT_TRUE(aside.ok()) << aside.error().message;
  EXPECT_EQ(*aside, folder_ / L".pinwright.json.unreadable-2");
  EXPECT_EQ(read_file(*aside), newer);
  EXPECT_EQ(read_file(folder_ / L".pinwright.json.unreadable-1"), "the user's");
  // With the bad file renamed, the ledger's own name is free again and the folder reads as one
  // without a ledger.
  const auto after = read_ledger(folder_.path());
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after->has_value());

  write_file(ledger_path(), "not JSON");
  const auto again = set_aside_ledger(folder_.path());
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(*again, folder_ / L".pinwright.json.unreadable-3");
  EXPECT_EQ(read_file(*again), "not JSON");
}

TEST_F(LedgerFileTest, SetAsideWithoutALedgerFails) {
  // Reading or emptying a ledger that is not there succeeds, but setting one aside fails, since
  // there is no file to rename.
  const auto aside = set_aside_ledger(folder_.path());
  ASSERT_FALSE(aside.ok());
  EXPECT_TRUE(contains(aside.error().message, path_text(ledger_path()))) << aside.error().message;
  EXPECT_TRUE(names_in(folder_.path()).empty());
}

TEST_F(LedgerFileTest, OversizedLedgerIsRefusedUnread) {
  {
    // Share mode 0 shuts out every other open, so the block must close this handle before
    // read_ledger is called.
    const UniqueHandle file(CreateFileW(ledger_path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER size{};
    // One byte more than 64 MiB: 67,108,864 + 1 = 67,108,865.
    size.QuadPart = 64LL * 1024 * 1024 + 1;
    // SetEndOfFile cuts or extends the file at the current position, so the pointer has to move
    // first. The file gets its length without the test writing that much data.
    ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
  }
  const auto read = read_ledger(folder_.path());
  ASSERT_FALSE(read.ok());
  // Such a file would not parse either; the words "too large" show that its size was the reason.
  EXPECT_TRUE(contains(read.error().error.message, "too large")) << read.error().error.message;
}

// Sets the last-write time of `path` to `time` (a FILETIME count).
void set_write_time(const fs::path& path, std::uint64_t time) {
  const UniqueHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  // A failed ASSERT leaves only this helper: the test is marked as failed but goes on after the
  // call.
  ASSERT_TRUE(file);
  // FILETIME holds the low half first. For 133'500'000'000'000'000 the low half is 3,984,834,560
  // and the high half 31,082,890, as 31,082,890 * 2^32 + 3,984,834,560 gives the count back.
  FILETIME filetime{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &filetime));
}

TEST_F(LedgerFileTest, FingerprintTellsEachKindOfChange) {
  const fs::path file = folder_ / L"工具.lnk";
  constexpr std::uint64_t kTime = 133'500'000'000'000'000;
  write_file(file, "abc");
  set_write_time(file, kTime);
  const auto first = fingerprint_file(file);
  ASSERT_TRUE(first.ok()) << first.error().message;
  // The literal "abc" is an array of four chars; the count of 3 keeps its closing NUL out of the
  // hash.
  EXPECT_EQ(*first, (FileFingerprint{3, kTime, fnv1a64(std::as_bytes(std::span("abc", 3)))}));

  // Other bytes of the same size, with the time put back.
  write_file(file, "abd");
  // The write above moved the time, so it is put back afterwards; in the other order the write
  // would undo it.
  set_write_time(file, kTime);
  const auto content = fingerprint_file(file);
  ASSERT_TRUE(content.ok());
  EXPECT_EQ(content->size, first->size);
  EXPECT_EQ(content->last_write_time, kTime);
  EXPECT_NE(content->hash, first->hash);
  // Only the whole fingerprint sees that change; the quick look does not.
  EXPECT_TRUE(has_size_and_time(file, *first));

  // The same bytes at another time.
  write_file(file, "abc");
  // FILETIME counts steps of 100 ns, so 10'000'000 of them are one second.
  set_write_time(file, kTime + 10'000'000);
  const auto time = fingerprint_file(file);
  ASSERT_TRUE(time.ok());
  EXPECT_EQ(*time, (FileFingerprint{3, kTime + 10'000'000, first->hash}));
  EXPECT_FALSE(has_size_and_time(file, *first));
  EXPECT_TRUE(has_size_and_time(file, *time));

  // Writing sets the time of the write.
  write_file(file, "abcd");
  const auto written = fingerprint_file(file);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written->size, 4u);
  // This time comes from the system clock, so the test can ask only that it is later than the
  // fixed one.
  EXPECT_GT(written->last_write_time, kTime + 10'000'000);
  // Here the time agrees and the size is 3 instead of 4: one difference is enough for a no.
  EXPECT_FALSE(has_size_and_time(file, FileFingerprint{3, written->last_write_time, first->hash}));
}

TEST_F(LedgerFileTest, FingerprintReadsPastOneChunk) {
  const fs::path file = folder_ / L"large.lnk";
  std::string bytes(200'000, '\0');
  // The values repeat every 251 bytes, out of step with any power-of-two chunk, so a chunk
  // skipped, repeated or hashed out of order would change the hash.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  write_file(file, bytes);
  const auto fingerprint = fingerprint_file(file);
  ASSERT_TRUE(fingerprint.ok());
  EXPECT_EQ(fingerprint->size, bytes.size());
  EXPECT_EQ(fingerprint->hash, fnv1a64(std::as_bytes(std::span(bytes))));
}

TEST_F(LedgerFileTest, FingerprintOfAMissingFileFails) {
  const auto fingerprint = fingerprint_file(folder_ / L"gone.lnk");
  ASSERT_FALSE(fingerprint.ok());
  EXPECT_TRUE(contains(fingerprint.error().message, "gone.lnk")) << fingerprint.error().message;
  // has_size_and_time has no way to report an error: what it cannot match, a missing file or a
  // folder, is simply a no.
  EXPECT_FALSE(has_size_and_time(folder_ / L"gone.lnk", FileFingerprint{}));
  EXPECT_FALSE(has_size_and_time(folder_.path(), FileFingerprint{}));
}

TEST_F(LedgerFileTest, LockWaitsForItsHolderThenGivesUp) {
  const fs::path lock_file = folder_ / L".pinwright.json.lock";
  {
    auto held = LedgerLock::acquire(folder_.path(), 0ms);
    ASSERT_TRUE(held.ok()) << held.error().message;
    EXPECT_TRUE(is_hidden(lock_file));

    int pauses = 0;
    // The holder is in the same process and thread, and is still a holder: the lock is not
    // re-entrant. `pauses` counts the waits between tries.
    const auto second = LedgerLock::acquire(folder_.path(), 300ms, &pauses);
    ASSERT_FALSE(second.ok());
    EXPECT_TRUE(contains(second.error().message, "in use by another run")) << second.error().message;
    EXPECT_TRUE(contains(second.error().message, "gave up after 300 ms")) << second.error().message;
    // It waited for the holder before it gave up.
    EXPECT_GE(pauses, 1);

    // Moved, it is still held.
    LedgerLock moved = std::move(*held);
    EXPECT_FALSE(LedgerLock::acquire(folder_.path(), 0ms).ok());
  }
  // Both objects are gone by now. The one moved from had nothing left to release, and the lock's
  // file went with the other.
  EXPECT_FALSE(fs::exists(lock_file));
  EXPECT_TRUE(LedgerLock::acquire(folder_.path(), 0ms).ok());
}

TEST_F(LedgerFileTest, LockIsTakenOnceTheHolderLetsGo) {
  auto held = LedgerLock::acquire(folder_.path(), 0ms);
  ASSERT_TRUE(held.ok());
  std::thread release([lock = std::move(*held)]() mutable {
    std::this_thread::sleep_for(200ms);
    // Moving the lock into a local releases it when the lambda returns, not whenever the thread's
    // closure is destroyed. The move needs `mutable`, as captures are const otherwise.
    LedgerLock gone = std::move(lock);
  });
  // The wait should take about 200 ms; 20 s is only room for a slow machine.
  const auto waited = LedgerLock::acquire(folder_.path(), 20s);
  // Joined before anything is checked, because destroying a thread that was not joined ends the
  // whole program.
  release.join();
  EXPECT_TRUE(waited.ok()) << waited.error().message;
}

TEST_F(LedgerFileTest, LockInAMissingFolderFailsAtOnce) {
  int pauses = 0;
  const auto lock = LedgerLock::acquire(folder_ / L"missing", 20s, &pauses);
  ASSERT_FALSE(lock.ok());
  // No other run is involved, so waiting could not help. The count of pauses shows that without
  // measuring time.
  EXPECT_EQ(pauses, 0);
  EXPECT_TRUE(contains(lock.error().message, "cannot lock the ledger of")) << lock.error().message;
}

// What is not the tool's own in the lock's place is no other run's lock:
// no wait, an error that says what is there, and it stays as it was.
TEST_F(LedgerFileTest, LockThatCannotBeMadeFailsAtOnceAndSaysWhy) {
  const fs::path lock_file = folder_ / L".pinwright.json.lock";
  const fs::path other_name = folder_ / L"notes.txt";
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and are handed both paths.
    void (*make)(const fs::path& lock, const fs::path& other);
    std::string says;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, "is a folder"},
      {"a hard link",
       [](const fs::path& lock, const fs::path& other) {
         write_file(other, "the user's");
         ASSERT_TRUE(CreateHardLinkW(lock.c_str(), other.c_str(), nullptr));
       },
       "is a file with 2 names (hard links)"},
  };
  for (const Case& c : cases) {
    c.make(lock_file, other_name);
    int pauses = 0;
    const auto lock = LedgerLock::acquire(folder_.path(), 20s, &pauses);
    ASSERT_FALSE(lock.ok()) << c.what;
    EXPECT_EQ(pauses, 0) << c.what;
    // The whole message is compared, for example "cannot lock the ledger of <folder>: <lock file>
    // is a folder, not a file of Pinwright's own".
    EXPECT_EQ(lock.error().message, "cannot lock the ledger of " + path_text(folder_.path()) + ": " +
                                        path_text(lock_file) + " " + c.says + ", not a file of Pinwright's own");
    EXPECT_TRUE(fs::exists(lock_file)) << c.what;
    std::error_code ignored;
    // The next case needs this name free. Removing the link takes away one name only, so the
    // user's text must still be readable under the other.
    fs::remove(lock_file, ignored);
    if (fs::exists(other_name)) {
      EXPECT_EQ(read_file(other_name), "the user's");
    }
  }
}

// A run asks for a folder's ledger once for each of its shortcuts: a lock
// another run holds costs it one wait, and the later asks get the same
// answer at once, even once the holder has let go.
TEST_F(LedgerFileTest, AFolderThatCouldNotBeLockedIsAnsweredAtOnce) {
  // An optional, so that the lock outlives the block below and can be released by reset() at a
  // chosen moment.
  std::optional<LedgerLock> held;
  {
    auto taken = LedgerLock::acquire(folder_.path(), 0ms);
    ASSERT_TRUE(taken.ok());
    held = std::move(*taken);
  }
  // One set answers both asks, because the refusal is remembered in it; the new set at the end of
  // the test gets in.
  LedgerSet ledgers(false, 100ms);
  const auto first = ledgers.ledger_of(folder_.path());
  ASSERT_FALSE(first.ok());
  EXPECT_TRUE(contains(first.error().message, "in use by another run")) << first.error().message;
  held.reset();
  const auto again = ledgers.ledger_of(folder_.path());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, first.error().message);
  // The next run is let in.
  EXPECT_TRUE(LedgerSet(false, 100ms).ledger_of(folder_.path()).ok());
}

// A ledger, or the ledger's temporary file, that has another name too is
// someone else's file: never read, written through, renamed or removed.
TEST_F(LedgerFileTest, ALedgerWithAnotherNameIsLeftAlone) {
  const fs::path other = folder_ / L"notes.txt";
  for (const wchar_t* name : {L".pinwright.json", L".pinwright.json.tmp"}) {
    const fs::path own = folder_ / name;
    write_file(other, "the user's");
    ASSERT_TRUE(CreateHardLinkW(own.c_str(), other.c_str(), nullptr));
    // In the second round only the temporary file's name is taken and there is no ledger, so just
    // the write can fail.
    if (own == ledger_path()) {
      const auto read = read_ledger(folder_.path());
      ASSERT_FALSE(read.ok());
      EXPECT_TRUE(read.error().in_the_way);
      EXPECT_EQ(read.error().error.message,
                path_text(own) + " is a file with 2 names (hard links), not a file of Pinwright's own");
      EXPECT_FALSE(set_aside_ledger(folder_.path()).ok());
      // Writing an empty ledger would remove the file, and that is refused as well.
      EXPECT_FALSE(write_ledger(folder_.path(), Ledger()).ok());
    }
    const auto written = write_ledger(folder_.path(), ledger_of({entry("a.lnk", 1)}));
    EXPECT_FALSE(written.ok()) << path_text(own);
    EXPECT_TRUE(contains(written.error().message, "2 names")) << written.error().message;
    // Both names lead to the same data, so a write through either would show here.
    EXPECT_EQ(read_file(other), "the user's");
    EXPECT_EQ(read_file(own), "the user's");
    EXPECT_EQ(names_in(folder_.path()), (std::set<std::wstring>{name, L"notes.txt"}));
    // This removes one name. `notes.txt` stays, and the next round writes it again and links it
    // under the other name.
    fs::remove(own);
  }
}

// The child's half of LockOfAKilledProcessIsReleased: run only in the child
// process that test starts, where kHolderFolderVariable names the folder.
constexpr const wchar_t* kHolderFolderVariable = L"PINWRIGHT_TEST_LEDGER_LOCK_FOLDER";

TEST(LedgerLockHolder, DISABLED_HoldsTheLockUntilKilled) {
  std::array<wchar_t, 32768> folder{};
  // The result is the length without the closing NUL, or 0 when the variable is not set, which
  // fails the test at once if it is run by hand.
  const DWORD length = GetEnvironmentVariableW(kHolderFolderVariable, folder.data(), static_cast<DWORD>(folder.size()));
  ASSERT_GT(length, 0u);
  const fs::path path(std::wstring(folder.data(), length));
  auto lock = LedgerLock::acquire(path, 20s);
  ASSERT_TRUE(lock.ok()) << lock.error().message;
  // Written only once the lock is held: the parent waits for this file to appear.
  write_file(path / L"holding", "");
  // 120 s is longer than the 60 s the parent waits for that file, yet it ends the child by itself
  // if the parent never kills it.
  Sleep(120'000);
}

// Starts this test program again, running only the holder's half.
UniqueHandle start_holder(const fs::path& folder) {
  std::array<wchar_t, 32768> program{};
  const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  EXPECT_GT(length, 0u);
  // The path is quoted because it may contain spaces. The string is not const, as CreateProcessW
  // may write into its command line.
  std::wstring command = L"\"" + std::wstring(program.data(), length) +
                         L"\" --gtest_filter=LedgerLockHolder.DISABLED_HoldsTheLockUntilKilled"
                         L" --gtest_also_run_disabled_tests";
  // The child gets a copy of this environment when it is created, so the variable is set before
  // that and cleared right after, out of reach of anything started later.
  SetEnvironmentVariableW(kHolderFolderVariable, folder.c_str());
  // The child can use the NUL handle only if the handle is inheritable and CreateProcessW is told
  // to inherit. Its test output then stays out of this program's.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inheritable, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(kHolderFolderVariable, nullptr);
  EXPECT_TRUE(started);
  if (!started) return UniqueHandle();
  // Closing the thread's handle does not stop the thread. The process handle goes to the caller,
  // who waits on it and closes it.
  CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

// Another process holds the lock; when it is killed, without releasing
// anything, the system lets the lock go.
TEST_F(LedgerFileTest, LockOfAKilledProcessIsReleased) {
  const UniqueHandle holder = start_holder(folder_.path());
  ASSERT_TRUE(holder);
  // The child must not outlive a failed test.
  struct Kill {
    HANDLE process;
    // Declared after `holder`, so it is destroyed first, while the handle is still open, and also
    // when an ASSERT leaves the test early.
    ~Kill() { TerminateProcess(process, 9); }
  } kill_at_end{holder.get()};
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists(folder_ / L"holding") && std::chrono::steady_clock::now() < deadline) {
    if (WaitForSingleObject(holder.get(), 0) == WAIT_OBJECT_0) break;  // the child failed
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(fs::exists(folder_ / L"holding")) << "the child process did not take the lock";

  // Without this check, the success at the end could just mean that the child never held the lock.
  const auto while_held = LedgerLock::acquire(folder_.path(), 200ms);
  EXPECT_FALSE(while_held.ok());

  ASSERT_TRUE(TerminateProcess(holder.get(), 9));
  // TerminateProcess only starts the end of the process; the wait makes sure it is over before the
  // lock is looked at.
  ASSERT_EQ(WaitForSingleObject(holder.get(), 20'000), WAIT_OBJECT_0);
  EXPECT_FALSE(fs::exists(folder_ / L".pinwright.json.lock"));
  const auto after = LedgerLock::acquire(folder_.path(), 5s);
  EXPECT_TRUE(after.ok()) << after.error().message;
}

}  // namespace
}  // namespace pinwright
