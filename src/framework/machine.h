// What the client can tell of the machine it runs on.
#pragma once

#include <array>
#include <cstdint>

namespace framework {

// The hardware address of the first non-loopback adapter; false when there is none.
bool FirstAdapterAddress(std::array<uint8_t, 6>* address);

}  // namespace framework
