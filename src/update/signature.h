// Checks a downloaded build against a minisign signature before anything runs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace update {

struct SignatureCheck {
  bool valid = false;
  std::string trustedComment;  // the signed comment, e.g. "version: 2.1"
  std::string reason;          // why it failed
};

// A minisign public key: the base64 text of its second line (or the whole key file).
bool IsValidPublicKey(const std::string& publicKey);

// Verifies `content` against the text of a .minisig file: the key id, the Ed25519 signature
// of the content (or of its BLAKE2b-512 hash for prehashed signatures) and the global signature
// over the trusted comment.
SignatureCheck VerifyMinisign(const std::vector<uint8_t>& content, const std::string& signature,
                              const std::string& publicKey);

// The version a trusted comment names as "version: MAJOR.MINOR"; empty when none.
std::string SignedVersion(const std::string& trustedComment);

}  // namespace update
