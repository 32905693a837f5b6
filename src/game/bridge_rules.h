// The page bridge's rules that need no window: reading a JsCallClient call, building the
// messages for ClientCallJs, and what the game window does with a key or mouse message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/key_answer.h"
#include "toolkit/script_value.h"

namespace game {

// Messages to the page.
enum PageMessageCode { kRightDown = 2, kRightUp = 3, kIdentity = 5, kFunctionKey = 6 };

// The page's commands: the code in the first argument of JsCallClient.
enum class PageCommand {
  kNone = 0,
  kClose = 1,
  kRestart = 2,
  kForwardKeys = 3,
  kSetPageLink = 4,  // the link of the type-12 button
  kReserved = 5,     // takes an integer and does nothing
  kSetTitle = 6,
  kReportIdentity = 7,
  kShowHiddenLink = 8,  // link and show the type-13 button
  kFlash = 9,
  kWindowAction = 10,
};

// The integer parameter of PageCommand::kWindowAction; other values do nothing.
enum class WindowAction { kRestart = 1, kClose = 3, kLeaveFullScreen = 4, kEnterFullScreen = 5 };

// A call as the game window runs it.
struct PageCall {
  PageCommand command = PageCommand::kNone;
  std::u16string text;  // kSetPageLink, kSetTitle, kShowHiddenLink
  int32_t value = 0;    // kReserved, kWindowAction
};

// What a call of JsCallClient asks for: kNone for no argument, an unknown code, or a command
// whose parameter is missing or of the wrong kind.
PageCall DecodePageCommand(const std::vector<toolkit::ScriptValue>& args);

// The command of a call: a string read as _wtoi reads wide text, VT_INT or VT_UINT as their
// value, anything else (a plain script number, VT_I4) 0. No argument: 0.
int CommandCode(const std::vector<toolkit::ScriptValue>& args);
// The second argument as text (false when missing or not a string).
bool ParameterText(const std::vector<toolkit::ScriptValue>& args, std::u16string* text);
// The second argument's 32-bit integer value (false when missing or not an integer).
bool ParameterInt(const std::vector<toolkit::ScriptValue>& args, int32_t* value);

// "code:body", the body cut to 63 bytes as a 64-byte buffer would cut it.
std::string PageMessage(int code, const std::string& body);

// What PreTranslateMessage does with a message.
struct KeyOutcome {
  framework::KeyAnswer kind = framework::KeyAnswer::kDialogDefault;
  bool toggleFullScreen = false;
  int functionKey = -1;  // send message 6 with this number
};

// Key messages: Enter and Esc pass on, F8 toggles full screen, other function keys go to the
// page at most every 200 ms once forwarding is on (the repeats between are swallowed); a key
// release resets the timer.
KeyOutcome FilterKey(unsigned message, unsigned key, bool keysToPage, uint32_t now,
                     uint32_t* lastKeyTick);

}  // namespace game
