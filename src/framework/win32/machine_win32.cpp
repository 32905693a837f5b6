/*
 * Reads the address of the first network adapter listed, with one call for the buffer size and a
 * second for the data.
 */
#include <windows.h>
// This needs windows.h first.
#include <iphlpapi.h>

#include <cstring>
#include <vector>

#include "framework/machine.h"

namespace framework {

bool FirstAdapterAddress(std::array<uint8_t, 6>* address) {
  ULONG size = 0;
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size < sizeof(IP_ADAPTER_INFO))
    return false;
  // The extra entry covers a size that is no exact multiple of the structure.
  std::vector<IP_ADAPTER_INFO> adapters(size / sizeof(IP_ADAPTER_INFO) + 1);
  size = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (GetAdaptersInfo(adapters.data(), &size) != ERROR_SUCCESS) return false;
  std::memcpy(address->data(), adapters[0].Address, 6);
  return true;
}

}  // namespace framework
