// launcher-pack: brands a client by appending a configuration archive to it, and reports
// what a packed client carries.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "config/archive_locator.h"
#include "config/config_package.h"
#include "config_check.h"
#include "release.h"
#include "report.h"
#include "update/update_rules.h"

namespace {

namespace fs = std::filesystem;

// Lets a script tell a wrong command line from a failed job: main returns 2 only before any
// command has run, while the commands themselves answer 0 or 1.
constexpr int kUsageError = 2;

constexpr char kVersion[] = "launcher-pack 1.1\n";

// Goes to stderr after a bad command line and to stdout, in front of kHelp, for -h. A change to
// main's options or to the tests that choose a command has to be matched here.
const char kUsage[] =
    "usage: launcher-pack CONFIG_DIR CLIENT -o OUT [--force]\n"
    "       launcher-pack --inspect PACKED [--json]\n"
    "       launcher-pack release NEW_CLIENT --key SECRET_KEY -o DIR\n"
    "       launcher-pack check-release CLIENT DIR\n";

const char kHelp[] =
    "\n"
    "Brands a client: copies the plain client executable CLIENT to OUT and appends an archive\n"
    "of every file in CONFIG_DIR (cg.txt and the skin pictures) as config/<path>. The folder is\n"
    "checked first, the way the client will read it: errors stop the packing, warnings don't.\n"
    "\n"
    "  -o OUT          where the branded client is written (a new file, renamed into place)\n"
    "  --force         write even when the check finds errors (for testing failure handling)\n"
    "  --inspect FILE  list the archive of a packed client and its settings as the client\n"
    "                  parses them\n"
    "  --json          with --inspect: the same as one JSON object\n"
    "\n"
    "  release NEW_CLIENT --key SECRET_KEY -o DIR\n"
    "                  write an update folder for the packed NEW_CLIENT: the version file with\n"
    "                  its own version, the build under its exeUrl name, and its minisign\n"
    "                  signature whose trusted comment names the version. DIR must be a\n"
    "                  folder of your own that no other user can write; a missing one is\n"
    "                  made, private\n"
    "  check-release CLIENT DIR\n"
    "                  check DIR as the packed CLIENT would take it; 0 only when the update\n"
    "                  would install and not repeat\n"
    "  --version       print the version\n"
    "  -h, --help      this text\n"
    "\n"
    "Exit status: 0 done, 1 a problem with the input or the output, 2 a usage error.\n"
    "Every setting, check and limit is described in docs/operators.md.\n";

// Files an editor or a file manager leaves beside the real ones; never part of a brand.
bool IsClutter(const fs::path& path) {
  // Only the last path component counts, so "skin/.DS_Store" and "cg.txt~" are clutter while
  // "x.bak/cg.txt" is not. The comparison is case-sensitive. The test for an empty name guards the
  // reads of its first and last character.
  const std::string name = path.filename().string();
  return (!name.empty() && (name[0] == '.' || name.back() == '~')) || name == "Thumbs.db" ||
         name == "desktop.ini";
}

// Loads the whole file into memory and replaces what `bytes` held. An empty file is a success with
// an empty vector, so callers can't take emptiness for failure.
bool ReadFile(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Compares the paths as text, without asking the file system, so both must be resolved beforehand.
// Against /b/cfg, /b/cfg/skin/a.png gives "skin/a.png" and is inside; /b/other/a.png gives
// "../other/a.png" and is not. The folder itself gives "." and counts as inside. An empty result,
// as for a path that could not be resolved, counts as outside.
bool IsInside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Every regular file below the folder, as "config/<relative path>", in name order. A link that
// leads out of the folder, a folder that can't be read and a member the client would refuse
// are errors.
bool CollectMembers(const fs::path& folder, std::vector<pack::ArchiveMember>* members) {
  std::error_code error;
  // Links are resolved to their real targets before IsInside sees them, so the folder they are
  // measured against has to be in its real form too.
  const fs::path root = fs::canonical(folder, error);
  std::vector<fs::path> files;
  fs::path reading = folder;  // the folder whose listing an error belongs to
  fs::recursive_directory_iterator entries(folder, error), end;
  // A failed step also ends this loop, so the test of `error` behind it is what separates a
  // listing that broke off from a complete one. Without it a brand could be packed with pictures
  // left out.
  for (; !error && entries != end; entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    reading = entry.path();
    // Tested ahead of the clutter rule, so a link leading out stops the packing even under a name
    // that would have been skipped.
    if (entry.is_symlink(error) && !IsInside(fs::weakly_canonical(entry.path(), error), root)) {
      std::cerr << "launcher-pack: " << entry.path() << " links outside " << folder << "\n";
      return false;
    }
    if (IsClutter(entry.path())) {
      std::cerr << "note: skipped " << entry.path() << "\n";
      // Skipping the entry alone would not be enough: the iterator would still go down into a
      // folder such as .git, whose files have ordinary names and would be packed.
      if (entry.is_directory(error)) entries.disable_recursion_pending();
      continue;
    }
    // This follows links, so a link to a file within the folder is packed with the target's
    // content under the link's own name. A link to a folder is not descended into, since the
    // iterator doesn't follow those by default. Anything else, such as a FIFO, is left out without
    // a note.
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  if (error) {
    std::cerr << "launcher-pack: cannot read " << reading << ": " << error.message() << "\n";
    return false;
  }
  // The file system lists entries in no fixed order; sorting makes the member order depend on the
  // names alone.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    pack::ArchiveMember member;
    // The name is taken relative to the folder as the caller wrote it, with forward slashes:
    // brand/skin/a.png in the folder "brand" becomes skin/a.png behind the member folder's prefix.
    member.name = config::kMemberFolder + file.lexically_relative(folder).generic_string();
    // The size is asked before the file is read, so that an oversized one is refused without being
    // loaded.
    if (fs::file_size(file, error) > config::kMaxMemberBytes || error) {
      std::cerr << "launcher-pack: " << file << " is over " << config::kMaxMemberBytes
                << " bytes: the client would not read it\n";
      return false;
    }
    if (!ReadFile(file, &member.content)) {
      std::cerr << "launcher-pack: cannot read " << file << "\n";
      return false;
    }
    members->push_back(std::move(member));
  }
  return true;
}

// Writes a new file beside the target and renames it, so that a failure never leaves a partial
// client and nothing already there (a planted link) is written through.
bool WriteAtomically(const fs::path& out, const std::vector<uint8_t>& client,
                     const std::vector<uint8_t>& archive, fs::perms mode) {
  // mkstemp overwrites the six X's in place, so `name` afterwards holds the file really made. It
  // must lie in the target's own folder because a rename can't cross file systems.
  std::string name = out.string() + ".partial-XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) {
    std::cerr << "launcher-pack: cannot create a file beside " << out << ": "
              << std::strerror(errno) << "\n";
    return false;
  }
  FILE* file = fdopen(fd, "wb");
  bool ok = file != nullptr &&
            std::fwrite(client.data(), 1, client.size(), file) == client.size() &&
            std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
  // The close comes first in the expression so that it happens even after a failed write. Its
  // result counts as well: buffered bytes are flushed here, and a full disk may show up only now.
  ok = (file ? std::fclose(file) == 0 : close(fd) == 0) && ok;
  std::error_code error;
  // mkstemp makes the file readable and writable by its owner alone. The mode is set before the
  // rename, so the client never stands under its final name without its execute permission.
  if (ok) fs::permissions(name, mode, error);
  if (ok && !error) fs::rename(name, out, error);
  if (!ok || error) {
    std::cerr << "launcher-pack: cannot write " << out << ": "
              << (error ? error.message() : std::string(std::strerror(errno))) << "\n";
    std::error_code ignored;
    fs::remove(name, ignored);
    return false;
  }
  return true;
}

// The client must be an executable: a picture or a text would make no client. A client that
// is packed already has its archive replaced, since a second one behind it would never be read.
bool TakePlainClient(const std::string& path, std::vector<uint8_t>* client) {
  // ExecutableKind gets only the first bytes, and the minimum keeps the range within a file
  // shorter than that.
  const std::vector<uint8_t> head(
      client->begin(), client->begin() + std::min(client->size(), update::kExecutableHeadBytes));
  if (update::ExecutableKind(head).empty()) {
    std::cerr << "launcher-pack: " << path << " is not a Windows or Linux executable\n";
    return false;
  }
  config::ConfigPackage packed;
  if (packed.OpenArchiveFile(path)) {
    const uint8_t* start = config::FindArchiveStart(client->data(), client->size());
    // Cuts the loaded copy where the old archive begins; the file on disk stays as it is. If 1000
    // bytes were read and the archive starts at offset 700, 700 remain and the new archive is
    // appended there.
    client->resize(static_cast<size_t>(start - client->data()));
    std::cerr << "note: " << path << " is packed already; its archive is replaced\n";
  }
  return true;
}

// Runs from the folder check through reading the client and building the archive to a single write
// at the end, so each earlier failure returns 1 with the output untouched. Client and archive are
// both held in memory until then.
int Pack(const std::string& configDir, const std::string& clientPath, const std::string& outPath,
         bool force) {
  // Every file system question here takes an error code: a folder on the way that can't be
  // searched is an answer, not an exception.
  std::error_code error;
  if (!fs::is_directory(configDir, error)) {
    std::cerr << "launcher-pack: " << configDir
              << (error ? ": " + error.message() : std::string(" is not a folder")) << "\n";
    return 1;
  }
  pack::CheckResult check = pack::CheckConfigFolder(configDir);
  for (const std::string& warning : check.warnings) std::cerr << "warning: " << warning << "\n";
  for (const std::string& error : check.errors) std::cerr << "error: " << error << "\n";
  // --force passes over the findings of this check only. A member that is too large, a link
  // leading out or a client that is no executable still stops the packing.
  if (!check.errors.empty() && !force) {
    std::cerr << "launcher-pack: nothing written (--force writes anyway)\n";
    return 1;
  }
  std::vector<uint8_t> client;
  // Asked early because the rename onto a folder would fail only after all the work was done.
  if (fs::is_directory(outPath, error)) {
    std::cerr << "launcher-pack: " << outPath << " is a folder\n";
    return 1;
  }
  // The file type is tested before opening, since reading a FIFO could wait forever.
  if (!fs::is_regular_file(clientPath, error) || !ReadFile(clientPath, &client)) {
    std::cerr << "launcher-pack: cannot read client " << clientPath << "\n";
    return 1;
  }
  if (!TakePlainClient(clientPath, &client)) return 1;
  std::vector<pack::ArchiveMember> members;
  std::vector<uint8_t> archive;
  if (!CollectMembers(configDir, &members) ||
      !pack::WriteArchive(members, pack::Compression::kDeflated, &archive)) {
    std::cerr << "launcher-pack: cannot build the archive\n";
    return 1;
  }
  // The branded client keeps the plain one's permissions, execute bits included, and its owner can
  // always write it: a client of mode 0555 yields 0755.
  fs::perms mode = fs::status(clientPath, error).permissions() | fs::perms::owner_write;
  if (!WriteAtomically(outPath, client, archive, mode)) return 1;  // it said why
  // The client's size is counted after TakePlainClient, so for a repacked client it excludes the
  // archive that was cut off.
  std::cout << "wrote " << outPath << ": " << members.size() << " members, " << archive.size()
            << " bytes appended to " << client.size() << "\n";
  return 0;
}

// Opens, loads and parses in that order, each step needing the one before. The report alone goes
// to stdout and failures go to stderr, so the JSON can be piped to another program.
int Inspect(const std::string& packedPath, bool json) {
  config::ConfigPackage package;
  std::string failure;
  package.SetFailureReporter([&](const std::string& text) { failure = text; });
  if (!package.OpenArchiveFile(packedPath) || !package.LoadConfigText()) {
    std::cerr << "launcher-pack: " << packedPath << ": "
              << (failure.empty() ? "cannot be opened" : failure) << "\n";
    return 1;
  }
  if (!package.ParseSettings()) {
    std::cerr << "launcher-pack: " << packedPath << ": linkCount is missing or below 1\n";
    return 1;
  }
  std::cout << (json ? pack::ReportJson(package) : pack::ReportText(package));
  return 0;
}

}  // namespace

// Collects all the arguments first and picks the command afterwards, so options may stand before
// or behind the names. -h and --version answer as soon as they are reached.
int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string inspect, out, key;
  bool json = false, force = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that takes a value matches only when an argument follows; a trailing "-o" falls
    // through to the unknown-option branch. The value is taken whatever it looks like, and a
    // repeated option keeps its last value.
    if (arg == "--inspect" && i + 1 < argc) {
      inspect = argv[++i];
    } else if (arg == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--key" && i + 1 < argc) {
      key = argv[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    } else if (arg == "--version") {
      std::cout << kVersion;
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "launcher-pack: unknown option " << arg << "\n" << kUsage;
      return kUsageError;
    } else {
      positional.push_back(arg);
    }
  }
  const std::string command = positional.empty() ? "" : positional[0];
  // Must be tested before Pack: "release NEW_CLIENT --key K -o DIR" also has two names and an
  // output, and would otherwise be taken for a configuration folder called "release".
  if (command == "release" && positional.size() == 2 && !key.empty() && !out.empty())
    return pack::WriteRelease(positional[1], key, out);
  if (command == "check-release" && positional.size() == 3 && out.empty())
    return pack::CheckRelease(positional[1], positional[2]);
  // --inspect carries its file as its own value, so any further name or an -o makes the command
  // line ambiguous and ends in the usage text.
  if (!inspect.empty() && positional.empty() && out.empty()) return Inspect(inspect, json);
  if (inspect.empty() && positional.size() == 2 && !out.empty())
    return Pack(positional[0], positional[1], out, force);
  std::cerr << kUsage;
  return kUsageError;
}
