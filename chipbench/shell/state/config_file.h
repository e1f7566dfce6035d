// SPDX-License-Identifier: GPL-3.0-or-later
// The commands still include chipbench.conf's stores from here; they belong to the settings room.
#pragma once

#include "chipbench/settings/config_file.h"
