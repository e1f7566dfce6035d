// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/keeping_result.h"

namespace chipbench::cli {

ExitCode ExitCodeFor(const KeepingOutcome& outcome, bool differs) {
  if (outcome.readsDiffer) return ExitCode::ReadsDiffer;
  if (outcome.refused) return ExitCode::Usage;
  return ExitCodeFor(outcome.operation, differs);
}

Json KeepingFields(const KeepingOutcome& outcome) {
  Json fields = Json::object();
  Json kept = Json::array();
  for (const KeptRange& range : outcome.plan.kept) {
    kept.push_back({{"from", range.range.from}, {"to", range.range.to}, {"source", range.source}});
  }
  fields["kept"] = kept;
  Json changes = Json::array();
  for (const ChipChange& change : outcome.plan.merge.changes) {
    changes.push_back({{"from", change.from},
                       {"to", change.to},
                       {"bytes", change.bytes},
                       {"region", change.region.empty() ? Json() : Json(change.region)}});
  }
  fields["changes"] = changes;
  fields["already_on_chip"] = outcome.alreadyOnChip;
  fields["first_read"] = outcome.firstRead.kept ? Json(outcome.firstRead.path.string()) : Json();
  return fields;
}

}  // namespace chipbench::cli
