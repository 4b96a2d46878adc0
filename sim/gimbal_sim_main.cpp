// gimbal-sim: a simulated K75 gimbal on a pseudo-terminal (see --help).
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "csv_log.h"
#include "gimbal_sim.h"
#include "k75_version.h"
#include "pty_device.h"
#include "sim_options.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t powerOffRequested = 0;
volatile sig_atomic_t powerOnRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

// SIGUSR1 switches the gimbal off, SIGUSR2 on again: a power cycle of the
// camera while the adapter stays connected.
void RequestPower(int sig) {
  if (sig == SIGUSR1) {
    powerOffRequested = 1;
    powerOnRequested = 0;
  } else {
    powerOnRequested = 1;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  return 1;
}

// Opens the receive log for appending; a new or empty file gets the header.
std::FILE* OpenLog(const std::string& path, std::string& error) {
  std::FILE* log = std::fopen(path.c_str(), "a");
  if (log == nullptr) {
    error = "cannot open the log file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(::fileno(log), &st) == 0 && st.st_size == 0) {
    CsvLines header;
    CsvHeader(header, kReceiveLogLastIndex);
    std::fprintf(log, "%s\n", header.front().c_str());
    std::fflush(log);
  }
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  const SimOptionsResult parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "Error: %s\nTry 'gimbal-sim --help'.\n", parsed.error.c_str());
    return 2;
  }
  const SimOptions& options = parsed.options;
  if (options.help) {
    std::fputs(SimHelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("gimbal-sim %s\n", kK75Version);
    return 0;
  }

  std::string error;
  std::FILE* log = nullptr;
  if (!options.logPath.empty() && (log = OpenLog(options.logPath, error)) == nullptr)
    return Fail(error);

  PtyDevice line;
  if (!line.Open(error)) return Fail(error);
  if (!options.linkPath.empty() && !MakeDeviceLink(options.linkPath, line.path(), error))
    return Fail(error);

  // Signals wait until the loop sleeps, so a stop is never lost between a
  // check of the flag and the wait.
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
  struct sigaction power {};
  power.sa_handler = RequestPower;
  sigemptyset(&power.sa_mask);
  for (int sig : {SIGUSR1, SIGUSR2}) ::sigaction(sig, &power, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigset_t waitMask;
  sigemptyset(&stopSignals);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&stopSignals, sig);
  ::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigdelset(&waitMask, sig);

  std::printf("gimbal-sim: serving on %s\n", line.path().c_str());
  std::fflush(stdout);

  GimbalSim sim(options, line.master(), log);
  sim.WatchPowerSwitch(&powerOffRequested, &powerOnRequested);
  sim.Run(stopRequested, waitMask);
  std::printf("gimbal-sim: sent %llu frames\n", static_cast<unsigned long long>(sim.FramesSent()));
  std::fflush(stdout);

  line.Close();
  if (!options.linkPath.empty()) RemoveDeviceLink(options.linkPath, line.path());
  if (log != nullptr) std::fclose(log);
  return 0;
}
