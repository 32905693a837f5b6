// Arbitrary version files and signatures, as the update reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "update/signature.h"
#include "update/update_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  update::IsNewer(update::FirstLine(text), "1.0");
  int major = 0, minor = 0;
  update::ParseVersion(text, &major, &minor);
  // The first half as the signature file, the rest as the build.
  const std::string signature = text.substr(0, size / 2);
  const std::vector<uint8_t> build(data + size / 2, data + size);
  update::VerifyMinisign(build, signature,
                         "RWR5T4FlPG05zXYwkiZ9NwCUO4G75h866pmZ5/kdIjoODz6sjyJGHqh/");
  update::IsValidPublicKey(text);
  update::SignedVersion(text);
  return 0;
}
