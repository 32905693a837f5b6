// The records that the configuration text is parsed into. Text fields are fixed-capacity,
// NUL-terminated UTF-8 bytes as they stand in the file; the capacity counts the terminator.
#pragma once

#include <cstdint>
#include <vector>

namespace config {

struct GlobalSettings {
  int32_t top = 0;
  int32_t left = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t topLeftImage = 0;
  int32_t topRightImage = 0;
  int32_t bottomLeftImage = 0;
  int32_t bottomRight = 0;
  int32_t topImage = 0;
  int32_t leftImage = 0;
  int32_t logx = 0;
  int32_t logy = 0;
  int32_t titlex = 0;
  int32_t titley = 0;
  int32_t titleWidth = 0;
  int32_t titleHeight = 0;
  int32_t htmlHeadHeight = 0;
  int32_t force = 0;
  char title[128] = {};
  char from[64] = {};
  char initname[64] = {};
  char firstUrl[128] = {};
  bool BoLihk = false;
  char notityTitle[64] = {};
  char notifyCloseTitle[64] = {};
  char clearFlashTitle[64] = {};
  char clearFlashMsg[128] = {};
  char versionUrl[128] = {};
  char exeUrl[128] = {};
  int32_t port = 80;
  char server[64] = {};
  char version[64] = {};
  char closeMsg[128] = {};
  int32_t titleColor = 16777215;
  int32_t loginCenterColor = 16777215;
  int32_t minGameWidth = 800;
  int32_t minGameHeight = 600;
  char ipLookupHost[128] = {};   // host of the IP-echo page; empty: no lookup
  char bridgeOrigins[256] = {};  // further origins, comma-separated, whose pages may use the bridge
  char updatePublicKey[128] = {};  // minisign public key that new builds must be signed with
};

// What a [linkN] section makes on the launcher (LinkEntry::type); other values make nothing.
enum class LinkType : int32_t { kLinkButton = 1, kMinimize = 2, kClose = 3, kWebPage = 4 };

struct LinkEntry {
  char url[256] = "_blank";
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t type = 0;
};

// What a [menuN] item does (MenuEntry::type); other values make an item that does nothing.
enum class MenuType : int32_t { kRestart = 1, kCleanCache = 2, kFullScreen = 3, kVersionLine = 4 };

struct MenuEntry {
  char title[64] = {};
  int32_t type = 0;
};

struct PictureEntry {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t interval = 0;
  int32_t count = 0;
};

// What a [gamebuttonN] does (GameButtonEntry::type); other values make a button that does
// nothing.
enum class GameButtonType : int32_t {
  kLink = 1,
  kClose = 5,
  kMaximize = 6,  // hidden while maximised
  kMinimize = 7,
  kHideToTray = 8,
  kRestore = 10,  // shown only while maximised
  kSettings = 11,
  kPageLink = 12,        // a link the page may replace
  kHiddenPageLink = 13,  // hidden until the page links and shows it
};

// Whether a record's type number is `type`.
template <typename Type>
bool IsType(int32_t number, Type type) {
  return number == static_cast<int32_t>(type);
}

struct GameButtonEntry {
  int32_t x = 0;
  int32_t y = 0;
  int32_t type = 0;
  int32_t image = 0;
  int32_t color = 16777215;
  char title[64] = {};
  char url[256] = {};
  char tips[64] = {};
};

constexpr int kEdgeImageCount = 8;
constexpr int kDefaultEdgeImage = 9;

}  // namespace config
