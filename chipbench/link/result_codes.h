// SPDX-License-Identifier: GPL-3.0-or-later
// The small result codes of the device functions; 0 is success everywhere.
#pragma once

namespace chipbench {

inline constexpr unsigned kResultOk = 0;
// Queries and downloads.
inline constexpr unsigned kResultFailed = 1;

// Uploads and counted block replies.
inline constexpr unsigned kUploadRequestFailed = 1;
inline constexpr unsigned kUploadBlockWriteFailed = 2;
inline constexpr unsigned kUploadBlockReplyMissing = 3;
inline constexpr unsigned kUploadRejected = 4;
// A block reply other than "NX", "OK" or "ER".
inline constexpr unsigned kUploadBadReply = 5;
inline constexpr unsigned kUploadFinalMissing = 6;
inline constexpr unsigned kUploadFinalNotOk = 7;

// The flash erase-tick wait.
inline constexpr unsigned kEraseRequestFailed = 1;
inline constexpr unsigned kEraseTimeout = 2;
inline constexpr unsigned kEraseError = 3;
inline constexpr unsigned kEraseReadError = 4;
// An erase reply other than "CL", "OK" or "ER".
inline constexpr unsigned kEraseBadReply = 5;

}  // namespace chipbench
