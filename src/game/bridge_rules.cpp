/*
 * Turns loosely typed script arguments into checked commands, and key messages into decisions,
 * without touching a window. DecodePageCommand reads the code with CommandCode and then fetches
 * the one parameter that the command needs. FilterKey and PageMessage serve the other direction,
 * towards the page. No state is kept here: the caller owns the tick that FilterKey reads and
 * writes.
 */
#include "game/bridge_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/path.h"
#include "base/text.h"
#include "framework/winapi.h"

namespace game {

using toolkit::ScriptValue;

int CommandCode(const std::vector<ScriptValue>& args) {
  if (args.empty()) return 0;
  const ScriptValue& first = args[0];
  switch (first.vt) {
    case toolkit::kVtBstr:
      return base::ParseInt(base::Utf16ToUtf8(first.bstrVal).c_str());
    case toolkit::kVtInt:
    case toolkit::kVtUint:
      return first.lVal;
    default:
      return 0;
  }
}

// `text` is written only on success, so the caller's value survives a false return.
bool ParameterText(const std::vector<ScriptValue>& args, std::u16string* text) {
  if (args.size() < 2 || args[1].vt != toolkit::kVtBstr) return false;
  *text = args[1].bstrVal;
  return true;
}

bool ParameterInt(const std::vector<ScriptValue>& args, int32_t* value) {
  if (args.size() < 2) return false;
  switch (args[1].vt) {
    case toolkit::kVtI4:
    case toolkit::kVtInt:
    case toolkit::kVtUint:
      *value = args[1].lVal;
      return true;
    default:
      return false;
  }
}

PageCall DecodePageCommand(const std::vector<ScriptValue>& args) {
  PageCall call;
  const int code = CommandCode(args);
  // The range check comes before the cast, so only declared PageCommand values reach the switch; 0
  // and 11 both return the default kNone.
  if (code < 1 || code > 10) return call;
  call.command = static_cast<PageCommand>(code);
  switch (call.command) {
    case PageCommand::kSetPageLink:
    case PageCommand::kSetTitle:
    case PageCommand::kShowHiddenLink:
      if (!ParameterText(args, &call.text)) call.command = PageCommand::kNone;
      break;
    case PageCommand::kReserved:
    case PageCommand::kWindowAction:
      if (!ParameterInt(args, &call.value)) call.command = PageCommand::kNone;
      break;
    default:
      break;
  }
  return call;
}

std::string PageMessage(int code, const std::string& body) {
  constexpr size_t kBodyBuffer = 64;
  return std::to_string(code) + ":" + body.substr(0, kBodyBuffer - 1);
}

KeyOutcome FilterKey(unsigned message, unsigned key, bool keysToPage, uint32_t now,
                     uint32_t* lastKeyTick) {
  KeyOutcome outcome;
  if (message == WM_KEYUP || message == 0x0105 /* WM_SYSKEYUP */) {
    *lastKeyTick = 0;
    return outcome;
  }
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return outcome;
  if (key == VK_RETURN || key == VK_ESCAPE) {
    outcome.kind = framework::KeyAnswer::kPassOn;
    return outcome;
  }
  if (key < VK_F1 || key > VK_F1 + 11) return outcome;
  // Zero-based, so F5 is 4 and F8 is 7; the outcome carries this number, not the key code.
  const int n = static_cast<int>(key - VK_F1);
  if (n == 7) {
    outcome.kind = framework::KeyAnswer::kSwallow;
    outcome.toggleFullScreen = true;
  } else if (!keysToPage) {
    outcome.kind = framework::KeyAnswer::kPassOn;
  } else {
    // A held key repeats towards the page at most every 200 ms; the repeats between are the
    // page's too, and must not reach the browser's own keys (F5 would reload the game).
    outcome.kind = framework::KeyAnswer::kSwallow;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000100 is
    // 272 ms, so the key is sent.
    if (static_cast<uint32_t>(now - *lastKeyTick) > 200) {
      *lastKeyTick = now;
      outcome.functionKey = n;
    }
  }
  return outcome;
}

}  // namespace game
