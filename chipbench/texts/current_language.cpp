// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/current_language.h"

#include <atomic>

namespace chipbench {

namespace {

// English until start-up has asked the system; atomic because the update check reads it.
std::atomic<Language> currentLanguage{Language::English};

}  // namespace

void SetCurrentLanguage(Language language) {
  currentLanguage.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
  return currentLanguage.load(std::memory_order_relaxed);
}

}  // namespace chipbench
