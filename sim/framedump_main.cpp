// framedump: prints the valid MAVLink 2 frames read from a serial device, a
// file of captured bytes, a telemetry log (.tlog) or a tool's CSV recording,
// one CSV row each (seconds, frame bytes in hex), or with --count only the
// totals; --tlog and --csv also write the valid frames to a telemetry log or a
// CSV recording. Also the decoder's benchmark harness.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "csv_log.h"
#include "csv_reader.h"
#include "frame_decoder.h"
#include "frame_encoder.h"
#include "framedump_output.h"
#include "k75_version.h"
#include "line_reader.h"
#include "recording_clock.h"
#include "serial_link.h"
#include "serial_port.h"
#include "spool_folder.h"
#include "tlog.h"

namespace {

constexpr char kUsage[] =
    R"(Usage: framedump [--speed N] [--count] [--tlog OUT.tlog] [--csv OUT.csv]
                 [--tool fcdemo|gimcal] SOURCE

Prints one row per valid MAVLink 2 frame read from SOURCE:
  seconds (three decimals);FD;..;last checksum byte
SOURCE is one of:
  a serial device   opened exclusively, raw 8N1 at --speed baud (default
                    500000), read until the line fails or SIGINT/SIGTERM; a
                    frame whose next byte is more than 100 ms late is dropped;
                    seconds count from framedump's start
  NAME.tlog         a telemetry log (8-byte big-endian microseconds since the
                    epoch, then the frame); seconds count from its first record;
                    a log cut off inside a record gives its whole records
  NAME.csv          a CSV recording of fcdemo or gimcal; seconds as recorded
  any other file    captured bytes, read to the end; seconds since start

  --speed N      line speed of a device (a standard Linux speed)
  --count        print no rows, only "valid=V invalid=I bytes=B" at the end
                 (invalid: checksum wrong, or the frame was never completed;
                 a frame cut short by the interrupt itself is not counted);
                 nothing when SOURCE fails, only the error
  --tlog OUT     also write the valid frames to the telemetry log OUT; times:
                 the record's own for a .tlog, the CSV file's time less its
                 last row's time plus the row's time for a .csv, else the time
                 each frame was read
  --csv OUT      also write the valid frames as a CSV recording to OUT (the
                 rows as printed, under the header of --tool)
  --tool NAME    header of --csv: fcdemo (index columns 00 to 50, the
                 default) or gimcal (00 to 79); a .tlog named by the tools'
                 recording spool gives its own tool
  -h, --help     show this text
  -v, --version  print the version

An output is written to OUT.XXXXXX beside it and renamed to OUT at the end:
at the end of SOURCE, at SIGINT/SIGTERM, or when a device's line fails (what
was captured is kept). When an output cannot be written or a file SOURCE
cannot be read to its end, OUT is left as it was. An output may not be SOURCE
itself, under any name or link. A capture that is killed outright leaves its
frames in OUT.XXXXXX.

Exit status: 0 when SOURCE was read to its end or the interrupt; 1 when it or
an output failed ("Error: <file>: <reason>" on stderr); 2 for bad arguments
("Error: <what is wrong>"), an output that is SOURCE among them.
)";

volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}

struct Options {
  int speed = 500000;
  std::string source;
  std::string tool;
  FrameOutputOptions output;
};

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

int Fail(const std::string& what, const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "Error: %s: %s\n", what.c_str(), reason.c_str());
  return 1;
}

// Closes the outputs and gives the exit status: the source's error first.
struct Totals {
  uint64_t valid = 0;
  uint64_t invalid = 0;
  uint64_t bytes = 0;
};

// How the reading of SOURCE ended.
struct SourceEnd {
  std::string error;         // "" when read to its end or to the interrupt
  bool keepOutputs = false;  // the outputs take their names despite the error
};

int Finish(FrameOutput& out, const Options& options, const SourceEnd& end, const Totals& totals) {
  // A file that cannot be read to its end is read again once mended; a line
  // that failed cannot be, so what was captured up to then is kept.
  const bool closed = out.Close(end.error.empty() || end.keepOutputs);
  if (!end.error.empty()) Fail(options.source, end.error);
  if (!closed) std::fprintf(stderr, "Error: %s\n", out.error().c_str());
  if (!end.error.empty() || !closed) return 1;
  // Totals only of a source read to its end: next to an error they would
  // look like a result.
  if (options.output.countOnly) {
    std::printf("valid=%llu invalid=%llu bytes=%llu\n",
                static_cast<unsigned long long>(totals.valid),
                static_cast<unsigned long long>(totals.invalid),
                static_cast<unsigned long long>(totals.bytes));
    std::fflush(stdout);
  }
  return 0;
}

// Frames from the decoder: timed from framedump's start.
class DecodedFrames {
 public:
  explicit DecodedFrames(FrameOutput& out) : out_(out), clock_(RecordingClock::StartNow()) {}
  void operator()(const TMavMessage& frame) {
    if (!out_.wantsFrames()) return;  // the decoder counts them
    const uint64_t now = MonotonicUs();
    out_.Take(frame, static_cast<size_t>(FrameSize(frame)), now / 1000 - clock_.startMonoUs / 1000,
              clock_.StampAt(now));
    // A failed output ends the reading as an interrupt would.
    if (!out_.ok()) stopRequested = 1;
  }

 private:
  FrameOutput& out_;
  RecordingClock clock_;
};

// A frame left unfinished by the end of the file or a hang-up counts as
// invalid; one cut short by the user's own interrupt does not.
Totals DecoderTotals(FrameDecoder& decoder, bool interrupted) {
  if (!interrupted) decoder.DropPartial();
  const FrameDecoder::Counts& c = decoder.counts();
  return {c.valid, c.invalid, c.bytes};
}

int DumpDevice(const Options& options, FrameOutput& out) {
  TSerialPort port;
  port.Connect(options.source);
  if (port.LastError() == 0) port.Config(options.speed, 8, 'N', 0, false, false);
  if (port.LastError() != 0) {
    return Fail(options.source, TSerialPort::GetErrorDesc(port.LastError()));
  }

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
  DecodedFrames frames(out);
  LineReadLimits limits;
  limits.stop = &stopRequested;
  limits.waitMask = &waitMask;
  const LineReadEnd end = ReadFramesFromPort(port, decoder, frames, limits);
  const Totals totals = DecoderTotals(decoder, end.error == 0);
  return Finish(out, options, {end.error != 0 ? TSerialPort::GetErrorDesc(end.error) : "", true},
                totals);
}

int DumpCapture(const Options& options, FrameOutput& out) {
  const int fd = ::open(options.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(options.source, std::strerror(errno));
  FrameDecoder decoder;
  DecodedFrames frames(out);
  static uint8_t buffer[1 << 16];
  std::string error;
  while (stopRequested == 0 && out.ok()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      break;
    }
    decoder.Feed(buffer, static_cast<size_t>(n), frames);
  }
  ::close(fd);
  return Finish(out, options, {error}, DecoderTotals(decoder, stopRequested != 0));
}

int DumpTlog(const Options& options, FrameOutput& out) {
  std::optional<uint64_t> first;
  const TlogReadEnd end =
      ReadTlog(options.source, [&](uint64_t stampUs, const uint8_t* frame, size_t size) {
        if (!first) first = stampUs;
        out.TakeBytes(frame, size, CsvElapsedMs(stampUs, *first), stampUs);
        return out.ok() && stopRequested == 0;
      });
  if (end.cutTail()) {
    std::fflush(stdout);
    std::fprintf(stderr, "framedump: %s: the last record is cut off after %llu bytes; skipped\n",
                 options.source.c_str(), static_cast<unsigned long long>(end.cut.size()));
  }
  return Finish(out, options, {end.ok ? "" : end.error},
                {out.valid(), out.invalid() + (end.cutTail() ? 1 : 0), end.bytes + end.cut.size()});
}

int DumpCsv(const Options& options, FrameOutput& out) {
  // A CSV recording counts from the connection's start but does not say when
  // that was; it is saved when the connection ends, so its modification time
  // less its last row's time is the best guess for the telemetry log's stamps.
  uint64_t originUs = 0;
  struct stat st {};
  uint64_t lastMs = 0;
  if (::stat(options.source.c_str(), &st) == 0 && LastCsvRowMs(options.source, lastMs)) {
    const uint64_t savedMs = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000 +
                             static_cast<uint64_t>(st.st_mtim.tv_nsec) / 1000000;
    originUs = (savedMs > lastMs ? savedMs - lastMs : 0) * 1000;
  }
  const CsvReadEnd end =
      ReadCsvRecording(options.source, [&](uint64_t elapsedMs, const uint8_t* frame, size_t size) {
        out.TakeBytes(frame, size, elapsedMs, originUs + elapsedMs * 1000);
        return out.ok() && stopRequested == 0;
      });
  return Finish(out, options, {end.ok ? "" : end.error},
                {out.valid(), out.invalid(), static_cast<uint64_t>(st.st_size)});
}

bool TakeValue(int argc, char** argv, int& i, const std::string& name, std::string& value,
               std::string& error) {
  const std::string arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return false;
    }
    value = argv[++i];
  } else {
    value = arg.substr(name.size() + 1);
  }
  return true;
}

bool Matches(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

bool ParseOptions(int argc, char** argv, Options& options, bool& help, bool& version,
                  std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--version" || arg == "-v") {
      version = true;
    } else if (arg == "--count") {
      options.output.countOnly = true;
    } else if (Matches(arg, "--speed")) {
      if (!TakeValue(argc, argv, i, "--speed", value, error)) return false;
      int speed = 0;
      unsigned constant = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), speed);
      if (ec != std::errc() || end != value.data() + value.size() ||
          !TSerialPort::SpeedConstant(speed, constant)) {
        error = "--speed takes a standard line speed such as 115200 or 500000, not '" + value + "'";
        return false;
      }
      options.speed = speed;
    } else if (Matches(arg, "--tlog")) {
      if (!TakeValue(argc, argv, i, "--tlog", options.output.tlogPath, error)) return false;
    } else if (Matches(arg, "--csv")) {
      if (!TakeValue(argc, argv, i, "--csv", options.output.csvPath, error)) return false;
    } else if (Matches(arg, "--tool")) {
      if (!TakeValue(argc, argv, i, "--tool", options.tool, error)) return false;
      if (options.tool != "fcdemo" && options.tool != "gimcal") {
        error = "--tool takes fcdemo or gimcal, not '" + options.tool + "'";
        return false;
      }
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
  if (::stat(options.source.c_str(), &st) != 0) return Fail(options.source, std::strerror(errno));
  bool usageError = false;
  const std::string outputError = CheckOutputs(options.source, options.output, usageError);
  if (!outputError.empty()) {
    std::fprintf(stderr, "Error: %s\n", outputError.c_str());
    return usageError ? 2 : 1;
  }
  const bool device = S_ISCHR(st.st_mode);
  const bool tlog = !device && EndsWith(options.source, ".tlog");
  const bool csv = !device && EndsWith(options.source, ".csv");

  std::string tool = options.tool;
  if (tool.empty() && tlog) {
    const size_t slash = options.source.rfind('/');
    const auto spool = ParseSpoolFileName(options.source.substr(slash + 1));
    if (spool && spool->tool == "gimcal") tool = "gimcal";
  }
  // The header widths of the two tools' recordings: index columns 00..50 and 00..79.
  options.output.csvLastIndex = tool == "gimcal" ? 79 : 50;

  FrameOutput out;
  if (!out.Open(options.output)) {
    std::fprintf(stderr, "Error: %s\n", out.error().c_str());
    return 1;
  }
  if (device) return DumpDevice(options, out);
  if (tlog) return DumpTlog(options, out);
  if (csv) return DumpCsv(options, out);
  return DumpCapture(options, out);
}
