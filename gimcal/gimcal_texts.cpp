#include "gimcal_texts.h"

// The English texts are the tool's own wording, typos included.
namespace gimcal_texts {

const TextEntry hntclose{QT_TRID_NOOP("gimcal_main.hntclose"), "Disconnect and quit"};
const TextEntry caprecord{QT_TRID_NOOP("gimcal_main.caprecord"), "Record CSV"};
const TextEntry hntrecord{QT_TRID_NOOP("gimcal_main.hntrecord"),
                          "Record the received data messages to a CSV file in hexa-decimal format"};
const TextEntry capsavetext{QT_TRID_NOOP("gimcal_main.capsavetext"), "&Save text"};
const TextEntry hntsavetext{QT_TRID_NOOP("gimcal_main.hntsavetext"),
                            "Save list of text messages to text file"};
const TextEntry capdeletetext{QT_TRID_NOOP("gimcal_main.capdeletetext"), "&Delete text"};
const TextEntry hntdeletetext{QT_TRID_NOOP("gimcal_main.hntdeletetext"),
                              "Empty the text message list."};
const TextEntry capport{QT_TRID_NOOP("gimcal_main.capport"), "Scan USB ports..."};
const TextEntry hntport{QT_TRID_NOOP("gimcal_main.hntport"),
                        "In case of connection Problems unplug and plug USB cable.\n"
                        "Double click to update port list."};
const TextEntry capconnect{QT_TRID_NOOP("gimcal_main.capconnect"), "Connect"};
const TextEntry hntconnect{QT_TRID_NOOP("gimcal_main.hntconnect"), "Connect to selected USB port"};
const TextEntry capdisconnect{QT_TRID_NOOP("gimcal_main.capdisconnect"), "Disconnect"};
const TextEntry hntdisconnect{QT_TRID_NOOP("gimcal_main.hntdisconnect"),
                              "Disonnect UART from USB port"};
const TextEntry hntspeed{QT_TRID_NOOP("gimcal_main.hntspeed"),
                         "Select baud rate. Default 500000 shoult work the camera."};
const TextEntry capclose{QT_TRID_NOOP("gimcal_main.capclose"), "Close"};
const TextEntry capreboot{QT_TRID_NOOP("gimcal_main.capreboot"), "Reboot"};
const TextEntry hntreboot{QT_TRID_NOOP("gimcal_main.hntreboot"), "Restart gimbal"};
const TextEntry capwarning{QT_TRID_NOOP("gimcal_main.capwarning"),
                           "No warranty. You use this tool on your own risk!"};
const TextEntry hntpowercycle{QT_TRID_NOOP("gimcal_main.hntpowercycle"),
                              "Disconnect, switch off camera, wait a moment,\n"
                              "switch on camera and connect."};
const TextEntry captszmt{QT_TRID_NOOP("gimcal_main.captszmt"), "Gimbal calibration K75"};
const TextEntry hntboottime{QT_TRID_NOOP("gimcal_main.hntboottime"),
                            "Time since boot of the device"};
const TextEntry capversion{QT_TRID_NOOP("gimcal_main.capversion"), "SW versions"};
const TextEntry hntversion{QT_TRID_NOOP("gimcal_main.hntversion"),
                           "Read different software version from gimbal firmware"};
const TextEntry hntpanelright{
    QT_TRID_NOOP("gimcal_main.hntpanelright"),
    "Do gimbal calibration. Check manual. Process going from above to bottom."};
const TextEntry titsavetext{QT_TRID_NOOP("gimcal_main.titsavetext"), "Save text messages..."};
const TextEntry rssaved{QT_TRID_NOOP("gimcal_main.rssaved"), " saved"};
const TextEntry rsdisconnected{QT_TRID_NOOP("gimcal_main.rsdisconnected"), "Disconnected"};
const TextEntry rsconnected{QT_TRID_NOOP("gimcal_main.rsconnected"), "Connected"};
const TextEntry rstime{QT_TRID_NOOP("gimcal_main.rstime"), "Time"};
const TextEntry hnttempcali{
    QT_TRID_NOOP("gimcal_main.hnttempcali"),
    "This needs a special procedure. Do this only if you exactly know what you are doing!"};
const TextEntry errnousbport{QT_TRID_NOOP("gimcal_main.errnousbport"), "No USB port available"};
const TextEntry hntstatusbar{QT_TRID_NOOP("gimcal_main.hntstatusbar"),
                             "Number messages sent | Number messages received | Status"};
const TextEntry capsavepicture{QT_TRID_NOOP("gimcal_main.capsavepicture"), "Save picture\u2026"};
const TextEntry rspicturefailedtitle{QT_TRID_NOOP("gimcal_main.rspicturefailedtitle"),
                                     "Picture not saved"};
const TextEntry rspicturefailed{QT_TRID_NOOP("gimcal_main.rspicturefailed"),
                                "The picture could not be written to \"%1\".\n\n"
                                "Choose another file or folder."};

}  // namespace gimcal_texts
