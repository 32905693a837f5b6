// The old build of the self-update test: one update run against a loopback server.
// Arguments: port, public key, this build's version, data folder, brand. Started without any (as a
// failed replacement starts the old build again) it notes how it was started, beside itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "update/update_run.h"

int main(int argc, char** argv) {
  if (argc == 1) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    FILE* file = _wfopen((std::wstring(path) + L".ran").c_str(), L"wb");
    if (file == nullptr) return 1;
    const char* failed = std::getenv("LAUNCHER_UPDATE_FAILED");
    std::fprintf(file, "failed=%s\npriority=%lu\n", failed ? failed : "",
                 static_cast<unsigned long>(GetPriorityClass(GetCurrentProcess())));
    return std::fclose(file) == 0 ? 0 : 1;
  }
  if (argc != 6) return 2;
  update::UpdateJob job(nullptr, argv[3], "127.0.0.1", std::atoi(argv[1]), "/update/version.txt",
                        "/update/launcher.bin", argv[2]);
  job.appDataDir = argv[4];
  job.brand = argv[5];
  std::printf("result %d\n", update::RunUpdate(job, GetTickCount()));
  return 3;  // a replacement never comes back here
}
