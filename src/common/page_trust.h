// Which documents a window trusts: the origins that may use the bridge or hand the game over,
// and the links a button may open.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace common {

// The origins whose documents a window trusts: `url`'s (the game page's, the login page's)
// and those of the entries of the comma-separated `allowed` (bridgeOrigins), each as
// `originOf` serialises it (the engine's own parser, so that what is trusted is what the
// engine loads). URLs it makes no origin of are left out.
using OriginParser = std::function<std::string(const std::string& url)>;
std::vector<std::string> TrustedOrigins(const std::string& url, const std::string& allowed,
                                        const OriginParser& originOf);

}  // namespace common
