// Calls a page's global script functions with text arguments. The class (CWebPage) comes from
// the platform's web_page_native.h, which the build puts on the include path.
#pragma once

#include "toolkit/argument_text.h"

#include "web_page_native.h"
