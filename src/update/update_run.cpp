#include "update/update_run.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "framework/file_system.h"
#include "framework/network.h"
#include "update/replacement.h"
#include "update/signature.h"
#include "update/update_rules.h"

namespace update {
namespace {

constexpr int kStallSeconds = 20;
// Far above any real file of its kind; a server sending more is broken or hostile.
constexpr uint64_t kMaxVersionFile = 64 * 1024;
constexpr uint64_t kMaxSignature = 64 * 1024;
constexpr uint64_t kMaxExecutable = 512ull * 1024 * 1024;

bool ReadFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string Destination(const UpdateJob& job, const std::string& tick, const std::string& path) {
  return job.appDataDir + framework::kPathSeparator + tick + FileNamePart(path);
}

// A new build runs only when a signature by the configured key vouches for it, naming a
// version higher than ours, so that an old signed build can't be replayed.
bool TrustedBuild(const UpdateJob& job, const std::string& downloaded) {
  std::string content, signature;
  const std::string signaturePath = downloaded + ".minisig";
  const bool fetched =
      !job.publicKey.empty() &&
      framework::HttpDownload(ComposeServerUrl(job.server, job.port, job.exeUrl + ".minisig"),
                              signaturePath, kStallSeconds, kMaxSignature) &&
      ReadFile(signaturePath, &signature) && ReadFile(downloaded, &content);
  framework::RemoveFile(signaturePath);
  if (!fetched) return false;
  const SignatureCheck check = VerifyMinisign(std::vector<uint8_t>(content.begin(), content.end()),
                                              signature, job.publicKey);
  return check.valid && IsNewer(SignedVersion(check.trustedComment), job.version);
}

}  // namespace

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

int RunUpdate(const UpdateJob& job, uint32_t tickCount) {
  // Without the data folder the downloads would land in the root of the current drive; names
  // that aren't plain file names could reach elsewhere or into the command script.
  if (job.appDataDir.empty() || !IsPlainFileName(FileNamePart(job.versionUrl)))
    return kVersionDownloadFailed;
  const std::string tick = TickText(tickCount);
  const std::string versionFile = Destination(job, tick, job.versionUrl);
  if (!framework::HttpDownload(ComposeServerUrl(job.server, job.port, job.versionUrl), versionFile,
                               kStallSeconds, kMaxVersionFile))
    return kVersionDownloadFailed;
  std::string content;
  const bool readable = ReadFile(versionFile, &content);
  framework::RemoveFile(versionFile);
  if (!readable) return kVersionFileUnreadable;
  if (!IsNewer(FirstLine(content), job.version)) return kUpToDate;

  const std::string downloaded = Destination(job, tick, job.exeUrl);
  if (!IsPlainFileName(FileNamePart(job.exeUrl)) ||
      !framework::HttpDownload(ComposeServerUrl(job.server, job.port, job.exeUrl), downloaded,
                               kStallSeconds, kMaxExecutable))
    return kExeDownloadFailed;
  if (!TrustedBuild(job, downloaded)) {
    framework::RemoveFile(downloaded);
    return kExeDownloadFailed;
  }
  return RunReplacementScript(job.appDataDir, downloaded);
}

}  // namespace update
