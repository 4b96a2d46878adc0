/*
 * Writes log lines through a SpoolFile and reads them back by reopening its path. For that reason
 * each read or save first flushes the buffered bytes to the kernel.
 */
#include "text_log_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

bool TextLogSpool::AppendLine(std::string_view line) {
  // The line feed is appended only when the line itself was appended.
  return file_.Append(line.data(), line.size()) && file_.Append("\n", 1);
}

SaveResult TextLogSpool::ForEachLine(const std::function<bool(std::string_view line)>& onLine) {
  // A false Flush with no recorded error is reported as "not open".
  if (!file_.Flush()) return {false, file_.error().empty() ? "not open" : file_.error()};
  const int fd = ::open(file_.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SaveFailure(errno);
  std::vector<char> buffer(1u << 16);
  std::string partial;  // a line that runs over the end of a chunk
  SaveResult result{true, {}};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = SaveFailure(errno);
      break;
    }
    if (n == 0) {
      // A last line without a line feed is still passed on. Its callback result no longer matters.
      if (!partial.empty()) onLine(partial);
      break;
    }
    const char* at = buffer.data();
    const char* end = at + n;
    bool stop = false;
    while (at < end && !stop) {
      const char* feed =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      if (feed == nullptr) {
        partial.append(at, end);
        break;
      }
      // A line that lies wholly inside the chunk is passed without copying. A line begun in an
      // earlier chunk is completed in partial first.
      if (partial.empty()) {
        stop = !onLine(std::string_view(at, static_cast<size_t>(feed - at)));
      } else {
        partial.append(at, feed);
        stop = !onLine(partial);
        partial.clear();
      }
      at = feed + 1;
    }
    if (stop) break;
  }
  ::close(fd);
  return result;
}

SaveResult TextLogSpool::SaveTo(const std::string& path, const SaveProgress& progress) {
  if (!file_.Flush()) return {false, file_.error().empty() ? "not open" : file_.error()};
  return CopyFileAtomically(file_.path(), path, progress);
}
