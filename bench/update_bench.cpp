// One update check against a loopback server, up to and including the verification of the
// download: reports the time taken and the peak resident memory before and after.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "peak_memory.h"
#include "update/update_run.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: update_bench PORT EXE_PATH PUBLIC_KEY DATA_FOLDER\n");
    return 2;
  }
  update::UpdateJob job(nullptr, "1.0", "127.0.0.1", std::atoi(argv[1]), "/version.txt", argv[2],
                        argv[3]);
  job.appDataDir = argv[4];
  const long before = bench::PeakResidentKilobytes();
  const auto start = std::chrono::steady_clock::now();
  std::string build;
  const int result = update::CheckForUpdate(job, 1, &build);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("result %d\nseconds %.3f\npeak_rss_kb_before %ld\npeak_rss_kb_after %ld\n", result,
              seconds, before, bench::PeakResidentKilobytes());
  return 0;
}
