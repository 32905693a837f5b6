#include "base/log.h"
#include "toolkit/web_browser.h"

namespace toolkit {

void LogPageFailure(const std::string& url, const std::string& reason) {
  const std::string origin = SecurityOrigin(url);
  base::Log("page: " + (origin.empty() ? std::string("an address without origin") : origin) +
            " did not load: " + reason);
}

// Light on black, since the game window paints every page's body black.
std::string FailurePage(const std::string& reason) {
  std::string text;
  for (const char c : reason) {
    switch (c) {
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '&':
        text += "&amp;";
        break;
      case '"':
        text += "&quot;";
        break;
      default:
        text += c;
    }
  }
  return "<!DOCTYPE html><html style=\"background:#000;height:100%\"><head>"
         "<meta charset=\"utf-8\"></head><body style=\"color:#ddd;font:16px sans-serif;"
         "text-align:center;padding-top:15%\"><p style=\"font-size:20px\">页面无法打开</p><p>" +
         text + "</p></body></html>";
}

}  // namespace toolkit
