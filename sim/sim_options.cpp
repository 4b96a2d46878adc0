/*
 * Turns the argument list into SimOptions in one pass and stops at the first error, with ok false
 * and a message. Help and version are only recorded here, never acted on. Each argument is split
 * on '=' when it starts with "--", then classed as taking a value or as a flag, then checked and
 * stored. An option given twice keeps its last value, and a flag once set stays set.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool ParseNumber(const std::string& text, double& value) {
  // Without this check, strtod would leave end at the start of empty text, which is also its end,
  // and 0 would pass.
  if (text.empty()) return false;
  char* end = nullptr;
  // The whole text must be consumed, so "50hz" or "50 " fails. Leading spaces, exponents and hex
  // forms such as "1e2" pass, and isfinite refuses "inf" and "nan".
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParseInteger(const std::string& text, long long& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts a leading '-' but no '+' or spaces, and reports a value out of range for
  // long long as an error. So "+5", " 5" and a 20-digit number all fail.
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && first != last;
}

}  // namespace

SimOptionsResult ParseSimOptions(const std::vector<std::string>& args) {
  SimOptionsResult result;
  SimOptions& o = result.options;
  // Sets the error on result and returns a copy, so every check can end parsing with return
  // fail(...). The returned options still hold whatever was stored before the error.
  auto fail = [&result](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasInlineValue = false;
    // Only names starting with "--" are split, at the first '='. "--rate=max" gives name "--rate"
    // and value "max", and "--link=" gives an empty inline value. "-h=1" stays whole and is
    // refused as unknown.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasInlineValue = true;
    }
    const bool takesValue = name == "--link" || name == "--rate" || name == "--baud" ||
                            name == "--corrupt" || name == "--stall" || name == "--hangup-after" ||
                            name == "--log" || name == "--seed";
    const bool isFlag = name == "--help" || name == "-h" || name == "--version" || name == "-v" ||
                        name == "--garbage" || name == "--unlisted";
    // The message quotes the argument as typed, value included, so "--bogus=1" is reported whole.
    if (!takesValue && !isFlag) return fail("unknown option '" + args[i] + "'");
    if (isFlag && hasInlineValue) return fail("option " + name + " takes no value");
    if (takesValue && !hasInlineValue) {
      // The next argument is taken as the value whatever it looks like, so "--link --rate" makes
      // the path "--rate". Advancing i keeps that argument from being read as an option.
      if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
      value = args[++i];
    }

    double number = 0;
    long long integer = 0;
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version" || name == "-v") {
      o.version = true;
    } else if (name == "--garbage") {
      o.garbage = true;
    } else if (name == "--unlisted") {
      o.unlisted = true;
    } else if (name == "--link") {
      // An empty value can only come from "--link=" or from an empty next argument.
      if (value.empty()) return fail("--link needs a path");
      o.linkPath = value;
    } else if (name == "--log") {
      if (value.empty()) return fail("--log needs a file name");
      o.logPath = value;
    } else if (name == "--rate") {
      // 'max' and a number each undo the other, so the last --rate given decides. rateHz keeps its
      // earlier value when 'max' is chosen.
      if (value == "max") {
        o.rateMax = true;
      } else if (ParseNumber(value, number) && number > 0 && number <= 10000) {
        o.rateMax = false;
        o.rateHz = number;
      } else {
        return fail("--rate takes a rate in Hz (above 0, at most 10000) or 'max', not '" + value +
                    "'");
      }
    } else if (name == "--baud") {
      // The range is checked on the long long before the cast, so the int always holds 300 to
      // 4000000.
      if (!ParseInteger(value, integer) || integer < 300 || integer > 4000000)
        return fail("--baud takes a line speed from 300 to 4000000, not '" + value + "'");
      o.baud = static_cast<int>(integer);
    } else if (name == "--corrupt") {
      if (!ParseNumber(value, number) || number < 0 || number > 100)
        return fail("--corrupt takes a percentage from 0 to 100, not '" + value + "'");
      o.corruptPercent = number;
    } else if (name == "--stall") {
      // There is no upper bound. 0, the default meaning never, is refused here, so this option can
      // only turn stalls on.
      if (!ParseNumber(value, number) || number < 0.05)
        return fail("--stall takes seconds between stalls (at least 0.05), not '" + value + "'");
      o.stallEverySec = number;
    } else if (name == "--hangup-after") {
      // Any positive number of seconds, fractions included, is accepted.
      if (!ParseNumber(value, number) || number <= 0)
        return fail("--hangup-after takes seconds (above 0), not '" + value + "'");
      o.hangupAfterSec = number;
    } else if (name == "--seed") {
      // 0xFFFFFFFF is the largest uint32_t, so the cast keeps every accepted number unchanged.
      if (!ParseInteger(value, integer) || integer < 0 || integer > 0xFFFFFFFFLL)
        return fail("--seed takes a whole number from 0 to 4294967295, not '" + value + "'");
      o.seed = static_cast<uint32_t>(integer);
    }
  }
  // Reached only after every argument passed; options not given keep their defaults.
  result.ok = true;
  return result;
}

// The tests look for lines in this text, such as "-v, --version" and the "  gimbal-sim: sent N
// frames" line standing on its own, so edits must keep them.
std::string SimHelpText() {
  return R"(Usage: gimbal-sim [options]

A simulated K75 gimbal on a pseudo-terminal. Prints one line
  gimbal-sim: serving on /dev/pts/N
and serves that line until SIGINT or SIGTERM, then prints the count of frames
that went onto the line whole
  gimbal-sim: sent N frames

Open the device (or the --link path) in fcdemo, gimcal or framedump like a
USB-serial adapter.

Options:
  --link PATH         make PATH a symbolic link to the device (an old symlink
                      is replaced, any other file is left alone and is an
                      error); removed again on exit
  --rate HZ|max       MOUNT_ORIENTATION messages per second (default 50);
                      'max' sends them back to back, filling the line
  --baud N            line speed the output is paced at, 10 bits per byte
                      (default 500000, i.e. 50000 bytes per second)
  --log FILE          append every valid frame received as a CSV row (time in
                      seconds since the simulator started, then the frame
                      bytes in hex), flushed as it arrives
  --corrupt PCT       damage one byte in PCT percent of the frames sent
  --garbage           send noise bytes (never 0xFD) between frames
  --unlisted          also send messages the tools do not list: ATTITUDE (30),
                      vendor status (4007) and gimbal message type 7, twice a
                      second
  --stall SEC         every SEC seconds cut a frame in half and fall silent for
                      300 ms
  --hangup-after SEC  close the line after SEC seconds, as an unplugged
                      adapter does, then exit with status 0
  --seed N            seed of the fault options' random choices (default 1)
  -h, --help          show this text
  -v, --version       print the version

What it sends (system id 1, component id 154):
  HEARTBEAT once a second as a gimbal (type 26, autopilot 8).
  MOUNT_ORIENTATION at --rate: time since boot, roll, pitch, yaw, and yaw
  absolute (the vehicle is taken to point north).
  Like any MAVLink 2 sender it drops trailing zero bytes of payloads.

Control message 5000 (slots of 16 bits: 7 pan, 8 tilt, 10 pan mode, 11 tilt mode):
  tilt mode 2100 (angle):     tilt 800..3412 sets pitch -90..+45 degrees
                              (linear; 2106 = -22.5); the head turns at up to
                              60 deg/s
  tilt mode 3000 (velocity):  pitch turns at (tilt - 2106) / 1306 * 30 deg/s,
                              still within 20 counts of 2106, and stops at -90
                              and +45
  pan mode 830 (follow/pan):  pan 0..4096 sets yaw +180..-180 degrees relative
                              to the vehicle (2048 = straight ahead) at up to
                              60 deg/s; at 2048 (+-16) it follows the vehicle,
                              drifting back to 0 at 15 deg/s
  pan mode 3000 (global):     pan sets the same angle as an earth-fixed
                              heading, at up to 60 deg/s
  Any other mode value holds that axis. Roll stays level with a 0.15 degree
  wobble. Before the first control message the head holds 0, 0.

Service message 5002 (command code in payload byte 0):
  254         power report (type 6: 12.1 V less 0.3 V per A, 210 mA at rest
              plus 6 mA per deg/s of motion, encoders at 16384 counts per
              turn) and temperature report (type 5: 31.5 C warming to 46 C)
  24          five version lines (type 254)
  13 17 19 21 10  erase calibrations: "Erasing ..." (type 14), after 0.4 s
              "... erased" (type 15)
  12 15 16 18 9   calibrations: "... started" and "... 50%" (type 14), after
              2.4 / 1.6 / 2 / 3 / 6 s "... done" (type 15)
  30 32       motor test (2 s) and vibration test (3 s), reported alike; the
              current rises by 450 mA while they run
  A job code while another job runs is answered "Busy: <job> running"
  (type 15).
  25          reboot: the frame on the line is cut in half, two seconds of
              silence, then the time since boot starts again from 0, the head
              is back at 0, 0 and two boot lines (type 254) follow.
  Other codes are ignored.

Power switch (a power cycle of the camera while the adapter stays plugged in):
  SIGUSR1     switch off: the frame on the line breaks off, then silence; what
              the tools send is not heard
  SIGUSR2     switch on: the gimbal boots as after a reboot, with its two boot
              lines (type 254)
)";
}
