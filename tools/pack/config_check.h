// Checks a brand's configuration folder before it is packed.
#pragma once

#include <string>
#include <vector>

namespace pack {

struct CheckResult {
  std::vector<std::string> errors;    // the client would stop, or not do what the folder says
  std::vector<std::string> warnings;  // the client runs, but something will be missing
};

// `folder` holds cg.txt and the pictures, as they will stand under "config/".
CheckResult CheckConfigFolder(const std::string& folder);

}  // namespace pack
