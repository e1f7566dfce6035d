// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer link at a glance: framing and queries, reply phases, discovery and the
// whole-chip operations.
#pragma once

#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"
#include "chipbench/link/eeprom_operations.h"
#include "chipbench/link/flash_operations.h"
#include "chipbench/link/frame_codec.h"
#include "chipbench/link/line_state.h"
#include "chipbench/link/progress_sink.h"
#include "chipbench/link/reply_phases.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/resync.h"
#include "chipbench/link/transport.h"
