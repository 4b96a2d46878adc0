#include "gimcal_texts.h"

// The English texts are the tool's own wording, typos included.
namespace gimcal_texts {

const TextEntry hntclose{"gimcal_main.hntclose", "Disconnect and quit"};
const TextEntry caprecord{"gimcal_main.caprecord", "Record CSV"};
const TextEntry hntrecord{"gimcal_main.hntrecord",
                          "Record the received data messages to a CSV file in hexa-decimal format"};
const TextEntry capsavetext{"gimcal_main.capsavetext", "&Save text"};
const TextEntry hntsavetext{"gimcal_main.hntsavetext", "Save list of text messages to text file"};
const TextEntry capdeletetext{"gimcal_main.capdeletetext", "&Delete text"};
const TextEntry hntdeletetext{"gimcal_main.hntdeletetext", "Empty the text message list."};
const TextEntry capport{"gimcal_main.capport", "Scan USB ports..."};
const TextEntry hntport{"gimcal_main.hntport",
                        "In case of connection Problems unplug and plug USB cable.\n"
                        "Double click to update port list."};
const TextEntry capconnect{"gimcal_main.capconnect", "Connect"};
const TextEntry hntconnect{"gimcal_main.hntconnect", "Connect to selected USB port"};
const TextEntry capdisconnect{"gimcal_main.capdisconnect", "Disconnect"};
const TextEntry hntdisconnect{"gimcal_main.hntdisconnect", "Disonnect UART from USB port"};
const TextEntry hntspeed{"gimcal_main.hntspeed",
                         "Select baud rate. Default 500000 shoult work the camera."};
const TextEntry capclose{"gimcal_main.capclose", "Close"};
const TextEntry capreboot{"gimcal_main.capreboot", "Reboot"};
const TextEntry hntreboot{"gimcal_main.hntreboot", "Restart gimbal"};
const TextEntry capwarning{"gimcal_main.capwarning",
                           "No warranty. You use this tool on your own risk!"};
const TextEntry hntpowercycle{"gimcal_main.hntpowercycle",
                              "Disconnect, switch off camera, wait a moment,\n"
                              "switch on camera and connect."};
const TextEntry captszmt{"gimcal_main.captszmt", "Gimbal calibration K75"};
const TextEntry hntboottime{"gimcal_main.hntboottime", "Time since boot of the device"};
const TextEntry capversion{"gimcal_main.capversion", "SW versions"};
const TextEntry hntversion{"gimcal_main.hntversion",
                           "Read different software version from gimbal firmware"};
const TextEntry hntpanelright{
    "gimcal_main.hntpanelright",
    "Do gimbal calibration. Check manual. Process going from above to bottom."};
const TextEntry titsavetext{"gimcal_main.titsavetext", "Save text messages..."};
const TextEntry rssaved{"gimcal_main.rssaved", " saved"};
const TextEntry rsdisconnected{"gimcal_main.rsdisconnected", "Disconnected"};
const TextEntry rsconnected{"gimcal_main.rsconnected", "Connected"};
const TextEntry rstime{"gimcal_main.rstime", "Time"};
const TextEntry hnttempcali{
    "gimcal_main.hnttempcali",
    "This needs a special procedure. Do this only if you exactly know what you are doing!"};
const TextEntry errnousbport{"gimcal_main.errnousbport", "No USB port available"};
const TextEntry hntstatusbar{"gimcal_main.hntstatusbar",
                             "Number messages sent | Number messages received | Status"};

}  // namespace gimcal_texts
