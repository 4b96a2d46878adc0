// framedump: prints the valid MAVLink 2 frames read from a serial device or a
// file of captured bytes, one CSV row each (seconds since start, frame bytes in
// hex), or with --count only the totals. Also the decoder's benchmark harness.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include "csv_log.h"
#include "frame_decoder.h"
#include "k75_version.h"
#include "line_reader.h"
#include "serial_link.h"
#include "serial_port.h"

namespace {

constexpr char kUsage[] = R"(Usage: framedump [--speed N] [--count] SOURCE

Prints one row per valid MAVLink 2 frame read from SOURCE:
  seconds since framedump started (three decimals);FD;..;last checksum byte
SOURCE is a serial device (opened exclusively, raw 8N1 at --speed baud,
default 500000; read until the line fails or SIGINT/SIGTERM) or a file of
captured bytes (read to its end). On a device a frame whose next byte is more
than 100 ms late is dropped.

  --speed N   line speed of a device (a standard Linux speed)
  --count     print no rows, only "valid=V invalid=I bytes=B" at the end
              (invalid: checksum wrong, or the frame was never completed;
              a frame cut short by the interrupt itself is not counted)
  -h, --help  show this text
  --version   print the version

Errors go to stderr as "Error: <reason>"; the exit status is then 1.
)";

volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}

struct Options {
  int speed = 500000;
  bool count = false;
  std::string source;
};

class Dump {
 public:
  explicit Dump(bool countOnly) : countOnly_(countOnly), startMs_(MonotonicMs()) {}

  void operator()(const TMavMessage& frame) {
    if (countOnly_ || !frame.Valid) return;
    const std::string row = CsvRow(kMavHeaderLen, frame, MonotonicMs() - startMs_);
    std::fwrite(row.data(), 1, row.size(), stdout);
    std::fputc('\n', stdout);
  }

  // A frame left unfinished by the end of the file or a hang-up counts as
  // invalid; one cut short by the user's own interrupt does not.
  void Finish(FrameDecoder& decoder, bool interrupted) {
    if (!interrupted) decoder.DropPartial();
    if (countOnly_) {
      const FrameDecoder::Counts& c = decoder.counts();
      std::printf("valid=%llu invalid=%llu bytes=%llu\n", static_cast<unsigned long long>(c.valid),
                  static_cast<unsigned long long>(c.invalid),
                  static_cast<unsigned long long>(c.bytes));
    }
    std::fflush(stdout);
  }

 private:
  bool countOnly_;
  uint64_t startMs_;
};

int Fail(int code) {
  std::fflush(stdout);
  std::fprintf(stderr, "Error: %s\n", TSerialPort::GetErrorDesc(code).c_str());
  return 1;
}

int DumpDevice(const Options& options, Dump& dump) {
  TSerialPort port;
  port.Connect(options.source);
  if (port.LastError() == 0) port.Config(options.speed, 8, 'N', 0, false, false);
  if (port.LastError() != 0) return Fail(port.LastError());

  // Signals are taken only while waiting, so none slips between the check of
  // the flag and the wait.
  sigset_t stopSignals;
  sigset_t waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  // Rows reach a pipe as they come, not when a buffer fills.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  FrameDecoder decoder;
  LineReadLimits limits;
  limits.stop = &stopRequested;
  limits.waitMask = &waitMask;
  const LineReadEnd end = ReadFramesFromPort(port, decoder, dump, limits);
  dump.Finish(decoder, end.error == 0);
  return end.error != 0 ? Fail(end.error) : 0;
}

int DumpFile(const Options& options, Dump& dump) {
  const int fd = ::open(options.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  FrameDecoder decoder;
  static uint8_t buffer[1 << 16];
  int error = 0;
  while (stopRequested == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    decoder.Feed(buffer, static_cast<size_t>(n), dump);
  }
  ::close(fd);
  dump.Finish(decoder, stopRequested != 0);
  return error != 0 ? Fail(error) : 0;
}

bool ParseOptions(int argc, char** argv, Options& options, bool& help, bool& version,
                  std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--count") {
      options.count = true;
    } else if (arg == "--speed" || arg.rfind("--speed=", 0) == 0) {
      std::string value;
      if (arg == "--speed") {
        if (i + 1 >= argc) {
          error = "--speed needs a value";
          return false;
        }
        value = argv[++i];
      } else {
        value = arg.substr(8);
      }
      int speed = 0;
      unsigned constant = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), speed);
      if (ec != std::errc() || end != value.data() + value.size() ||
          !TSerialPort::SpeedConstant(speed, constant)) {
        error = "--speed takes a standard line speed such as 115200 or 500000, not '" + value + "'";
        return false;
      }
      options.speed = speed;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
      return false;
    } else if (options.source.empty()) {
      options.source = arg;
    } else {
      error = "only one SOURCE, got '" + options.source + "' and '" + arg + "'";
      return false;
    }
  }
  if (!help && !version && options.source.empty()) {
    error = "no SOURCE given";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  bool version = false;
  std::string error;
  if (!ParseOptions(argc, argv, options, help, version, error)) {
    std::fprintf(stderr, "Error: %s\nTry 'framedump --help'.\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (version) {
    std::printf("framedump %s\n", kK75Version);
    return 0;
  }

  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  struct stat st {};
  if (::stat(options.source.c_str(), &st) != 0) return Fail(errno);
  Dump dump(options.count);
  return S_ISCHR(st.st_mode) ? DumpDevice(options, dump) : DumpFile(options, dump);
}
