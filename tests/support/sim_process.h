// Starts programs for end-to-end tests without a shell: ChildProcess runs any
// executable with its output captured, SimProcess runs the simulated gimbal
// and hands out the device it serves.
//
// Another folder's tests get the simulator's path from CMake:
//
//   add_dependencies(test_mine gimbal-sim)
//   target_compile_definitions(test_mine PRIVATE
//     K75_GIMBAL_SIM_PATH="$<TARGET_FILE:gimbal-sim>")
//   target_include_directories(test_mine PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
//
// and then, in a test:
//
//   SimProcess sim({"--rate", "50"});
//   ASSERT_TRUE(sim.ok()) << sim.error();
//   port.Connect(sim.device());
//
// The destructor sends SIGTERM and waits, so the simulator never outlives the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs path with args; its stdout and stderr go to pipes read by ReadLine
  // and Collect. False, with the reason in error(), if it could not start.
  bool Start(const std::string& path, const std::vector<std::string>& args) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return Failed("pipe");
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return Failed("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child starts with the stop signals at their defaults and unblocked,
    // whatever the test runner did with them.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
      pid_ = -1;
      error_ = "cannot start " + path + ": " + std::strerror(rc);
      return false;
    }
    return true;
  }

  // The next line of stdout, without its line feed; false when none came
  // within timeoutMs or the program closed its output.
  bool ReadLine(std::string& line, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const size_t end = out_text_.find('\n', out_used_);
      if (end != std::string::npos) {
        line = out_text_.substr(out_used_, end - out_used_);
        out_used_ = end + 1;
        return true;
      }
      const int left = LeftMs(deadline);
      if (left <= 0 || !ReadSome(out_, out_text_, left)) return false;
    }
  }

  // Everything the program writes until it exits or timeoutMs pass; returns
  // its exit status (128 + signal number when a signal ended it), or -1 when
  // it was still running (it is then killed).
  int Collect(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out_ >= 0 || err_ >= 0) {
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      const int left = LeftMs(deadline);
      if (left <= 0) break;
      if (::poll(fds, 2, left) <= 0) continue;
      if (fds[0].revents != 0) ReadSome(out_, out_text_, 0);
      if (fds[1].revents != 0) ReadSome(err_, err_text_, 0);
    }
    return Wait(LeftMs(deadline));
  }

  bool Signal(int sig) { return pid_ > 0 && ::kill(pid_, sig) == 0; }

  // Waits up to timeoutMs for the exit; on time-out kills it and returns -1.
  int Wait(int timeoutMs) {
    if (pid_ <= 0) return status_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
      int raw = 0;
      const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
      }
      if (done < 0 || Clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    status_ = -1;
    return status_;
  }

  // SIGTERM, then up to two seconds for a clean exit.
  void Stop() {
    if (pid_ > 0) {
      Signal(SIGTERM);
      Wait(2000);
    }
    for (int* fd : {&out_, &err_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  bool running() const { return pid_ > 0; }
  // Stdout not yet returned by ReadLine, and all of stderr, read so far.
  std::string output() const { return out_text_.substr(out_used_); }
  const std::string& errors() const { return err_text_; }
  const std::string& error() const { return error_; }

 private:
  using Clock = std::chrono::steady_clock;

  static int LeftMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  // Reads what the pipe holds (waiting up to timeoutMs for the first bytes);
  // false at its end, when the pipe is closed.
  static bool ReadSome(int& fd, std::string& into, int timeoutMs) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return timeoutMs == 0;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(fd);
      fd = -1;
      return false;
    }
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

  bool Failed(const char* what) {
    error_ = std::string(what) + ": " + std::strerror(errno);
    return false;
  }

  pid_t pid_ = -1;
  int status_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string out_text_;
  size_t out_used_ = 0;
  std::string err_text_;
  std::string error_;
};

#ifdef K75_GIMBAL_SIM_PATH
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args = {}, int startTimeoutMs = 3000) {
    if (!process_.Start(K75_GIMBAL_SIM_PATH, args)) {
      error_ = process_.error();
      return;
    }
    std::string line;
    const std::string prefix = "gimbal-sim: serving on ";
    if (!process_.ReadLine(line, startTimeoutMs) || line.rfind(prefix, 0) != 0) {
      process_.Collect(500);
      error_ = "gimbal-sim did not start: '" + line + "' " + process_.errors();
      process_.Stop();
      return;
    }
    device_ = line.substr(prefix.size());
  }

  bool ok() const { return !device_.empty(); }
  const std::string& device() const { return device_; }
  const std::string& error() const { return error_; }
  ChildProcess& process() { return process_; }

 private:
  ChildProcess process_;
  std::string device_;
  std::string error_;
};
#endif
