#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "alerts/http_client.h"
#include "platform/curl/temporary_download_file.h"

namespace noeda {

// The most an answer held in memory may be, whatever the request allows;
// a longer one counts as no answer.
inline constexpr std::size_t inMemoryBodyLimit = 16 * 1024 * 1024;

// The two kinds of exchange, each blocking on the calling thread. Both the
// in-process client and the noeda-fetch helper run them, so the two cannot
// drift apart.

// Status and body; none on any failure of the transfer.
std::optional<HttpResponse> fetchIntoMemory(HttpRequest request,
                                            const std::optional<std::string>& caBundle);

// The file a download goes to; none, with a log line, for a URL the transfer
// would refuse anyway (so that not even a moment's file appears) or a folder
// that takes no file.
std::optional<TemporaryDownloadFile> createDownloadFile(const HttpRequest& request,
                                                        const std::string& folder);

// The whole body into `file`, which is closed afterwards; false when the
// transfer failed or the file did not take every byte. The caller decides
// what becomes of the file.
bool downloadInto(TemporaryDownloadFile& file, const HttpRequest& request,
                  const std::optional<std::string>& caBundle);

}  // namespace noeda
