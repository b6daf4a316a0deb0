// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The little of HTTP/1.1 the metrics endpoint speaks: a request's head in,
// one whole answer out. GET and HEAD of /metrics, as an origin-form target
// ("/metrics?x") or an absolute-form one ("http://host:10188/metrics"), and
// of / (a landing page that links to them); HTTP versions 1.0 and 1.1.

#include <QByteArray>
#include <functional>
#include <string>

namespace gpsdo::share {

// The HTML page at /: what serves here, its version, a link to the metrics.
std::string landingPage();

// Whether the head has ended (a blank line).
bool requestComplete(const QByteArray& request);

// An answer's head and body apart, so that the body can be one page that
// every answer of a scrape instant shares (QByteArray is implicitly shared).
struct HttpAnswer {
  QByteArray head;
  QByteArray body;
};

// The answer to a request of at most largest bytes (a longer one is
// refused); page is asked only for a request of the metrics.
HttpAnswer httpAnswer(const QByteArray& request, qint64 largest,
                      const std::function<QByteArray()>& page);

}  // namespace gpsdo::share
