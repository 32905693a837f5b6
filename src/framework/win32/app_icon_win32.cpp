// The client's icon as HICONs: the brand's picture, scaled to the sizes the system asks for,
// or the executable's icon 128.
#include <windows.h>

#include <map>
#include <utility>
#include <vector>

#include "framework/app_icon.h"
#include "framework/win32/native_win32.h"

namespace framework {
namespace {

constexpr int kAppIconId = 128;

// A 32-bit icon with its alpha channel; the mask is all "opaque", since the alpha decides.
HICON IconOf(const Bitmap& picture) {
  BITMAPV5HEADER header = {};
  header.bV5Size = sizeof(header);
  header.bV5Width = picture.width();
  header.bV5Height = -picture.height();  // top-down
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr) return nullptr;
  auto* target = static_cast<uint8_t*>(bits);
  const bool alpha = picture.bitsPerPixel() == 32;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x, target += 4) {
      const uint8_t* source = picture.Pixel(x, y);
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      target[3] = alpha ? source[3] : 255;
    }
  }
  const std::vector<uint8_t> zeros(((picture.width() + 15) / 16) * 2 * picture.height());
  HBITMAP mask = CreateBitmap(picture.width(), picture.height(), 1, 1, zeros.data());
  ICONINFO info = {TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

struct AppIcon {
  HICON picture = nullptr;                     // the brand's, at its own size
  std::map<std::pair<int, int>, HICON> sized;  // scaled from it; kept to the end
};

AppIcon& Icon() {
  static AppIcon icon;
  return icon;
}

}  // namespace

HICON AppIconHandle(int width, int height) {
  AppIcon& icon = Icon();
  if (icon.picture == nullptr)
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED));
  HICON& sized = icon.sized[{width, height}];
  if (sized == nullptr)
    sized = static_cast<HICON>(CopyImage(icon.picture, IMAGE_ICON, width, height, 0));
  return sized;
}

void SetAppIconPicture(const Bitmap& picture) {
  if (!picture.IsValid()) return;
  HICON made = IconOf(picture);
  if (made == nullptr) return;
  Icon().picture = made;
  Icon().sized.clear();  // icons already given to windows stay valid, since none is destroyed
}

bool SaveAppIconFile(const std::string&) {
  return false;
}

const std::string& AppIconFile() {
  static const std::string none;
  return none;
}

void SetAppWindowClass(const std::string&) {}

}  // namespace framework
