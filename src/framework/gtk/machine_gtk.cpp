/*
 * Finds the hardware address of the first network interface that is not loopback and has one of at
 * least six bytes.
 */
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <cstring>

#include "framework/machine.h"

namespace framework {

bool FirstAdapterAddress(std::array<uint8_t, 6>* address) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    // Interfaces may have no address; only AF_PACKET entries can be read as sockaddr_ll.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    auto* link = reinterpret_cast<sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen < 6) continue;
    std::memcpy(address->data(), link->sll_addr, 6);
    found = true;
  }
  // The list is freed only after the address is copied out.
  freeifaddrs(list);
  return found;
}

}  // namespace framework
