// A program whose only effect is a file beside itself, "<own path>.ran", holding its command
// line and its priority class: proof that it was started, and how.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  FILE* file = _wfopen((std::wstring(path) + L".ran").c_str(), L"wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "%s\npriority=%lu\n", GetCommandLineA(),
               static_cast<unsigned long>(GetPriorityClass(GetCurrentProcess())));
  return std::fclose(file) == 0 ? 0 : 1;
}
