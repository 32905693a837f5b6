/*
 * Works out the update's decisions and texts from strings and bytes alone, opening no file and
 * starting no process. Some functions cut out and compare versions, others build URLs and vet file
 * names and executable headers. The rest build the replacement scripts: on Windows the paths
 * arrive through the variables of WindowsScriptVariables, whose names WindowsScript must repeat
 * exactly, while PosixScript quotes them into its text.
 */
#include "update/update_rules.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "base/path.h"
#include "base/text.h"

namespace update {

const char kBackupName[] = "Launcher_back_up.exe";
const char kScriptName[] = "Launcher_update.bat";
const char kLockName[] = "lock";
const char kFailedMarkerName[] = "Launcher_update.failed";

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// sh single quotes: nothing inside is special but the quote itself.
std::string ShellQuoted(const std::string& text) {
  // A quote closes the string, stands escaped outside it and opens a new one: it's becomes
  // 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Works byte by byte, so each byte of a multi-byte character gets its own escape. A "%" without
// two hex digits after it is escaped too: "/a b%20%zz" becomes "/a%20b%20%25zz".
std::string EscapedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto hex = [&](size_t at) {
    return at < path.size() && std::isxdigit(static_cast<unsigned char>(path[at]));
  };
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    const bool written = c == '%' && hex(i + 1) && hex(i + 2);  // an escape stands as written
    if (written || (c > 0x20 && c < 0x7F && !std::strchr("%?#\"<>\\^`{|}", c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ComposeServerUrl(const std::string& server, int port, const std::string& path) {
  if (server.empty()) return {};
  std::string prefix = server.substr(0, 7);
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string url = prefix == "http://" ? server : "http://" + server;
  return url + ":" + std::to_string(port) + EscapedPath(path);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|%", c)) return false;
  }
  return true;
}

// Skips empty pieces and ignores a third: "..2..10.5" gives 2 and 10. A missing piece leaves its
// output untouched, so callers set a default first.
void ParseVersion(const std::string& text, int* major, int* minor) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < text.size() && pieces.size() < 2) {
    while (at < text.size() && text[at] == '.') ++at;
    if (at >= text.size()) break;
    const size_t end = text.find('.', at);
    pieces.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end;
  }
  if (pieces.size() > 0) *major = base::ParseInt(pieces[0].c_str());
  if (pieces.size() > 1) *minor = base::ParseInt(pieces[1].c_str());
}

bool IsNewer(const std::string& remote, const std::string& local) {
  int remoteMajor = 0, remoteMinor = 0, localMajor = 0, localMinor = 0;
  ParseVersion(remote, &remoteMajor, &remoteMinor);
  ParseVersion(local.substr(0, 63), &localMajor, &localMinor);
  return remoteMajor > localMajor || (remoteMajor == localMajor && remoteMinor > localMinor);
}

// Goes through int, so a tick past 2147483647 prints as negative: 4294967295 gives "-1".
std::string TickText(unsigned tick) {
  return std::to_string(static_cast<int>(tick));
}

std::string FirstLine(const std::string& content) {
  std::string line = content.substr(0, 126);
  const size_t end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

bool ReadVersionLine(const std::string& head, std::string* line) {
  // Without a line break find_first_of gives npos, the largest value, so a long head is refused
  // then too.
  if (head.size() > kMaxVersionLine && head.find_first_of("\r\n") >= kMaxVersionLine) return false;
  *line = FirstLine(head);
  return true;
}

// Names format and machine: a little-endian x86-64 ELF gives "elf/2/1/62", an x64 PE "pe/34404".
// Empty for anything else.
std::string ExecutableKind(const std::vector<uint8_t>& head) {
  auto at = [&](size_t offset, size_t size, bool bigEndian) -> uint32_t {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value |= static_cast<uint32_t>(head[offset + (bigEndian ? size - 1 - i : i)]) << (8 * i);
    return value;
  };
  if (head.size() >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
    const bool bigEndian = head[5] == 2;
    return "elf/" + std::to_string(head[4]) + "/" + std::to_string(head[5]) + "/" +
           std::to_string(at(18, 2, bigEndian));
  }
  if (head.size() >= 0x40 && head[0] == 'M' && head[1] == 'Z') {
    const uint32_t pe = at(0x3C, 4, false);
    // The head holds at least 0x40 bytes here, so the subtraction can't wrap; 6 covers the 4
    // signature bytes and the 2 of the machine read next.
    if (pe > head.size() - 6 || std::memcmp(&head[pe], "PE\0\0", 4) != 0) return {};
    return "pe/" + std::to_string(at(pe + 4, 2, false));
  }
  return {};
}

const char kUpdateFailedVariable[] = "LAUNCHER_UPDATE_FAILED";

// The staged path holds only if downloaded lies in folder, since the script's rename changes a
// name in place.
std::vector<ScriptVariable> WindowsScriptVariables(const std::string& exe,
                                                   const std::string& downloaded,
                                                   const std::string& folder) {
  const std::string name = exe.substr(exe.find_last_of('\\') + 1);
  return {
      {"LAUNCHER_EXE", exe},
      {"LAUNCHER_NAME", name},
      {"LAUNCHER_BACKUP", exe.substr(0, exe.find_last_of('\\') + 1) + kBackupName},
      {"LAUNCHER_DOWNLOADED", downloaded},
      {"LAUNCHER_STAGED", folder + "\\" + name},
      {"LAUNCHER_FAILED_MARK", folder + "\\" + kFailedMarkerName},
  };
}

// The ping gives the client about a second to end. If the executable can't be renamed, :failed
// clears the download; if the new one doesn't arrive, :restore puts the backup back and falls
// through to :failed. On success the backup is deleted only without startAfter.
std::string WindowsScript(bool startAfter) {
  // start: the new build doesn't inherit this script's idle priority.
  const std::string start = "start \"\" /normal \"%LAUNCHER_EXE%\"";
  // Each step is judged by the files it leaves, not by its exit code, which not every cmd.exe
  // sets for its built-in commands.
  const std::string lines[] = {
      "@ping 127.0.0.1 -n 2 -w 1000 > nul ",
      "rename \"%LAUNCHER_EXE%\" " + Quoted(kBackupName),
      "if exist \"%LAUNCHER_EXE%\" goto failed",
      "rename \"%LAUNCHER_DOWNLOADED%\" \"%LAUNCHER_NAME%\"",
      "move \"%LAUNCHER_STAGED%\" \"%LAUNCHER_EXE%\"",
      "if not exist \"%LAUNCHER_EXE%\" goto restore",
      startAfter ? start : "del \"%LAUNCHER_BACKUP%\"",
      "exit /b",
      ":restore",
      "rename \"%LAUNCHER_BACKUP%\" \"%LAUNCHER_NAME%\"",
      ":failed",
      "del \"%LAUNCHER_DOWNLOADED%\" \"%LAUNCHER_STAGED%\"",
      startAfter ? std::string("set ") + kUpdateFailedVariable + "=1"
                 : "echo failed> \"%LAUNCHER_FAILED_MARK%\"",
      startAfter ? start : "exit /b",
  };
  std::string script;
  for (const std::string& line : lines) script += line + "\r\n";
  return script;
}

// With /s cmd.exe strips just the outer quotes, so the inner pair still holds a path with spaces
// together; /v:off keeps a "!" literal.
std::string ScriptCommandLine(const std::string& script) {
  return "cmd.exe /d /v:off /s /c \"" + Quoted(script) + "\"";
}

std::string PosixScript(const std::string& exe, const std::string& downloaded,
                        const std::string& folder, bool startAfter, long client) {
  const std::string name = base::FileNameOf(exe);
  const std::string staged = ShellQuoted(folder + "/" + name);
  const std::string backup = ShellQuoted(base::FolderOf(exe, "/") + "/" + kBackupName);
  const std::string target = ShellQuoted(exe);
  // The builds it starts don't keep the instance's lock (descriptor 3).
  const std::string start = "exec " + target + " 3>&-\n";
  std::string script = "#!/bin/sh\n";
  // A process that has ended but isn't reaped yet still answers kill -0; its state says Z.
  const std::string pid = std::to_string(client);
  // kill -0 sends no signal and only tests for the process. After 100 rounds of 0.1 seconds, about
  // ten seconds, the script goes on regardless.
  script += "i=0\nwhile [ $i -lt 100 ] && kill -0 " + pid +
            " 2>/dev/null && ! grep -qs '^State:[[:space:]]*Z' /proc/" + pid +
            "/status; do\n  sleep 0.1\n  i=$((i + 1))\ndone\n";
  script += "if mv -f " + target + " " + backup + "; then\n";
  script += "  if mv -f " + ShellQuoted(downloaded) + " " + staged + " && mv -f " + staged + " " +
            target + " && chmod 755 " + target + "; then\n";
  // Both branches leave the script here, by exec or exit; otherwise the lines after the inner fi,
  // meant for a failed step, would put the backup over the new build.
  script += startAfter ? "    " + start : "    rm -f " + backup + "\n    exit 0\n";
  script += "  fi\n";
  script += "  mv -f " + backup + " " + target + "\n";
  script += "fi\n";
  // Reached only after a failure; -f passes over whichever of the two is missing.
  script += "rm -f " + ShellQuoted(downloaded) + " " + staged + "\n";
  if (startAfter)  // the old build runs on, told not to fetch the same update again at once
    script += std::string(kUpdateFailedVariable) + "=1 " + start;
  else  // for the next start to name
    script += ": > " + ShellQuoted(folder + "/" + kFailedMarkerName) + "\n";
  return script;
}

}  // namespace update
