/*
 * Verifies minisign signatures with libgcrypt. ReadSignature takes the signature text and the key
 * apart, matches their key ids and checks the global signature; the Signature it returns lets
 * VerifyFile check a file on disk, while VerifyMinisign does both steps for bytes in memory. A
 * refusal travels as a SignatureCheck with valid false and a reason. ReadSignature also
 * initialises libgcrypt, so it has to come before any other use of the library here.
 */
#include "update/signature.h"

#include <gcrypt.h>

#include <cstdio>
#include <cstring>

#include "base/file.h"
#include "base/text.h"

namespace update {
namespace {

// Padding, spaces and line breaks are skipped and leftover bits dropped, so callers must compare
// the decoded size, which also catches the empty result for a foreign character. "RWQ" has the
// values 17, 22 and 16 and gives the bytes 0x45 and 0x64, "Ed".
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
  // 2 bytes of algorithm, 8 of key id and 32 of Ed25519 key make 42; later code relies on these
  // offsets without checking the size again.
  if (key.size() != 42 || key[0] != 'E' || key[1] != 'd') return {};
  return key;
}

// The static makes the set-up run once, even when threads arrive together, and keeps its outcome.
// libgcrypt wants the version check before any other call.
bool Initialised() {
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

// The chain stops at the first expression that can't be built; the pointers start null, so the
// releases cover every outcome.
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

Signature Failed(Signature signature, const char* reason) {
  signature.check = Fail(reason);
  return signature;
}

}  // namespace

bool IsValidPublicKey(const std::string& publicKey) {
  return !DecodePublicKey(publicKey).empty();
}

Signature ReadSignature(const std::string& text, const std::string& publicKey) {
  Signature signature;
  if (!Initialised()) return Failed(signature, "the crypto library is unavailable");
  signature.key = DecodePublicKey(publicKey);
  if (signature.key.empty()) return Failed(signature, "no valid public key");
  const std::vector<std::string> lines = base::SplitLines(text);
  const std::string kTrusted = "trusted comment: ";
  if (lines.size() < 4 || lines[2].compare(0, kTrusted.size(), kTrusted) != 0)
    return Failed(signature, "not a minisign signature");
  const std::vector<uint8_t> sig = Base64Decode(lines[1]);
  const std::vector<uint8_t> global = Base64Decode(lines[3]);
  // 74 is 2 bytes of algorithm, 8 of key id and 64 of signature; the global one is a bare
  // signature.
  if (sig.size() != 74 || global.size() != 64 || sig[0] != 'E')
    return Failed(signature, "malformed signature");
  if (sig[1] != 'D' && sig[1] != 'd') return Failed(signature, "unknown signature algorithm");
  if (std::memcmp(sig.data() + 2, signature.key.data() + 2, 8) != 0)
    return Failed(signature, "signed with another key");
  signature.prehashed = sig[1] == 'D';
  signature.bytes.assign(sig.begin() + 10, sig.end());
  const std::string comment = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // which ties the comment to this signature.
  std::vector<uint8_t> covered = signature.bytes;
  covered.insert(covered.end(), comment.begin(), comment.end());
  if (!VerifyEd25519(signature.key.data() + 10, global.data(), covered))
    return Failed(signature, "bad signature of the trusted comment");
  signature.check.trustedComment = comment;
  signature.check.valid = true;
  return signature;
}

SignatureCheck VerifyFile(const Signature& signature, const std::string& path) {
  if (!signature.check.valid) return signature.check;
  FILE* file = base::OpenFile(path, "rb");
  if (file == nullptr) return Fail("the file can't be read");
  std::vector<uint8_t> message;
  bool read = true;
  if (signature.prehashed) {
    gcry_md_hd_t hash = nullptr;
    read = gcry_md_open(&hash, GCRY_MD_BLAKE2B_512, 0) == 0;
    std::vector<uint8_t> chunk(256 * 1024);
    size_t got = 0;
    while (read && (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
      gcry_md_write(hash, chunk.data(), got);
    // fread gives 0 at the end and on an error alike; without this check a partly read file would
    // be hashed as if whole.
    if (read && !std::ferror(file)) {
      const uint8_t* digest = gcry_md_read(hash, GCRY_MD_BLAKE2B_512);
      // The digest lives in the handle, so it is copied before the close.
      message.assign(digest, digest + 64);
    } else {
      read = false;
    }
    gcry_md_close(hash);
  } else {
    int c = 0;
    while (read && (c = std::fgetc(file)) != EOF) {
      message.push_back(static_cast<uint8_t>(c));
      // Checked after each byte, so a file of 16777216 bytes passes and reading stops at the next
      // one, which bounds the memory used.
      read = message.size() <= kMaxLegacySigned;
    }
    read = read && !std::ferror(file);
  }
  std::fclose(file);
  if (!read)
    return Fail(signature.prehashed ? "the file can't be read"
                                    : "too large for a signature of the whole file");
  if (!VerifyEd25519(signature.key.data() + 10, signature.bytes.data(), message))
    return Fail("bad signature");
  return signature.check;
}

SignatureCheck VerifyMinisign(const std::vector<uint8_t>& content, const std::string& text,
                              const std::string& publicKey) {
  const Signature signature = ReadSignature(text, publicKey);
  if (!signature.check.valid) return signature.check;
  std::vector<uint8_t> message = content;
  if (signature.prehashed) {
    message.assign(64, 0);
    gcry_md_hash_buffer(GCRY_MD_BLAKE2B_512, message.data(), content.data(), content.size());
  }
  if (!VerifyEd25519(signature.key.data() + 10, signature.bytes.data(), message))
    return Fail("bad signature");
  return signature.check;
}

// Takes the digits and dots right after the first "version: ": in "version: 2.1 beta" they start
// at 9, end before 12 and give "2.1".
std::string SignedVersion(const std::string& trustedComment) {
  const std::string kVersion = "version: ";
  const size_t at = trustedComment.find(kVersion);
  if (at == std::string::npos) return {};
  const size_t start = at + kVersion.size();
  const size_t end = trustedComment.find_first_not_of("0123456789.", start);
  return trustedComment.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace update
