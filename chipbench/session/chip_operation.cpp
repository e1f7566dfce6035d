// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/chip_operation.h"

#include <tuple>

#include "chipbench/session/checked_read.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/session/socket_check.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"

namespace chipbench {

namespace {

// The front end's progress sink, or one that shows nothing.
ProgressSink& Progress(const OperationHooks& hooks) {
  static NoProgress none;
  return hooks.progress != nullptr ? *hooks.progress : none;
}

std::optional<LinkError> Failed(Session& session, const OperationHooks& hooks, LinkError error) {
  hooks.tell(LinkErrorMessage(error));
  std::ignore = LetGoIfVanished(session);
  return error;
}

// The line found again after an exchange that ended early.
std::optional<LinkError> LineReady(Session& session, const OperationHooks& hooks) {
  if (LineSettled(session)) return std::nullopt;
  hooks.pass(TextKey::PROGRESS_WAITING);
  if (const auto error = FindLine(session, Progress(hooks))) {
    return Failed(session, hooks, *error);
  }
  return std::nullopt;
}

std::optional<LinkError> CheckedSupply(Session& session, const OperationHooks& hooks,
                                       bool& fiveVolt) {
  if (const auto error = LineReady(session, hooks)) return error;
  if (const auto error = QuerySupply(session, fiveVolt)) return Failed(session, hooks, *error);
  return std::nullopt;
}

std::optional<LinkError> ReadBackPass(Session& session, const OperationHooks& hooks,
                                      ReadBack kind) {
  hooks.pass(TextKey::PROGRESS_VERIFY);
  if (const auto error = ReadBackChip(session, kind, Progress(hooks))) {
    return Failed(session, hooks, *error);
  }
  hooks.tell(ReadBackMessage(session, kind));
  return std::nullopt;
}

std::optional<LinkError> Run(Session& session, const OperationHooks& hooks, Operation operation) {
  switch (operation) {
    case Operation::Read:
      hooks.pass(TextKey::PROGRESS_READ);
      if (const auto error = ReadChipPasses(session, Progress(hooks), [&hooks](int) {
            hooks.pass(TextKey::PROGRESS_READ_AGAIN);
          })) {
        return Failed(session, hooks, *error);
      }
      hooks.tell(CatalogMessage(TextKey::MSG_READ_DONE));
      if (session.lastRead.passes >= 2) hooks.tell(PassesMessage(session));
      return std::nullopt;
    case Operation::Program:
      hooks.pass(TextKey::PROGRESS_PROGRAM);
      if (const auto error = ProgramChip(session, Progress(hooks))) {
        return Failed(session, hooks, *error);
      }
      return ReadBackPass(session, hooks, ReadBack::VerifyAfterProgram);
    case Operation::Verify:
      return ReadBackPass(session, hooks, ReadBack::Verify);
    case Operation::BlankCheck:
      return ReadBackPass(session, hooks, ReadBack::BlankCheck);
    case Operation::Erase:
      hooks.pass(TextKey::PROGRESS_ERASE);
      if (const auto error = EraseChip(session, Progress(hooks))) {
        return Failed(session, hooks, *error);
      }
      hooks.tell(CatalogMessage(TextKey::MSG_ERASE_DONE));
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool ChipReady(Session& session, const OperationHooks& hooks, OperationOutcome& outcome) {
  bool fiveVolt = false;
  if ((outcome.error = CheckedSupply(session, hooks, fiveVolt))) return false;
  if (const auto question = VoltageQuestion(fiveVolt, session.chip.chipType)) {
    if (!hooks.ask(CatalogMessage(*question))) {
      outcome.declined = true;
      return false;
    }
  }
  SocketCheck socket;
  if (const auto error = CheckSocketStep(session, socket)) {
    outcome.error = Failed(session, hooks, *error);
    return false;
  }
  switch (ConfirmSocket(session, socket, hooks.tell, hooks.ask)) {
    case SocketVerdict::NoChip:
      outcome.noChip = true;
      return false;
    case SocketVerdict::Declined:
      outcome.declined = true;
      return false;
    case SocketVerdict::Go:
      break;
  }
  return true;
}

OperationOutcome RunChipOperation(Session& session, Operation operation,
                                  const OperationHooks& hooks) {
  OperationOutcome outcome;
  session.comparison = {};
  if (!ChipReady(session, hooks, outcome)) return outcome;
  if (operation == Operation::Erase && !hooks.ask(CatalogMessage(TextKey::MSG_ERASE_CONFIRM))) {
    outcome.declined = true;
    return outcome;
  }
  outcome.error = Run(session, hooks, operation);
  return outcome;
}

DetectOutcome RunDetect(Session& session, const OperationHooks& hooks) {
  DetectOutcome outcome;
  bool fiveVolt = false;
  if ((outcome.error = CheckedSupply(session, hooks, fiveVolt))) return outcome;
  if (fiveVolt) {
    hooks.tell(CatalogMessage(TextKey::MSG_DETECT_NEEDS_3V3));
    outcome.refused = true;
    return outcome;
  }
  session.forgetChip();
  if (const auto error = ReadJedecStep(session)) {
    hooks.tell(LinkErrorMessage(*error));
    session.buffers.buffer.truncate(0);
    outcome.error = error;
    return outcome;
  }
  if (const auto question = LowVoltageQuestion(session.detectedJedecId());
      question && !hooks.ask(*question)) {
    outcome.refused = true;
    return outcome;
  }
  outcome.found = ChipByJedec(session);
  if (!outcome.found) {
    if (const auto error = ReadShortIdStep(session)) {
      hooks.tell(LinkErrorMessage(*error));
      session.buffers.buffer.truncate(0);
      outcome.error = error;
      return outcome;
    }
    outcome.found = ChipByShortId(session);
    // The JEDEC ID's question is asked above; a chip found by its short ID may run at 1.8 V too.
    if (outcome.found) {
      if (const auto question = LowVoltageQuestion(*outcome.found);
          question && !hooks.ask(*question)) {
        outcome.found.reset();
        outcome.refused = true;
        return outcome;
      }
    }
  }
  if (outcome.found) {
    if (!session.selectChip(*outcome.found)) {
      hooks.tell(CatalogMessage(TextKey::MSG_NO_MEMORY));
      outcome.noMemory = true;
      outcome.found.reset();
    }
  } else {
    hooks.tell(ChipNotDetectedBox(session));
  }
  return outcome;
}

std::optional<LinkError> RunIdentityQuery(Session& session, const OperationHooks& hooks,
                                          Identity& identity) {
  if (const auto error = LineReady(session, hooks)) return error;
  if (const auto error = QueryIdentity(session, identity)) return Failed(session, hooks, *error);
  hooks.tell(ProgrammerVersionMessage(identity));
  return std::nullopt;
}

Message ProgrammerVersionMessage(const Identity& identity) {
  return {std::string(CatalogText(TextKey::VERSION_CAPTION)),
          ProgrammerVersionText(CurrentLanguage(), identity.firmware),
          BoxKind::Plain,
          {},
          TextKey::VERSION_TEXT};
}

Message ChipNotDetectedBox(const Session& session) {
  return MainMessage(
      ChipNotDetectedMessage(CurrentLanguage(), session.detectedJedec, session.detectedId),
      TextKey::MSG_CHIP_NOT_DETECTED);
}

}  // namespace chipbench
