/*
 * Reports a page that failed to load in two independent ways: a log line that names the address's
 * origin in place of the full address, and a self-contained HTML page with the reason and an
 * optional retry link.
 */
#include "base/log.h"
#include "toolkit/web_browser.h"

namespace toolkit {

void LogPageFailure(const std::string& url, const std::string& reason) {
  const std::string origin = SecurityOrigin(url);
  base::Log("page: " + (origin.empty() ? std::string("an address without origin") : origin) +
            " did not load: " + reason);
}

namespace {

// Works in one pass, so the ampersand that starts each replacement isn't escaped again. The double
// quote matters because FailurePage puts the retry address inside a double-quoted attribute.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// Light on black, since the game window paints every page's body black.
std::string FailurePage(const std::string& reason, const std::string& retryUrl) {
  std::string page =
      "<!DOCTYPE html><html style=\"background:#000;height:100%\"><head>"
      "<meta charset=\"utf-8\"></head><body style=\"color:#ddd;font:16px sans-serif;"
      "text-align:center;padding-top:15%\"><p style=\"font-size:20px\">页面无法打开</p><p>" +
      Escaped(reason) + "</p>";
  // An empty address leaves only the reason on the page.
  if (!retryUrl.empty())
    page += "<p><a style=\"color:#9cf\" href=\"" + Escaped(retryUrl) + "\">重新加载</a> (F5)</p>";
  return page + "</body></html>";
}

}  // namespace toolkit
