// The self-update's rules and the signature check of a downloaded build.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/file_system.h"
#include "test_support.h"
#include "update/signature.h"
#include "update/update_rules.h"
#include "update/update_run.h"

namespace {

using testing_support::ReadFileBytes;

// A missing data file gives an empty string here, and the test that uses it then fails at its own
// check.
std::string Data(const std::string& name) {
  auto bytes = ReadFileBytes(std::string(TEST_DATA_DIR) + "/update/" + name);
  return std::string(bytes.begin(), bytes.end());
}

TEST(UpdateRules, ServerUrlsAndFileNames) {
  // The scheme is added only where the address has none. One that is there is recognised in any
  // case and kept as written, and an empty host gives an empty URL.
  EXPECT_EQ(update::ComposeServerUrl("up.example", 80, "/v.txt"), "http://up.example:80/v.txt");
  EXPECT_EQ(update::ComposeServerUrl("HTTP://Up.example", 8080, "/v"), "HTTP://Up.example:8080/v");
  EXPECT_EQ(update::ComposeServerUrl("", 80, "/v.txt"), "");
  // The tick is printed as a signed 32-bit number, so 2^31 wraps to the lowest negative value.
  EXPECT_EQ(update::TickText(2147483648u), "-2147483648");
  EXPECT_EQ(update::TickText(1234), "1234");
}

TEST(UpdateRules, DownloadNamesArePlainFileNames) {
  for (const char* name : {"launcher.exe", "version.txt", "new build (2).bin", "启动.exe"})
    EXPECT_TRUE(update::IsPlainFileName(name)) << name;
  // Refused are names that could leave the folder, name a stream or a wildcard, or break out of a
  // quoted command line. The percent sign is among them because cmd expands %name% even inside
  // quotes.
  for (const char* name : {"", ".", "..", "a:stream", "a\"b", "100%", "%appdata%", "a|b", "a<b",
                           "a>b", "a?b", "a*b", "a/b", "a\\b", "line\nbreak", "tab\tbed"})
    EXPECT_FALSE(update::IsPlainFileName(name)) << name;
}

// The two numbers compare as integers: 10 is above 9, and 01 equals 1. A third number is ignored,
// and repeated dots are skipped, so "..3..1" reads as 3.1. Text that doesn't start with a number,
// such as one behind a byte order mark, never counts as newer here.
TEST(UpdateRules, VersionsCompareByTheirFirstTwoNumbers) {
  struct Case {
    const char* remote;
    const char* local;
    bool newer;
  } cases[] = {
      {"1.10", "1.9", true},
      {"1.01", "1.1", false},
      {"1.2.9", "1.2.0", false},
      {"2", "1.9", true},
      {"", "0.0", false},
      {"\xEF\xBB\xBF"
       "5.0",
       "1.0", false},
      {"..3..1", "3.0", true},
      {"-1.0", "0.0", false},
      {"1.0", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(update::IsNewer(c.remote, c.local), c.newer) << c.remote << " vs " << c.local;
  EXPECT_EQ(update::FirstLine("1.5\r\n2.0\n"), "1.5");
  // A first line longer than 126 characters is cut there.
  EXPECT_EQ(update::FirstLine(std::string(200, '7')), std::string(126, '7'));
}

TEST(UpdateRules, VersionLineMustEndWithinItsLimit) {
  // The reader fetches one byte more than the limit. That extra byte tells a file that ends
  // exactly at the limit, which is fine, from one that goes on, whose line may have been cut.
  const size_t limit = update::kMaxVersionLine;
  struct Case {
    std::string head;  // as read: at most limit + 1 bytes
    bool readable;
  };
  const Case cases[] = {
      {"2.0\nrest", true},
      {"2.0" + std::string(limit - 3, ' '), true},          // the whole file, no line end
      {"2.0" + std::string(limit - 4, ' ') + "\r ", true},  // ends on the last byte allowed
      {"2.0" + std::string(limit - 3, ' ') + "\n", false},  // one byte too late
      {"2.0" + std::string(limit - 2, ' '), false},         // longer, and no end in sight
  };
  for (const Case& c : cases) {
    // On failure the output must keep this value, so a caller never sees half a version.
    std::string line = "untouched";
    EXPECT_EQ(update::ReadVersionLine(c.head, &line), c.readable) << c.head.size();
    EXPECT_EQ(line, c.readable ? update::FirstLine(c.head) : "untouched");
  }
}

TEST(UpdateRules, ExecutableKindNamesFormatAndMachine) {
  testing_support::Bytes pe = testing_support::MakePe(224, {{0x400, 0x200}}, 0x600);
  // Stored low byte first, so 4C 01 is 0x014C, the 332 in the expected kind. In the same way 64 86
  // is 0x8664, or 34404.
  pe[0x84] = 0x4C;  // i386, in the machine field of the NT headers at 0x80
  pe[0x85] = 0x01;
  testing_support::Bytes otherMachine = pe;
  otherMachine[0x84] = 0x64;  // x86-64
  otherMachine[0x85] = 0x86;
  testing_support::Bytes elf(64, 0);
  const uint8_t header[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(header), std::end(header), elf.begin());
  // The machine is a two-byte field at 18 and 19. Its byte order follows byte 5, so the big-endian
  // copy carries the 62 in the second byte.
  elf[18] = 62;  // x86-64
  testing_support::Bytes bigEndianElf = elf;
  bigEndianElf[5] = 2;
  bigEndianElf[18] = 0;
  bigEndianElf[19] = 62;
  testing_support::Bytes peOutside = pe;
  // The offset becomes 0xFFF0, far past the 0x600 bytes of the image. The result has to be empty,
  // without a read beyond the end.
  peOutside[0x3C] = 0xF0;  // NT headers beyond the bytes read
  peOutside[0x3D] = 0xFF;
  const std::string text = "#!/bin/sh\necho hello\n";
  struct Case {
    const char* what;
    testing_support::Bytes head;
    std::string kind;
  } cases[] = {
      {"PE32", pe, "pe/332"},
      {"PE of another machine", otherMachine, "pe/34404"},
      {"ELF", elf, "elf/2/1/62"},
      {"big-endian ELF", bigEndianElf, "elf/2/2/62"},
      {"PE header out of reach", peOutside, ""},
      {"text", testing_support::Bytes(text.begin(), text.end()), ""},
      {"a few bytes of ELF", testing_support::Bytes(elf.begin(), elf.begin() + 8), ""},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(update::ExecutableKind(c.head), c.kind) << c.what;
  EXPECT_NE(update::ExecutableKind(pe), update::ExecutableKind(otherMachine));
}

// A question mark or hash in a file name would start the query or fragment, so both are escaped. A
// percent sign stays only before two hex digits: in "%E6%B." the first one stands and the second
// becomes %25.
TEST(UpdateRules, AFileNameIsRequestedAsItIsWritten) {
  struct Case {
    const char* path;
    const char* escaped;
  } cases[] = {
      {"/update/version.txt", "/update/version.txt"},
      {"/update/version?.txt", "/update/version%3F.txt"},
      {"/update/50%.txt", "/update/50%25.txt"},
      {"/update/%E6%B5%8B.txt", "/update/%E6%B5%8B.txt"},  // an escape stands
      {"/update/%E6%B.txt", "/update/%E6%25B.txt"},
      {"/update/a:b #1.txt", "/update/a:b%20%231.txt"},
      {"/update/\xE6\xB5\x8B.txt", "/update/%E6%B5%8B.txt"},
      {"/update/\x01\x7F\"<>\\^`{|}", "/update/%01%7F%22%3C%3E%5C%5E%60%7B%7C%7D"},
  };
  for (const Case& c : cases) EXPECT_EQ(update::EscapedPath(c.path), c.escaped) << c.path;
  // The path is escaped while the URL is composed, so callers pass the plain name.
  EXPECT_EQ(update::ComposeServerUrl("127.0.0.1", 8080, "/v?.txt"),
            "http://127.0.0.1:8080/v%3F.txt");
}

// With /s cmd drops just the first and the last quote of the command. The inner pair survives and
// holds the path with its space together.
TEST(UpdateRules, TheScriptStartsByItsAbsolutePathWithoutAutoRunOrDelayedExpansion) {
  EXPECT_EQ(update::ScriptCommandLine("\\\\server\\share\\my games\\Launcher_update.bat"),
            "cmd.exe /d /v:off /s /c \"\"\\\\server\\share\\my games\\Launcher_update.bat\"\"");
}

#ifndef _WIN32
// The sh script run for real on stand-in builds, each of which notes that it ran.
constexpr char kInstall[] = "install";
// A Linux file name may hold a "\\".
constexpr char kExecutable[] = "my\\launcher";

// Every test gets its own folder with an old build installed and a new one downloaded. The builds
// are small scripts that write to "ran", so that file shows which build was started and with what.
// The space and the backslash in the names test the script's quoting.
class PosixScriptRun : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/update-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    ASSERT_EQ(
        std::system(("mkdir '" + m_root + "/" + kInstall + "' '" + m_root + "/data'").c_str()), 0);
    Write(exe(), Build("old"));
    Write(download(), Build("new"));
  }
  void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

  std::string exe() const { return m_root + "/" + kInstall + "/" + kExecutable; }
  std::string download() const { return m_root + "/data/42my launcher"; }
  // Notes its name, whether it was told the replacement failed, and whether it still holds
  // the instance's lock (descriptor 3).
  std::string Build(const std::string& name) const {
    return "#!/bin/sh\nlock=; [ -e /proc/$$/fd/3 ] && lock=' lock'\necho \"" + name +
           " $LAUNCHER_UPDATE_FAILED$lock\" > '" + m_root + "/ran'\n";
  }
  static void Write(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    // The script starts these files as programs, so they need the execute bit.
    chmod(path.c_str(), 0755);
  }
  static std::string Read(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  // Runs the script as the client starts it, with the lock as descriptor 3, for a client that
  // has ended (one reaped at once) unless one is named.
  void Run(bool startAfter, pid_t client = 0, bool wait = true) {
    // Once the child is reaped its process id names nobody, so the script finds its client gone
    // and needn't wait.
    if (client == 0) {
      client = fork();
      if (client == 0) _exit(0);
      waitpid(client, nullptr, 0);
    }
    Write(m_root + "/data/script",
          update::PosixScript(exe(), download(), m_root + "/data", startAfter, client));
    // Descriptor 3 is open in the script as the lock would be. A build that inherited it would add
    // " lock" to its note, so the expected notes also prove that the script closes it first.
    const std::string command = "/bin/sh '" + m_root + "/data/script' 3</dev/null";
    if (wait)
      ASSERT_EQ(std::system(command.c_str()), 0);
    else
      ASSERT_EQ(std::system((command + " &").c_str()), 0);
  }
  bool RanWithin(std::chrono::milliseconds limit) const {
    // Looks every 50 ms and once more after the deadline, so a start during the last pause still
    // counts.
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (Ran()) return true;
    return Ran();
  }
  bool Ran() const { return access((m_root + "/ran").c_str(), F_OK) == 0; }
  std::vector<std::string> Listing(const std::string& folder) const {
    std::vector<std::string> names;
    if (DIR* dir = opendir((m_root + "/" + folder).c_str())) {
      while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      closedir(dir);
    }
    // readdir gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string m_root;
};

TEST_F(PosixScriptRun, SwapsTheBuildsAndStartsTheNewOne) {
  Run(true);
  // The space with nothing after it means that no failure was reported and the lock wasn't passed
  // on.
  EXPECT_EQ(Read(m_root + "/ran"), "new \n");
  EXPECT_EQ(Read(exe()), Build("new"));
  // The old build stays beside the new one as a backup, and the download has been moved, not
  // copied, out of the data folder.
  EXPECT_EQ(Listing(kInstall), (std::vector<std::string>{"Launcher_back_up.exe", kExecutable}));
  EXPECT_EQ(Listing("data"), std::vector<std::string>{"script"});
}

// The client still runs while its script starts: the swap waits for its end, and an ended
// client that nobody has reaped yet counts as ended.
TEST_F(PosixScriptRun, SwapsOnlyOnceTheClientHasEnded) {
  int hold[2];
  // The client lives as long as a write end of this pipe is open. Close-on-exec keeps the script's
  // shell from inheriting one, which would leave client and script waiting for each other.
  ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);  // the script mustn't keep the client waiting
  const pid_t client = fork();
  if (client == 0) {
    char byte;
    // The child drops its own write end, or its read would never see the end of the pipe.
    close(hold[1]);
    _exit(read(hold[0], &byte, 1) < 0);
  }
  close(hold[0]);
  // Started in the background: waiting here would hang, as the client ends only further down.
  Run(true, client, false);
  EXPECT_FALSE(RanWithin(std::chrono::milliseconds(700)));
  EXPECT_EQ(Read(exe()), Build("old"));
  close(hold[1]);  // the client ends, and stays unreaped until the script has run
  EXPECT_TRUE(RanWithin(std::chrono::seconds(5)));
  EXPECT_EQ(Read(exe()), Build("new"));
  // Reaped only now, so the script really met an ended but unreaped client.
  waitpid(client, nullptr, 0);
}

TEST_F(PosixScriptRun, PutsTheOldBuildBackWhenTheSwapFails) {
  std::remove(download().c_str());  // the new build went missing before the swap
  Run(true);
  // The 1 is LAUNCHER_UPDATE_FAILED, set for the old build that is started again.
  EXPECT_EQ(Read(m_root + "/ran"), "old 1\n");  // told not to try the same update again
  EXPECT_EQ(Read(exe()), Build("old"));
  // No backup is left, because it was moved back to its old name.
  EXPECT_EQ(Listing(kInstall), std::vector<std::string>{kExecutable});
}

// After the player closed the client: the swap, and nothing started.
TEST_F(PosixScriptRun, InstallsTheNewBuildWithoutStartingIt) {
  Run(false);
  EXPECT_FALSE(Ran());
  EXPECT_EQ(Read(exe()), Build("new"));
  // Unlike the run that starts the new build, this one leaves no backup behind.
  EXPECT_EQ(Listing(kInstall), std::vector<std::string>{kExecutable});
  EXPECT_EQ(Listing("data"), std::vector<std::string>{"script"});
}

TEST_F(PosixScriptRun, LeavesTheOldBuildAndAMarkForTheNextStartWhenTheSwapFails) {
  std::remove(download().c_str());
  Run(false);
  EXPECT_FALSE(Ran());
  EXPECT_EQ(Read(exe()), Build("old"));
  EXPECT_EQ(Listing(kInstall), std::vector<std::string>{kExecutable});
  // No build is started that could be told through its environment, so the failure is left as a
  // file in the data folder.
  EXPECT_EQ(Listing("data"), (std::vector<std::string>{"Launcher_update.failed", "script"}));
}
#endif

TEST(Signature, AcceptsOnlyTheConfiguredKeysSignatureOfTheSameBytes) {
  const auto bytes = ReadFileBytes(std::string(TEST_DATA_DIR) + "/update/build.bin");
  const std::string key = Data("key.pub");
  struct Case {
    const char* signature;
    bool valid;
    const char* version;
  } cases[] = {
      {"build.bin.minisig", true, "2.0"},         // prehashed, the default
      {"build.bin.legacy.minisig", true, "2.1"},  // signature of the file itself
      {"build.bin.other.minisig", false, ""},
  };
  for (const Case& c : cases) {
    const update::SignatureCheck check = update::VerifyMinisign(bytes, Data(c.signature), key);
    EXPECT_EQ(check.valid, c.valid) << c.signature << ": " << check.reason;
    // The version is read from the trusted comment only after the signature has passed, as before
    // that the comment proves nothing.
    if (c.valid) EXPECT_EQ(update::SignedVersion(check.trustedComment), c.version);
  }
  auto tampered = bytes;
  // One flipped bit in the build is enough to fail.
  tampered[0] ^= 1;
  EXPECT_FALSE(update::VerifyMinisign(tampered, Data("build.bin.minisig"), key).valid);
  std::string comment = Data("build.bin.minisig");
  // The replaced text is 12 characters long, as is the new one. The comment is signed as well, so
  // an old build can't be passed off as version 9.0.
  comment.replace(comment.find("version: 2.0"), 12, "version: 9.0");
  EXPECT_FALSE(update::VerifyMinisign(bytes, comment, key).valid);
  EXPECT_FALSE(update::VerifyMinisign(bytes, "garbage", key).valid);
  // Without a key nothing is accepted; an empty key doesn't turn the check off.
  EXPECT_FALSE(update::VerifyMinisign(bytes, Data("build.bin.minisig"), "").valid);
}

TEST(Signature, PublicKeysAndVersions) {
  EXPECT_TRUE(update::IsValidPublicKey(Data("key.pub")));
  EXPECT_TRUE(update::IsValidPublicKey("RWR5T4FlPG05zXYwkiZ9NwCUO4G75h866pmZ5/kdIjoODz6sjyJGHqh/"));
  // A key that is cut short fails, although what remains is still proper base64.
  EXPECT_FALSE(update::IsValidPublicKey("RWR5T4FlPG05"));
  EXPECT_FALSE(update::IsValidPublicKey("not base64 at all!"));
  // The fields are separated by tabs, and the space after the colon isn't part of the version. A
  // comment without the field gives an empty string.
  EXPECT_EQ(update::SignedVersion("timestamp:1\tfile:x\tversion: 3.12"), "3.12");
  EXPECT_EQ(update::SignedVersion("timestamp:1"), "");
}

TEST(RemoveUpdateLeftovers, DeletesOnlyTheTwoLeftoversOfThatFolder) {
  using testing_support::TempFile;
  TempFile backup(update::kBackupName, {1});
  TempFile script(update::kScriptName, {2});
  TempFile other("Launcher_keep.exe", {3});
  // TempFile puts its files in this same folder, so the call meets exactly these three. The third
  // shares the "Launcher_" prefix to show that names are matched whole.
  update::RemoveUpdateLeftovers(testing_support::TempFolder());
  EXPECT_FALSE(framework::FileExists(backup.path()));
  EXPECT_FALSE(framework::FileExists(script.path()));
  EXPECT_TRUE(framework::FileExists(other.path()));
  update::RemoveUpdateLeftovers(testing_support::TempFolder());  // nothing left: no harm
}

}  // namespace
