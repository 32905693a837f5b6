#include "release.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "base/path.h"
#include "base/text.h"
#include "config/config_package.h"
#include "update/signature.h"
#include "update/update_rules.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

struct Brand {
  config::ConfigPackage package;
  bool opened = false;
  std::string versionFile, exeFile;  // names in the update folder
};

bool OpenBrand(const std::string& path, Brand* brand) {
  brand->opened = brand->package.OpenArchiveFile(path) && brand->package.LoadConfigText() &&
                  brand->package.ParseSettings();
  const config::GlobalSettings& settings = brand->package.settings;
  brand->versionFile = base::FileNameOf(settings.versionUrl);
  brand->exeFile = base::FileNameOf(settings.exeUrl);
  return brand->opened;
}

// The first `limit` bytes of a file, or all of a shorter one; false unless it is a regular file
// (a FIFO would never end).
bool ReadHead(const fs::path& path, size_t limit, std::string* text) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->resize(limit);
  in.read(&(*text)[0], static_cast<std::streamsize>(limit));
  text->resize(static_cast<size_t>(in.gcount()));
  return !in.bad();
}

std::string KindOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(update::kExecutableHeadBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return update::ExecutableKind(head);
}

bool SameVersion(const std::string& a, const std::string& b) {
  return !update::IsNewer(a, b) && !update::IsNewer(b, a);
}

// minisign, run directly (no shell), with the terminal for its password prompt.
bool Sign(const std::string& secretKey, const fs::path& file, const std::string& version) {
  const std::string comment = "version: " + version;
  const std::string path = file.string();
  std::vector<char*> argv = {const_cast<char*>("minisign"),
                             const_cast<char*>("-S"),
                             const_cast<char*>("-s"),
                             const_cast<char*>(secretKey.c_str()),
                             const_cast<char*>("-m"),
                             const_cast<char*>(path.c_str()),
                             const_cast<char*>("-t"),
                             const_cast<char*>(comment.c_str()),
                             nullptr};
  const pid_t child = fork();
  if (child == 0) {
    execvp("minisign", argv.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int WriteRelease(const std::string& newClient, const std::string& secretKey,
                 const std::string& folder) {
  Brand brand;
  if (!OpenBrand(newClient, &brand)) {
    std::cerr << "launcher-pack: " << newClient << " is not a packed client\n";
    return 1;
  }
  const std::string version = brand.package.settings.version;
  if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos) {
    std::cerr << "launcher-pack: the build's version \"" << version << "\" is not MAJOR.MINOR\n";
    return 1;
  }
  if (!update::IsPlainFileName(brand.versionFile) || !update::IsPlainFileName(brand.exeFile)) {
    std::cerr << "launcher-pack: the build's versionUrl and exeUrl must end in file names\n";
    return 1;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path exe = fs::path(folder) / brand.exeFile;
  fs::copy_file(newClient, exe, fs::copy_options::overwrite_existing, error);
  if (!error) {
    std::ofstream(fs::path(folder) / brand.versionFile, std::ios::binary) << version << "\n";
  }
  if (error || !Sign(secretKey, exe, version)) {
    std::cerr << "launcher-pack: cannot write the release into " << folder
              << (error ? ": " + error.message() : std::string(": minisign failed")) << "\n";
    return 1;
  }
  std::cout << "wrote " << folder << ": " << brand.versionFile << " (" << version << "), "
            << brand.exeFile << ", " << brand.exeFile << ".minisig\n";
  return 0;
}

int CheckRelease(const std::string& client, const std::string& folder) {
  Brand running, next;
  if (!OpenBrand(client, &running)) {
    std::cerr << "launcher-pack: " << client << " is not a packed client\n";
    return 1;
  }
  const config::GlobalSettings& settings = running.package.settings;
  const fs::path exe = fs::path(folder) / running.exeFile;
  std::vector<std::string> problems;

  // Each file is read as far as the client reads it, and refused where the client refuses it.
  std::string versionHead, offered;
  const bool versionRead =
      ReadHead(fs::path(folder) / running.versionFile, update::kMaxVersionLine + 1, &versionHead) &&
      update::ReadVersionLine(versionHead, &offered);
  if (!versionRead && versionHead.empty())
    problems.push_back(running.versionFile + " is missing or not a file");
  else if (!versionRead)
    problems.push_back(running.versionFile + "'s first line doesn't end within " +
                       std::to_string(update::kMaxVersionLine) +
                       " bytes: the client can't read it");
  else if (!update::IsNewer(offered, settings.version))
    problems.push_back(running.versionFile + " names \"" + base::EscapeControls(offered) +
                       "\", not higher than the client's " + settings.version);

  std::string signatureText;
  const std::string signatureName = running.exeFile + ".minisig";
  const bool signatureRead =
      ReadHead(exe.string() + ".minisig", update::kMaxSignature + 1, &signatureText) &&
      signatureText.size() <= update::kMaxSignature;
  if (!signatureRead && signatureText.empty())
    problems.push_back(signatureName + " is missing or not a file");
  else if (!signatureRead)
    problems.push_back(signatureName + " is over " + std::to_string(update::kMaxSignature) +
                       " bytes: the client doesn't fetch it");

  std::error_code error;
  const bool buildIsFile = fs::is_regular_file(exe, error);
  const bool buildFits = buildIsFile && fs::file_size(exe, error) <= update::kMaxExecutable;
  if (!buildIsFile)
    problems.push_back(running.exeFile + " is missing or not a file");
  else if (!buildFits)
    problems.push_back(running.exeFile + " is over " + std::to_string(update::kMaxExecutable) +
                       " bytes: the client doesn't download it");

  const update::Signature signature = update::ReadSignature(
      signatureRead ? signatureText : std::string(), settings.updatePublicKey);
  const std::string signedVersion = update::SignedVersion(signature.check.trustedComment);
  if (!signatureRead) {
    // Said above; the client would stop there.
  } else if (!signature.check.valid) {
    problems.push_back("the signature: " + signature.check.reason);
  } else if (signedVersion.empty()) {
    problems.push_back("the signature's trusted comment names no version");
  } else if (buildFits) {
    const update::SignatureCheck verified = update::VerifyFile(signature, exe.string());
    if (!verified.valid) problems.push_back("the build: " + verified.reason);
  }

  if (!buildFits) {
    // Said above; the client would stop at the download.
  } else if (KindOf(exe.string()).empty() || KindOf(exe.string()) != KindOf(client)) {
    problems.push_back("the build is no executable for the client's platform");
  } else if (!OpenBrand(exe.string(), &next)) {
    problems.push_back("the build carries no brand");
  } else {
    const std::string ownVersion = next.package.settings.version;
    if (versionRead && (!SameVersion(ownVersion, offered) ||
                        (!signedVersion.empty() && !SameVersion(signedVersion, offered)))) {
      // Otherwise the new build would find the same update again on every start.
      problems.push_back("the versions disagree: " + running.versionFile + " " +
                         base::EscapeControls(offered) + ", trusted comment " + signedVersion +
                         ", the build's own " + ownVersion);
    }
    // The brand names the player's data and shortcut: the client takes no build of another.
    const std::string brand = config::BrandIdentity(settings);
    const std::string nextBrand = config::BrandIdentity(next.package.settings);
    if (nextBrand != brand)
      problems.push_back("the build is of the brand \"" + base::EscapeControls(nextBrand) +
                         "\", not \"" + base::EscapeControls(brand) + "\"");
  }

  for (const std::string& problem : problems) std::cerr << "error: " << problem << "\n";
  if (!problems.empty()) return 1;
  std::cout << "ok: the client " << settings.version << " would install " << offered << "\n";
  return 0;
}

}  // namespace pack
