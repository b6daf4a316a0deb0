// SPDX-License-Identifier: BSD-3-Clause
#include "platform/trace/trace_line.h"

#include <charconv>
#include <cstdio>

namespace gpsdo::platform::trace_text {
namespace {

// Turns HID calls and their results into text lines and parses such lines back. A request function
// overwrites the line with the call and its arguments; the append functions then add the arrow and
// the result, so the request has to come first. For reading, findArrow locates the result outside
// any quoted text, and a Cursor consumes it piece by piece, with takeRecord reading a whole device
// record. The quoting done by appendTextUnit is undone by takeEscape, so the escape forms of the
// two must change together.
void appendNumber(std::string& line, long long value) {
  char text[sizeof "-9223372036854775808"];
  std::snprintf(text, sizeof text, "%lld", value);
  line += text;
}

void appendHexWord(std::string& line, unsigned value) {
  // Sized from the longest possible text, terminating zero included, so the smallest value is not
  // cut.
  char text[sizeof "0xFFFFFFFF"];
  // Four digits are a minimum: 0x109 becomes 0x0109, while a larger value takes up to the eight
  // digits the buffer holds.
  std::snprintf(text, sizeof text, "0x%04X", value);
  line += text;
}

void begin(std::string& line, std::string_view call, HidHandle handle) {
  line.assign(call);
  line += ' ';
  appendNumber(line, handle);
}

void appendSize(std::string& line, std::size_t size) {
  line += " [";
  appendNumber(line, static_cast<long long>(size));
  line += ']';
}

// One character of a quoted text: printable ASCII as it is, '"' and '\' after
// a '\', anything else in the escape form given, so a line stays one line.
void appendTextUnit(std::string& line, unsigned code, const char* escapeFormat) {
  if (code == '"' || code == '\\') {
    line += '\\';
    line += static_cast<char>(code);
  } else if (code >= 0x20 && code < 0x7F) {
    line += static_cast<char>(code);
  } else {
    // Holds a full 32-bit code, so neither escape form can be cut.
    char escape[sizeof "\\uFFFFFFFF"];
    std::snprintf(escape, sizeof escape, escapeFormat, code);
    line += escape;
  }
}

void appendQuoted(std::string& line, std::string_view text) {
  line += '"';
  for (const char character : text) {
    // Without the cast, a byte such as 0xC3 would be sign-extended where char is signed and come
    // out as \xFFFFFFC3, of which takeEscape reads just two digits.
    appendTextUnit(line, static_cast<unsigned char>(character), "\\x%02X");
  }
  line += '"';
}

// The code units up to the terminating zero unit, so nothing of what the
// serial number decodes to is lost.
void appendQuotedUtf16(std::string& line, std::span<const std::uint8_t> buffer) {
  line += '"';
  // Needs a whole pair of bytes; an odd last byte is ignored, and an empty buffer gives "".
  for (std::size_t at = 0; at + 1 < buffer.size(); at += 2) {
    // The low byte comes first: bytes 53 00 make unit 0x0053, written as S.
    const unsigned unit = buffer[at] | (unsigned{buffer[at + 1]} << 8);
    if (unit == 0) break;
    appendTextUnit(line, unit, "\\u%04X");
  }
  line += '"';
}

void appendRecord(std::string& line, const HidDeviceInfo& info) {
  line += ' ';
  appendQuoted(line, info.path);
  line += " vendor ";
  appendHexWord(line, info.vendorId);
  line += " product ";
  appendHexWord(line, info.productId);
  line += " version ";
  appendHexWord(line, info.releaseNumber);
  line += " serial ";
  if (info.serialNumberKnown) {
    appendQuotedUtf16(line, info.serialNumber);
  } else {
    // Left unquoted so that takeRecord can tell it from a serial number whose text is "none".
    line += kNoSerial;
  }
}

}  // namespace

const char* modeName(HidOpenMode mode) {
  return mode == HidOpenMode::Overlapped ? "Overlapped" : "Synchronous";
}

const char* kindName(HidStringKind kind) {
  switch (kind) {
    case HidStringKind::SerialNumber:
      return "SerialNumber";
    case HidStringKind::Manufacturer:
      return "Manufacturer";
    case HidStringKind::Product:
      return "Product";
  }
  // Reached just for a value outside the enumerators listed above.
  return "?";
}

void enumerateRequest(std::string& line) {
  line.assign("enumerate");
}

void openRequest(std::string& line, std::string_view path, HidOpenMode mode) {
  line.assign("open ");
  appendQuoted(line, path);
  line += ' ';
  line += modeName(mode);
}

void handleRequest(std::string& line, std::string_view call, HidHandle handle) {
  begin(line, call, handle);
}

void stringRequest(std::string& line, HidHandle handle, HidStringKind kind, std::size_t size) {
  begin(line, "getString", handle);
  line += ' ';
  line += kindName(kind);
  appendSize(line, size);
}

void setFeatureRequest(std::string& line, HidHandle handle, std::span<const std::uint8_t> report) {
  begin(line, "setFeature", handle);
  appendSize(line, report.size());
  appendHex(line, report);
}

void bufferRequest(std::string& line, std::string_view call, HidHandle handle, std::size_t size) {
  begin(line, call, handle);
  appendSize(line, size);
}

void appendRecords(std::string& line, std::span<const HidDeviceInfo> records) {
  // The count comes before the records, so an empty list still has a result: " -> 0".
  line += kArrow;
  appendNumber(line, static_cast<long long>(records.size()));
  for (const HidDeviceInfo& info : records) appendRecord(line, info);
}

void appendOpened(std::string& line, HidHandle handle, const HidOpenFailure& failure) {
  line += kArrow;
  appendNumber(line, handle);
  // The failure is looked at just when there is no handle; a successful open ends after the
  // number.
  if (handle != kInvalidHidHandle) return;
  line += ' ';
  line += failure.accessDenied ? kDenied : kFailed;
  line += ' ';
  appendQuoted(line, failure.text);
}

void appendOutcome(std::string& line, bool ok) {
  line += kArrow;
  line += ok ? kOk : kFailed;
}

void appendHex(std::string& line, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : bytes) {
    line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
  }
}

void appendLengths(std::string& line, const HidReportLengths& lengths) {
  line += " input ";
  appendNumber(line, lengths.input);
  line += " feature ";
  appendNumber(line, lengths.feature);
}

// Three bytes 01 02 03 give " 3: 01 02 03"; a read of no bytes gives " 0:".
void appendBytesRead(std::string& line, std::span<const std::uint8_t> bytes) {
  line += ' ';
  appendNumber(line, static_cast<long long>(bytes.size()));
  line += ':';
  appendHex(line, bytes);
}

// --- Reading: what HidReplay takes back from a line. ---

bool Cursor::takeWord(std::string_view word) {
  skipSpaces();
  if (!rest.starts_with(word)) return false;
  const std::string_view after = rest.substr(word.size());
  // The word has to end here, so "ok" does not match the start of "okay". A mismatch consumes
  // nothing but leading spaces, which lets the caller try something else at the same place.
  if (!after.empty() && after.front() != ' ' && after.front() != ':') return false;
  rest = after;
  return true;
}

bool Cursor::takeHexWord(std::uint16_t& value) {
  skipSpaces();
  if (!rest.starts_with("0x")) return false;
  // from_chars does not accept the prefix itself. It also refuses what exceeds the 16-bit target,
  // so "0x12345" fails.
  rest.remove_prefix(2);
  return takeNumber(value, 16);
}

// Fills the whole span or fails. Bytes stored before a failure stay stored, and text beyond the
// last byte is left in rest.
bool Cursor::takeHex(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& byte : bytes) {
    skipSpaces();
    if (rest.size() < 2) return false;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + 2, byte, 16);
    // The end check rejects a pair such as "4G", where from_chars succeeds after one digit.
    if (error != std::errc() || end != rest.data() + 2) return false;
    rest.remove_prefix(2);
  }
  return true;
}

void Cursor::skipSpaces() {
  while (rest.starts_with(' ')) rest.remove_prefix(1);
}

bool Cursor::takeQuotedUnits(std::string* bytes, HidStringBuffer* units) {
  skipSpaces();
  if (!rest.starts_with('"')) return false;
  rest.remove_prefix(1);
  std::size_t count = 0;
  while (!rest.empty() && rest.front() != '"') {
    unsigned code = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    // Replaces the backslash in code by the decoded character. An escaped quote is consumed here
    // and so does not end the loop.
    if (code == '\\' && !takeEscape(code, units != nullptr)) return false;
    if (bytes != nullptr) {
      bytes->push_back(static_cast<char>(code));
    } else if (2 * count + 1 < units->size()) {
      (*units)[2 * count] = static_cast<std::uint8_t>(code);
      (*units)[2 * count + 1] = static_cast<std::uint8_t>(code >> 8);
      // Counts stored units; those that do not fit are read and dropped, so the cursor still
      // reaches the closing quote.
      ++count;
    }
  }
  // The text ran out before its closing quote, as in a line cut short.
  if (rest.empty()) return false;
  rest.remove_prefix(1);
  return true;
}

bool Cursor::takeEscape(unsigned& code, bool utf16) {
  if (rest.starts_with('"') || rest.starts_with('\\')) {
    code = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return true;
  }
  const char form = utf16 ? 'u' : 'x';
  const std::size_t digits = utf16 ? 4 : 2;
  // The backslash is already consumed: for \x0A, rest starts with "x0A". The form of the other
  // kind of text is refused.
  if (rest.size() < 1 + digits || rest.front() != form) return false;
  const char* first = rest.data() + 1;
  // Limited to the fixed digit count, so in \x41B the B remains ordinary text.
  const auto [end, error] = std::from_chars(first, first + digits, code, 16);
  if (error != std::errc() || end != first + digits) return false;
  rest.remove_prefix(1 + digits);
  return true;
}

// One record as HidTrace writes it: path, vendor, product, version, serial.
bool takeRecord(Cursor& cursor, HidDeviceInfo& info) {
  // Stops at the first part that does not match, leaving info partly filled.
  if (!(cursor.takeQuoted(info.path) && cursor.takeWord("vendor") &&
        cursor.takeHexWord(info.vendorId) && cursor.takeWord("product") &&
        cursor.takeHexWord(info.productId) && cursor.takeWord("version") &&
        cursor.takeHexWord(info.releaseNumber) && cursor.takeWord("serial"))) {
    return false;
  }
  // When the word is not there, the cursor still stands at the quoted serial number for the next
  // line to read.
  info.serialNumberKnown = !cursor.takeWord(kNoSerial);
  return !info.serialNumberKnown || cursor.takeQuotedUtf16(info.serialNumber);
}

// Where the result begins: the first arrow outside a quoted text, since a
// path may hold one.
std::size_t findArrow(std::string_view line) {
  bool inQuotes = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    // Steps over the escaped character too, so \" does not close the quotes. In open "/a -> b"
    // Synchronous -> 1, the arrow after Synchronous is found.
    if (inQuotes && line[at] == '\\') {
      ++at;
    } else if (line[at] == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && line.substr(at).starts_with(kArrow)) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace gpsdo::platform::trace_text
