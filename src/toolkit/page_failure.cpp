#include "base/log.h"
#include "toolkit/web_browser.h"

namespace toolkit {

void LogPageFailure(const std::string& url, const std::string& reason) {
  const std::string origin = SecurityOrigin(url);
  base::Log("page: " + (origin.empty() ? std::string("an address without origin") : origin) +
            " did not load: " + reason);
}

}  // namespace toolkit
