// launcher-pack: brands a client by appending a configuration archive to it, and reports
// what a packed client carries.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "config/config_package.h"
#include "config_check.h"
#include "report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: launcher-pack CONFIG_DIR CLIENT -o OUT [--force]\n"
    "       launcher-pack --inspect PACKED [--json]\n";

bool ReadFile(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Every regular file below the folder, as "config/<relative path>", in name order.
bool CollectMembers(const fs::path& folder, std::vector<pack::ArchiveMember>* members) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    pack::ArchiveMember member;
    member.name = "config/" + fs::relative(file, folder).generic_string();
    if (!ReadFile(file, &member.content)) {
      std::cerr << "launcher-pack: cannot read " << file << "\n";
      return false;
    }
    members->push_back(std::move(member));
  }
  return true;
}

// Writes beside the target and renames, so a failure never leaves a partial client.
bool WriteAtomically(const fs::path& out, const std::vector<uint8_t>& client,
                     const std::vector<uint8_t>& archive, fs::perms mode) {
  fs::path temporary = out;
  temporary += ".partial";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(client.data()), client.size());
    file.write(reinterpret_cast<const char*>(archive.data()), archive.size());
    file.close();
    if (!file) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::permissions(temporary, mode, error);
  fs::rename(temporary, out, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

int Pack(const std::string& configDir, const std::string& clientPath, const std::string& outPath,
         bool force) {
  if (!fs::is_directory(configDir)) {
    std::cerr << "launcher-pack: " << configDir << " is not a folder\n";
    return 1;
  }
  pack::CheckResult check = pack::CheckConfigFolder(configDir);
  for (const std::string& warning : check.warnings) std::cerr << "warning: " << warning << "\n";
  for (const std::string& error : check.errors) std::cerr << "error: " << error << "\n";
  if (!check.errors.empty() && !force) {
    std::cerr << "launcher-pack: nothing written (--force writes anyway)\n";
    return 1;
  }
  std::vector<uint8_t> client;
  if (!ReadFile(clientPath, &client)) {
    std::cerr << "launcher-pack: cannot read client " << clientPath << "\n";
    return 1;
  }
  std::vector<pack::ArchiveMember> members;
  std::vector<uint8_t> archive;
  if (!CollectMembers(configDir, &members) ||
      !pack::WriteArchive(members, pack::Compression::kDeflated, &archive)) {
    std::cerr << "launcher-pack: cannot build the archive\n";
    return 1;
  }
  fs::perms mode = fs::status(clientPath).permissions() | fs::perms::owner_write;
  if (!WriteAtomically(outPath, client, archive, mode)) {
    std::cerr << "launcher-pack: cannot write " << outPath << "\n";
    return 1;
  }
  std::cout << "wrote " << outPath << ": " << members.size() << " members, " << archive.size()
            << " bytes appended to " << client.size() << "\n";
  return 0;
}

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

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string inspect, out;
  bool json = false, force = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--inspect" && i + 1 < argc) {
      inspect = argv[++i];
    } else if (arg == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "launcher-pack: unknown option " << arg << "\n" << kUsage;
      return kUsageError;
    } else {
      positional.push_back(arg);
    }
  }
  if (!inspect.empty() && positional.empty() && out.empty()) return Inspect(inspect, json);
  if (inspect.empty() && positional.size() == 2 && !out.empty())
    return Pack(positional[0], positional[1], out, force);
  std::cerr << kUsage;
  return kUsageError;
}
