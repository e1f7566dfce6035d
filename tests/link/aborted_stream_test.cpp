// SPDX-License-Identifier: GPL-3.0-or-later
// A read the host gave up on goes on from the programmer's side: a purge empties only the
// bridge. Every command after it gives its own answer or its failure, never old stream data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"
#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/environment.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/forwarding_backend.h"

namespace chipbench {
namespace {

enum class Cut {
  TimeOut,   // the bytes so far, then a read that times out with nothing
  HostGone,  // an I/O error, as when the host's end of the cable was pulled and put back
};

// The emulated programmer, except that the host side of one read gives up after `cutAt` data
// bytes in all.
class CutRead final : public testsupport::ForwardingBackend {
 public:
  CutRead(std::unique_ptr<d2xx::Backend> inner, std::uint64_t cutAt, Cut how)
      : ForwardingBackend(std::move(inner)), cutAt_(cutAt), how_(how) {}

  d2xx::Status read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    if (stalled_) {
      // Nothing came within the time-out: the host gives up the read.
      stalled_ = false;
      got = 0;
      return d2xx::kOk;
    }
    const bool cuts = !cut_ && delivered_ + length > cutAt_;
    const auto asked = cuts ? static_cast<std::uint32_t>(cutAt_ - delivered_) : length;
    const d2xx::Status status = ForwardingBackend::read(handle, data, asked, got);
    delivered_ += got;
    if (!cuts) return status;
    cut_ = true;
    stalled_ = how_ == Cut::TimeOut;
    return how_ == Cut::TimeOut ? status : d2xx::kIoError;
  }

 private:
  std::uint64_t cutAt_;
  Cut how_;
  std::uint64_t delivered_ = 0;
  bool cut_ = false;
  bool stalled_ = false;
};

struct AbortCase {
  const char* chip;
  std::uint64_t cutAt;
  Cut how;
};

void PrintTo(const AbortCase& c, std::ostream* out) {
  *out << c.chip << " cut at " << c.cutAt << (c.how == Cut::TimeOut ? " by time-out" : " by I/O");
}

class AbortedRead : public testing::TestWithParam<AbortCase> {};

TEST_P(AbortedRead, LeavesNoOldStreamDataForTheNextCommands) {
  const AbortCase& c = GetParam();
  std::string error;
  auto emulator = emu::backendFromSetting(std::string("fill=pattern,chip=") + c.chip, error);
  ASSERT_TRUE(emulator) << error;
  d2xx::setBackend(std::make_unique<CutRead>(std::move(emulator), c.cutAt, c.how));
  const std::optional<emu::ChipModel> model = emu::findChipModel(c.chip, 8, error);
  ASSERT_TRUE(model) << error;
  const ChipTarget target{'A', model->type, model->size, eraseTicksFor(model->type, model->size)};
  const d2xx::Handle handle = testsupport::openFirst();
  NoProgress progress;
  std::vector<std::uint8_t> image(model->size);

  EXPECT_NE(readChip(handle, target, image.data(), progress), kResultOk);

  // Detect, the programmer's version, and the read again.
  const bool flash = model->jedecId != 0;
  if (flash) {
    std::array<std::uint8_t, 3> jedec{};
    ASSERT_EQ(readJedecId(handle, 'A', jedec), kResultOk);
    EXPECT_EQ(jedec[0] << 16 | jedec[1] << 8 | jedec[2], static_cast<int>(model->jedecId));
  }
  IdentityReply identity{};
  ASSERT_EQ(queryIdentity(handle, identity), kResultOk);
  EXPECT_EQ(std::string(identity.data()), "Morva-7259 fw141");
  std::ranges::fill(image, std::uint8_t{0});
  ASSERT_EQ(readChip(handle, target, image.data(), progress), kResultOk);
  for (std::size_t a = 0; a < image.size(); ++a) {
    ASSERT_EQ(image[a], emu::fillByte(emu::Fill::Pattern, a)) << "at " << a;
  }
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

INSTANTIATE_TEST_SUITE_P(Cuts, AbortedRead,
                         testing::Values(AbortCase{"W25Q64", 1000, Cut::TimeOut},
                                         AbortCase{"W25Q64", 5'000'000, Cut::HostGone},
                                         AbortCase{"24C512", 300, Cut::TimeOut},
                                         AbortCase{"24C512", 40'000, Cut::HostGone}));

}  // namespace
}  // namespace chipbench
