// The status texts of the connection, as status panel 2 shows them.
#pragma once

#include <QString>
#include <string>

#include "serial_link.h"

// "Status: <description>" for an opened port, "Error: <description>" for a
// failed attempt, "" when nothing was tried because a port is already open.
QString PortStatusText(const PortOpenResult& result);
// "Error: <reason>" for a device that failed during a connection.
QString ErrorStatusText(const std::string& reason);

// Opens the tool's port unless one is open and returns the status text.
template <class Counter>
QString OpenPort(TLinkState<Counter>& link, const QString& portText, const QString& speedText,
                 int settleMs = 200) {
  return PortStatusText(
      OpenLinkPort(link, portText.toStdString(), speedText.toStdString(), settleMs));
}
