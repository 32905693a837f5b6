// The keys of the configuration text, as data: one table per section kind, naming each key,
// its kind and where it is kept. A key's default is its field's value in a record as
// settings.h makes it. Parsing, the packaging tool's checks and its report all walk these
// tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace config {

enum class FieldKind { kInt, kText, kFlag };

// How a text too long for its field is taken: a plain text is cut; a URL, which cut could
// name another place, is dropped; a comma-separated list loses its incomplete last entry.
enum class TextShape { kPlain, kUrl, kList };

struct FieldSpec {
  const char* key;
  FieldKind kind;
  size_t offset;         // of the field in its record
  size_t capacity;       // text fields: bytes, terminator included
  const void* defaults;  // a default record; null: 0 and ""
  TextShape shape = TextShape::kPlain;
};

// What a missing key leaves in its field.
int DefaultInt(const FieldSpec& field);
const char* DefaultText(const FieldSpec& field);

// What a field of `capacity` bytes (terminator included) keeps of `value`.
std::string FitText(const std::string& value, size_t capacity, TextShape shape);

const std::vector<FieldSpec>& GlobalFields();      // GlobalSettings
const std::vector<FieldSpec>& LinkFields();        // LinkEntry, sections "link%d"
const std::vector<FieldSpec>& MenuFields();        // MenuEntry, sections "menu%d"
const std::vector<FieldSpec>& PictureFields();     // PictureEntry, sections "gamePic%d"
const std::vector<FieldSpec>& GameButtonFields();  // GameButtonEntry, sections "gamebutton%d"

// Keys of section global that steer parsing rather than fill GlobalSettings.
extern const char* const kCountKeys[4];  // linkCount, menuCount, picCount, gameButtonCount
extern const char* const kGameHeaderKey;
constexpr size_t kGameHeaderCapacity = 64;

}  // namespace config
