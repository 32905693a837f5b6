#include "update/update_rules.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "base/text.h"

namespace update {

namespace {

const char kBackupName[] = "Launcher_back_up.exe";

std::string DoubleBackslashes(const std::string& line) {
  std::string out;
  for (char c : line) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// sh single quotes: nothing inside is special but the quote itself.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string ComposeServerUrl(const std::string& server, int port, const std::string& path) {
  if (server.empty()) return {};
  std::string prefix = server.substr(0, 7);
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string url = prefix == "http://" ? server : "http://" + server;
  return url + ":" + std::to_string(port) + path;
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|%", c)) return false;
  }
  return true;
}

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

std::string TickText(unsigned tick) {
  return std::to_string(static_cast<int>(tick));
}

std::string FirstLine(const std::string& content) {
  std::string line = content.substr(0, 126);
  const size_t end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

std::string WindowsScript(const std::string& exe, const std::string& downloaded,
                          const std::string& appData) {
  const std::string name = exe.substr(exe.find_last_of('\\') + 1);
  std::string script = "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n";
  script += DoubleBackslashes("rename " + Quoted(exe) + " " + Quoted(kBackupName)) + "\r\n";
  script += DoubleBackslashes("rename  " + Quoted(downloaded) + " " + Quoted(name)) + "\r\n";
  script +=
      DoubleBackslashes("move  " + Quoted(appData + "\\" + name) + " " + Quoted(exe)) + "\r\n";
  script += DoubleBackslashes(Quoted(exe)) + "\r\n";
  return script;
}

std::string PosixScript(const std::string& exe, const std::string& downloaded,
                        const std::string& appData) {
  const std::string name = FileNamePart(exe);
  const std::string staged = appData + "/" + name;
  std::string script = "#!/bin/sh\n";
  script += "sleep 1\n";
  script +=
      "mv -f " + ShellQuoted(exe) + " " + ShellQuoted(FolderOf(exe) + "/" + kBackupName) + "\n";
  script += "mv -f " + ShellQuoted(downloaded) + " " + ShellQuoted(staged) + "\n";
  script += "mv -f " + ShellQuoted(staged) + " " + ShellQuoted(exe) + "\n";
  script += "chmod 755 " + ShellQuoted(exe) + "\n";
  script += "exec " + ShellQuoted(exe) + "\n";
  return script;
}

}  // namespace update
