#include "frame_pump.h"

namespace {
int batchWaitMs = FramePump::kBatchWaitMs;
}  // namespace

void FramePump::SetBatchWaitMs(int ms) {
  batchWaitMs = ms < 0 ? 0 : ms;
}

FramePump::FramePump(ByteSource& source, FrameHandler onValidFrame, ErrorHandler onDeviceError)
    : source_(source),
      onValidFrame_(std::move(onValidFrame)),
      onDeviceError_(std::move(onDeviceError)),
      batchWaitMs_(source.HandsOutBatches() ? 0 : batchWaitMs) {
  batch_.setSingleShot(true);
  silence_.setSingleShot(true);
  silence_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&source_, &ByteSource::readyRead, &context_, [this] { OnReadable(); });
  source_.SetWakeUps(true);
  QObject::connect(&batch_, &QTimer::timeout, [this] { ReadWaiting(); });
  QObject::connect(&silence_, &QTimer::timeout, [this] { OnSilence(); });
  // Bytes that arrived before the pump listened would not wake it.
  QTimer::singleShot(0, &context_, [this] { ReadWaiting(); });
}

void FramePump::Stop() {
  stopped_ = true;
  source_.SetWakeUps(false);
  batch_.stop();
  silence_.stop();
}

// The source stays quiet while the bytes gather, and while they go on
// streaming in; a read that finds the driver empty wakes it again.
void FramePump::OnReadable() {
  if (stopped_) return;
  if (batchWaitMs_ == 0) {
    ReadWaiting();
    return;
  }
  source_.SetWakeUps(false);
  batch_.start(batchWaitMs_);
}

void FramePump::ReadWaiting() {
  batch_.stop();
  uint8_t buffer[4096];
  bool gotBytes = false;
  while (!stopped_) {
    const int n = source_.ReadAvailable(buffer, sizeof buffer);
    if (n < 0) {
      Stop();
      onDeviceError_(source_.errorCode(), source_.errorText());
      return;
    }
    if (n == 0) break;
    gotBytes = true;
    ++reads_;
    decoder_.Feed(buffer, static_cast<size_t>(n), [this](const TMavMessage& msg) {
      if (msg.Valid && !stopped_) onValidFrame_(msg);
    });
  }
  if (stopped_) return;
  if (gotBytes && batchWaitMs_ > 0) {
    // Bytes are streaming in: read again once the next batch has gathered.
    // Turning the source's wake-ups on and off costs the event loop two more
    // turns per batch; a quiet read turns them back on.
    batch_.start(batchWaitMs_);
  } else {
    source_.SetWakeUps(true);
  }
  // The driver is empty now: the next byte of a frame is late 100 ms from
  // here, as for a reader that waits for it byte by byte. A read that found
  // nothing leaves the clock of the last byte running.
  if (!decoder_.InFrame()) {
    silence_.stop();
  } else if (gotBytes || !silence_.isActive()) {
    silence_.start(kByteTimeoutMs);
  }
}

void FramePump::OnSilence() {
  if (stopped_) return;
  // Bytes waiting in the driver are not late: they came while the batch
  // gathered or while the window was busy.
  if (source_.HasBytes()) {
    ReadWaiting();
    return;
  }
  decoder_.DropPartial();
}
