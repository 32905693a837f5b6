// The self-update's rules and the signature check of a downloaded build.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "update/signature.h"
#include "update/update_rules.h"

namespace {

using testing_support::ReadFileBytes;

std::string Data(const std::string& name) {
  auto bytes = ReadFileBytes(std::string(TEST_DATA_DIR) + "/update/" + name);
  return std::string(bytes.begin(), bytes.end());
}

TEST(UpdateRules, ServerUrlsAndFileNames) {
  EXPECT_EQ(update::ComposeServerUrl("up.example", 80, "/v.txt"), "http://up.example:80/v.txt");
  EXPECT_EQ(update::ComposeServerUrl("HTTP://Up.example", 8080, "/v"), "HTTP://Up.example:8080/v");
  EXPECT_EQ(update::ComposeServerUrl("", 80, "/v.txt"), "");
  EXPECT_EQ(update::FileNamePart("/update/launcher.exe"), "launcher.exe");
  EXPECT_EQ(update::FileNamePart("a\\b/c\\d.bin"), "d.bin");
  EXPECT_EQ(update::FileNamePart("plain"), "plain");
  EXPECT_EQ(update::FileNamePart("/dir/"), "");
  EXPECT_EQ(update::TickText(2147483648u), "-2147483648");
  EXPECT_EQ(update::TickText(1234), "1234");
}

TEST(UpdateRules, DownloadNamesArePlainFileNames) {
  for (const char* name : {"launcher.exe", "version.txt", "new build (2).bin", "启动.exe"})
    EXPECT_TRUE(update::IsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "a:stream", "a\"b", "100%", "%appdata%", "a|b", "a<b",
                           "a>b", "a?b", "a*b", "a/b", "a\\b", "line\nbreak", "tab\tbed"})
    EXPECT_FALSE(update::IsPlainFileName(name)) << name;
}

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
  EXPECT_EQ(update::FirstLine(std::string(200, '7')), std::string(126, '7'));
}

TEST(UpdateRules, WindowsScriptByteForByte) {
  const std::string script = update::WindowsScript("D:\\Games\\Client\\run.exe",
                                                   "C:\\Users\\p\\AppData\\Roaming\\12345run.exe",
                                                   "C:\\Users\\p\\AppData\\Roaming");
  EXPECT_EQ(script,
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"D:\\\\Games\\\\Client\\\\run.exe\" \"Launcher_back_up.exe\"\r\n"
            "rename  \"C:\\\\Users\\\\p\\\\AppData\\\\Roaming\\\\12345run.exe\" \"run.exe\"\r\n"
            "move  \"C:\\\\Users\\\\p\\\\AppData\\\\Roaming\\\\run.exe\" "
            "\"D:\\\\Games\\\\Client\\\\run.exe\"\r\n"
            "\"D:\\\\Games\\\\Client\\\\run.exe\"\r\n");
}

TEST(UpdateRules, PosixScriptQuotesEveryPath) {
  const std::string script = update::PosixScript(
      "/opt/my game/launcher", "/home/p/.local/share/x/99launcher", "/home/p/.local/share/x");
  EXPECT_EQ(script,
            "#!/bin/sh\n"
            "sleep 1\n"
            "mv -f '/opt/my game/launcher' '/opt/my game/Launcher_back_up.exe'\n"
            "mv -f '/home/p/.local/share/x/99launcher' '/home/p/.local/share/x/launcher'\n"
            "mv -f '/home/p/.local/share/x/launcher' '/opt/my game/launcher'\n"
            "chmod 755 '/opt/my game/launcher'\n"
            "exec '/opt/my game/launcher'\n");
  EXPECT_NE(update::PosixScript("/tmp/it's", "/a/b", "/a").find("'/tmp/it'\\''s'"),
            std::string::npos);
}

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
    if (c.valid) EXPECT_EQ(update::SignedVersion(check.trustedComment), c.version);
  }
  auto tampered = bytes;
  tampered[0] ^= 1;
  EXPECT_FALSE(update::VerifyMinisign(tampered, Data("build.bin.minisig"), key).valid);
  std::string comment = Data("build.bin.minisig");
  comment.replace(comment.find("version: 2.0"), 12, "version: 9.0");
  EXPECT_FALSE(update::VerifyMinisign(bytes, comment, key).valid);
  EXPECT_FALSE(update::VerifyMinisign(bytes, "garbage", key).valid);
  EXPECT_FALSE(update::VerifyMinisign(bytes, Data("build.bin.minisig"), "").valid);
}

TEST(Signature, PublicKeysAndVersions) {
  EXPECT_TRUE(update::IsValidPublicKey(Data("key.pub")));
  EXPECT_TRUE(update::IsValidPublicKey("RWR5T4FlPG05zXYwkiZ9NwCUO4G75h866pmZ5/kdIjoODz6sjyJGHqh/"));
  EXPECT_FALSE(update::IsValidPublicKey("RWR5T4FlPG05"));
  EXPECT_FALSE(update::IsValidPublicKey("not base64 at all!"));
  EXPECT_EQ(update::SignedVersion("timestamp:1\tfile:x\tversion: 3.12"), "3.12");
  EXPECT_EQ(update::SignedVersion("timestamp:1"), "");
}

}  // namespace
