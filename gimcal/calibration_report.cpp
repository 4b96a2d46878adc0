/*
 * Turns a CalibrationRun into two texts and reads one of them back. CalibrationReportText lays the
 * run out for a person: a header, the version replies, every step with its status and history, the
 * last values and the note. CalibrationStateText writes the run's Stored form as one keyed line
 * per field, step and entry, escaped so each stays on one line and closed by an "end" line.
 * ParseCalibrationState reads that text back and refuses it without the end line.
 * CalibrationStateStatus reads only the status from the first bytes, so a folder scan need not
 * parse whole files.
 */
#include "calibration_report.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace {

// The first line of every state file: ParseCalibrationState wants it exactly, and
// CalibrationStateStatus wants it as a prefix.
constexpr char kStateMagic[] = "k75-gimcal-calibration-state 1";

// The value rows of the values table, in slot order.
constexpr const char* kValueNames[kValueSlotCount] = {
    "Boot time", "Angle_X",  "Angle_Y", "Angle_Z", "Encode_P",
    "Encode_R",  "Encode_Y", "Voltage", "Current", "Temperature"};

std::string Format(int64_t wallMs, const char* pattern) {
  const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // Both patterns used here give at most 19 characters for a four-digit year, well inside the
  // 64-byte buffer.
  std::strftime(text, sizeof text, pattern, &local);
  return text;
}

std::string Seconds(int64_t ms) {
  char text[32];
  // One decimal: 1500 ms gives "1.5 s" and 12000 ms gives "12.0 s".
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

// Lines after the first of a multi-line text keep the indentation.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out;
  for (char c : text) {
    // Carriage returns are dropped, so "a\r\nb" with indent "  " becomes "a\n  b". A trailing
    // newline leaves the indent at the end.
    if (c == '\r') continue;
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

const char* StatusWord(CalibrationRun::Status status) {
  switch (status) {
    case CalibrationRun::Status::kRunning:
      return "in progress";
    case CalibrationRun::Status::kComplete:
      return "complete";
    case CalibrationRun::Status::kAbandoned:
      return "abandoned (a new run was started instead)";
  }
  // Only a status outside the three named ones gets an empty word.
  return "";
}

void StepHistory(std::ostringstream& out, const StepRecord& step) {
  const std::string indent = "      ";
  for (const StepEntry& e : step.entries) {
    out << "   " << LocalTime(e.wallMs) << "  ";
    switch (e.kind) {
      case StepEntry::Kind::kSent:
        out << "sent";
        break;
      case StepEntry::Kind::kReply:
        // A negative sinceMs marks a reply that came before the step's command was sent. Otherwise
        // the line shows the time since sending, so 2300 gives "+2.3 s". Continuation lines of the
        // reply get 18 spaces.
        out << (e.sinceMs >= 0 ? "+" + Seconds(e.sinceMs) : std::string("before sending")) << "  ["
            << static_cast<int>(e.value) << "] " << Indented(e.text, indent + "            ");
        break;
      case StepEntry::Kind::kNoReply:
        // Integer division, so the wait is shown in whole seconds.
        out << "No reply for " << kNoReplyAfterMs / 1000 << " s";
        break;
      case StepEntry::Kind::kOtherCommand:
        out << "command " << static_cast<int>(e.value) << " sent from the panel";
        break;
      case StepEntry::Kind::kQuiet:
        out << "gimbal quiet (no frame for " << kLineQuietAfterMs / 1000 << " s or more)";
        break;
      case StepEntry::Kind::kBack:
        out << "gimbal back (frames again)";
        break;
      case StepEntry::Kind::kDisconnected:
        out << "disconnected";
        break;
      case StepEntry::Kind::kConnected:
        out << "connected: " << e.text << " baud";
        break;
    }
    out << '\n';
  }
}

// Backslash escapes keep a field on one line.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash itself is doubled, so Unescape can tell an escaped newline from a literal
    // backslash followed by n. A newline becomes backslash-n, while a real backslash-n becomes
    // three characters: two backslashes and n.
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it stands.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    // Any other escaped character stands for itself, which also turns a doubled backslash back
    // into one.
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

}  // namespace

std::string LocalDateTime(int64_t wallMs) {
  return Format(wallMs, "%Y-%m-%d %H:%M:%S");
}

std::string LocalTime(int64_t wallMs) {
  return Format(wallMs, "%H:%M:%S");
}

std::string CalibrationReportText(const CalibrationRun& run, const std::string& tool,
                                  int64_t writtenWallMs) {
  std::ostringstream out;
  out << "K75 gimbal calibration report\n\n";
  out << "Tool:      " << tool << '\n';
  out << "Started:   " << LocalDateTime(run.startWallMs()) << '\n';
  out << "Written:   " << LocalDateTime(writtenWallMs) << '\n';
  out << "Port:      "
      << (run.port().empty() ? std::string("(not connected yet)")
                             : run.port() + " at " + std::to_string(run.baud()) + " baud")
      << '\n';
  out << "State:     " << StatusWord(run.status());
  if (run.status() == CalibrationRun::Status::kRunning) {
    // current() counts from zero, and the report counts from one.
    out << ", step " << run.current() + 1 << " of " << kCalibrationStepCount;
  }
  out << "\n\nGimbal versions (replies to SW versions):\n";
  const std::vector<std::string> versions = run.VersionReplies();
  if (versions.empty()) out << "  (none)\n";
  for (const std::string& line : versions) out << "  " << Indented(line, "  ") << '\n';

  out << "\nSteps:\n";
  for (int i = 0; i < kCalibrationStepCount; ++i) {
    // kCalibrationSteps and kStepRequests are indexed in parallel by step.
    const CalibrationStep& def = kCalibrationSteps[static_cast<size_t>(i)];
    const StepRecord& step = run.step(i);
    out << "\n" << i + 1 << ". " << def.caption;
    if (def.kind == StepKind::kCommand) out << " (command " << static_cast<int>(def.code) << ")";
    out << ": " << Indented(kStepRequests[static_cast<size_t>(i)], "   ") << '\n';
    switch (step.status) {
      case StepRecord::Status::kWaiting:
        out << "   not sent\n";
        break;
      case StepRecord::Status::kSent:
        out << "   sent " << step.sends << (step.sends == 1 ? " time" : " times") << '\n';
        break;
      case StepRecord::Status::kDone:
        out << "   done " << LocalTime(step.doneWallMs) << '\n';
        break;
      case StepRecord::Status::kSkipped:
        out << "   skipped " << LocalTime(step.doneWallMs) << '\n';
        break;
    }
    if (def.kind == StepKind::kPowerCycle) {
      out << "   quiet: " << (step.quietWallMs ? LocalTime(step.quietWallMs) : std::string("-"))
          << ", back: " << (step.backWallMs ? LocalTime(step.backWallMs) : std::string("-"))
          << '\n';
    }
    StepHistory(out, step);
  }

  out << "\nLast values:\n";
  // Slot 0 goes last. "%-12s" pads each name so values start at column 15 (2 + 12 + 1). For "Boot
  // time" (9 characters), the line below uses four spaces to reach the same column.
  for (int slot = 1; slot < kValueSlotCount; ++slot) {
    char row[96];
    std::snprintf(row, sizeof row, "  %-12s %s\n", kValueNames[slot],
                  run.values()[static_cast<size_t>(slot)].c_str());
    out << row;
  }
  out << "  " << kValueNames[0] << "    " << run.values()[0] << '\n';

  out << "\nNote:\n";
  if (run.note().empty()) {
    out << "  (none)\n";
  } else {
    out << "  " << Indented(run.note(), "  ") << '\n';
  }
  return out.str();
}

// ---- State ----

std::string CalibrationStateText(const CalibrationRun::Stored& s) {
  std::ostringstream out;
  // The status line must follow the magic line directly, because CalibrationStateStatus looks for
  // it there.
  out << kStateMagic << '\n';
  out << "status " << static_cast<int>(s.status) << '\n';
  out << "current " << s.current << '\n';
  out << "started " << s.startWallMs << '\n';
  out << "baud " << s.baud << '\n';
  out << "port " << Escape(s.port) << '\n';
  out << "note " << Escape(s.note) << '\n';
  for (int slot = 0; slot < kValueSlotCount; ++slot) {
    out << "value " << slot << ' ' << Escape(s.values[static_cast<size_t>(slot)]) << '\n';
  }
  for (int i = 0; i < kCalibrationStepCount; ++i) {
    const StepRecord& st = s.steps[static_cast<size_t>(i)];
    // A step's line must come before its entry lines. The parser replaces the whole StepRecord at
    // a step line, which would drop entries read before it.
    out << "step " << i << ' ' << static_cast<int>(st.status) << ' ' << st.sends << ' '
        << st.lastSentWallMs << ' ' << st.doneWallMs << ' ' << st.quietWallMs << ' '
        << st.backWallMs << '\n';
    for (const StepEntry& e : st.entries) {
      out << "entry " << i << ' ' << static_cast<int>(e.kind) << ' ' << e.wallMs << ' ' << e.sinceMs
          << ' ' << static_cast<int>(e.value) << ' ' << Escape(e.text) << '\n';
    }
  }
  // Without this line ParseCalibrationState treats the text as cut short.
  out << "end\n";
  return out.str();
}

std::optional<CalibrationRun::Status> CalibrationStateStatus(const std::string& head) {
  // CalibrationStateText puts the status right after the first line.
  const std::string start = std::string(kStateMagic) + "\nstatus ";
  // A head shorter than this prefix, or of another format, gives no status.
  if (head.compare(0, start.size(), start) != 0) return std::nullopt;
  const size_t at = start.size();
  // Exactly one digit from 0 to 2, then a newline. The 30-character magic plus "\nstatus " puts
  // the digit at offset 38, so it and its newline fit in the 64 bytes ReadHead reads.
  if (at + 1 >= head.size() || head[at] < '0' || head[at] > '2' || head[at + 1] != '\n') {
    return std::nullopt;
  }
  return static_cast<CalibrationRun::Status>(head[at] - '0');
}

std::optional<CalibrationRun::Stored> ParseCalibrationState(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  // The first line must be the magic exactly, with nothing after it.
  if (!std::getline(in, line) || line != kStateMagic) return std::nullopt;
  CalibrationRun::Stored s;
  bool ended = false;
  const auto stepAt = [](int i) { return i >= 0 && i < kCalibrationStepCount; };
  // Keys not handled below are skipped, and keys that never appear leave Stored's defaults.
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    std::istringstream fields(rest);
    if (key == "status") {
      int v = -1;
      fields >> v;
      if (v < 0 || v > 2) return std::nullopt;
      s.status = static_cast<CalibrationRun::Status>(v);
    } else if (key == "current") {
      fields >> s.current;
      // current may equal kCalibrationStepCount, one past the last step.
      if (s.current < 0 || s.current > kCalibrationStepCount) return std::nullopt;
    } else if (key == "started") {
      fields >> s.startWallMs;
    } else if (key == "baud") {
      fields >> s.baud;
    } else if (key == "port") {
      s.port = Unescape(rest);
    } else if (key == "note") {
      s.note = Unescape(rest);
    } else if (key == "value") {
      const size_t gap = rest.find(' ');
      const int slot = std::atoi(rest.substr(0, gap).c_str());
      // A blank after the slot is required: "value 3" is refused, while "value 3 " stores an empty
      // value.
      if (slot < 0 || slot >= kValueSlotCount || gap == std::string::npos) return std::nullopt;
      s.values[static_cast<size_t>(slot)] = Unescape(rest.substr(gap + 1));
    } else if (key == "step") {
      int i = -1, status = -1;
      StepRecord st;
      fields >> i >> status >> st.sends >> st.lastSentWallMs >> st.doneWallMs >> st.quietWallMs >>
          st.backWallMs;
      // fail() catches a missing or non-numeric field among the seven.
      if (fields.fail() || !stepAt(i) || status < 0 || status > 3) return std::nullopt;
      st.status = static_cast<StepRecord::Status>(status);
      s.steps[static_cast<size_t>(i)] = st;
    } else if (key == "entry") {
      int i = -1, kind = -1, value = 0;
      StepEntry e;
      fields >> i >> kind >> e.wallMs >> e.sinceMs >> value;
      if (fields.fail() || !stepAt(i) || kind < 0 || kind > 7) return std::nullopt;
      e.kind = static_cast<StepEntry::Kind>(kind);
      e.value = static_cast<uint8_t>(value);
      // The text is the rest of the line after the fifth field's blank.
      size_t at = 0;
      // For rest "2 1 1000 -1 7 hello world", five blanks are passed and the text is "hello
      // world". Blanks inside the text are kept, because the search stops after five.
      for (int n = 0; n < 5 && at != std::string::npos; ++n) {
        at = rest.find(' ', at);
        if (at != std::string::npos) ++at;
      }
      e.text = at == std::string::npos ? std::string() : Unescape(rest.substr(at));
      // Entries are appended to the record set by the latest step line with that index.
      s.steps[static_cast<size_t>(i)].entries.push_back(std::move(e));
    } else if (key == "end") {
      ended = true;
      // Lines after "end" are ignored.
      break;
    }
  }
  // A state without its end line was cut short: not trusted.
  if (!ended) return std::nullopt;
  return s;
}
