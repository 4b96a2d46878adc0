// Where the frame pump's bytes come from: the serial port, or a recording read
// back at its own pace. The pump, the decoder and everything after them see
// only this.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

class ByteSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Copies up to capacity bytes that are there now, without waiting: the
  // count, 0 when nothing is there now, -1 when the source failed or ended
  // with an error (errorCode(), errorText()).
  virtual int ReadAvailable(uint8_t* buffer, int capacity) = 0;
  // Whether bytes are there now, without taking them.
  virtual bool HasBytes() = 0;
  // readyRead stays quiet while off: the pump turns it off while it lets a
  // batch of bytes gather, and on again once it has read them.
  virtual void SetWakeUps(bool on) = 0;
  // A source that wakes the pump only with a whole batch ready: the pump
  // reads at once instead of letting bytes gather first.
  virtual bool HandsOutBatches() const { return false; }
  virtual int errorCode() const = 0;
  virtual std::string errorText() const = 0;

 signals:
  // Bytes are there to read (while wake-ups are on).
  void readyRead();
};
