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
