/*
 * Turns input on the port's descriptor into readyRead, waking the pump to read.
 */
#include "serial_byte_source.h"

SerialByteSource::SerialByteSource(TSerialPort& port, QObject* parent)
    : ByteSource(parent), port_(port), notifier_(port.Handle(), QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, &ByteSource::readyRead);
}
