/*
 * Carries one update check from the server's version text to a verified build on disk. The tests
 * run from cheap to costly: a bounded piece of text first, then the signature, then the
 * executable, and a refusal at one stage keeps the later ones from starting. Downloads land in a
 * folder that belongs to this process alone; its path and lock sit in one static object behind a
 * mutex, because the worker and the closing client both ask for them. The start-up sweep deletes
 * the folders whose lock is free, then claims one for this process. The immediate hand-over to the
 * replacement script needs that same folder and lock.
 */
#include "update/update_run.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "config/config_package.h"
#include "framework/file_system.h"
#include "framework/http.h"
#include "framework/process.h"
#include "update/replacement.h"
#include "update/signature.h"
#include "update/update_rules.h"

namespace update {
namespace {

// Handed to all three HTTP requests below, each of which has a size limit of its own beside it.
constexpr int kStallSeconds = 20;

const char kUpdateFolderName[] = "update";
// Beside the update folder: the offered version whose build was refused for what it is.
const char kRefusedName[] = "update-refused";

// Appends to `content`, so callers pass an empty string. There is no size limit here: the
// signature is bounded by its download and the refused note by the version line it was written
// from. After a read error the result is false, though `content` may hold what came before it.
bool ReadSmallFile(const std::string& path, std::string* content) {
  FILE* file = base::OpenFile(path, "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content->append(chunk, got);
  // fread gives 0 at the end of the file and on an error alike; ferror tells them apart and has to
  // be asked before the file is closed.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// An unreadable file gives an empty vector, for which Acceptable then finds no kind and refuses
// the build.
std::vector<uint8_t> FileHead(const std::string& path) {
  std::vector<uint8_t> head(kExecutableHeadBytes);
  FILE* file = base::OpenFile(path, "rb");
  if (file == nullptr) return {};
  // Shrunk to what was read: a file of 100 bytes would otherwise bring 3996 zero bytes that aren't
  // in it.
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  return head;
}

// The first line of the server's version file, or false when there is none to read.
bool VersionLine(const UpdateJob& job, std::string* line, int* failure) {
  std::string head;
  // One byte more than the limit is asked for: a head of 65537 bytes shows that the file goes on
  // past the limit, while a shorter one is the whole file.
  if (!framework::HttpReadHead(ComposeServerUrl(job.server, job.port, job.versionUrl),
                               kStallSeconds, kMaxVersionLine + 1, &head)) {
    base::Log("update: the version file could not be fetched");
    *failure = kVersionDownloadFailed;
    return false;
  }
  if (!ReadVersionLine(head, line)) {
    base::Log("update: the version file's first line doesn't end within 64 KiB");
    *failure = kVersionFileUnreadable;
    return false;
  }
  return true;
}

// The signature comes first: the executable is only fetched when the configured key vouches
// for a version higher than ours, so that an old signed build can't be replayed.
Signature FetchSignature(const UpdateJob& job, const std::string& folder, const std::string& tick) {
  // The tick starts both names of a run: tick 5000 gives "5000signature" here and
  // "5000Launcher.exe" for a build named Launcher.exe.
  const std::string path = folder + framework::kPathSeparator + tick + "signature";
  std::string text;
  const bool fetched =
      framework::HttpDownload(ComposeServerUrl(job.server, job.port, job.exeUrl + ".minisig"), path,
                              kStallSeconds, kMaxSignature) &&
      ReadSmallFile(path, &text);
  // The text is in memory by now, so the file goes on every path, a failed download included.
  base::RemoveFile(path);
  // After a failed fetch an empty text is passed, so that a partly read one isn't parsed. That
  // case is also tested first below, so the log names the fetch and not the signature.
  Signature signature = ReadSignature(fetched ? text : std::string(), job.publicKey);
  if (!fetched) {
    base::Log("update: the signature could not be fetched");
  } else if (!signature.check.valid) {
    base::Log("update: signature refused: " + signature.check.reason);
  } else if (!IsNewer(SignedVersion(signature.check.trustedComment), job.version)) {
    const std::string signedVersion = SignedVersion(signature.check.trustedComment);
    base::Log(signedVersion.empty()
                  ? "update: signature refused: the trusted comment names no version"
                  : "update: signature refused: it is for version " + signedVersion +
                        ", not higher than " + job.version);
    // The caller looks at `check.valid` alone, so a genuine signature for an old version becomes a
    // refusal here. When the client is 3.2, a signature for 3.1 or 3.2 ends here and one for 3.3
    // goes on.
    signature.check.valid = false;
  }
  return signature;
}

// A build is taken only when it is an executable of our own kind that carries our brand and
// says it is the version signed: a file that can't run here, a client without its archive or
// another brand's would leave the player without theirs, and a build that calls itself older
// would find the same update at every start.
bool Acceptable(const UpdateJob& job, const std::string& path, const std::string& signedVersion) {
  const std::string kind = ExecutableKind(FileHead(path));
  // The running client's own file sets the kind to match. The test for an empty kind comes first,
  // since two files that can't be read would otherwise count as equal.
  if (kind.empty() || kind != ExecutableKind(FileHead(framework::ModulePath()))) {
    base::Log("update: refused: the build is no executable for this platform");
    return false;
  }
  config::ConfigPackage package;
  // The archive is read out of the executable itself. Each step needs the one before it, and the
  // settings used below exist only after the third.
  if (!package.OpenArchiveFile(path) || !package.LoadConfigText() || !package.ParseSettings()) {
    base::Log("update: refused: the build carries no brand");
    return false;
  }
  const std::string version = package.settings.version;
  // Neither being newer stands for equal, so two spellings that IsNewer ranks alike pass.
  if (IsNewer(version, signedVersion) || IsNewer(signedVersion, version)) {
    base::Log("update: refused: the build says it is version " + base::Utf8Prefix(version, 32) +
              ", signed as " + signedVersion);
    return false;
  }
  const std::string brand = config::BrandIdentity(package.settings);
  if (brand != job.brand) {
    base::Log("update: refused: the build is of the brand \"" + base::Utf8Prefix(brand, 64) +
              "\", not \"" + base::Utf8Prefix(job.brand, 64) + "\"");
    return false;
  }
  return true;
}

// Kept out of the update folder because PrepareUpdateFolder deletes the loose files there, and
// this note has to outlast that.
std::string RefusedFile(const UpdateJob& job) {
  return job.appDataDir + framework::kPathSeparator + kRefusedName;
}

// Compares the offered line as text, not as a version: an offer that differs in one character is
// tried afresh. A missing or unreadable note counts as not refused.
bool RefusedBefore(const UpdateJob& job, const std::string& offered) {
  std::string refused;
  return ReadSmallFile(RefusedFile(job), &refused) && refused == offered;
}

// Remembers one offer, the latest. If the note can't be written, the only effect is that the same
// build is fetched and refused again.
void RememberRefused(const UpdateJob& job, const std::string& offered) {
  const std::string path = RefusedFile(job);
  base::RemoveFile(path);
  if (std::FILE* file = framework::OpenNewFile(path)) {
    // Written without a line end, since RefusedBefore compares the whole content with the offered
    // line.
    std::fputs(offered.c_str(), file);
    std::fclose(file);
  }
}

// `folder` stays empty until the lock in it has been taken, so a folder that is set means `held`
// is a real lock. Both are read and written under `lock`.
struct Instance {
  std::mutex lock;
  std::string folder;
  framework::FileLock held = framework::kNoLock;
};

// A local static is constructed once, at the first call, even when two threads arrive together.
Instance& TheInstance() {
  static Instance instance;
  return instance;
}

}  // namespace

// `brand` isn't a parameter and starts empty: the caller sets it before the run, or Acceptable
// refuses each build that names a brand. The parameters hide the members of the same name, so the
// moves take from the parameters.
UpdateJob::UpdateJob(HWND notify, std::string version, std::string server, int port,
                     std::string versionUrl, std::string exeUrl, std::string publicKey)
    : notifyWindow(notify),
      version(std::move(version)),
      server(std::move(server)),
      port(port),
      versionUrl(std::move(versionUrl)),
      exeUrl(std::move(exeUrl)),
      publicKey(std::move(publicKey)),
      appDataDir(framework::AppDataFolder()) {}

// An unknown data folder stays empty instead of becoming a path at the root of the drive.
std::string UpdateFolder(const std::string& appDataDir) {
  return appDataDir.empty() ? std::string()
                            : appDataDir + framework::kPathSeparator + kUpdateFolderName;
}

void RemoveUpdateLeftovers(const std::string& directory) {
  if (directory.empty()) return;  // an unknown folder, not the root of the drive
  for (const char* name : {kBackupName, kScriptName}) {
    std::string path = directory + framework::kPathSeparator + name;
    if (framework::FileExists(path)) base::RemoveFile(path);
  }
}

void PrepareUpdateFolder(const std::string& appDataDir) {
  const std::string folder = UpdateFolder(appDataDir);
  if (!framework::EnsurePrivateFolder(folder)) return;
  // Takes loose files only; subfolders need the lock test below, as their owners may still be
  // working in them.
  framework::RemoveFilesIn(folder);  // an earlier build's, which kept no folder per instance
  for (const std::string& name : framework::SubfolderNames(folder)) {
    const std::string sub = folder + framework::kPathSeparator + name;
    const framework::FileLock lock =
        framework::TryLockFile(sub + framework::kPathSeparator + kLockName);
    if (lock == framework::kNoLock) continue;  // an instance, or its script, still runs
    // Looked for before RemoveFolder, which takes the mark away with the folder, so the failure is
    // logged once.
    if (framework::FileExists(sub + framework::kPathSeparator + kFailedMarkerName))
      base::Log(
          "update: the replacement after the client last closed failed (can the install folder "
          "be written?); it is tried again");
    // Released first because the lock file lies in the folder to be removed, and an open file can
    // keep Windows from deleting it.
    framework::ReleaseFileLock(lock);
    framework::RemoveFolder(sub);
  }
  // Made after the sweep, so that the loop above doesn't come across a folder just created.
  InstanceUpdateFolder(appDataDir);
}

// Once a folder is set it is returned for whatever `appDataDir` is passed. A failure isn't
// remembered: the next call tries again under a new name.
std::string InstanceUpdateFolder(const std::string& appDataDir) {
  Instance& instance = TheInstance();
  std::lock_guard<std::mutex> hold(instance.lock);
  if (!instance.folder.empty() || appDataDir.empty()) return instance.folder;
  const std::string parent = UpdateFolder(appDataDir);
  // Process 4120 at 86400000 ms gets "4120-86400000". Process ids are used again, and the time
  // keeps a new process out of the folder an ended one left.
  const std::string folder = parent + framework::kPathSeparator +
                             std::to_string(framework::ProcessId()) + "-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch() /
                                            std::chrono::milliseconds(1));
  if (!framework::EnsurePrivateFolder(parent) || !framework::EnsurePrivateFolder(folder)) return {};
  // `folder` is stored only once the lock is held: without it, PrepareUpdateFolder in another
  // client would take the folder for abandoned and delete it.
  instance.held = framework::TryLockFile(folder + framework::kPathSeparator + kLockName);
  if (instance.held == framework::kNoLock) return {};
  instance.folder = folder;
  return folder;
}

// Gives kNoLock until InstanceUpdateFolder has succeeded. The calls that pass both as arguments
// can't rely on their order; they work because CheckForUpdate has made the folder by then.
framework::FileLock InstanceUpdateLock() {
  std::lock_guard<std::mutex> hold(TheInstance().lock);
  return TheInstance().held;
}

// Writes `build` only together with kReplacementReady, and from then on the caller owns that file:
// it hands it over or deletes it.
int CheckForUpdate(const UpdateJob& job, uint32_t tickCount, std::string* build) {
  // Downloads and the script go to a folder of the player's alone; names that aren't plain
  // file names could reach elsewhere or into the command script.
  const std::string folder = InstanceUpdateFolder(job.appDataDir);
  if (folder.empty()) {
    base::Log("update: not run: the update folder is missing, a link or open to other users");
    return kVersionDownloadFailed;
  }
  if (base::FileNameOf(job.versionUrl).empty()) {
    base::Log("update: not run: versionUrl names no file");
    return kVersionDownloadFailed;
  }
  std::string line;
  int failure = 0;
  // VersionLine sets `failure` whenever it returns false, so the 0 above, which would read as
  // kUpToDate, doesn't get out.
  if (!VersionLine(job, &line, &failure)) return failure;
  if (!IsNewer(line, job.version)) {
    base::Log("update: up to date (" + job.version + ")");
    return kUpToDate;
  }
  if (RefusedBefore(job, line)) {
    base::Log("update: version " + base::Utf8Prefix(line, 32) +
              " was refused before; it is tried again once the server offers another");
    return kExeDownloadFailed;
  }
  // Without a key nothing could be trusted: nothing is downloaded.
  if (!IsValidPublicKey(job.publicKey)) {
    base::Log("update: version " + line.substr(0, 32) +
              " is offered, but no valid updatePublicKey is set");
    return kExeDownloadFailed;
  }
  if (!IsPlainFileName(base::FileNameOf(job.exeUrl))) {
    base::Log("update: not run: exeUrl's file name is empty or holds \\ / : * ? \" < > | %");
    return kExeDownloadFailed;
  }

  const std::string tick = TickText(tickCount);
  const Signature signature = FetchSignature(job, folder, tick);
  if (!signature.check.valid) return kExeDownloadFailed;
  const std::string downloaded =
      folder + framework::kPathSeparator + tick + base::FileNameOf(job.exeUrl);
  if (!framework::HttpDownload(ComposeServerUrl(job.server, job.port, job.exeUrl), downloaded,
                               kStallSeconds, kMaxExecutable)) {
    base::Log("update: the build could not be downloaded");
    return kExeDownloadFailed;
  }
  const std::string signedVersion = SignedVersion(signature.check.trustedComment);
  const SignatureCheck verified = VerifyFile(signature, downloaded);
  if (!verified.valid) base::Log("update: refused: " + verified.reason);
  // Acceptable parses the file's archive and settings, so it runs only once the signature matches
  // the bytes on disk. A mismatch isn't remembered, since a damaged transfer may succeed next
  // time.
  if (!verified.valid || !Acceptable(job, downloaded, signedVersion)) {
    // A build signed as it is stays what it is: it isn't fetched again for the same offer.
    if (verified.valid) RememberRefused(job, line);
    base::RemoveFile(downloaded);
    return kExeDownloadFailed;
  }
  base::Log("update: version " + signedVersion + " downloaded and verified");
  *build = downloaded;
  return kReplacementReady;
}

// Replaces at once, without asking whether a game is in play; the worker makes that choice itself
// and calls CheckForUpdate directly.
int RunUpdate(const UpdateJob& job, uint32_t tickCount) {
  std::string build;
  const int result = CheckForUpdate(job, tickCount, &build);
  if (result != kReplacementReady) return result;
  if (!StartReplacementScript(InstanceUpdateFolder(job.appDataDir), build, true,
                              InstanceUpdateLock())) {
    // Without a script nobody else will use or remove the build.
    base::RemoveFile(build);
    return kScriptNotCreated;
  }
  // Ends the process, so no return value is due here.
  EndProcessForReplacement();
}

}  // namespace update
