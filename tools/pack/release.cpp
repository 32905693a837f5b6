#include "release.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "base/path.h"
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

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  const std::string offered = update::FirstLine(ReadText(fs::path(folder) / running.versionFile));
  if (!update::IsNewer(offered, settings.version))
    problems.push_back(running.versionFile + " names \"" + offered +
                       "\", not higher than the client's " + settings.version);
  const update::Signature signature =
      update::ReadSignature(ReadText(exe.string() + ".minisig"), settings.updatePublicKey);
  const std::string signedVersion = update::SignedVersion(signature.check.trustedComment);
  if (!signature.check.valid) {
    problems.push_back("the signature: " + signature.check.reason);
  } else if (signedVersion.empty()) {
    problems.push_back("the signature's trusted comment names no version");
  } else {
    const update::SignatureCheck verified = update::VerifyFile(signature, exe.string());
    if (!verified.valid) problems.push_back("the build: " + verified.reason);
  }
  if (KindOf(exe.string()).empty() || KindOf(exe.string()) != KindOf(client)) {
    problems.push_back("the build is no executable for the client's platform");
  } else if (!OpenBrand(exe.string(), &next)) {
    problems.push_back("the build carries no brand");
  } else if (!SameVersion(next.package.settings.version, offered) ||
             (!signedVersion.empty() && !SameVersion(signedVersion, offered))) {
    // Otherwise the new build would find the same update again on every start.
    problems.push_back("the versions disagree: " + running.versionFile + " " + offered +
                       ", trusted comment " + signedVersion + ", the build's own " +
                       next.package.settings.version);
  }
  for (const std::string& problem : problems) std::cerr << "error: " << problem << "\n";
  if (!problems.empty()) return 1;
  std::cout << "ok: the client " << settings.version << " would install " << offered << "\n";
  return 0;
}

}  // namespace pack
