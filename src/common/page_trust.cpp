/*
 * Collects origins in order, the page's own first, then those of the comma-separated list, without
 * removing duplicates.
 */
#include "common/page_trust.h"

namespace common {

std::vector<std::string> TrustedOrigins(const std::string& url, const std::string& allowed,
                                        const OriginParser& originOf) {
  std::vector<std::string> origins;
  auto add = [&](const std::string& url) {
    const std::string origin = originOf(url);
    // "null" is how engines write an opaque origin, so as an entry it would let unrelated
    // documents match.
    if (!origin.empty() && origin != "null") origins.push_back(origin);
  };
  add(url);
  size_t start = 0;
  while (start <= allowed.size()) {
    const size_t comma = allowed.find(',', start);
    std::string entry =
        allowed.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For a blank entry npos erases everything, and npos + 1 in the next line is 0.
    entry.erase(0, entry.find_first_not_of(" \t"));
    entry.erase(entry.find_last_not_of(" \t") + 1);
    if (!entry.empty()) add(entry);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return origins;
}

}  // namespace common
