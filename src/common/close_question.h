// The closing question that both windows ask, and the caption it carries.
#pragma once

#include <string>

#include "config/settings.h"
#include "framework/file_system.h"
#include "framework/window.h"

namespace common {

// The buttons and modality of every question the client asks: OK and Cancel, Cancel chosen.
constexpr UINT kQuestionType = MB_OKCANCEL | MB_DEFBUTTON2 | MB_SYSTEMMODAL | MB_TASKMODAL;

// The close question's caption: initname, else the executable's file name. Where executables
// carry an extension (Windows) that is the name without it, and a name without "." gives no
// caption; elsewhere it is the whole file name.
std::string CloseCaption(const std::string& initname, const std::string& executablePath,
                         bool namesCarryExtension = framework::kExecutableNamesCarryExtension);

// Asks `closeMsg` under that caption; true when the player chose OK.
bool AskCloseQuestion(framework::CWnd* owner, const config::GlobalSettings& settings);

}  // namespace common
