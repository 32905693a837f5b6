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

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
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
  long before = ResidentKilobytes();
  {
    config::ConfigPackage package;
    if (!OpenAndParse(argv[1], &package)) {
      std::fprintf(stderr, "open_bench: %s cannot be opened\n", argv[1]);
      return 1;
    }
    long after = ResidentKilobytes();
    std::printf("rss_growth_kb %ld\n", after - before);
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
