// The client's log file: bounded, the previous part kept, one line per event.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/log.h"
#include "framework/file_system.h"
#include "test_support.h"

namespace {

std::string Read(const std::string& path) {
  const auto bytes = testing_support::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Log, StaysWithinItsBoundAndKeepsThePreviousPart) {
  const std::string path = testing_support::TempFolder() + framework::kPathSeparator + "client.log";
  // Both parts may be left over from an earlier run, and old lines would upset the searches and
  // size checks below.
  std::remove(path.c_str());
  std::remove((path + ".1").c_str());
  base::SetLogFile(path);
  // The padding gives the file enough to roll over, and its first dot ends the number, so the
  // search for "event 4999." can match only that event.
  for (int i = 0; i < 5000; ++i) base::Log("event " + std::to_string(i) + std::string(150, '.'));
  base::Log("one last line with a \x1b[31m control\nand a break");
  base::Log(std::string(base::kMaxLogBytes, 'x'));  // one huge entry doesn't empty the log
  base::SetLogFile("");
  base::Log("not written anywhere");

  const std::string current = Read(path), previous = Read(path + ".1");
  EXPECT_LE(current.size(), base::kMaxLogBytes);
  EXPECT_LE(previous.size(), base::kMaxLogBytes);
  // The kept part must be well filled: rolling over too early, or for the huge entry alone, would
  // throw away most of the history.
  EXPECT_GT(previous.size(), base::kMaxLogBytes / 2);
  // A line may have landed in either part, so the searches run over both, older part first.
  const std::string both = previous + current;
  EXPECT_NE(both.find("event 4999."), std::string::npos);
  // Control characters come out as \x and two hex digits, the line break too, so that one entry
  // can't look like two.
  EXPECT_NE(both.find("one last line with a \\x1B[31m control\\x0Aand a break\n"),
            std::string::npos);
  EXPECT_EQ(both.find("not written"), std::string::npos);
  std::remove(path.c_str());
  std::remove((path + ".1").c_str());
}

TEST(Log, LinesBeforeTheFileIsKnownAreWrittenWhenItIs) {
  const std::string path = testing_support::TempFolder() + framework::kPathSeparator + "held.log";
  std::remove(path.c_str());
  // With no file set, lines are held in memory until a path arrives.
  base::SetLogFile("");
  base::Log("start: before the brand is read");
  // The bound keeps the oldest lines: "held 0" survives, and the last of these is dropped.
  for (size_t i = 0; i < base::kMaxHeldLines + 10; ++i) base::Log("held " + std::to_string(i));
  base::SetLogFile(path);
  base::Log("start: brand read");
  base::SetLogFile("");

  const std::string text = Read(path);
  const size_t first = text.find("start: before the brand is read\n");
  ASSERT_NE(first, std::string::npos);
  // Held lines must be written before the first line logged after the file is set.
  EXPECT_LT(first, text.find("start: brand read\n"));
  EXPECT_NE(text.find("held 0\n"), std::string::npos);
  // Beyond the bound nothing more is held.
  EXPECT_EQ(text.find("held " + std::to_string(base::kMaxHeldLines + 9) + "\n"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
