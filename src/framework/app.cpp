/*
 * Tracks the process's current application object and picks the file name out of its arguments.
 */
#include "framework/app.h"

#include "base/text.h"
#include "framework/file_system.h"

namespace framework {

CWinApp* CWinApp::s_current = nullptr;

CWinApp::CWinApp() {
  s_current = this;
}

CWinApp::~CWinApp() {
  // An object made later may have taken the pointer over; it must then stay.
  if (s_current == this) s_current = nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  info.m_strFileName.clear();
  for (const std::u16string& argument : m_arguments) {
    if (!argument.empty() && (argument[0] == u'/' || argument[0] == u'-')) continue;
    info.m_strFileName = argument;
    return;
  }
}

}  // namespace framework
