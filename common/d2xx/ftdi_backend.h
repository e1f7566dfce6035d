#pragma once

#include <memory>

#include "common/d2xx/d2xx.h"

namespace d2xx {

// Real FTDI USB devices through libftdi1.
std::unique_ptr<Backend> makeFtdiBackend();

}  // namespace d2xx
