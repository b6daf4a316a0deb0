// SPDX-License-Identifier: BSD-3-Clause
#include "share/http_request.h"

#include <QList>

#include "build_config.h"

namespace gpsdo::share {

std::string landingPage() {
  return std::string(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
             "<title>gpsdo-cli exporter</title></head>\n<body>\n<h1>gpsdo-cli exporter</h1>\n"
             "<p>Version ") +
         build::kVersion + "</p>\n<p><a href=\"/metrics\">Metrics</a></p>\n</body>\n</html>\n";
}

namespace {

const QByteArray kPlainText = "text/plain; charset=utf-8";
const QByteArray kMetricsType = "text/plain; version=0.0.4; charset=utf-8";
const QByteArray kHtml = "text/html; charset=utf-8";

struct Answer {
  const char* status;
  QByteArray type;
  QByteArray body;
  QByteArray extraHeaders;
};

HttpAnswer render(const Answer& answer, bool withBody) {
  return {QByteArray("HTTP/1.1 ") + answer.status + "\r\nContent-Type: " + answer.type +
              "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
              "\r\nConnection: close\r\n" + answer.extraHeaders + "\r\n",
          withBody ? answer.body : QByteArray()};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// "HTTP/" DIGIT "." DIGIT, as HTTP/1.1 writes every version.
bool versionSyntax(const QByteArray& version) {
  return version.size() == 8 && version.startsWith("HTTP/") && isDigit(version[5]) &&
         version[6] == '.' && isDigit(version[7]);
}

// Each header line is NAME ":" VALUE, the name a token without white space
// before the colon; a line folded onto the one before is refused too (RFC 9112).
bool headersWellFormed(const QByteArray& request) {
  const QList<QByteArray> lines = request.split('\n');
  for (qsizetype at = 1; at < lines.size(); ++at) {
    const QByteArray line = lines[at].endsWith('\r') ? lines[at].chopped(1) : lines[at];
    if (line.isEmpty()) return true;  // the end of the head
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return false;
    for (qsizetype i = 0; i < colon; ++i) {
      if (line[i] == ' ' || line[i] == '\t') return false;
    }
  }
  return true;
}

// The path of an origin-form or absolute-form target; empty for any other form.
QByteArray targetPath(const QByteArray& target) {
  if (target.startsWith('/')) return target;
  if (!target.toLower().startsWith("http://")) return {};
  const qsizetype slash = target.indexOf('/', sizeof "http://" - 1);
  const qsizetype query = target.indexOf('?', sizeof "http://" - 1);
  if (slash < 0 || (query >= 0 && query < slash)) {
    return query < 0 ? QByteArray("/") : "/" + target.mid(query);  // an empty path is "/"
  }
  return target.mid(slash);
}

Answer answerTo(const QList<QByteArray>& line, const std::function<QByteArray()>& page) {
  const QByteArray& method = line[0];
  const QByteArray path = targetPath(line[1]);
  if (path.isEmpty()) return {"400 Bad Request", kPlainText, "bad request target\n", {}};
  if (line[2] != "HTTP/1.1" && line[2] != "HTTP/1.0") {
    return {"505 HTTP Version Not Supported", kPlainText, "HTTP/1.1 and HTTP/1.0 only\n", {}};
  }
  if (method != "GET" && method != "HEAD") {
    return {"405 Method Not Allowed", kPlainText, "only GET and HEAD\n", "Allow: GET, HEAD\r\n"};
  }
  if (path == "/" || path.startsWith("/?")) {
    return {"200 OK", kHtml, QByteArray::fromStdString(landingPage()), {}};
  }
  if (path != "/metrics" && !path.startsWith("/metrics?")) {
    return {"404 Not Found", kPlainText, "the metrics are at /metrics\n", {}};
  }
  return {"200 OK", kMetricsType, page(), {}};
}

}  // namespace

bool requestComplete(const QByteArray& request) {
  return request.contains("\r\n\r\n") || request.contains("\n\n");
}

HttpAnswer httpAnswer(const QByteArray& request, qint64 largest,
                      const std::function<QByteArray()>& page) {
  const QList<QByteArray> line = request.left(request.indexOf('\n')).trimmed().split(' ');
  const bool wellFormed = requestComplete(request) && request.size() <= largest &&
                          line.size() == 3 && !line[0].isEmpty() && versionSyntax(line[2]) &&
                          headersWellFormed(request);
  if (!wellFormed) return render({"400 Bad Request", kPlainText, "bad request\n", {}}, true);
  return render(answerTo(line, page), line[0] != "HEAD");
}

}  // namespace gpsdo::share
