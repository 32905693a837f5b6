#include "release.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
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

// A file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ErrorText() {
  return std::strerror(errno);
}

// The release folder, opened once and held by its descriptor: everything below is written
// relative to it, so renaming or swapping paths under it changes nothing. It is taken only as a
// folder of the user's own that no one else may write, since another user who can write there
// could swap the build before it is signed, or plant links to be written through. A missing
// folder is made, private; its parent must exist.
int OpenReleaseFolder(std::string folder, std::string* why) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "OUT/" follows a link
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(folder.c_str(), flags);
  if (fd < 0 && errno == ENOENT && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST))
    fd = open(folder.c_str(), flags);
  if (fd < 0) {
    const std::string error = ErrorText();
    struct stat link;
    if (lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      *why = "is a link: name the folder itself";
    else if (lstat(folder.c_str(), &link) == 0 && !S_ISDIR(link.st_mode))
      *why = "is not a folder";
    else
      *why = "can't be opened: " + error;
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *why = "can't be read: " + ErrorText();
  } else if (info.st_uid != geteuid()) {
    *why = "belongs to another user (uid " + std::to_string(info.st_uid) +
           "): write the release into a folder of your own";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    *why = std::string("can be written by other users (mode ") + mode +
           "): chmod go-w it, or write the release into a folder of your own";
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

// A new private folder inside `parent`, on its file system so that its files can be renamed
// into place; its name in `name`.
int MakeWorkFolder(int parent, std::string* name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, ".release-%08x", static_cast<unsigned>(random()));
    if (mkdirat(parent, candidate, 0700) == 0) {
      *name = candidate;
      return openat(parent, candidate, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Removes the work folder and what lies in it: the files made there, or what a rename into
// place exchanged for them.
void RemoveWorkFolder(int parent, const std::string& name, int folder) {
  if (folder >= 0) {
    const int listing = dup(folder);
    if (DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr) {
      std::vector<std::string> names;
      while (const dirent* entry = readdir(entries)) {
        const std::string file = entry->d_name;
        if (file != "." && file != "..") names.push_back(file);
      }
      closedir(entries);
      for (const std::string& file : names) unlinkat(folder, file.c_str(), 0);
    } else if (listing >= 0) {
      close(listing);
    }
  }
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Creates `name` in `folder` as a new file (never through anything in its place) holding the
// bytes of `source` from its start, or `text` when there is no source.
bool WriteNewFile(int folder, const std::string& name, int source, const std::string& text,
                  mode_t mode) {
  Fd target(
      openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (target.get() < 0) return false;
  if (source < 0) {
    if (!WriteAll(target.get(), text.data(), text.size())) return false;
  } else {
    char chunk[1 << 16];
    for (;;) {
      const ssize_t got = read(source, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      if (!WriteAll(target.get(), chunk, static_cast<size_t>(got))) return false;
    }
  }
  return fchmod(target.get(), mode) == 0 && fsync(target.get()) == 0;
}

// minisign, run directly (no shell) in `folder`, with the terminal for its password prompt. It
// writes the signature beside the build, as `name`.minisig.
bool Sign(const std::string& secretKey, int folder, const std::string& name,
          const std::string& version, std::string* why) {
  const std::string comment = "version: " + version;
  std::vector<char*> argv = {const_cast<char*>("minisign"),
                             const_cast<char*>("-S"),
                             const_cast<char*>("-s"),
                             const_cast<char*>(secretKey.c_str()),
                             const_cast<char*>("-m"),
                             const_cast<char*>(name.c_str()),
                             const_cast<char*>("-t"),
                             const_cast<char*>(comment.c_str()),
                             nullptr};
  const pid_t child = fork();
  if (child == 0) {
    for (int signal : {SIGINT, SIGQUIT, SIGHUP}) std::signal(signal, SIG_DFL);
    if (fchdir(folder) != 0) _exit(126);
    execvp("minisign", argv.data());
    _exit(127);
  }
  int status = 0;
  pid_t waited = -1;
  while (child > 0 && (waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (child < 0 || waited != child) {
    *why = "minisign could not be started: " + ErrorText();
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    *why = "minisign could not be run: is it installed?";
  } else if (!WIFEXITED(status)) {
    *why = "minisign was stopped";
  } else if (WEXITSTATUS(status) != 0) {
    *why = "minisign failed";
  } else {
    return true;
  }
  return false;
}

// Moves the finished files from the work folder into the release folder, one rename each. What
// already stands under a name there (an earlier release, a planted link) is replaced itself,
// never written through; it is exchanged into the work folder, so that when a later rename
// fails every earlier one can be undone.
bool Publish(int work, int out, const std::vector<std::string>& names) {
  enum Step { kMoved, kExchanged, kReplaced };
  std::vector<Step> steps;
  for (const std::string& name : names) {
    const char* file = name.c_str();
    Step step = kMoved;
    int result = renameat2(work, file, out, file, RENAME_NOREPLACE);
    if (result != 0 && errno == EEXIST) {
      step = kExchanged;
      result = renameat2(work, file, out, file, RENAME_EXCHANGE);
    }
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      step = kReplaced;  // a file system that can't exchange: the earlier file is lost
      result = renameat(work, file, out, file);
    }
    if (result != 0) {
      const int error = errno;
      for (size_t i = steps.size(); i-- > 0;) {
        const char* done = names[i].c_str();
        if (steps[i] == kMoved) renameat(out, done, work, done);
        if (steps[i] == kExchanged) renameat2(work, done, out, done, RENAME_EXCHANGE);
      }
      errno = error;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

// While the work folder exists, an interrupt (Ctrl+C at minisign's password prompt) ends
// minisign and lets the release clean up, rather than leave the folder behind.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    for (int i = 0; i < 3; ++i) previous_[i] = std::signal(kSignals[i], SIG_IGN);
  }
  ~InterruptsHeld() {
    for (int i = 0; i < 3; ++i) std::signal(kSignals[i], previous_[i]);
  }

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGQUIT, SIGHUP};
  void (*previous_[3])(int);
};

// Copies the build into a work folder of its own inside the release folder, writes the
// version file and the signature there, and renames the three into place: no other user can
// reach the work folder, so the build signed is the one copied, and a failure leaves the
// release folder as it was.
bool BuildRelease(const std::string& newClient, const std::string& secretKey, int out,
                  const Brand& brand, std::string* why) {
  const std::string& version = brand.package.settings.version;
  const std::string signature = brand.exeFile + ".minisig";
  Fd source(open(newClient.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (source.get() < 0 || fstat(source.get(), &info) != 0) {
    *why = "cannot read " + newClient + ": " + ErrorText();
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > update::kMaxExecutable) {
    *why = newClient + " is over " + std::to_string(update::kMaxExecutable) +
           " bytes: the client doesn't download it";
    return false;
  }
  InterruptsHeld interrupts;
  std::string workName;
  Fd work(MakeWorkFolder(out, &workName));
  if (work.get() < 0) {
    *why = "cannot make a work folder in it: " + ErrorText();
    return false;
  }
  bool done = false;
  if (!WriteNewFile(work.get(), brand.exeFile, source.get(), "", (info.st_mode & 0755) | 0600) ||
      !WriteNewFile(work.get(), brand.versionFile, -1, version + "\n", 0644)) {
    *why = "cannot write the files: " + ErrorText();
  } else if (Sign(secretKey, work.get(), brand.exeFile, version, why)) {
    struct stat made;
    if (fstatat(work.get(), signature.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(made.st_mode))
      *why = "minisign wrote no " + signature;
    else if (!Publish(work.get(), out, {brand.exeFile, signature, brand.versionFile}))
      *why = "cannot move the files into place: " + ErrorText();
    else
      done = true;
  }
  RemoveWorkFolder(out, workName, work.get());
  return done;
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
  const std::string signature = brand.exeFile + ".minisig";
  if (brand.versionFile == brand.exeFile || brand.versionFile == signature) {
    std::cerr << "launcher-pack: the build's versionUrl names its exeUrl or that one's signature\n";
    return 1;
  }
  // minisign runs in the work folder: a relative key path would name a file there.
  std::error_code error;
  const std::string key = fs::absolute(secretKey, error).string();
  if (error || access(key.c_str(), R_OK) != 0) {
    std::cerr << "launcher-pack: cannot read the key " << secretKey << ": "
              << (error ? error.message() : ErrorText()) << "\n";
    return 1;
  }
  std::string why;
  Fd out(OpenReleaseFolder(folder, &why));
  if (out.get() < 0) {
    std::cerr << "launcher-pack: " << folder << " " << why << "; nothing written\n";
    return 1;
  }
  // A folder in the place of a file would be exchanged into the work folder, and removed.
  for (const std::string& name : {brand.exeFile, signature, brand.versionFile}) {
    struct stat there;
    if (fstatat(out.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
      std::cerr << "launcher-pack: " << folder << "/" << name
                << " is not a file; nothing written\n";
      return 1;
    }
  }
  if (!BuildRelease(newClient, key, out.get(), brand, &why)) {
    std::cerr << "launcher-pack: cannot write the release into " << folder << ": " << why
              << "; nothing written\n";
    return 1;
  }
  std::cout << "wrote " << folder << ": " << brand.versionFile << " (" << version << "), "
            << brand.exeFile << ", " << signature << "\n";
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
