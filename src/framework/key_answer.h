// What a window's key filter makes of a key message; CDialog::AnswerKey turns it into the
// answer of PreTranslateMessage. Free of window code, for the filters' rules and their tests.
#pragma once

namespace framework {

enum class KeyAnswer {
  kDialogDefault,  // the dialog's own pre-translation: to its target inside the dialog
  kPassOn,         // false at once: the focused window gets it as a plain key
  kSwallow,        // true: nobody gets it
};

}  // namespace framework
