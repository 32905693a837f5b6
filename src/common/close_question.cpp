/*
 * Picks the closing question's caption and shows the question, with AskCloseQuestion looking up
 * the executable's path only when initname is empty.
 */
#include "common/close_question.h"

#include "base/path.h"
#include "base/text.h"
#include "framework/file_system.h"
#include "framework/message_box.h"

namespace common {

std::string CloseCaption(const std::string& initname, const std::string& executablePath,
                         bool namesCarryExtension) {
  if (!initname.empty()) return initname;
  // Where names carry an extension, "C:\play\game.exe" ends up as "game".
  const std::string name = base::FileNameOf(executablePath);
  if (!namesCarryExtension) return name;
  // A name without extension gives no caption, as the rule was first written.
  return name.find('.') == std::string::npos ? std::string() : base::StemOf(name);
}

bool AskCloseQuestion(framework::CWnd* owner, const config::GlobalSettings& settings) {
  const std::u16string caption = base::Utf8ToUtf16(
      settings.initname[0] == 0 ? CloseCaption("", framework::ModulePath()) : settings.initname);
  // Only IDOK means yes; any other result counts as no.
  return framework::ShowMessageBox(owner, base::Utf8ToUtf16(settings.closeMsg), caption,
                                   kQuestionType) == IDOK;
}

}  // namespace common
