#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"
#include "tests/support/emulated_link.h"

namespace chipbench {
namespace {

using testsupport::installEmulator;
using testsupport::openFirst;

TEST(QueryIdentity, ReadsTheSixteenBytesAndEndsThemWithZero) {
  installEmulator("firmware=149");
  IdentityReply reply{};
  reply.fill('x');
  ASSERT_EQ(queryIdentity(openFirst(), reply), kResultOk);
  EXPECT_EQ(std::string(reply.data()).substr(0, 10), "Morva-7259");
  EXPECT_EQ(std::string(reply.data() + 13), "149");
}

// Each failing exchange of the simple queries, against the emulated programmer.
struct QueryFailure {
  const char* setting;
};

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
  EXPECT_EQ(shortId, 0xEF16);
}

// Replies a fixed text to every read, for readings the programmer itself never sends.
class CannedReply final : public d2xx::Backend {
 public:
  explicit CannedReply(std::string reply) : reply_(std::move(reply)) {}
  d2xx::Status createDeviceList(std::uint32_t& count) override { return count = 1, d2xx::kOk; }
  d2xx::Status open(std::uint32_t, d2xx::Handle& handle) override { return handle = 1, d2xx::kOk; }
  d2xx::Status close(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status setTimeouts(d2xx::Handle, std::uint32_t, std::uint32_t) override {
    return d2xx::kOk;
  }
  d2xx::Status purge(d2xx::Handle, std::uint32_t) override { return d2xx::kOk; }
  d2xx::Status write(d2xx::Handle, const std::uint8_t*, std::uint32_t length,
                     std::uint32_t& written) override {
    return written = length, d2xx::kOk;
  }
  d2xx::Status read(d2xx::Handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    got = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(reply_.size()));
    std::memcpy(data, reply_.data(), got);
    return d2xx::kOk;
  }
  d2xx::Status resetDevice(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status cyclePort(d2xx::Handle) override { return d2xx::kOk; }

 private:
  std::string reply_;
};

TEST(QuerySupply, ReadingBelow301IsFiveVolt) {
  struct Case {
    const char* reply;
    bool fiveVolt;
  };
  for (const Case& c :
       {Case{"012C", true}, Case{"012D", false}, Case{"012c", true}, Case{"0000", true},
        Case{"FFFF", false}, Case{"01Z1", true}, Case{"0G2D", true}}) {
    d2xx::setBackend(std::make_unique<CannedReply>(c.reply));
    bool fiveVolt = !c.fiveVolt;
    ASSERT_EQ(querySupply(1, fiveVolt), kResultOk) << c.reply;
    EXPECT_EQ(fiveVolt, c.fiveVolt) << c.reply;
  }
}

}  // namespace
}  // namespace chipbench
