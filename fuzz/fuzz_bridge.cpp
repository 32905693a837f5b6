// Arbitrary page calls: typed arguments decoded as the game window decodes them, messages
// built for the page, keys filtered, origins checked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "common/page_trust.h"
#include "game/bridge_rules.h"
#include "toolkit/bridge.h"

// Reads the input twice. First it is a row of records, each a kind byte, a length byte and that
// many bytes, which become the typed arguments; then the whole input serves as message text,
// origin, link and key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<toolkit::ScriptValue> args;
  size_t at = 0;
  while (at + 2 <= size && args.size() < 64) {
    toolkit::ScriptValue value;
    const uint8_t kind = data[at++] % 6, length = data[at++];
    // A length beyond the end is cut to what is left: 200 with 10 bytes remaining takes 10.
    const size_t take = std::min<size_t>(length, size - at);
    const std::string bytes(reinterpret_cast<const char*>(data + at), take);
    at += take;
    switch (kind) {
      case 0:
        // Widens each byte to one unit without decoding UTF-8.
        value = toolkit::ScriptValue::String(std::u16string(bytes.begin(), bytes.end()));
        break;
      case 1:
        value = toolkit::ScriptValue::Int(static_cast<int32_t>(std::hash<std::string>()(bytes)));
        break;
      case 2:
        value.vt = toolkit::kVtInt;
        value.lVal = static_cast<int32_t>(take);
        break;
      // Kinds 3 to 5 set only the type tag, so the decoder meets tags that no value was stored
      // for.
      default:
        value.vt = static_cast<toolkit::VarType>(kind);
        break;
    }
    args.push_back(value);
  }
  game::DecodePageCommand(args);
  const std::string raw(reinterpret_cast<const char*>(data), size);
  game::PageMessage(static_cast<int>(size), raw);
  toolkit::OriginAllowed(raw, common::TrustedOrigins(raw, raw, [](const std::string& url) {
                           return url.substr(0, url.find('/', url.find("://") + 3));
                         }));
  base::IsWebLink(raw);
  uint32_t tick = 0;
  // The message number runs from 0x100 to 0x105.
  if (size >= 2) game::FilterKey(0x100 + data[0] % 6, data[1], size % 2, size, &tick);
  return 0;
}
