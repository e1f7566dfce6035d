// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/eeprom_operations.h"
#include "chipbench/link/flash_operations.h"
#include "chipbench/link/result_codes.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/scripted_backend.h"

namespace chipbench {
namespace {

using testsupport::installEmulator;
using testsupport::openFirst;
using testsupport::ProgressRecorder;

// Drives each kind of reply exchange with a chosen emulator fault and checks the result code and
// the progress reported. A Row names the exchange, the fault and the code; chipFor picks the chip,
// and run makes the call with counts that fit that chip, so the two must change together. The
// progress tests check when steps are reported and how many. The last test replaces the emulator
// with a scripted list of replies, to control exactly what an erase hears and for how long.
constexpr std::chrono::milliseconds kW25X10EraseLimit = eraseLimitFor(4, 128 * 1024);
constexpr std::chrono::milliseconds kW25Q128EraseLimit = eraseLimitFor(4, 16 * 1024 * 1024);

// One exchange of each reply phase, on a small chip of its kind.
enum class Exchange {
  EepromUpload,    // 24C02 write, two 128-byte blocks
  FlashUpload,     // W25X10 program, 256 blocks of 512 bytes
  CountedReplies,  // 93C86 8-bit erase, 16 block replies
  EraseTicks,      // W25X10 erase, 50 ticks
  EepromDownload,  // 24C02 read
  FlashDownload,   // W25X10 read
};

// The three flash exchanges share the default. A new exchange on another kind of chip needs a case
// here, or it would run against the W25X10.
const char* chipFor(Exchange exchange) {
  switch (exchange) {
    case Exchange::EepromUpload:
    case Exchange::EepromDownload:
      return "chip=24C02";
    case Exchange::CountedReplies:
      return "chip=93C86";
    default:
      return "chip=W25X10";
  }
}

unsigned run(Exchange exchange, d2xx::Handle handle, ProgressSink& progress) {
  // 128 KiB covers the largest chip used here, the W25X10. The buffer is shared by all calls and
  // downloads overwrite it, so its content is not fixed; the tests that use it look at results and
  // progress, not at data.
  static std::vector<std::uint8_t> image(128 * 1024, 0xA5);
  switch (exchange) {
    case Exchange::EepromUpload:
      // Two blocks of 128 bytes are the whole 256-byte 24C02.
      return eeprom24Write(handle, 'A', 11, false, 2, image.data(), progress);
    case Exchange::FlashUpload:
      // 512 counts units of 256 bytes, which makes 128 KiB, while the blocks sent are 512 bytes
      // each, so there are 256 of them.
      return flashProgram(handle, 'A', 512, image.data(), progress);
    case Exchange::CountedReplies:
      return eeprom93Erase(handle, 'A', 32, 16, progress);
    case Exchange::EraseTicks:
      // The tick count sets the progress range; the limit decides how long the erase may take.
      return flashErase(handle, 'A', 4, 50, kW25X10EraseLimit, progress);
    case Exchange::EepromDownload:
      return eeprom24Read(handle, 'A', 11, 2, image.data(), progress);
    case Exchange::FlashDownload:
      return flashRead(handle, 'A', 512, image.data(), progress);
  }
  // Reached only for a value outside the enumeration, since each enumerator returns above.
  return 99;
}

struct Row {
  Exchange exchange;
  // The part after "fault=" in the emulator setting; an empty string means no fault. A number
  // after '@' picks the read, write or reply it strikes, counted from 1, and the bytes of a reply
  // are given in hex, so "blockreply:4552@2" makes the second block reply "ER".
  const char* fault;
  unsigned result;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << "fault=" << row.fault;
}

std::string name(const testing::TestParamInfo<Row>& info) {
  // The index keeps names unique, because several rows share the same fault text or have none. The
  // fifth upload row becomes "4_shortwrite_3".
  std::string text = std::to_string(info.index) + "_" + info.param.fault;
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

class ReplyPhaseOutcome : public testing::TestWithParam<Row> {};

TEST_P(ReplyPhaseOutcome, GivesItsResultCode) {
  const Row& row = GetParam();
  std::string setting = chipFor(row.exchange);
  // With an empty fault the setting stays "chip=24C02"; otherwise it becomes, for example,
  // "chip=24C02,fault=writefail@2".
  if (*row.fault != '\0') setting += std::string(",fault=") + row.fault;
  installEmulator(setting);
  ProgressRecorder progress;
  EXPECT_EQ(run(row.exchange, openFirst(), progress), row.result) << setting;
  // Holds for the failing rows as well: an exchange that breaks off must not take progress back.
  EXPECT_FALSE(progress.movedBack);
}

// Reads are counted per device: the block replies of an upload are reads 1..n, the final
// reply read n+1. Writes: 1 is the request, 2.. the blocks. A block reply is "NX", "OK" or
// "ER"; any other pair is a line out of step, whatever its letters.
INSTANTIATE_TEST_SUITE_P(
    Upload, ReplyPhaseOutcome,
    testing::Values(Row{Exchange::EepromUpload, "", kResultOk},
                    Row{Exchange::EepromUpload, "writefail@1", kUploadRequestFailed},
                    Row{Exchange::EepromUpload, "shortwrite@1", kUploadRequestFailed},
                    Row{Exchange::EepromUpload, "writefail@2", kUploadBlockWriteFailed},
                    Row{Exchange::EepromUpload, "shortwrite@3", kUploadBlockWriteFailed},
                    Row{Exchange::EepromUpload, "blockreply:@1", kUploadBlockReplyMissing},
                    Row{Exchange::EepromUpload, "blockreply:4E@2", kUploadBlockReplyMissing},
                    Row{Exchange::EepromUpload, "readfail@1", kUploadBlockReplyMissing},
                    Row{Exchange::EepromUpload, "blockreply:4E58", kResultOk},
                    Row{Exchange::EepromUpload, "blockreply:4E00", kUploadBadReply},
                    Row{Exchange::EepromUpload, "blockreply:0058", kUploadBadReply},
                    Row{Exchange::EepromUpload, "blockreply:4558", kUploadBadReply},
                    Row{Exchange::EepromUpload, "blockreply:4552@2", kUploadRejected},
                    Row{Exchange::EepromUpload, "blockreply:4142@1", kUploadBadReply},
                    Row{Exchange::EepromUpload, "blockreply:4F4B@1", kUploadRejected},
                    Row{Exchange::EepromUpload, "final:", kUploadFinalMissing},
                    Row{Exchange::EepromUpload, "final:4F", kUploadFinalMissing},
                    Row{Exchange::EepromUpload, "readfail@3", kUploadFinalMissing},
                    Row{Exchange::EepromUpload, "final:4552", kUploadFinalNotOk},
                    Row{Exchange::EepromUpload, "final:4E58", kUploadFinalNotOk},
                    Row{Exchange::FlashUpload, "", kResultOk},
                    Row{Exchange::FlashUpload, "blockreply:4142", kUploadBadReply},
                    Row{Exchange::FlashUpload, "blockreply:0000", kUploadBadReply},
                    Row{Exchange::FlashUpload, "blockreply:4F4B@3", kResultOk},
                    Row{Exchange::FlashUpload, "blockreply:4552@200", kUploadRejected},
                    Row{Exchange::FlashUpload, "blockreply:45@7", kUploadBlockReplyMissing},
                    Row{Exchange::FlashUpload, "writefail@100", kUploadBlockWriteFailed},
                    Row{Exchange::FlashUpload, "final:4552", kUploadFinalNotOk}),
    name);

// The 93C86 erase sends only its request and then reads 16 block replies and a final one. Read 16
// is therefore the last block reply and read 17 the final reply, which is why the same read
// failure gives two different codes. The codes are those of the upload phase.
INSTANTIATE_TEST_SUITE_P(
    Counted, ReplyPhaseOutcome,
    testing::Values(Row{Exchange::CountedReplies, "", kResultOk},
                    Row{Exchange::CountedReplies, "writefail@1", kUploadRequestFailed},
                    Row{Exchange::CountedReplies, "blockreply:4E@4", kUploadBlockReplyMissing},
                    Row{Exchange::CountedReplies, "readfail@16", kUploadBlockReplyMissing},
                    Row{Exchange::CountedReplies, "blockreply:0058", kUploadBadReply},
                    Row{Exchange::CountedReplies, "blockreply:4552@2", kUploadRejected},
                    Row{Exchange::CountedReplies, "blockreply:4142@16", kUploadBadReply},
                    Row{Exchange::CountedReplies, "final:", kUploadFinalMissing},
                    Row{Exchange::CountedReplies, "readfail@17", kUploadFinalMissing},
                    Row{Exchange::CountedReplies, "final:4552", kUploadFinalNotOk}),
    name);

// Silence and a missing final reply both end as a time-out, whereas a read that itself fails ends
// the erase with its own code, here at read 20 of the 50 ticks. "ER" is a reported erase error;
// "AB" is no erase reply at all.
INSTANTIATE_TEST_SUITE_P(Erase, ReplyPhaseOutcome,
                         testing::Values(Row{Exchange::EraseTicks, "", kResultOk},
                                         Row{Exchange::EraseTicks, "writefail@1",
                                             kEraseRequestFailed},
                                         Row{Exchange::EraseTicks, "silent", kEraseTimeout},
                                         Row{Exchange::EraseTicks, "final:", kEraseTimeout},
                                         Row{Exchange::EraseTicks, "final:4552", kEraseError},
                                         Row{Exchange::EraseTicks, "final:4142", kEraseBadReply},
                                         Row{Exchange::EraseTicks, "readfail@20", kEraseReadError}),
                         name);

// A download has one failure code for everything, from the request to the last read. The 24C02
// takes two reads of 128 bytes, so "readfail@2" hits its last one; the W25X10 takes 512 reads of
// 256 bytes, so reads 40 and 300 both fall inside the transfer.
INSTANTIATE_TEST_SUITE_P(
    Download, ReplyPhaseOutcome,
    testing::Values(Row{Exchange::EepromDownload, "", kResultOk},
                    Row{Exchange::EepromDownload, "writefail@1", kResultFailed},
                    Row{Exchange::EepromDownload, "silent", kResultFailed},
                    Row{Exchange::EepromDownload, "short", kResultFailed},
                    Row{Exchange::EepromDownload, "readfail@2", kResultFailed},
                    Row{Exchange::FlashDownload, "", kResultOk},
                    Row{Exchange::FlashDownload, "short", kResultFailed},
                    Row{Exchange::FlashDownload, "readfail@300", kResultFailed},
                    Row{Exchange::FlashDownload, "unplug@40", kResultFailed}),
    name);

TEST(Progress, EepromUploadStepsBeforeEachBlock) {
  installEmulator("chip=24C02");
  ProgressRecorder progress;
  ASSERT_EQ(run(Exchange::EepromUpload, openFirst(), progress), kResultOk);
  EXPECT_EQ(progress.begins, std::vector<std::uint32_t>{2});
  // One step for each of the two 128-byte blocks, so the steps fill the range exactly.
  EXPECT_EQ(progress.steps, 2U);
}

TEST(Progress, EepromDownloadStepsBeforeEveryRead) {
  installEmulator("chip=24C1024,fill=pattern");
  // Must hold the whole chip: 1024 reads of 128 bytes are 131072 bytes.
  std::vector<std::uint8_t> image(131072);
  ProgressRecorder progress;
  ASSERT_EQ(eeprom24Read(openFirst(), 'A', 12, 1024, image.data(), progress), kResultOk);
  EXPECT_EQ(progress.begins, std::vector<std::uint32_t>{1024});
  EXPECT_EQ(progress.steps, 1024U);
}

TEST(Progress, FlashDownloadStepsAfterEveryEighthRead) {
  installEmulator("chip=W25Q128,fill=pattern");
  std::vector<std::uint8_t> image(16 * 1024 * 1024);
  ProgressRecorder progress;
  ASSERT_EQ(flashRead(openFirst(), 'A', 65536, image.data(), progress), kResultOk);
  EXPECT_EQ(progress.begins, std::vector<std::uint32_t>{8192});
  // 65536 reads of 256 bytes with a step after every eighth give 8192 steps, the same as the
  // range.
  EXPECT_EQ(progress.steps, 8192U);
}

TEST(Progress, FlashEraseTicksThenFullOnOk) {
  installEmulator("chip=W25Q128");
  ProgressRecorder progress;
  ASSERT_EQ(flashErase(openFirst(), 'A', 4, 1600, kW25Q128EraseLimit, progress), kResultOk);
  EXPECT_EQ(progress.begins, std::vector<std::uint32_t>{1600});
  EXPECT_EQ(progress.steps, 1600U);
  // The ticks alone already make 1600 steps; the single set to 1600 comes from the final "OK" and
  // would fill the bar even if fewer ticks had arrived.
  EXPECT_EQ(progress.sets, std::vector<std::uint32_t>{1600});
}

TEST(Progress, FlashEraseStopsWhereTheTicksStopped) {
  // An empty final reply takes away the "OK" but leaves the ticks, so the erase waits until its
  // limit runs out.
  installEmulator("chip=W25Q128,fault=final:");
  ProgressRecorder progress;
  ASSERT_EQ(flashErase(openFirst(), 'A', 4, 1600, kW25Q128EraseLimit, progress), kEraseTimeout);
  EXPECT_EQ(progress.steps, 1600U);
  // Without "OK" the position is not set to full, so a timed-out erase reports nothing beyond the
  // ticks it heard.
  EXPECT_TRUE(progress.sets.empty());
}

// The erase is over when the programmer says so: ticks past the chip's count and silence before
// "OK" are waited out up to the chip's longest erase; a reply that is no erase reply, and a wait
// past that limit, end it. Each scripted read takes 20 ms of modelled time.
TEST(EraseTicks, WaitsForOkUpToTheChipsLongestErase) {
  constexpr std::uint16_t kTicks = 50;
  constexpr std::chrono::milliseconds kLimit{10'000};  // 500 scripted reads
  const std::vector<std::uint8_t> tick{'C', 'L'};
  const std::vector<std::uint8_t> silence;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> reply;
    // How many times the reply is repeated after the normal 50 ticks and before "OK".
    std::size_t count;
    unsigned result;
  };
  // With 20 ms a read, 201 extra ticks after the first 50 take about 5 s and stay inside the 10 s
  // limit, while 600 go past it. Ticks do not extend the limit: a programmer that keeps ticking
  // still times out. A single 'C' is a bad reply although a tick begins with it.
  const Case cases[] = {
      {"ticks past the count", tick, 4 * kTicks + 1, kResultOk},
      {"ticks for longer than the limit", tick, 600, kEraseTimeout},
      {"two seconds of silence after the ticks", silence, 100, kResultOk},
      {"silence past the limit", silence, 600, kEraseTimeout},
      {"zero bytes", {0x00, 0x00}, 1, kEraseBadReply},
      {"another reply", {'A', 'B'}, 1, kEraseBadReply},
      {"single bytes", {'C'}, 2, kEraseBadReply},
  };
  for (const Case& c : cases) {
    // Every script starts with the full count of ticks, so the case's replies arrive when the
    // normal count has been used up.
    std::deque<testsupport::ScriptedBackend::Reply> script(kTicks, {d2xx::kOk, tick});
    script.insert(script.end(), c.count, {d2xx::kOk, c.reply});
    // "OK" ends every script, so the failing cases must stop before they reach it; an erase that
    // skipped over a bad reply would return success.
    script.push_back({d2xx::kOk, {'O', 'K'}});
    d2xx::setBackend(std::make_unique<testsupport::ScriptedBackend>(std::move(script)));
    ProgressRecorder progress;
    // The scripted backend is used without opening a device, so the handle is just the number 1.
    EXPECT_EQ(flashErase(1, 'A', 4, kTicks, kLimit, progress), c.result) << c.what;
    EXPECT_FALSE(progress.movedBack) << c.what;
  }
}

}  // namespace
}  // namespace chipbench
