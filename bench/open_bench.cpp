// Measures what opening a packed client costs: resident memory growth of one open and parse,
// and the median time of repeated opens and parses.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_package.h"

namespace {

// One of the resident-memory lines of /proc/self/status ("RssAnon", "RssFile"), in kB.
long ResidentKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = field + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

bool OpenAndParse(const char* path, config::ConfigPackage* package) {
  return package->OpenArchiveFile(path) && package->LoadConfigText() && package->ParseSettings();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: open_bench PACKED [REPEAT]\n");
    return 2;
  }
  const int repeat = argc > 2 ? std::atoi(argv[2]) : 1000;

  // A first open and parse faults in the code of the reader and parser, so that the growth
  // measured next is what the archive itself costs.
  {
    config::ConfigPackage warmUp;
    OpenAndParse(argv[1], &warmUp);
  }
  // Memory the open allocates (anonymous) apart from the file's pages it maps (page cache,
  // shared with every other reader; with large page-cache folios one touch maps up to 2 MB).
  const long anonBefore = ResidentKilobytes("RssAnon");
  const long fileBefore = ResidentKilobytes("RssFile");
  {
    config::ConfigPackage package;
    if (!OpenAndParse(argv[1], &package)) {
      std::fprintf(stderr, "open_bench: %s cannot be opened\n", argv[1]);
      return 1;
    }
    std::printf("rss_anon_growth_kb %ld\n", ResidentKilobytes("RssAnon") - anonBefore);
    std::printf("rss_file_growth_kb %ld\n", ResidentKilobytes("RssFile") - fileBefore);
  }

  std::vector<double> micros;
  for (int i = 0; i < repeat; ++i) {
    auto start = std::chrono::steady_clock::now();
    config::ConfigPackage package;
    OpenAndParse(argv[1], &package);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  std::printf("open_parse_median_us %.1f\n", micros[micros.size() / 2]);
  return 0;
}
