// What the user reads when a port will not open: the help for permission
// denied and busy devices, and the detail of the failing step for a tooltip.
// All texts are translatable by id.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "port_help.h"

// What to do about "Permission denied" on the device.
QString PermissionHelpText(const PermissionDiagnosis& diagnosis);

// Who holds the device and what to do about "Device or resource busy".
QString BusyHelpText(const std::string& device, const std::vector<DeviceHolder>& holders);

// Which step of opening failed and what that means, for a tooltip; empty when
// every step succeeded.
QString OpenReportText(const PortOpenReport& report);

// The help for a failed open of device with error (errno): the permission help
// for EACCES, the busy help for EBUSY, both found out now; empty otherwise.
QString OpenFailureHelpText(const std::string& device, int error);
