// Update folders for a release: written from a packed new build, and checked the way a
// running client will take them.
#pragma once

#include <string>

namespace pack {

// Writes into `folder` the version file (the build's own `version`), the build under its
// `exeUrl` name and its minisign signature (made with Debian's minisign and `secretKey`, the
// trusted comment naming the version). `folder` must be a folder of the user's own that no one
// else can write, and not a link; a missing one is made private. The three files appear whole
// or not at all. Messages go to stderr; returns the exit status.
int WriteRelease(const std::string& newClient, const std::string& secretKey,
                 const std::string& folder);

// Checks `folder` as `client` (a packed client) would take it: 0 when the update would install
// and not repeat, 1 with every reason otherwise.
int CheckRelease(const std::string& client, const std::string& folder);

}  // namespace pack
