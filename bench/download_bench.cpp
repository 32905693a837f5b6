// Downloads one URL into a file with the client's downloader and reports the time taken and
// the peak resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/http.h"
#include "peak_memory.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: download_bench URL FILE\n");
    return 2;
  }
  const long before = bench::PeakResidentKilobytes();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = framework::HttpDownload(argv[1], argv[2], 20, 1ull << 32);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("ok %d\nseconds %.3f\npeak_rss_kb_before %ld\npeak_rss_kb_after %ld\n", ok, seconds,
              before, bench::PeakResidentKilobytes());
  return ok ? 0 : 1;
}
