#include "gimcal_texts.h"

// The English texts are the tool's own wording, typos included.
namespace gimcal_texts {

//% "Disconnect and quit"
const TextEntry hntclose{QT_TRID_NOOP("gimcal_main.hntclose"), "Disconnect and quit"};
//% "Record CSV"
const TextEntry caprecord{QT_TRID_NOOP("gimcal_main.caprecord"), "Record CSV"};
//% "Record the received data messages to a CSV file in hexa-decimal format"
const TextEntry hntrecord{QT_TRID_NOOP("gimcal_main.hntrecord"),
                          "Record the received data messages to a CSV file in hexa-decimal format"};
//% "&Save text"
const TextEntry capsavetext{QT_TRID_NOOP("gimcal_main.capsavetext"), "&Save text"};
//% "Save list of text messages to text file"
const TextEntry hntsavetext{QT_TRID_NOOP("gimcal_main.hntsavetext"),
                            "Save list of text messages to text file"};
//% "&Delete text"
const TextEntry capdeletetext{QT_TRID_NOOP("gimcal_main.capdeletetext"), "&Delete text"};
//% "Empty the text message list."
const TextEntry hntdeletetext{QT_TRID_NOOP("gimcal_main.hntdeletetext"),
                              "Empty the text message list."};
//% "Scan USB ports..."
const TextEntry capport{QT_TRID_NOOP("gimcal_main.capport"), "Scan USB ports..."};
//% "In case of connection Problems unplug and plug USB cable.\n"
//% "Double click to update port list."
const TextEntry hntport{QT_TRID_NOOP("gimcal_main.hntport"),
                        "In case of connection Problems unplug and plug USB cable.\n"
                        "Double click to update port list."};
//% "Connect"
const TextEntry capconnect{QT_TRID_NOOP("gimcal_main.capconnect"), "Connect"};
//% "Connect to selected USB port"
const TextEntry hntconnect{QT_TRID_NOOP("gimcal_main.hntconnect"), "Connect to selected USB port"};
//% "Disconnect"
const TextEntry capdisconnect{QT_TRID_NOOP("gimcal_main.capdisconnect"), "Disconnect"};
//% "Disonnect UART from USB port"
const TextEntry hntdisconnect{QT_TRID_NOOP("gimcal_main.hntdisconnect"),
                              "Disonnect UART from USB port"};
//% "Select baud rate. Default 500000 shoult work the camera."
const TextEntry hntspeed{QT_TRID_NOOP("gimcal_main.hntspeed"),
                         "Select baud rate. Default 500000 shoult work the camera."};
//% "Close"
const TextEntry capclose{QT_TRID_NOOP("gimcal_main.capclose"), "Close"};
//% "Reboot"
const TextEntry capreboot{QT_TRID_NOOP("gimcal_main.capreboot"), "Reboot"};
//% "Restart gimbal"
const TextEntry hntreboot{QT_TRID_NOOP("gimcal_main.hntreboot"), "Restart gimbal"};
//% "No warranty. You use this tool on your own risk!"
const TextEntry capwarning{QT_TRID_NOOP("gimcal_main.capwarning"),
                           "No warranty. You use this tool on your own risk!"};
//% "Disconnect, switch off camera, wait a moment,\n"
//% "switch on camera and connect."
const TextEntry hntpowercycle{QT_TRID_NOOP("gimcal_main.hntpowercycle"),
                              "Disconnect, switch off camera, wait a moment,\n"
                              "switch on camera and connect."};
//% "Gimbal calibration K75"
const TextEntry captszmt{QT_TRID_NOOP("gimcal_main.captszmt"), "Gimbal calibration K75"};
//% "Time since boot of the device"
const TextEntry hntboottime{QT_TRID_NOOP("gimcal_main.hntboottime"),
                            "Time since boot of the device"};
//% "SW versions"
const TextEntry capversion{QT_TRID_NOOP("gimcal_main.capversion"), "SW versions"};
//% "Read different software version from gimbal firmware"
const TextEntry hntversion{QT_TRID_NOOP("gimcal_main.hntversion"),
                           "Read different software version from gimbal firmware"};
//% "Do gimbal calibration. Check manual. Process going from above to bottom."
const TextEntry hntpanelright{
    QT_TRID_NOOP("gimcal_main.hntpanelright"),
    "Do gimbal calibration. Check manual. Process going from above to bottom."};
//% "Save text messages..."
const TextEntry titsavetext{QT_TRID_NOOP("gimcal_main.titsavetext"), "Save text messages..."};
//% " saved"
const TextEntry rssaved{QT_TRID_NOOP("gimcal_main.rssaved"), " saved"};
//% "Disconnected"
const TextEntry rsdisconnected{QT_TRID_NOOP("gimcal_main.rsdisconnected"), "Disconnected"};
//% "Connected"
const TextEntry rsconnected{QT_TRID_NOOP("gimcal_main.rsconnected"), "Connected"};
//% "Time"
const TextEntry rstime{QT_TRID_NOOP("gimcal_main.rstime"), "Time"};
//% "This needs a special procedure. Do this only if you exactly know what you are doing!"
const TextEntry hnttempcali{
    QT_TRID_NOOP("gimcal_main.hnttempcali"),
    "This needs a special procedure. Do this only if you exactly know what you are doing!"};
//% "No USB port available"
const TextEntry errnousbport{QT_TRID_NOOP("gimcal_main.errnousbport"), "No USB port available"};
//% "Number messages sent | Number messages received | Status"
const TextEntry hntstatusbar{QT_TRID_NOOP("gimcal_main.hntstatusbar"),
                             "Number messages sent | Number messages received | Status"};
//% "Save picture…"
const TextEntry capsavepicture{QT_TRID_NOOP("gimcal_main.capsavepicture"), "Save picture\u2026"};
//% "Picture not saved"
const TextEntry rspicturefailedtitle{QT_TRID_NOOP("gimcal_main.rspicturefailedtitle"),
                                     "Picture not saved"};
//% "The picture could not be written to \"%1\".\n\nChoose another file or folder."
const TextEntry rspicturefailed{QT_TRID_NOOP("gimcal_main.rspicturefailed"),
                                "The picture could not be written to \"%1\".\n\n"
                                "Choose another file or folder."};

//% "K75 Gimbal calibration"
const TextEntry captitle{QT_TRID_NOOP("gimcal_main.captitle"), "K75 Gimbal calibration"};
//% "Boot time:"
const TextEntry capboottime{QT_TRID_NOOP("gimcal_main.capboottime"), "Boot time:"};
//% "Time stamp"
const TextEntry captimestamp{QT_TRID_NOOP("gimcal_main.captimestamp"), "Time stamp"};
//% "Motor test"
const TextEntry capmotortest{QT_TRID_NOOP("gimcal_main.capmotortest"), "Motor test"};
//% "Vibration test"
const TextEntry capvibrationtest{QT_TRID_NOOP("gimcal_main.capvibrationtest"), "Vibration test"};
//% "Power cycle cam"
const TextEntry cappowercycle{QT_TRID_NOOP("gimcal_main.cappowercycle"), "Power cycle cam"};
//% "IMU temp cali"
const TextEntry captempcali{QT_TRID_NOOP("gimcal_main.captempcali"), "IMU temp cali"};
//% "Serial port"
const TextEntry capportplaceholder{QT_TRID_NOOP("gimcal_main.capportplaceholder"), "Serial port"};
//% "Value"
const TextEntry capvalueheading{QT_TRID_NOOP("gimcal_main.capvalueheading"), "Value"};
//% "Received data"
const TextEntry caprowreceived{QT_TRID_NOOP("gimcal_main.caprowreceived"), "Received data"};
//% "Voltage"
const TextEntry caprowvoltage{QT_TRID_NOOP("gimcal_main.caprowvoltage"), "Voltage"};
//% "Current"
const TextEntry caprowcurrent{QT_TRID_NOOP("gimcal_main.caprowcurrent"), "Current"};
//% "Temperature"
const TextEntry caprowtemperature{QT_TRID_NOOP("gimcal_main.caprowtemperature"), "Temperature"};
//% "Wrap lines"
const TextEntry capwraplines{QT_TRID_NOOP("gimcal_main.capwraplines"), "Wrap lines"};

QString RowHeading(int row) {
  switch (row) {
    case 0:
      return Tr(caprowreceived);
    case 8:
      return Tr(caprowvoltage);
    case 9:
      return Tr(caprowcurrent);
    case 10:
      return Tr(caprowtemperature);
    default:
      return row >= 0 && row < kGridRows ? QLatin1String(kRowHeadings[row]) : QString();
  }
}

}  // namespace gimcal_texts
