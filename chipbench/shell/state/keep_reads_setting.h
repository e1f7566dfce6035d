// SPDX-License-Identifier: GPL-3.0-or-later
// The commands still include the keep-reads switch from here; it belongs to the settings room.
#pragma once

#include "chipbench/settings/keep_reads_setting.h"
