// Arbitrary argument text cut as CallScriptFunction cuts it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/argument_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy, because the cutting writes into the text and the fuzzer's input is const.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  for (char* piece : toolkit::CutArguments(text.data())) {
    // The trap turns a broken promise of CutArguments into a crash the fuzzer reports.
    if (std::strlen(piece) == 0 || std::strchr(piece, ':')) __builtin_trap();
  }
  return 0;
}
