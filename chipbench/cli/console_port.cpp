// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/console_port.h"

#include <istream>
#include <ostream>
#include <string>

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

ConsolePort::ConsolePort(std::ostream& out, std::ostream& err, std::istream& in,
                         ConsoleSettings settings)
    : out_(out), err_(err), in_(in), settings_(settings) {}

Answer ConsolePort::showMessage(const Message& message) {
  if (message.box == BoxKind::WarningYesNo) return ask(message);
  endProgressLine();
  const bool error = message.box == BoxKind::Error || message.box == BoxKind::Warning;
  std::ostream& stream = settings_.messagesToStderr || error ? err_ : out_;
  stream << message.text << '\n';
  if (!message.details.empty()) stream << message.details;
  stream.flush();
  last_ = message;
  return Answer::Ok;
}

Answer ConsolePort::ask(const Message& question) {
  endProgressLine();
  last_ = question;
  err_ << question.text << '\n';
  if (settings_.assumeYes) {
    err_ << "--yes: yes\n";
    return Answer::Yes;
  }
  if (!settings_.canAsk) {
    err_ << "Not asked without a terminal; --yes answers yes.\n";
    refused_ = true;
    return Answer::No;
  }
  err_ << "[y/N] " << std::flush;
  std::string reply;
  std::getline(in_, reply);
  if (MeansYes(reply)) return Answer::Yes;
  refused_ = true;
  return Answer::No;
}

void ConsolePort::runProgressDialog(ProgressDialog& dialog) {
  dialogOpen_ = true;
  dialog.opened();
  pumpUntil([this] { return !dialogOpen_; });
}

void ConsolePort::setProgressLabel(std::string_view text) {
  endProgressLine();
  progressLabel_ = text;
}

void ConsolePort::setProgressRange(std::uint32_t maximum) {
  endProgressLine();
  progressMaximum_ = maximum;
  progressStart_ = std::chrono::steady_clock::now();
}

void ConsolePort::setProgressPosition(std::uint32_t position) {
  if (!settings_.showProgress || progressMaximum_ == 0) return;
  const std::uint64_t done =
      static_cast<std::uint64_t>(position) * progressBytes_ / progressMaximum_;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - progressStart_;
  err_ << '\r'
       << ProgressLine(progressLabel_, done, progressBytes_, elapsed.count(), TerminalColumns())
       << "\x1b[K" << std::flush;
  lineDrawn_ = true;
}

void ConsolePort::closeProgressDialog() {
  endProgressLine();
  dialogOpen_ = false;
}

void ConsolePort::endProgressLine() {
  if (!lineDrawn_) return;
  err_ << '\n' << std::flush;
  lineDrawn_ = false;
}

}  // namespace chipbench::cli
