// SPDX-License-Identifier: GPL-3.0-or-later
// How chipbench-cli takes part in a device command: messages become lines, questions are
// answered by --yes or on a terminal, and each pass draws a progress line on stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "chipbench/link/progress_sink.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/texts/message.h"

namespace chipbench::cli {

struct ConsoleSettings {
  bool assumeYes = false;         // --yes: every question is answered Yes, but these two:
  bool anyChip = false;           // --any-chip: another chip than the one named may answer
  bool adapter1v8 = false;        // --adapter-1v8: a 1.8 V chip may be worked on
  bool canAsk = false;            // stdin and stderr are terminals
  bool showProgress = false;      // stderr is a terminal
  bool messagesToStderr = false;  // --json: stdout holds the result object only
};

class ConsoleDialogue final : public ProgressSink {
 public:
  ConsoleDialogue(std::ostream& out, std::ostream& err, std::istream& in, ConsoleSettings settings);

  // The bytes each pass's progress stands for: the selected chip's size.
  void setProgressBytes(std::uint32_t bytes) { progressBytes_ = bytes; }

  // The hooks of a session's device command, bound to this console.
  [[nodiscard]] OperationHooks hooks();

  void tell(const Message& message);
  [[nodiscard]] bool ask(const Message& question);
  void pass(TextKey label);

  // The last message or question, and whether a question was refused.
  [[nodiscard]] const std::optional<Message>& lastMessage() const { return last_; }
  [[nodiscard]] bool refused() const { return refused_; }

  void progressBegin(std::uint32_t n) override;
  void progressStep() override { progressSet(position_ + 1); }
  void progressSet(std::uint32_t position) override;

 private:
  // The line has at most this many distinct positions worth drawing.
  static constexpr std::uint32_t kShownSteps = 512;

  // The flag that alone answers a question, and whether it was given.
  struct Flag {
    std::string_view name;
    bool given = false;
  };
  [[nodiscard]] std::optional<Flag> ownFlag(const Message& question) const;
  void drawProgress();
  void endProgressLine();

  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  ConsoleSettings settings_;
  std::optional<Message> last_;
  bool refused_ = false;

  std::string label_;
  std::uint32_t progressBytes_ = 0;
  std::uint32_t range_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t shownStep_ = 0;
  bool lineDrawn_ = false;
  std::chrono::steady_clock::time_point began_;
};

}  // namespace chipbench::cli
