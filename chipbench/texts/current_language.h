// SPDX-License-Identifier: GPL-3.0-or-later
// The language that texts are chosen in. Texts are looked up when they are built, so a switch
// takes effect with the next text; the update check reads it from its own thread.
#pragma once

#include "chipbench/texts/language.h"

namespace chipbench {

void SetCurrentLanguage(Language language);
[[nodiscard]] Language CurrentLanguage();

}  // namespace chipbench
