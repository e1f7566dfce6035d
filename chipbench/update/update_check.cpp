// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/update/update_check.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <tuple>

#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"
#include "chipbench/update/update_descriptor.h"

namespace chipbench {

namespace {

// A descriptor is nine bytes; anything past this much is never looked at, so a server that
// sends without end cannot exhaust memory.
constexpr std::size_t kKeptBytes = 4096;

struct DownloadBuffer {
  std::string bytes;
  bool lost = false;  // a chunk could not be kept; the body is then not evaluated
};

// Returning fewer bytes than offered stops the transfer.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* download = static_cast<DownloadBuffer*>(user);
  const std::size_t offered = size * count;
  const std::size_t kept = std::min(offered, kKeptBytes - download->bytes.size());
  try {
    download->bytes.append(data, kept);
  } catch (const std::bad_alloc&) {
    download->lost = true;
    return 0;
  }
  return kept == offered ? offered : 0;
}

// Called by the transfer about once a second and on every chunk; non-zero aborts it.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
  return cancelled != nullptr && cancelled->load() ? 1 : 0;
}

bool Cancelled(const UpdateCheck& check) {
  return check.cancelled != nullptr && check.cancelled->load();
}

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

std::string MessageText(UpdateKind kind, std::string_view body,
                        const FirmwareCharacters& installedFirmware, Language language) {
  if (kind == UpdateKind::Program) return UpdateProgramMessage(language, body[4], body[5]);
  return UpdateFirmwareMessage(language, installedFirmware, {body[6], body[7], body[8]});
}

}  // namespace

void RunUpdateCheck(const UpdateCheck& check) {
  // Cleaned up last, after the message box has been closed.
  const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return;

  DownloadBuffer download;
  curl_easy_setopt(curl.get(), CURLOPT_URL, check.url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "morva-agent/1.0");
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, check.connectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, check.totalTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, check.cancelled);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  // The outcome is judged by the bytes received alone; an HTTP error delivers none.
  std::ignore = curl_easy_perform(curl.get());
  if (download.lost || Cancelled(check)) return;

  const UpdateKind kind = EvaluateDescriptor(download.bytes, check.installedFirmware);
  if (kind == UpdateKind::None || !check.showMessage) return;

  // The user may have switched the language while the download ran.
  const Language language = CurrentLanguage();
  check.showMessage(CatalogText(TextKey::CAPTION_MAIN, language),
                    MessageText(kind, download.bytes, check.installedFirmware, language),
                    BoxKind::Information);
}

}  // namespace chipbench
