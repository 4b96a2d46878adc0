// What the two windows' load benchmarks share: their options, a silent line
// for the idle case and the count of frames missing from the sender's
// numbering.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct LoadOptions {
  bool idle = false;  // connect to a line that stays silent
  QString device;     // or to this device (e.g. gimbal-sim --rate max)
  double seconds = 10;
};

// "--idle | --device PATH" and "[--seconds N]"; nothing when the words are off
// (a usage line has then gone to stderr).
std::optional<LoadOptions> ParseLoadOptions(const QStringList& arguments, const char* program);

// --device PATH --out FILE.png [--seconds N] of the screenshot programs.
struct ScreenshotOptions {
  QString device;
  QString out;
  double seconds = 0;
};
// Prints the usage line and gives nothing when an option is missing or the
// time is below minSeconds.
std::optional<ScreenshotOptions> ParseScreenshotOptions(const QStringList& arguments,
                                                        const char* program, double seconds,
                                                        double minSeconds);

// Stored properties go to a scratch folder, and without a display the window is
// drawn offscreen. Call before QApplication exists.
void PrepareBenchEnvironment();

// A pseudo-terminal whose far end is held open and never written: returns the
// far end's descriptor (close it at the end) and sets device, or -1.
int OpenSilentLine(QString& device);

// Frames skipped in the sender's 8-bit sequence numbering.
class SequenceGaps {
 public:
  void See(uint8_t seq) {
    if (frames_ > 0) missing_ += static_cast<uint8_t>(seq - last_ - 1);
    last_ = seq;
    ++frames_;
  }
  uint64_t frames() const { return frames_; }
  uint64_t missing() const { return missing_; }

 private:
  uint64_t frames_ = 0;
  uint64_t missing_ = 0;
  uint8_t last_ = 0;
};
