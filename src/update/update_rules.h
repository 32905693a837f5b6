// The self-update's rules that need no network: URLs, file names, versions and the text of
// the replacement script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace update {

// What a replacement leaves in the install folder, for the next start to delete: the old
// build and the script that swapped it.
extern const char kBackupName[];  // "Launcher_back_up.exe"
extern const char kScriptName[];  // "Launcher_update.bat"
// In an instance's update folder: the lock that the instance, then its replacement script,
// holds; and the mark a replacement leaves when it failed after the player closed the client.
extern const char kLockName[];
extern const char kFailedMarkerName[];

// The outcome of one update run. The worker posts it to the launcher page
// (CLauncherStandardDlg, the job's notify window) as the message number itself, with the job
// as wParam; the page lets every one of them pass, and client.log says what happened.
enum Result {
  kUpToDate = 0,
  kReplacementReady = 1,  // a verified build waits for the replacement script; never posted
  kNoJob = 10003,
  kVersionDownloadFailed = 10009,
  kVersionFileUnreadable = 10010,
  kExeDownloadFailed = 10011,
  kScriptNotCreated = 10013,
};

// `path` with what a URL's path can't hold escaped: "?", "#", "%" unless it begins an escape,
// spaces, controls, quotes and bytes above 0x7E. A file name is requested as it is written.
std::string EscapedPath(const std::string& path);

// "http://" + server + ":" + port + the escaped path; a server already starting with "http://" (any
// case) keeps its own prefix. Empty when the server is.
std::string ComposeServerUrl(const std::string& server, int port, const std::string& path);

// A name that is one file in one folder on every platform and that a command script can carry
// inside double quotes: not empty, no control characters, none of \ / : * ? " < > | %.
bool IsPlainFileName(const std::string& name);

// The first two numbers of a version text, split at dots as strtok does, each read as atoi.
void ParseVersion(const std::string& text, int* major, int* minor);
bool IsNewer(const std::string& remote, const std::string& local);

// The tick count as a signed decimal number.
std::string TickText(unsigned tick);

// The first line of a version file, cut at CR or LF, at most 126 bytes.
std::string FirstLine(const std::string& content);

// What the client reads of an update; launcher-pack's check-release holds a folder to the same.
// Only the version file's first line counts, and one that doesn't end within kMaxVersionLine
// bytes makes the file unreadable. The signature and the build are far below these; a server
// sending more is broken or hostile, and the download is refused.
constexpr size_t kMaxVersionLine = 64 * 1024;
constexpr uint64_t kMaxSignature = 64 * 1024;
constexpr uint64_t kMaxExecutable = 512ull * 1024 * 1024;

// The first line (as FirstLine) of `head`, the first kMaxVersionLine + 1 bytes of a version
// file (or all of a shorter one); false when that line doesn't end within kMaxVersionLine bytes.
bool ReadVersionLine(const std::string& head, std::string* line);

// What kind of executable a file's first bytes describe, as "elf/CLASS/DATA/MACHINE" or
// "pe/MACHINE"; empty when they describe neither. A build is only taken for one of the same
// kind as the running client.
constexpr size_t kExecutableHeadBytes = 4096;
std::string ExecutableKind(const std::vector<uint8_t>& head);

// Set in the environment of the old build that a failed replacement starts again, so that it
// doesn't try the same update at once.
extern const char kUpdateFailedVariable[];

// The paths a Windows script works on, as the environment variables it reads them from:
// cmd.exe reads a script's text in the console's code page, which can't spell every folder,
// but its environment in UTF-16.
struct ScriptVariable {
  std::string name;
  std::string value;  // UTF-8
};
std::vector<ScriptVariable> WindowsScriptVariables(const std::string& exe,
                                                   const std::string& downloaded,
                                                   const std::string& folder);

// The Windows command script, CR LF and plain ASCII, on the paths of WindowsScriptVariables:
// the swap of `exe` for `downloaded`, staged in `folder`. When a step fails, the old build is
// put back. With `startAfter` the new build is then started at normal priority, or the old one
// again; without it (the player closed the client) nothing starts, the backup is removed, and a
// failure leaves kFailedMarkerName in `folder`.
std::string WindowsScript(bool startAfter);

// The command line that starts cmd.exe on the script at the absolute path `script`: no AutoRun
// commands, no delayed expansion, and the quoted path taken as it stands.
std::string ScriptCommandLine(const std::string& script);

// The same steps for sh, every path quoted. It first waits, for at most ten seconds, until the
// process `client` has ended, since that process holds the instance's lock and folder.
std::string PosixScript(const std::string& exe, const std::string& downloaded,
                        const std::string& folder, bool startAfter, long client);

}  // namespace update
