#include "update/signature.h"

#include <gcrypt.h>

#include <cstring>

#include "base/text.h"

namespace update {
namespace {

std::vector<uint8_t> Base64Decode(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) return {};
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(buffer >> bits));
    }
  }
  return out;
}

// The key's base64 line: a key file's second line, or the text itself.
std::vector<uint8_t> DecodePublicKey(const std::string& publicKey) {
  std::vector<std::string> lines = base::SplitLines(publicKey);
  const std::string text = lines.size() >= 2 ? lines[1] : (lines.empty() ? "" : lines[0]);
  std::vector<uint8_t> key = Base64Decode(text);
  if (key.size() != 42 || key[0] != 'E' || key[1] != 'd') return {};
  return key;
}

bool Initialised() {
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

bool VerifyEd25519(const uint8_t publicKey[32], const uint8_t signature[64],
                   const std::vector<uint8_t>& message) {
  gcry_sexp_t key = nullptr, sig = nullptr, data = nullptr;
  bool ok =
      gcry_sexp_build(&key, nullptr, "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))", 32,
                      publicKey) == 0 &&
      gcry_sexp_build(&sig, nullptr, "(sig-val (eddsa (r %b) (s %b)))", 32, signature, 32,
                      signature + 32) == 0 &&
      gcry_sexp_build(&data, nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                      static_cast<int>(message.size()), message.data()) == 0 &&
      gcry_pk_verify(sig, data, key) == 0;
  gcry_sexp_release(key);
  gcry_sexp_release(sig);
  gcry_sexp_release(data);
  return ok;
}

SignatureCheck Fail(const char* reason) {
  SignatureCheck check;
  check.reason = reason;
  return check;
}

}  // namespace

bool IsValidPublicKey(const std::string& publicKey) {
  return !DecodePublicKey(publicKey).empty();
}

SignatureCheck VerifyMinisign(const std::vector<uint8_t>& content, const std::string& signature,
                              const std::string& publicKey) {
  if (!Initialised()) return Fail("the crypto library is unavailable");
  const std::vector<uint8_t> key = DecodePublicKey(publicKey);
  if (key.empty()) return Fail("no valid public key");
  const std::vector<std::string> lines = base::SplitLines(signature);
  const std::string kTrusted = "trusted comment: ";
  if (lines.size() < 4 || lines[2].compare(0, kTrusted.size(), kTrusted) != 0)
    return Fail("not a minisign signature");
  const std::vector<uint8_t> sig = Base64Decode(lines[1]);
  const std::vector<uint8_t> global = Base64Decode(lines[3]);
  if (sig.size() != 74 || global.size() != 64 || sig[0] != 'E') return Fail("malformed signature");
  if (std::memcmp(sig.data() + 2, key.data() + 2, 8) != 0) return Fail("signed with another key");

  std::vector<uint8_t> message = content;
  if (sig[1] == 'D') {  // prehashed: the signature covers the BLAKE2b-512 hash of the file
    message.assign(64, 0);
    gcry_md_hash_buffer(GCRY_MD_BLAKE2B_512, message.data(), content.data(), content.size());
  } else if (sig[1] != 'd') {
    return Fail("unknown signature algorithm");
  }
  if (!VerifyEd25519(key.data() + 10, sig.data() + 10, message)) return Fail("bad signature");

  SignatureCheck check;
  check.trustedComment = lines[2].substr(kTrusted.size());
  std::vector<uint8_t> covered(sig.begin() + 10, sig.end());
  covered.insert(covered.end(), check.trustedComment.begin(), check.trustedComment.end());
  if (!VerifyEd25519(key.data() + 10, global.data(), covered))
    return Fail("bad signature of the trusted comment");
  check.valid = true;
  return check;
}

std::string SignedVersion(const std::string& trustedComment) {
  const std::string kVersion = "version: ";
  const size_t at = trustedComment.find(kVersion);
  if (at == std::string::npos) return {};
  const size_t start = at + kVersion.size();
  const size_t end = trustedComment.find_first_not_of("0123456789.", start);
  return trustedComment.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace update
