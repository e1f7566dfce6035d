// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/keeping_write.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "chipbench/buffer/read_archive.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/session/checked_read.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/size_text.h"

namespace chipbench {

namespace {

// A longer list of changes is cut here: a question the user can read, not a dump.
constexpr std::size_t kChangesListed = 16;

std::string Address(std::uint32_t address) {
  return "0x" + HexText(address, 6);
}

std::string RangeText(std::uint32_t from, std::uint32_t to) {
  return Address(from) + "-" + Address(to);
}

std::string Fill(TextKey key, std::initializer_list<std::string_view> values) {
  return FillIn(CatalogText(key), values);
}

std::string KeptText(const std::vector<KeptRange>& kept) {
  if (kept.empty()) return std::string(CatalogText(TextKey::KEEP_NOTHING));
  std::string text;
  for (const KeptRange& range : kept) {
    text += "  " + RangeText(range.range.from, range.range.to) + " (" + range.source + ")\n";
  }
  text.pop_back();
  return text;
}

// Regions by their titles, as the merged image's descriptor (else the chip's) gives them.
std::string ChangesText(const MergePlan& merge, const FlashLayout& layout) {
  std::string text;
  std::size_t listed = 0;
  for (const ChipChange& change : merge.changes) {
    if (listed++ == kChangesListed) {
      text += "  " +
              Fill(TextKey::CHANGE_MORE, {std::to_string(merge.changes.size() - kChangesListed)}) +
              "\n";
      break;
    }
    const FlashRegion* region = layout.region(change.region);
    const std::string where = change.region.empty()
                                  ? std::string(CatalogText(TextKey::CHANGE_OUTSIDE_REGIONS))
                              : region != nullptr ? region->title
                                                  : change.region;
    text += "  " + RangeText(change.from, change.to) + " " + where + ": " +
            Fill(TextKey::CHANGE_BYTES, {std::to_string(change.bytes)});
    if (change.region == "gbe" && merge.macChanges) {
      const auto mac = [](const std::optional<MacAddress>& address) {
        return address ? MacText(*address) : std::string("-");
      };
      text += " (MAC " + mac(merge.macBefore) + " → " + mac(merge.macAfter) + ")";
    }
    text += "\n";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::optional<LinkError> Failed(Session& session, const OperationHooks& hooks, LinkError error) {
  hooks.tell(LinkErrorMessage(error));
  std::ignore = LetGoIfVanished(session);
  return error;
}

ProgressSink& Progress(const OperationHooks& hooks) {
  static NoProgress none;
  return hooks.progress != nullptr ? *hooks.progress : none;
}

}  // namespace

KeepingPlan PlanKeeping(const Session& session, const KeepingRequest& request) {
  KeepingPlan plan;
  const std::uint32_t size = session.chip.chipSize;
  const std::span<const std::uint8_t> chip{session.buffers.buffer.data(), size};
  KeepResolve resolved = ResolveKeepList(request.keep, ReadFlashLayout(chip), size,
                                         static_cast<std::uint32_t>(request.image.size()));
  if (resolved.error) {
    plan.refused = std::move(resolved.error);
    return plan;
  }
  plan.kept = std::move(resolved.kept);
  plan.merged.assign(size, 0xFF);
  std::copy_n(request.image.begin(), std::min<std::size_t>(request.image.size(), size),
              plan.merged.begin());
  plan.merge = MergeKeeping(chip, plan.merged, plan.kept);
  return plan;
}

std::string KeepErrorText(const KeepError& error, std::uint32_t chipSize) {
  const std::string size = SizeText(chipSize, CurrentLanguage());
  switch (error.problem) {
    case KeepProblem::Empty:
      return std::string(CatalogText(TextKey::KEEP_ERR_EMPTY));
    case KeepProblem::BadWord:
      return Fill(TextKey::KEEP_ERR_WORD, {error.item});
    case KeepProblem::Reversed:
      return Fill(TextKey::KEEP_ERR_REVERSED, {error.item});
    case KeepProblem::ZeroSize:
      return Fill(TextKey::KEEP_ERR_ZERO_SIZE, {error.item});
    case KeepProblem::TooLarge:
      return Fill(TextKey::KEEP_ERR_TOO_LARGE, {error.item});
    case KeepProblem::PastEnd:
    case KeepProblem::RegionPastEnd:
      return Fill(TextKey::KEEP_ERR_PAST_END, {error.item, size});
    case KeepProblem::NoDescriptor:
      return Fill(TextKey::KEEP_ERR_NO_DESCRIPTOR, {error.item});
    case KeepProblem::UnknownRegion:
      return Fill(TextKey::KEEP_ERR_UNKNOWN_REGION, {error.item, error.other});
    case KeepProblem::Overlap:
      return Fill(TextKey::KEEP_ERR_OVERLAP, {error.item, error.other});
    case KeepProblem::FileFillsChip:
      return std::string(CatalogText(TextKey::KEEP_ERR_FILE_FILLS));
  }
  return error.item;
}

Message KeepRefusedMessage(const KeepError& error, std::uint32_t chipSize) {
  return MainMessage(Fill(TextKey::MSG_KEEP_REFUSED, {KeepErrorText(error, chipSize)}),
                     TextKey::MSG_KEEP_REFUSED);
}

Message KeepReadsDifferMessage(const Session& session) {
  const PassesCompared& compared = session.lastRead.compared;
  const std::uint32_t first = compared.listed.empty() ? 0 : compared.listed[0].address;
  return MainMessage(
      Fill(TextKey::MSG_KEEP_READS_DIFFER, {std::to_string(compared.unstableCount),
                                            "0x" + HexText(first, 8), DiagnosisText(compared)}),
      TextKey::MSG_KEEP_READS_DIFFER);
}

Message KeepChangesQuestion(const KeepingPlan& plan, std::span<const std::uint8_t> chip) {
  FlashLayout layout = ReadFlashLayout(plan.merged);
  if (!layout.found) layout = ReadFlashLayout(chip);
  return MainMessage(
      Fill(TextKey::MSG_KEEP_CHANGES, {KeptText(plan.kept), ChangesText(plan.merge, layout)}),
      TextKey::MSG_KEEP_CHANGES);
}

Message KeepVerifyFailedMessage(const Session& session, const std::filesystem::path& firstRead) {
  Message message = ReadBackMessage(session, ReadBack::VerifyAfterProgram);
  if (!firstRead.empty()) {
    message.text += "\n" + Fill(TextKey::MSG_KEEP_RESTORE, {firstRead.string()});
  }
  return message;
}

KeepResult KeepFirstRead(const Session& session, const std::filesystem::path& stateHome) {
  const ReadArchive archive(KeptReadsFolder(stateHome));
  const SelectedChip& chip = session.chip;
  return archive.keep(displayName(chipAt({chip.family, chip.position})),
                      {session.buffers.buffer.data(), chip.chipSize}, CheckOfLastRead(session));
}

KeepingOutcome RunKeepingWrite(Session& session, const KeepingRequest& request,
                               const OperationHooks& hooks,
                               const std::filesystem::path& stateHome) {
  KeepingOutcome outcome;
  session.comparison = {};
  if (!ChipReady(session, hooks, outcome.operation)) return outcome;

  // What the chip holds must be known for sure before any of it is kept.
  const int passes = session.readPasses;
  session.readPasses = std::max(passes, 2);
  hooks.pass(TextKey::PROGRESS_READ);
  const auto error = ReadChipPasses(session, Progress(hooks),
                                    [&hooks](int) { hooks.pass(TextKey::PROGRESS_READ_AGAIN); });
  session.readPasses = passes;
  if (error) {
    outcome.operation.error = Failed(session, hooks, *error);
    return outcome;
  }
  outcome.firstRead = KeepFirstRead(session, stateHome);
  // Said before the question, so that the user weighs it: without the copy a failed write
  // cannot be undone from this run.
  if (!outcome.firstRead.kept) {
    hooks.tell({std::string(CatalogText(TextKey::CAPTION_MAIN)),
                Fill(TextKey::STATUS_KEPT_COPY_FAILED, {outcome.firstRead.reason}),
                BoxKind::Warning,
                {},
                TextKey::STATUS_KEPT_COPY_FAILED});
  }
  if (!session.lastRead.compared.identical()) {
    hooks.tell(KeepReadsDifferMessage(session));
    outcome.readsDiffer = true;
    return outcome;
  }

  outcome.plan = PlanKeeping(session, request);
  const std::uint32_t size = session.chip.chipSize;
  if (outcome.plan.refused) {
    hooks.tell(KeepRefusedMessage(*outcome.plan.refused, size));
    outcome.refused = true;
    return outcome;
  }
  if (outcome.plan.merge.alreadyOnChip()) {
    hooks.tell(CatalogMessage(TextKey::MSG_ALREADY_ON_CHIP));
    outcome.alreadyOnChip = true;
    return outcome;
  }
  if (!hooks.ask(KeepChangesQuestion(outcome.plan, session.buffers.buffer.bytes()))) {
    outcome.operation.declined = true;
    return outcome;
  }

  std::memcpy(session.buffers.buffer.data(), outcome.plan.merged.data(), size);
  hooks.pass(TextKey::PROGRESS_PROGRAM);
  if (const auto programError = ProgramChip(session, Progress(hooks))) {
    outcome.operation.error = Failed(session, hooks, *programError);
    return outcome;
  }
  outcome.programmed = true;
  hooks.pass(TextKey::PROGRESS_VERIFY);
  if (const auto verifyError =
          ReadBackChip(session, ReadBack::VerifyAfterProgram, Progress(hooks))) {
    outcome.operation.error = Failed(session, hooks, *verifyError);
    return outcome;
  }
  hooks.tell(session.comparison.same()
                 ? ReadBackMessage(session, ReadBack::VerifyAfterProgram)
                 : KeepVerifyFailedMessage(session, outcome.firstRead.kept
                                                        ? outcome.firstRead.path
                                                        : std::filesystem::path()));
  return outcome;
}

}  // namespace chipbench
