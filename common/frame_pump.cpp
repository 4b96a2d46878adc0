#include "frame_pump.h"

FramePump::FramePump(TSerialPort& port, FrameHandler onValidFrame, ErrorHandler onDeviceError)
    : port_(port),
      notifier_(port.Handle(), QSocketNotifier::Read),
      onValidFrame_(std::move(onValidFrame)),
      onDeviceError_(std::move(onDeviceError)) {
  silence_.setSingleShot(true);
  silence_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadWaiting(); });
  QObject::connect(&silence_, &QTimer::timeout, [this] { OnSilence(); });
  // Bytes that arrived before the notifier existed would not wake it.
  QTimer::singleShot(0, &notifier_, [this] { ReadWaiting(); });
}

void FramePump::Stop() {
  stopped_ = true;
  notifier_.setEnabled(false);
  silence_.stop();
}

void FramePump::ReadWaiting() {
  uint8_t buffer[4096];
  while (!stopped_) {
    const int n = port_.RecvAvailable(buffer, sizeof buffer);
    if (n < 0) {
      Stop();
      onDeviceError_(port_.LastError(), port_.LastErrorDesc());
      return;
    }
    if (n == 0) break;
    decoder_.Feed(buffer, static_cast<size_t>(n), [this](const TMavMessage& msg) {
      if (msg.Valid && !stopped_) onValidFrame_(msg);
    });
  }
  if (stopped_) return;
  if (decoder_.InFrame()) {
    silence_.start(kByteTimeoutMs);
  } else {
    silence_.stop();
  }
}

void FramePump::OnSilence() {
  if (stopped_) return;
  // The window may have been busy: bytes waiting in the driver are not late.
  if (port_.CanRead(0)) {
    ReadWaiting();
    return;
  }
  decoder_.DropPartial();
}
