#pragma once

#include "zet/common/InstanceLock.h"

namespace zet::trials {
using zet::InstanceLock;
} // namespace zet::trials
