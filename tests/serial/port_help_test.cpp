// Why a port will not open: permission, busy holders and the failing step,
// found on real pseudo-terminals.
#include "port_help.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "scratch_dir.h"
#include "serial_port.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;  // nobody's primary group in the user database
constexpr gid_t kUnnamedGroup = 4242;
// The pseudo-terminal is given to uid 1, so nobody is never the owner and only the group or other
// bits can grant access.
constexpr uid_t kDeviceOwner = 1;

// --- Permission denied, seen by a process that may not override file modes ---

struct PermissionCase {
  const char* name;
  gid_t deviceGroup;
  mode_t deviceMode;
  gid_t childGid;  // the child's only group
  int expectedOpenError;
  PermissionAdvice expectedAdvice;
  // What DiagnosePermission should say about nobody's membership in the user database; the next
  // field is about the groups the running process actually holds.
  bool expectedInGroup;
  bool expectedSessionHas;
};

// gtest prints this instead of the raw struct bytes, so failures and parameter listings show the
// case name.
void PrintTo(const PermissionCase& c, std::ostream* os) {
  *os << c.name;
}

// What the child saw, sent back through a pipe.
struct ChildReport {
  int setupError = 0;  // nonzero: could not become the unprivileged user
  int openError = 0;
  PermissionAdvice advice = PermissionAdvice::Unknown;
  bool found = false;
  bool inGroup = false;
  bool sessionHas = false;
  // Zero-filled and copied with at most 63 characters, so the last byte always stays a terminator.
  char groupName[64] = {};
};

// Runs in a child as nobody with exactly one group, so the device's mode
// decides as it does for an ordinary user: root's override is gone with the uid.
ChildReport OpenAsNobody(const std::string& device, gid_t gid) {
  int fds[2];
  // A pipe failure becomes a setup error, which makes the test skip instead of fail.
  if (::pipe(fds) != 0) return {.setupError = errno};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ChildReport report;
    const gid_t groups[] = {gid};
    // The order matters: setgroups and setgid need privileges that setuid gives up, so the uid is
    // changed last. Any failure is reported, and the test skips.
    if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(kNobody) != 0) {
      report.setupError = errno;
    } else {
      TSerialPort port;
      port.Connect(device);
      report.openError = port.LastError();
      // Runs as nobody, right after the refused open, so the diagnosis sees the same credentials
      // that caused the refusal.
      const PermissionDiagnosis d = DiagnosePermission(device);
      report.advice = d.advice;
      report.found = d.found;
      report.inGroup = d.userInGroup;
      report.sessionHas = d.sessionHasGroup;
      d.groupName.copy(report.groupName, sizeof report.groupName - 1);
    }
    (void)!::write(fds[1], &report, sizeof report);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildReport report;
  // A failed fork and a short or failed read both set the setup error to -1, and the test treats
  // that as a skip.
  if (pid < 0 || ::read(fds[0], &report, sizeof report) != sizeof report) report.setupError = -1;
  ::close(fds[0]);
  // Reaps the child only when one was actually forked.
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return report;
}

class PermissionHelp : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionHelp, TellsWhetherTheUserOrOnlyTheSessionLacksTheGroup) {
  const PermissionCase& c = GetParam();
  // Handing the device to another owner and group needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the pseudo-terminal another owner";
  // The stale-session cases depend on the database giving nobody the primary group 65534 while the
  // child runs without that group.
  if (::getpwuid(kNobody) == nullptr || ::getpwuid(kNobody)->pw_gid != kNogroup) {
    GTEST_SKIP() << "needs the user nobody (65534) with primary group 65534";
  }
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_EQ(::chown(pty.slavePath().c_str(), kDeviceOwner, c.deviceGroup), 0);
  ASSERT_EQ(::chmod(pty.slavePath().c_str(), c.deviceMode), 0);

  // The child's only group decides the outcome. With the device group 4242 and the mode 0660, a
  // child holding 4242 opens the device, and one holding 65534 is refused.
  const ChildReport report = OpenAsNobody(pty.slavePath(), c.childGid);
  if (report.setupError != 0) {
    GTEST_SKIP() << "could not become the unprivileged user 65534: "
                 << ::strerror(report.setupError);
  }
  EXPECT_EQ(report.openError, c.expectedOpenError);
  if (c.expectedOpenError == 0) return;  // the control case: nothing to diagnose
  EXPECT_TRUE(report.found);
  EXPECT_EQ(report.advice, c.expectedAdvice);
  EXPECT_EQ(report.inGroup, c.expectedInGroup);
  EXPECT_EQ(report.sessionHas, c.expectedSessionHas);
  const group* gr = ::getgrgid(c.deviceGroup);
  // The reported group name is the database name when there is one, otherwise the gid written as
  // decimal digits.
  EXPECT_EQ(std::string(report.groupName),
            gr != nullptr ? std::string(gr->gr_name) : std::to_string(c.deviceGroup));
}

// In the 2nd and 3rd cases the device group is nobody's primary group in the database, but the
// child holds only 4242. The database says yes and the session says no, and the 0600 mode
// separates a group without read/write bits from a login that predates the membership.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionHelp,
    ::testing::Values(PermissionCase{"UserNotInGroup", kUnnamedGroup, 0660, kNogroup, EACCES,
                                     PermissionAdvice::AddToGroup, false, false},
                      PermissionCase{"AddedButSessionPredatesIt", kNogroup, 0660, kUnnamedGroup,
                                     EACCES, PermissionAdvice::LogInAgain, true, false},
                      PermissionCase{"GroupHasNoReadWrite", kNogroup, 0600, kUnnamedGroup, EACCES,
                                     PermissionAdvice::GroupCannotOpen, true, false},
                      PermissionCase{"SessionHasGroupOpens", kUnnamedGroup, 0660, kUnnamedGroup, 0,
                                     PermissionAdvice::Unknown, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PermissionDiagnosis, MissingDeviceIsNotFound) {
  const PermissionDiagnosis d = DiagnosePermission("/dev/k75-no-such-device");
  EXPECT_FALSE(d.found);
  EXPECT_EQ(d.advice, PermissionAdvice::Unknown);
}

TEST(PermissionDiagnosis, FollowsAStableNameToTheDevice) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string link = dir.File("usb-FTDI_FT232R_USB_UART_A1-if00-port0");
  ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
  // The diagnosis keeps the name as given in device and reports the link's target separately in
  // resolvedPath.
  const PermissionDiagnosis d = DiagnosePermission(link);
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.device, link);
  EXPECT_EQ(d.resolvedPath, pty.slavePath());
}

// --- Device or resource busy ---------------------------------------------------

std::string OwnName() {
  // /proc/self/comm holds the process name, which the holder entry is expected to match.
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TEST(BusyHelp, FindsThisProcessHoldingTheDevice) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TSerialPort holder;
  holder.Connect(pty.slavePath());
  ASSERT_EQ(holder.LastError(), 0);

  TSerialPort second;
  second.Connect(pty.slavePath());
  // The first holder's lock refuses even a second open from this same process.
  ASSERT_EQ(second.LastError(), EBUSY);

  const std::vector<DeviceHolder> holders = FindDeviceHolders(pty.slavePath());
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, ::getpid());
  EXPECT_TRUE(holders[0].thisProcess);
  EXPECT_EQ(holders[0].name, OwnName());
  // A process name that is not a recognised one is classed as Other.
  EXPECT_EQ(holders[0].known, KnownHolder::Other);

  // The same holder through a stable name that links to the device.
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string link = dir.File("usb-1a86_USB_Serial-if00-port0");
  ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
  const std::vector<DeviceHolder> viaLink = FindDeviceHolders(link);
  ASSERT_EQ(viaLink.size(), 1u);
  EXPECT_EQ(viaLink[0].pid, ::getpid());

  holder.CloseSocket();
  // Once the descriptor is closed, the scan finds no holder.
  EXPECT_TRUE(FindDeviceHolders(pty.slavePath()).empty());
}

// The far end of a pseudo-terminal (a simulator that serves the line and
// keeps its device open too) is not in the way: only the program that opened
// the device to use it is named.
TEST(BusyHelp, LeavesOutTheFarEndOfAPseudoTerminal) {
  // Carries the slave's path from the child, which alone opens the pseudo-terminal.
  int names[2];
  ASSERT_EQ(::pipe(names), 0);
  const pid_t farEnd = ::fork();
  ASSERT_GE(farEnd, 0);
  if (farEnd == 0) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty leaves both master and slave open in the child, so the far end holds a descriptor to
    // the same slave the test then opens.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) ::_exit(1);
    (void)!::write(names[1], name, std::strlen(name) + 1);
    ::pause();  // holds both ends until killed
    ::_exit(0);
  }
  ::close(names[1]);
  char name[256] = {};
  ASSERT_GT(::read(names[0], name, sizeof name - 1), 0);
  ::close(names[0]);
  TSerialPort user;  // the program in the way
  user.Connect(name);
  ASSERT_EQ(user.LastError(), 0);

  // Taken before the child is killed, while the far end still holds both descriptors. Only this
  // process is expected.
  const std::vector<DeviceHolder> holders = FindDeviceHolders(name);
  ::kill(farEnd, SIGKILL);
  ::waitpid(farEnd, nullptr, 0);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, ::getpid());
}

// A /proc of our own making: known holders are named, other devices' users
// and processes without readable descriptors are left out.
TEST(BusyHelp, NamesModemManagerAndBrlttyAndSkipsWhatItCannotRead) {
  ScratchDir proc;
  ASSERT_TRUE(proc.ok());
  // Builds <pid>/comm and, when a target is given, one descriptor link fd/7. An empty target
  // leaves no fd folder, standing for descriptors that cannot be read.
  auto process = [&proc](const std::string& pid, const std::string& comm,
                         const std::string& fdTarget) {
    std::filesystem::create_directories(proc.File(pid));
    std::ofstream(proc.File(pid + "/comm")) << comm << "\n";
    if (fdTarget.empty()) return;
    std::filesystem::create_directories(proc.File(pid + "/fd"));
    std::filesystem::create_symlink(fdTarget, proc.File(pid + "/fd/7"));
  };
  process("812", "ModemManager", "/dev/ttyUSB0");
  process("95", "brltty", "/dev/ttyUSB0");
  process("1200", "bash", "/dev/pts/3");
  process("1300", "secret", "");  // descriptors not readable
  // self gets neither comm nor fd. The expected count of two shows that it adds no holder.
  std::filesystem::create_directories(proc.File("self"));

  // The second argument points the scan at this fake root instead of the real /proc.
  const std::vector<DeviceHolder> holders = FindDeviceHolders("/dev/ttyUSB0", proc.path);
  ASSERT_EQ(holders.size(), 2u);
  // Results come in ascending pid order: 95 before 812, though 812 was created first. 1200 uses
  // another device and 1300 has no descriptors.
  EXPECT_EQ(holders[0].pid, 95);
  EXPECT_EQ(holders[0].known, KnownHolder::Brltty);
  EXPECT_EQ(holders[1].pid, 812);
  EXPECT_EQ(holders[1].name, "ModemManager");
  EXPECT_EQ(holders[1].known, KnownHolder::ModemManager);
}

// --- Which step of opening fails -------------------------------------------------

struct ProbeCase {
  const char* name;
  std::string device;  // "pty" for a fresh pseudo-terminal
  int baud;
  OpenStep step;
  int error;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
  *os << c.name;
}

class ProbeOpen : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeOpen, StopsAtTheFirstFailingStep) {
  const ProbeCase& c = GetParam();
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // One pseudo-terminal is made for every case, even when the case names a fixed path.
  const std::string device = c.device == "pty" ? pty.slavePath() : c.device;
  const PortOpenReport report = ProbePortOpen(device, c.baud);
  EXPECT_EQ(report.device, device);
  EXPECT_EQ(report.baud, c.baud);
  EXPECT_EQ(report.failedStep, c.step);
  EXPECT_EQ(report.error, c.error);
  EXPECT_EQ(report.ok(), c.step == OpenStep::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeOpen,
    ::testing::Values(ProbeCase{"Works", "pty", 500000, OpenStep::None, 0},
                      ProbeCase{"Missing", "/dev/ttyUSB-k75-missing", 500000, OpenStep::Open,
                                ENOENT},
                      ProbeCase{"Folder", "/tmp", 115200, OpenStep::Open, EISDIR},
                      ProbeCase{"NoTerminal", "/dev/null", 115200, OpenStep::Terminal, ENOTTY},
                      ProbeCase{"UnsupportedSpeed", "pty", 12345, OpenStep::Speed, EINVAL},
                      ProbeCase{"NegativeSpeed", "pty", -9600, OpenStep::Speed, EINVAL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeOpenOnALine, PutsTheSettingsBackAndFindsTheHolder) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // A separate descriptor sets 9600 beforehand and stays open during the probe, so it can read the
  // settings afterwards.
  const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  ::cfsetospeed(&tio, B9600);
  ::cfsetispeed(&tio, B9600);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);

  // The probe succeeds at 500000, yet the line reads 9600 afterwards: probing puts the original
  // settings back.
  EXPECT_TRUE(ProbePortOpen(pty.slavePath(), 500000).ok());
  termios after{};
  ASSERT_EQ(::tcgetattr(fd, &after), 0);
  EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B9600));
  ::close(fd);

  TSerialPort holder;
  holder.Connect(pty.slavePath());
  ASSERT_EQ(holder.LastError(), 0);
  // While the holder owns the line, the probe must report EBUSY at one of two steps, depending on
  // privilege.
  const PortOpenReport busy = ProbePortOpen(pty.slavePath(), 500000);
  // Root passes TIOCEXCL and meets the lock; anyone else is refused at open.
  EXPECT_TRUE(busy.failedStep == OpenStep::ExclusiveUse || busy.failedStep == OpenStep::Open);
  EXPECT_EQ(busy.error, EBUSY);
}

}  // namespace
