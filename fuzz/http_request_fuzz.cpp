// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the metrics endpoint's HTTP reader as a request,
// as any program that reaches the port may send: the answer is always one
// whole HTTP/1.1 answer, and the page is asked for only by a GET or a HEAD.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "share/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray request(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bool asked = false;
  const gpsdo::share::HttpAnswer answer = gpsdo::share::httpAnswer(request, 8192, [&asked] {
    asked = true;
    return QByteArray("gpsdo_connected 1\n");
  });
  if (!answer.head.startsWith("HTTP/1.1 ") || !answer.head.endsWith("\r\n\r\n")) std::abort();
  const QByteArray head = request.trimmed();  // as the reader takes its first line
  if (asked && !head.startsWith("GET ") && !head.startsWith("HEAD ")) std::abort();
  if (asked && !gpsdo::share::requestComplete(request)) std::abort();
  return 0;
}
