// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/files/private_file.h"
#include "platform/files/whole_file.h"
#include "platform/files/wide_path_windows.h"
#include "platform/os/system_error_windows.h"
#include "platform/text/quoted_text.h"
#include "platform/text/utf8_text.h"

namespace gpsdo::platform {
namespace {

// Saves a whole file through Win32 handles and reads one through a C++ stream. saveFile refuses a
// reparse point, sends a device to writeThrough and leaves the rest to replace, which fills and
// flushes a temporary before moveIntoPlace gives it the final name. The saving helpers return
// false with the reason in error; failed() takes it from GetLastError, so no other call may come
// between a failure and it.
bool failed(std::string& error) {
  error = systemErrorText(GetLastError());
  return false;
}

bool writeAll(HANDLE handle, std::string_view content, std::string& error) {
  while (!content.empty()) {
    DWORD written = 0;
    // WriteFile counts in a 32-bit DWORD, to which a size of exactly 4 GiB would convert as 0.
    // Pieces of at most 1 GiB avoid that: 3 GiB goes out in three.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    // A success that wrote nothing counts as a failure too, since the loop would otherwise never
    // end.
    if (!WriteFile(handle, content.data(), chunk, &written, nullptr) || written == 0) {
      return failed(error);
    }
    content.remove_prefix(written);
  }
  return true;
}

// NUL, CON and the like: written through, never replaced.
bool isDevice(const std::wstring& path) {
  // OPEN_EXISTING keeps this probe from creating path. One that cannot be opened counts as no
  // device, so saveFile goes on to replace.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool device = GetFileType(handle) != FILE_TYPE_DISK;
  CloseHandle(handle);
  return device;
}

bool writeThrough(const std::wstring& path, std::string_view content, std::string& error) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(error);
  const bool written = writeAll(handle, content, error);
  CloseHandle(handle);
  return written;
}

// A new file beside path, never one that exists (a crashed run's leftover).
HANDLE createTemporary(const std::wstring& path, std::wstring& temporary) {
  constexpr int kAttempts = 100;
  const std::wstring stem = path + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporary = stem + std::to_wstring(attempt);
    // CREATE_NEW fails on a name that exists, which moves the loop to the next number. Share mode
    // 0 keeps other programs from opening the file while it is being filled.
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD code = GetLastError();
    if (handle != INVALID_HANDLE_VALUE ||
        (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)) {
      return handle;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// ReplaceFileW gives the new file the old one's security descriptor and
// attributes, where a rename would keep the temporary's, taken from the folder.
bool moveIntoPlace(const std::wstring& temporary, const std::wstring& path, bool replacing,
                   std::string& error) {
  if (!replacing) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails if a file has appeared at path since
    // saveFile looked, rather than overwriting it.
    return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) || failed(error);
  }
  if (ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) return true;
  const DWORD code = GetLastError();
  // Without a backup name this failure has removed the old file already.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
      MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // The second move may have set its own code; the one from ReplaceFileW is put back for failed()
  // to report.
  SetLastError(code);
  return failed(error);
}

bool replace(const std::wstring& path, bool replacing, std::string_view content,
             std::string& error) {
  std::wstring temporary;
  HANDLE handle = createTemporary(path, temporary);
  if (handle == INVALID_HANDLE_VALUE) return failed(error);
  // The flush comes before the move, so that path never names a file whose data is still only in
  // the cache.
  bool ok = writeAll(handle, content, error) && (FlushFileBuffers(handle) || failed(error));
  if (!CloseHandle(handle) && ok) ok = failed(error);
  if (ok && moveIntoPlace(temporary, path, replacing, error)) return true;
  // Once the old file is gone, the complete new one is all there is: it stays.
  if (ok && replacing && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error += "; the new content is kept in " + shownPath(toUtf8(temporary));
    return false;
  }
  // Reached when the content was not completely written, or when the move failed without costing
  // an old file; the temporary is then of no use.
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace

bool saveFile(const std::string& path, std::string_view content, std::string& error) {
  error.clear();
  const std::wstring name = widePath(path);
  // The attributes are those of a link itself, not of its target. INVALID_FILE_ATTRIBUTES also
  // serves below as the sign that there is nothing to replace.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = kSymbolicLinkRefusal;
    return false;
  }
  if (isDevice(name)) return writeThrough(name, content, error);
  return replace(name, attributes != INVALID_FILE_ATTRIBUTES, content, error);
}

bool readFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& error) {
  // Cleared so that an old errno from some earlier call is not given as the reason when the open
  // fails.
  errno = 0;
  // In text mode the runtime would turn CR LF into LF and take a Ctrl-Z as the end of the input.
  if (path == "-") _setmode(_fileno(stdin), _O_BINARY);
  std::ifstream file;
  if (path != "-") file.open(widePath(path).c_str(), std::ios::binary);
  std::istream& in = path == "-" ? std::cin : file;
  if (!in) {
    error = errno != 0 ? std::strerror(errno) : "cannot open it";
    return false;
  }
  // In pieces: a limit is a bound, not a size to take at once.
  content.clear();
  std::array<char, 4096> buffer{};
  while (content.size() <= limit) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The count decides, not the stream state: a short last read sets failbit but still delivers
    // bytes. A 5000-byte file within the limit gives 4096, then 904, then 0.
    if (in.gcount() <= 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets eofbit and failbit only, so badbit tells a real read error from a normal
  // end.
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  return true;
}

}  // namespace gpsdo::platform
