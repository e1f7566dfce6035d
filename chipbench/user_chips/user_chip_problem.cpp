// SPDX-License-Identifier: GPL-3.0-or-later
// A refused entry in words: where, which chip, why.
#include "chipbench/user_chips/user_chip_problem.h"

#include "chipbench/texts/composite_messages.h"

namespace chipbench {

std::string UserChipProblemText(const UserChipProblem& problem) {
  std::string text;
  if (!problem.file.empty()) {
    text += problem.file;
    if (problem.line > 0) text += ':' + std::to_string(problem.line);
    text += ": ";
  }
  if (!problem.chip.empty()) text += problem.chip + ": ";
  // No reason has more than three values.
  const auto value = [&problem](std::size_t at) -> std::string_view {
    return at < problem.values.size() ? std::string_view(problem.values[at]) : std::string_view{};
  };
  return text + FillIn(CatalogText(problem.reason), {value(0), value(1), value(2)});
}

}  // namespace chipbench
