// The packaging tool's report of a packed client: its members and its settings exactly as
// the client parses them.
#pragma once

#include <string>

#include "config/config_package.h"

namespace pack {

std::string ReportText(config::ConfigPackage& package);
std::string ReportJson(config::ConfigPackage& package);

}  // namespace pack
