// The old build of the self-update test: one update run against a loopback server.
// Arguments: port, public key, this build's version, data folder.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "update/update_run.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  update::UpdateJob job(nullptr, argv[3], "127.0.0.1", std::atoi(argv[1]), "/update/version.txt",
                        "/update/launcher.bin", argv[2]);
  job.appDataDir = argv[4];
  std::printf("result %d\n", update::RunUpdate(job, GetTickCount()));
  return 3;  // a replacement never comes back here
}
