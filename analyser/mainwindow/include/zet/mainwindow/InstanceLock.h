#pragma once

#include "zet/common/InstanceLock.h"

namespace zet::mainwindow {
using zet::InstanceLock;
} // namespace zet::mainwindow
