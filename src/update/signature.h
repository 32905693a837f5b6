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

// A .minisig file whose key id and trusted comment have been checked, before the file it
// signs is fetched.
struct Signature {
  bool prehashed = false;  // signs the BLAKE2b-512 hash of the file rather than the file
  std::vector<uint8_t> key;
  std::vector<uint8_t> bytes;  // the Ed25519 signature of the file or of its hash
  SignatureCheck check;        // valid once the key id and the trusted comment hold
};

// Reads the text of a .minisig file: the key id must be the configured key's, and the global
// signature over the trusted comment must hold.
Signature ReadSignature(const std::string& signature, const std::string& publicKey);

// Verifies a file on disk against a signature read above, reading it in pieces. A legacy
// (not prehashed) signature covers the file itself, so it is accepted only for files up to
// kMaxLegacySigned bytes.
constexpr uint64_t kMaxLegacySigned = 16 * 1024 * 1024;
SignatureCheck VerifyFile(const Signature& signature, const std::string& path);

// Verifies `content` against the text of a .minisig file: the key id, the Ed25519 signature
// of the content (or of its BLAKE2b-512 hash for prehashed signatures) and the global signature
// over the trusted comment.
SignatureCheck VerifyMinisign(const std::vector<uint8_t>& content, const std::string& signature,
                              const std::string& publicKey);

// The version a trusted comment names as "version: MAJOR.MINOR"; empty when none.
std::string SignedVersion(const std::string& trustedComment);

}  // namespace update
