// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/console_dialogue.h"

#include <istream>
#include <ostream>

#include "chipbench/cli/progress_bar.h"

namespace chipbench::cli {

namespace {

// "y" and "yes", and the first letter of yes in the other languages (tak, ja, da).
bool MeansYes(const std::string& reply) {
  if (reply.empty()) return false;
  const char first = static_cast<char>(reply[0] | 0x20);
  return first == 'y' || first == 't' || first == 'j' || first == 'd';
}

}  // namespace

std::optional<ConsoleDialogue::Flag> ConsoleDialogue::ownFlag(const Message& question) const {
  if (question.key == TextKey::MSG_OTHER_CHIP_ANSWERS) {
    return Flag{"--any-chip", settings_.anyChip};
  }
  if (question.key == TextKey::MSG_CHIP_RUNS_AT_1V8) {
    return Flag{"--adapter-1v8", settings_.adapter1v8};
  }
  return std::nullopt;
}

ConsoleDialogue::ConsoleDialogue(std::ostream& out, std::ostream& err, std::istream& in,
                                 ConsoleSettings settings)
    : out_(out), err_(err), in_(in), settings_(settings) {}

OperationHooks ConsoleDialogue::hooks() {
  return {[this](const Message& message) { tell(message); },
          [this](const Message& question) { return ask(question); },
          [this](TextKey label) { pass(label); }, this};
}

void ConsoleDialogue::tell(const Message& message) {
  endProgressLine();
  const bool error = message.box == BoxKind::Error || message.box == BoxKind::Warning;
  std::ostream& stream = settings_.messagesToStderr || error ? err_ : out_;
  stream << message.text << '\n';
  if (!message.details.empty()) stream << message.details;
  stream.flush();
  last_ = message;
}

bool ConsoleDialogue::ask(const Message& question) {
  endProgressLine();
  last_ = question;
  err_ << question.text << '\n';
  if (!question.details.empty()) err_ << question.details;
  // Questions that only a flag of their own answers: --yes in a script must not reach a chip
  // that is not the one named, nor one that 3.3 V can damage.
  if (const auto flag = ownFlag(question)) {
    if (flag->given) {
      err_ << flag->name << ": yes\n";
      return true;
    }
    err_ << "Refused; " << flag->name << " goes on anyway.\n";
    refused_ = true;
    return false;
  }
  if (settings_.assumeYes) {
    err_ << "--yes: yes\n";
    return true;
  }
  if (!settings_.canAsk) {
    err_ << "Not asked without a terminal; --yes answers yes.\n";
    refused_ = true;
    return false;
  }
  err_ << "[y/N] " << std::flush;
  std::string reply;
  std::getline(in_, reply);
  if (MeansYes(reply)) return true;
  refused_ = true;
  return false;
}

void ConsoleDialogue::pass(TextKey label) {
  endProgressLine();
  label_ = CatalogText(label);
}

void ConsoleDialogue::progressBegin(std::uint32_t n) {
  endProgressLine();
  range_ = n;
  position_ = 0;
  shownStep_ = 0;
  began_ = std::chrono::steady_clock::now();
}

void ConsoleDialogue::progressSet(std::uint32_t position) {
  position_ = position;
  const std::uint64_t step =
      range_ == 0 ? kShownSteps : std::uint64_t{position_} * kShownSteps / range_;
  if (step == shownStep_ && position_ < range_) return;
  shownStep_ = static_cast<std::uint32_t>(step);
  drawProgress();
}

void ConsoleDialogue::drawProgress() {
  // A busy pass (finding the line again, an erase past its ticks) has no amount to draw.
  if (!settings_.showProgress || range_ == 0) return;
  const std::uint64_t done = std::uint64_t{position_} * progressBytes_ / range_;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began_;
  err_ << '\r' << ProgressLine(label_, done, progressBytes_, elapsed.count(), TerminalColumns())
       << "\x1b[K" << std::flush;
  lineDrawn_ = true;
}

void ConsoleDialogue::endProgressLine() {
  if (!lineDrawn_) return;
  err_ << '\n' << std::flush;
  lineDrawn_ = false;
}

}  // namespace chipbench::cli
