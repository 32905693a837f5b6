/*
 * Writes stamped, escaped lines to one log file of bounded size. Log formats a line through Line
 * and appends it or, while the path is empty, holds it; SetLogFile writes the held lines out in
 * order. Both keep the shared LogFile's lock for their whole run, so lines from different threads
 * don't mix.
 */
#include "base/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "base/file.h"
#include "base/text.h"

namespace base {
namespace {

struct LogFile {
  std::mutex lock;
  std::string path;
  std::vector<std::string> held;
};

LogFile& TheLog() {
  static LogFile log;
  return log;
}

std::string Line(const std::string& text) {
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
  const std::string line = std::string(stamp) + " " + EscapeControls(text) + "\n";
  // A longer line is cut to 65,535 bytes and its newline put back, so one line takes at most a
  // quarter of the file.
  return line.size() > kMaxLogBytes / 4 ? line.substr(0, kMaxLogBytes / 4 - 1) + "\n" : line;
}

long FileSize(const std::string& path) {
  FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size < 0 ? 0 : size;
}

void Append(const std::string& path, const std::string& line) {
  if (FileSize(path) + static_cast<long>(line.size()) > static_cast<long>(kMaxLogBytes)) {
    const std::string older = path + ".1";
    // The older copy goes first, because on Windows RenameFile fails when its target exists.
    RemoveFile(older);
    RenameFile(path, older);
  }
  if (FILE* file = OpenFile(path, "ab")) {
    // fputs would stop at a NUL, but EscapeControls has already written any as \x00.
    std::fputs(line.c_str(), file);
    std::fclose(file);
  }
}

}  // namespace

void SetLogFile(const std::string& path) {
  LogFile& log = TheLog();
  std::lock_guard<std::mutex> hold(log.lock);
  log.path = path;
  if (path.empty()) return;
  for (const std::string& line : log.held) Append(path, line);
  log.held.clear();
}

void Log(const std::string& text) {
  LogFile& log = TheLog();
  std::lock_guard<std::mutex> hold(log.lock);
  if (!log.path.empty())
    Append(log.path, Line(text));
  else if (log.held.size() < kMaxHeldLines)
    log.held.push_back(Line(text));
}

}  // namespace base
