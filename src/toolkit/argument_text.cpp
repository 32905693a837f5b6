/*
 * Splits text at colons without copying, so the pieces live only as long as the caller's buffer.
 */
#include "toolkit/argument_text.h"

namespace toolkit {

std::vector<char*> CutArguments(char* text) {
  std::vector<char*> pieces;
  char* p = text;
  while (p && *p && pieces.size() < kMaxScriptArguments) {
    while (*p == ':') ++p;
    if (!*p) break;
    pieces.push_back(p);
    while (*p && *p != ':') ++p;
    if (*p) *p++ = '\0';
  }
  return pieces;
}

}  // namespace toolkit
