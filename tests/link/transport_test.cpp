// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/scripted_backend.h"

namespace chipbench {
namespace {

using testsupport::installEmulator;
using testsupport::openFirst;

// Exercises the link layer's queries for identity, supply voltage, JEDEC ID and short ID, checking
// both the result code and the output argument. Most tests install an emulated programmer
// described by a setting string and then open it, in that order, because the handle comes from the
// installed backend. The supply thresholds use a scripted backend instead, which feeds exact reply
// bytes to the query.
TEST(QueryIdentity, ReadsTheSixteenBytesAndEndsThemWithZero) {
  installEmulator("firmware=149");
  IdentityReply reply{};
  // Filled with a non-zero letter so that the terminator must come from the query. The last field
  // occupies bytes 13 to 15, so comparing it as a C string needs a zero at index 16.
  reply.fill('x');
  ASSERT_EQ(queryIdentity(openFirst(), reply), kResultOk);
  EXPECT_EQ(std::string(reply.data()).substr(0, 10), "Morva-7259");
  EXPECT_EQ(std::string(reply.data() + 13), "149");
}

// Each failing exchange of the simple queries, against the emulated programmer.
struct QueryFailure {
  const char* setting;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueryFailure. A failing case is then shown by its setting.
void PrintTo(const QueryFailure& f, std::ostream* out) {
  *out << f.setting;
}

class QueryFailures : public testing::TestWithParam<QueryFailure> {};

TEST_P(QueryFailures, EveryQueryGivesOne) {
  installEmulator(GetParam().setting);
  const d2xx::Handle handle = openFirst();
  IdentityReply identity{};
  bool fiveVolt = false;
  std::array<std::uint8_t, 3> jedec{};
  std::uint16_t shortId = 0;
  // The four queries share one handle, so the fault has to make every exchange fail, not just the
  // first.
  EXPECT_EQ(queryIdentity(handle, identity), kResultFailed);
  EXPECT_EQ(querySupply(handle, fiveVolt), kResultFailed);
  EXPECT_EQ(readJedecId(handle, 'A', jedec), kResultFailed);
  EXPECT_EQ(readShortId(handle, 'A', shortId), kResultFailed);
}

INSTANTIATE_TEST_SUITE_P(Faults, QueryFailures,
                         testing::Values(QueryFailure{"fault=writefail"},  // request not sent
                                         QueryFailure{"fault=shortwrite"},
                                         QueryFailure{"fault=silent"},    // no reply
                                         QueryFailure{"fault=short"},     // one byte short
                                         QueryFailure{"fault=readfail"},  // read error
                                         QueryFailure{"fault=unplug@3"}));

TEST(QueryIdentity, FifteenBytesFailAndStillEndWithZero) {
  installEmulator("fault=short");
  IdentityReply reply{};
  reply.fill('x');
  EXPECT_EQ(queryIdentity(openFirst(), reply), kResultFailed);
  // The fifteen bytes fill indexes 0 to 14. Index 15 held 'x' before the call, so the zero shows
  // that the failing path also ends the text.
  EXPECT_EQ(reply[15], '\0');
}

TEST(Queries, SupplyAndIdsFromTheInsertedChip) {
  installEmulator("chip=W25Q64,supply=5");
  const d2xx::Handle handle = openFirst();
  bool fiveVolt = false;
  ASSERT_EQ(querySupply(handle, fiveVolt), kResultOk);
  EXPECT_TRUE(fiveVolt);
  std::array<std::uint8_t, 3> jedec{};
  ASSERT_EQ(readJedecId(handle, 'A', jedec), kResultOk);
  EXPECT_EQ(jedec, (std::array<std::uint8_t, 3>{0xEF, 0x40, 0x17}));
  std::uint16_t shortId = 0;
  ASSERT_EQ(readShortId(handle, 'A', shortId), kResultOk);
  // The short ID shares the first byte 0xEF but ends in 0x16, so it cannot be cut out of the JEDEC
  // ID, which ends in 0x17.
  EXPECT_EQ(shortId, 0xEF16);
}

// Four hexadecimal digits are a reading; anything else is some other reply, not 0 volts.
TEST(QuerySupply, ReadingBelow301IsFiveVolt) {
  struct Case {
    const char* reply;
    unsigned result;
    bool fiveVolt;
  };
  // The reply is hexadecimal: 012C is 300 and counts as five volts, 012D is 301 and does not. In
  // 01Z1 and 0G2D a bad digit follows good ones; parsing only up to it would give 1 or 0, a false
  // five-volt reading.
  for (const Case& c : {Case{"012C", kResultOk, true}, Case{"012D", kResultOk, false},
                        Case{"012c", kResultOk, true}, Case{"0000", kResultOk, true},
                        Case{"FFFF", kResultOk, false}, Case{"01Z1", kResultFailed, false},
                        Case{"0G2D", kResultFailed, false}, Case{"NXOK", kResultFailed, false}}) {
    const std::string reply = c.reply;
    d2xx::setBackend(std::make_unique<testsupport::ScriptedBackend>(
        std::deque<testsupport::ScriptedBackend::Reply>{
            {d2xx::kOk, {reply.begin(), reply.end()}}}));
    bool fiveVolt = false;
    ASSERT_EQ(querySupply(1, fiveVolt), c.result) << c.reply;
    // For a refused reply the flag must still be false, as it was set before the call.
    EXPECT_EQ(fiveVolt, c.fiveVolt) << c.reply;
  }
}

}  // namespace
}  // namespace chipbench
