/*
 * Turns GDK key events into Windows virtual-key codes. VirtualKeyFor tries its sources in a fixed
 * order: function and keypad ranges by arithmetic, keys named by their symbol, Latin letters and
 * digits, the key's place on the board, and last punctuation by symbol. The helpers answer 0 for
 * no match, which lets one step fall through to the next. The tables are constant, so no state is
 * kept between calls.
 */
#include <gdk/gdkkeysyms.h>

#include <cstddef>
#include <iterator>
#include <utility>

#include "framework/gtk/key_map.h"

namespace framework {
namespace {

// Given only when every step has failed; inside this file 0 means no match, so no table may map a
// key to 0.
constexpr UINT kNoVirtualKey = 0xFF;

// Keys whose symbol names them whatever the layout.
constexpr std::pair<unsigned, UINT> kNamedKeys[] = {
    {GDK_KEY_BackSpace, 0x08},    {GDK_KEY_Tab, 0x09},
    {GDK_KEY_ISO_Left_Tab, 0x09}, {GDK_KEY_KP_Tab, 0x09},
    {GDK_KEY_Clear, 0x0C},        {GDK_KEY_KP_Begin, 0x0C},
    {GDK_KEY_Return, 0x0D},       {GDK_KEY_KP_Enter, 0x0D},
    {GDK_KEY_ISO_Enter, 0x0D},    {GDK_KEY_Shift_L, 0x10},
    {GDK_KEY_Shift_R, 0x10},      {GDK_KEY_Control_L, 0x11},
    {GDK_KEY_Control_R, 0x11},    {GDK_KEY_Alt_L, 0x12},
    {GDK_KEY_Alt_R, 0x12},        {GDK_KEY_ISO_Level3_Shift, 0x12},
    {GDK_KEY_Meta_L, 0x12},       {GDK_KEY_Meta_R, 0x12},
    {GDK_KEY_Pause, 0x13},        {GDK_KEY_Caps_Lock, 0x14},
    {GDK_KEY_Escape, 0x1B},       {GDK_KEY_space, 0x20},
    {GDK_KEY_KP_Space, 0x20},     {GDK_KEY_Page_Up, 0x21},
    {GDK_KEY_KP_Page_Up, 0x21},   {GDK_KEY_Page_Down, 0x22},
    {GDK_KEY_KP_Page_Down, 0x22}, {GDK_KEY_End, 0x23},
    {GDK_KEY_KP_End, 0x23},       {GDK_KEY_Home, 0x24},
    {GDK_KEY_KP_Home, 0x24},      {GDK_KEY_Left, 0x25},
    {GDK_KEY_KP_Left, 0x25},      {GDK_KEY_Up, 0x26},
    {GDK_KEY_KP_Up, 0x26},        {GDK_KEY_Right, 0x27},
    {GDK_KEY_KP_Right, 0x27},     {GDK_KEY_Down, 0x28},
    {GDK_KEY_KP_Down, 0x28},      {GDK_KEY_Select, 0x29},
    {GDK_KEY_Print, 0x2C},        {GDK_KEY_Sys_Req, 0x2C},
    {GDK_KEY_Execute, 0x2B},      {GDK_KEY_Insert, 0x2D},
    {GDK_KEY_KP_Insert, 0x2D},    {GDK_KEY_Delete, 0x2E},
    {GDK_KEY_KP_Delete, 0x2E},    {GDK_KEY_Help, 0x2F},
    {GDK_KEY_Super_L, 0x5B},      {GDK_KEY_Super_R, 0x5C},
    {GDK_KEY_Menu, 0x5D},         {GDK_KEY_KP_Multiply, 0x6A},
    {GDK_KEY_KP_Add, 0x6B},       {GDK_KEY_KP_Separator, 0x6C},
    {GDK_KEY_KP_Subtract, 0x6D},  {GDK_KEY_KP_Decimal, 0x6E},
    {GDK_KEY_KP_Divide, 0x6F},    {GDK_KEY_Num_Lock, 0x90},
    {GDK_KEY_Scroll_Lock, 0x91},
};

// Punctuation by symbol, for events that carry no keyboard place.
constexpr std::pair<unsigned, UINT> kPunctuation[] = {
    {GDK_KEY_semicolon, 0xBA},    {GDK_KEY_colon, 0xBA},      {GDK_KEY_equal, 0xBB},
    {GDK_KEY_plus, 0xBB},         {GDK_KEY_comma, 0xBC},      {GDK_KEY_less, 0xBC},
    {GDK_KEY_minus, 0xBD},        {GDK_KEY_underscore, 0xBD}, {GDK_KEY_period, 0xBE},
    {GDK_KEY_greater, 0xBE},      {GDK_KEY_slash, 0xBF},      {GDK_KEY_question, 0xBF},
    {GDK_KEY_grave, 0xC0},        {GDK_KEY_asciitilde, 0xC0}, {GDK_KEY_bracketleft, 0xDB},
    {GDK_KEY_braceleft, 0xDB},    {GDK_KEY_backslash, 0xDC},  {GDK_KEY_bar, 0xDC},
    {GDK_KEY_bracketright, 0xDD}, {GDK_KEY_braceright, 0xDD}, {GDK_KEY_apostrophe, 0xDE},
    {GDK_KEY_quotedbl, 0xDE},     {GDK_KEY_exclam, '1'},      {GDK_KEY_at, '2'},
    {GDK_KEY_numbersign, '3'},    {GDK_KEY_dollar, '4'},      {GDK_KEY_percent, '5'},
    {GDK_KEY_asciicircum, '6'},   {GDK_KEY_ampersand, '7'},   {GDK_KEY_asterisk, '8'},
    {GDK_KEY_parenleft, '9'},     {GDK_KEY_parenright, '0'},
};

// The main block by X keycode (evdev + 8), as the keys of a US keyboard are named.
UINT MainBlockKey(uint16_t keycode) {
  // The zero bytes after a row's last key mark its end, so a row holds at most 13 keys.
  static constexpr char kRows[][14] = {
      "1234567890\xBD\xBB",     // keycodes 10..21
      "QWERTYUIOP\xDB\xDD",     // 24..35
      "ASDFGHJKL\xBA\xDE\xC0",  // 38..49
      "ZXCVBNM\xBC\xBE\xBF",    // 52..61
  };
  // The keycode of each row's first key, in the order of kRows; the two arrays must change
  // together.
  static constexpr uint16_t kFirst[] = {10, 24, 38, 52};
  for (int row = 0; row < 4; ++row) {
    // Signed, so that a keycode before the row gives a negative column. Keycode 47 is column 9 of
    // the third row, 0xBA.
    const int column = keycode - kFirst[row];
    const char* keys = kRows[row];
    int length = 0;
    while (keys[length]) ++length;
    // Without the cast, codes above 0x7F such as 0xBD would come out sign-extended where char is
    // signed.
    if (column >= 0 && column < length) return static_cast<unsigned char>(keys[column]);
  }
  if (keycode == 51) return 0xDC;  // backslash
  if (keycode == 94) return 0xE2;  // the extra key of ISO keyboards
  return 0;
}

// A linear search; the first matching entry wins.
UINT Lookup(const std::pair<unsigned, UINT>* table, size_t size, unsigned keyval) {
  for (size_t i = 0; i < size; ++i)
    if (table[i].first == keyval) return table[i].second;
  return 0;
}

}  // namespace

UINT VirtualKeyFor(unsigned keyval, uint16_t hardwareKeycode) {
  // The F keysyms are consecutive, as are the virtual keys from 0x70: F10 is 0x70 + 9 = 0x79.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return 0x70 + (keyval - GDK_KEY_F1);
  // Keypad digits stay apart from those of the main block: KP_7 gives 0x67, not '7'.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return 0x60 + (keyval - GDK_KEY_KP_0);
  if (UINT named = Lookup(kNamedKeys, std::size(kNamedKeys), keyval)) return named;
  // Letters follow the layout, not the place: on a French keyboard keycode 24 types 'a' and gives
  // 'A', though MainBlockKey would say 'Q'.
  if (keyval >= 'a' && keyval <= 'z') return keyval - 'a' + 'A';
  if ((keyval >= 'A' && keyval <= 'Z') || (keyval >= '0' && keyval <= '9')) return keyval;
  // Place goes before punctuation because symbols move between layouts: the French '&' at keycode
  // 10 is '1' here, while kPunctuation would make it '7'.
  if (UINT placed = MainBlockKey(hardwareKeycode)) return placed;
  if (UINT punctuation = Lookup(kPunctuation, std::size(kPunctuation), keyval)) return punctuation;
  return kNoVirtualKey;
}

// Takes a code from VirtualKeyFor, where F10 is 0x79.
bool IsSystemKey(UINT virtualKey, bool altHeld) {
  return altHeld || virtualKey == 0x79;  // F10 opens the menu bar on Windows
}

}  // namespace framework
