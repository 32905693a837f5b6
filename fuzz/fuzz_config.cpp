// Arbitrary text as cg.txt, parsed into the records.
#include <cstddef>
#include <cstdint>

#include "config/config_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  config::ConfigPackage package;
  if (package.LoadConfigData(data, size)) package.ParseSettings();
  return 0;
}
