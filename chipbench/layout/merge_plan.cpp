// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/merge_plan.h"
