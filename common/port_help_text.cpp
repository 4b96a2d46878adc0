#include "port_help_text.h"

#include <QStringList>
#include <cerrno>

#include "serial_port.h"
#include "translated_text.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QString ModeText(unsigned mode) {
  return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

// One holder: ModemManager and brltty get their own remedy.
QString HolderText(const std::string& device, const DeviceHolder& holder) {
  switch (holder.known) {
    case KnownHolder::ModemManager:
      //% "%1 is held by ModemManager (process %2), which probes new serial adapters "
      //% "as if they were modems. Stop it with\n"
      //% "  sudo systemctl stop ModemManager\n"
      //% "and, if this computer uses no mobile-broadband modem, keep it off with\n"
      //% "  sudo systemctl disable ModemManager\n"
      //% "or install the udev rule 70-k75-tools.rules so it leaves serial adapters "
      //% "alone (see \"Troubleshooting serial ports\" in the README). Then connect "
      //% "again."
      return TranslatedText(
                 QT_TRID_NOOP("common.errbusymodemmanager"),
                 "%1 is held by ModemManager (process %2), which probes new serial adapters "
                 "as if they were modems. Stop it with\n"
                 "  sudo systemctl stop ModemManager\n"
                 "and, if this computer uses no mobile-broadband modem, keep it off with\n"
                 "  sudo systemctl disable ModemManager\n"
                 "or install the udev rule 70-k75-tools.rules so it leaves serial adapters "
                 "alone (see \"Troubleshooting serial ports\" in the README). Then connect "
                 "again.")
          .arg(Q(device), QString::number(holder.pid));
    case KnownHolder::Brltty:
      //% "%1 is held by brltty (process %2), the Braille display driver, which "
      //% "claims some USB serial adapters (CH340/CH341 ones above all). If this "
      //% "computer uses no Braille display, remove it with\n"
      //% "  sudo apt remove brltty\n"
      //% "otherwise disable its udev rules for this adapter. Then unplug the adapter, "
      //% "plug it in again and connect again."
      return TranslatedText(
                 QT_TRID_NOOP("common.errbusybrltty"),
                 "%1 is held by brltty (process %2), the Braille display driver, which "
                 "claims some USB serial adapters (CH340/CH341 ones above all). If this "
                 "computer uses no Braille display, remove it with\n"
                 "  sudo apt remove brltty\n"
                 "otherwise disable its udev rules for this adapter. Then unplug the adapter, "
                 "plug it in again and connect again.")
          .arg(Q(device), QString::number(holder.pid));
    case KnownHolder::Other:
      break;
  }
  if (holder.thisProcess) {
    //% "%1 is already open in this program. Disconnect it there first."
    return TranslatedText(QT_TRID_NOOP("common.errbusythisprogram"),
                          "%1 is already open in this program. Disconnect it there first.")
        .arg(Q(device));
  }
  //% "%1 is in use by %2 (process %3). Close that program, or stop it with\n"
  //% "  kill %3\n"
  //% "and connect again."
  return TranslatedText(QT_TRID_NOOP("common.errbusyprocess"),
                        "%1 is in use by %2 (process %3). Close that program, or stop it with\n"
                        "  kill %3\n"
                        "and connect again.")
      .arg(Q(device), Q(holder.name), QString::number(holder.pid));
}

QString ErrorMeaning(const PortOpenReport& report) {
  const QString device = Q(report.device);
  switch (report.error) {
    case ENOENT:
      //% "%1 does not exist: the adapter is not plugged in, or it has "
      //% "another name (see /dev/serial/by-id)."
      return TranslatedText(QT_TRID_NOOP("common.openenoent"),
                            "%1 does not exist: the adapter is not plugged in, or it has "
                            "another name (see /dev/serial/by-id).")
          .arg(device);
    case EACCES:
      //% "This user may not open %1 (see the help on permissions)."
      return TranslatedText(QT_TRID_NOOP("common.openeacces"),
                            "This user may not open %1 (see the help on permissions).")
          .arg(device);
    case EBUSY:
      //% "Another program holds %1 open."
      return TranslatedText(QT_TRID_NOOP("common.openebusy"), "Another program holds %1 open.")
          .arg(device);
    case ENOTTY:
      //% "%1 is no serial device: the system does not treat it as a "
      //% "terminal line."
      return TranslatedText(QT_TRID_NOOP("common.openenotty"),
                            "%1 is no serial device: the system does not treat it as a "
                            "terminal line.")
          .arg(device);
    case ENXIO:
    case ENODEV:
      //% "No device answers behind %1: the adapter was unplugged or its "
      //% "driver is not loaded."
      return TranslatedText(QT_TRID_NOOP("common.openenodev"),
                            "No device answers behind %1: the adapter was unplugged or its "
                            "driver is not loaded.")
          .arg(device);
    case EIO:
      //% "%1 reported an input/output error: unplug the adapter and plug "
      //% "it in again."
      return TranslatedText(QT_TRID_NOOP("common.openeio"),
                            "%1 reported an input/output error: unplug the adapter and plug "
                            "it in again.")
          .arg(device);
    case EISDIR:
      //% "%1 is a folder, not a device."
      return TranslatedText(QT_TRID_NOOP("common.openeisdir"), "%1 is a folder, not a device.")
          .arg(device);
    default:
      return QString();
  }
}

}  // namespace

QString PermissionHelpText(const PermissionDiagnosis& d) {
  const QString device = Q(d.device);
  const QString group = Q(d.groupName);
  const QString user = Q(d.userName);
  switch (d.advice) {
    case PermissionAdvice::AddToGroup: {
      // The command as typed in a terminal: sudo where it is installed, su otherwise.
      const QString usermod = QStringLiteral("usermod -aG %1 %2").arg(group, user);
      const QString command = d.sudoInstalled ? QStringLiteral("sudo ") + usermod
                                              : QStringLiteral("su -c '%1'").arg(usermod);
      //% "%1 belongs to the group \"%2\", and the user %3 is not in it. "
      //% "Add the user to the group with\n"
      //% "  %4\n"
      //% "The new group takes effect once the user has logged out and in "
      //% "again; until then a terminal in which\n"
      //% "  newgrp %2\n"
      //% "was run has it, for the programs started from there. Then connect."
      return TranslatedText(QT_TRID_NOOP("common.errpermissionhelp"),
                            "%1 belongs to the group \"%2\", and the user %3 is not in it. "
                            "Add the user to the group with\n"
                            "  %4\n"
                            "The new group takes effect once the user has logged out and in "
                            "again; until then a terminal in which\n"
                            "  newgrp %2\n"
                            "was run has it, for the programs started from there. Then connect.")
          .arg(device, group, user, command);
    }
    case PermissionAdvice::LogInAgain:
      //% "%1 belongs to the group \"%2\". The user %3 is in that group, but "
      //% "this login session started before the user was added. Log out and "
      //% "in again (or start the tool from a shell opened with\n"
      //% "  newgrp %2\n"
      //% "), then connect."
      return TranslatedText(QT_TRID_NOOP("common.errpermissionrelogin"),
                            "%1 belongs to the group \"%2\". The user %3 is in that group, but "
                            "this login session started before the user was added. Log out and "
                            "in again (or start the tool from a shell opened with\n"
                            "  newgrp %2\n"
                            "), then connect.")
          .arg(device, group, user);
    case PermissionAdvice::GroupCannotOpen:
      //% "%1 belongs to the user %2 and the group \"%3\" with mode %4, which "
      //% "lets no group read and write it. Ask the administrator of this "
      //% "computer for access (a udev rule that sets MODE=\"0660\" and a "
      //% "group you are in)."
      return TranslatedText(QT_TRID_NOOP("common.errpermissionmode"),
                            "%1 belongs to the user %2 and the group \"%3\" with mode %4, which "
                            "lets no group read and write it. Ask the administrator of this "
                            "computer for access (a udev rule that sets MODE=\"0660\" and a "
                            "group you are in).")
          .arg(device, Q(d.ownerName), group, ModeText(d.mode));
    case PermissionAdvice::Unknown:
      break;
  }
  if (!d.found) {
    //% "Permission was denied on %1, and the device cannot be examined. "
    //% "Check the path and its folders with\n"
    //% "  ls -l %1"
    return TranslatedText(QT_TRID_NOOP("common.errpermissionnodevice"),
                          "Permission was denied on %1, and the device cannot be examined. "
                          "Check the path and its folders with\n"
                          "  ls -l %1")
        .arg(device);
  }
  //% "Permission was denied on %1 (owner %2, group \"%3\", mode %4) although "
  //% "its mode should let the user %5 open it. An access list or a security "
  //% "module may forbid it; check with\n"
  //% "  getfacl %1"
  return TranslatedText(QT_TRID_NOOP("common.errpermissionother"),
                        "Permission was denied on %1 (owner %2, group \"%3\", mode %4) although "
                        "its mode should let the user %5 open it. An access list or a security "
                        "module may forbid it; check with\n"
                        "  getfacl %1")
      .arg(device, Q(d.ownerName), group, ModeText(d.mode), user);
}

QString BusyHelpText(const std::string& device, const std::vector<DeviceHolder>& holders) {
  if (holders.empty()) {
    //% "%1 is in use by another program. Close the program that uses it and "
    //% "connect again."
    return TranslatedText(QT_TRID_NOOP("common.errbusyunknown"),
                          "%1 is in use by another program. Close the program that uses it and "
                          "connect again.")
        .arg(Q(device));
  }
  QStringList parts;
  for (const DeviceHolder& holder : holders) parts << HolderText(device, holder);
  return parts.join(QStringLiteral("\n\n"));
}

QString OpenReportText(const PortOpenReport& report) {
  if (report.ok()) return QString();
  const QString device = Q(report.device);
  const QString reason = Q(TSerialPort::GetErrorDesc(report.error));
  const QString baud = QString::number(report.baud);
  QString step;
  QString meaning;
  switch (report.failedStep) {
    case OpenStep::None:
      return QString();
    case OpenStep::Open:
      //% "Opening %1 at %2 baud failed: %3."
      step = TranslatedText(QT_TRID_NOOP("common.stepopen"), "Opening %1 at %2 baud failed: %3.")
                 .arg(device, baud, reason);
      meaning = ErrorMeaning(report);
      break;
    case OpenStep::Terminal:
      //% "%1 opened (for %2 baud), but it is no terminal: %3."
      step = TranslatedText(QT_TRID_NOOP("common.stepterminal"),
                            "%1 opened (for %2 baud), but it is no terminal: %3.")
                 .arg(device, baud, reason);
      meaning = ErrorMeaning(report);
      break;
    case OpenStep::ExclusiveUse:
      //% "%1 opened (for %2 baud), but it could not be reserved for this program: %3."
      step = TranslatedText(QT_TRID_NOOP("common.stepexclusive"),
                            "%1 opened (for %2 baud), but it could not be reserved for this "
                            "program: %3.")
                 .arg(device, baud, reason);
      meaning = ErrorMeaning(report);
      break;
    case OpenStep::ReadSettings:
      //% "%1 opened (for %2 baud), but its line settings could not be read: %3."
      step = TranslatedText(QT_TRID_NOOP("common.stepreadsettings"),
                            "%1 opened (for %2 baud), but its line settings could not be read: "
                            "%3.")
                 .arg(device, baud, reason);
      break;
    case OpenStep::Speed:
      //% "%1 baud is not a speed this system supports. Choose a standard "
      //% "speed such as 115200, 230400 or 500000."
      step = TranslatedText(QT_TRID_NOOP("common.stepspeed"),
                            "%1 baud is not a speed this system supports. Choose a standard "
                            "speed such as 115200, 230400 or 500000.")
                 .arg(report.baud);
      break;
    case OpenStep::ApplySettings:
      //% "%1 did not take the line settings at %2 baud: %3. The adapter's "
      //% "driver may not support this speed; try another one."
      step = TranslatedText(QT_TRID_NOOP("common.stepapplysettings"),
                            "%1 did not take the line settings at %2 baud: %3. The adapter's "
                            "driver may not support this speed; try another one.")
                 .arg(device, QString::number(report.baud), reason);
      break;
  }
  //% "(error %1)"
  const QString code =
      TranslatedText(QT_TRID_NOOP("common.steperrorcode"), "(error %1)").arg(report.error);
  return meaning.isEmpty() ? step + QLatin1Char(' ') + code
                           : step + QLatin1Char(' ') + code + QLatin1Char('\n') + meaning;
}

QString OpenFailureHelpText(const std::string& device, int error) {
  if (error == EACCES) return PermissionHelpText(DiagnosePermission(device));
  if (error == EBUSY) return BusyHelpText(device, FindDeviceHolders(device));
  return QString();
}
