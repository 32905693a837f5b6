// The one web context that all the client's browsers share.
#pragma once

#include <webkit2/webkit2.h>

namespace toolkit {

// Made on first use, which comes after the brand has named the data folder: the pages' data
// (cookies, storage, caches) live there, so a renamed copy of the brand finds them.
WebKitWebContext* ClientWebContext();

}  // namespace toolkit
