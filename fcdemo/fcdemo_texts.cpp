#include "fcdemo_texts.h"

namespace fcdemo_text {

//% "Demo: Control a M16/K75"
const TextEntry capTsFc{QT_TRID_NOOP("fcdemo_main.captsfc"), "Demo: Control a M16/K75"};
//% "Time since boot"
const TextEntry capBootTime{QT_TRID_NOOP("fcdemo_main.capboottime"), "Time since boot"};
//% "Time since boot of the device"
const TextEntry hntBootTime{QT_TRID_NOOP("fcdemo_main.hntboottime"),
                            "Time since boot of the device"};
//% "Scan USB ports..."
const TextEntry capPort{QT_TRID_NOOP("fcdemo_main.capport"), "Scan USB ports..."};
//% "In case of connection Problems unplug and plug USB cable.\n"
//% "Double click to update port list."
const TextEntry hntPort{QT_TRID_NOOP("fcdemo_main.hntport"),
                        "In case of connection Problems unplug and plug USB cable.\n"
                        "Double click to update port list."};
//% "Connect"
const TextEntry capConnect{QT_TRID_NOOP("fcdemo_main.capconnect"), "Connect"};
//% "Connect to selected USB port"
const TextEntry hntConnect{QT_TRID_NOOP("fcdemo_main.hntconnect"), "Connect to selected USB port"};
//% "Disconnect"
const TextEntry capDisconnect{QT_TRID_NOOP("fcdemo_main.capdisconnect"), "Disconnect"};
//% "Disonnect UART from USB port"
const TextEntry hntDisconnect{QT_TRID_NOOP("fcdemo_main.hntdisconnect"),
                              "Disonnect UART from USB port"};
//% "Select baud rate. Default 115200 shoult work for drone and camera."
const TextEntry hntSpeed{QT_TRID_NOOP("fcdemo_main.hntspeed"),
                         "Select baud rate. Default 115200 shoult work for drone and camera."};
//% "Record CSV"
const TextEntry capRecord{QT_TRID_NOOP("fcdemo_main.caprecord"), "Record CSV"};
//% "Record the received data messages to a CSV file in hexa-decimal format"
const TextEntry hntRecord{QT_TRID_NOOP("fcdemo_main.hntrecord"),
                          "Record the received data messages to a CSV file in hexa-decimal format"};
//% "Center"
const TextEntry capCenter{QT_TRID_NOOP("fcdemo_main.capcenter"), "Center"};
//% "Set to neutral position"
const TextEntry hntCenter{QT_TRID_NOOP("fcdemo_main.hntcenter"), "Set to neutral position"};
//% "Camera tilt"
const TextEntry hntTiltControl{QT_TRID_NOOP("fcdemo_main.hnttiltcontrol"), "Camera tilt"};
//% "Tilt mode: Angle / Velocity"
const TextEntry hntTiltMode{QT_TRID_NOOP("fcdemo_main.hnttiltmode"), "Tilt mode: Angle / Velocity"};
//% "Pan mode: Follow / Pan controllable / Global"
const TextEntry hntPanMode{QT_TRID_NOOP("fcdemo_main.hntpanmode"),
                           "Pan mode: Follow / Pan controllable / Global"};
//% "Pan control"
const TextEntry hntPanControl{QT_TRID_NOOP("fcdemo_main.hntpancontrol"), "Pan control"};
//% "Close"
const TextEntry capClose{QT_TRID_NOOP("fcdemo_main.capclose"), "Close"};
//% "Disconnect and quit"
const TextEntry hntClose{QT_TRID_NOOP("fcdemo_main.hntclose"), "Disconnect and quit"};
//% "Number messages sent | Number messages received | Status"
const TextEntry hntStatusBar{QT_TRID_NOOP("fcdemo_main.hntstatusbar"),
                             "Number messages sent | Number messages received | Status"};
//% " saved"
const TextEntry rsSaved{QT_TRID_NOOP("fcdemo_main.rssaved"), " saved"};
//% "Disconnected"
const TextEntry rsDisconnected{QT_TRID_NOOP("fcdemo_main.rsdisconnected"), "Disconnected"};
//% "Connected"
const TextEntry rsConnected{QT_TRID_NOOP("fcdemo_main.rsconnected"), "Connected"};
//% "Time"
const TextEntry rsTime{QT_TRID_NOOP("fcdemo_main.rstime"), "Time"};
//% "Value"
const TextEntry rsValue{QT_TRID_NOOP("fcdemo_main.rsvalue"), "Value"};
//% "Pause"
const TextEntry capChartPause{QT_TRID_NOOP("fcdemo_main.capchartpause"), "Pause"};
//% "Follow"
const TextEntry capChartFollow{QT_TRID_NOOP("fcdemo_main.capchartfollow"), "Follow"};
//% "Show all"
const TextEntry capChartShowAll{QT_TRID_NOOP("fcdemo_main.capchartshowall"), "Show all"};
//% "Save picture…"
const TextEntry capChartSavePicture{QT_TRID_NOOP("fcdemo_main.capchartsavepicture"),
                                    "Save picture\u2026"};
//% "Picture not saved"
const TextEntry rsChartPictureFailedTitle{QT_TRID_NOOP("fcdemo_main.rschartpicturefailedtitle"),
                                          "Picture not saved"};
//% "The picture of the charts could not be written to \"%1\".\n\n"
//% "Choose another file or folder."
const TextEntry rsChartPictureFailed{QT_TRID_NOOP("fcdemo_main.rschartpicturefailed"),
                                     "The picture of the charts could not be written to \"%1\".\n\n"
                                     "Choose another file or folder."};

//% "Clear markers"
const TextEntry capChartClearMarkers{QT_TRID_NOOP("fcdemo_main.capchartclearmarkers"),
                                     "Clear markers"};
//% "X axis in seconds"
const TextEntry capChartSeconds{QT_TRID_NOOP("fcdemo_main.capchartseconds"), "X axis in seconds"};
//% "Export visible range as CSV…"
const TextEntry capChartExport{QT_TRID_NOOP("fcdemo_main.capchartexport"),
                               "Export visible range as CSV\u2026"};
//% "Frame %1 · %2 s\n%3 %4"
const TextEntry rsChartReadoutPoint{QT_TRID_NOOP("fcdemo_main.rschartreadoutpoint"),
                                    "Frame %1 \u00B7 %2 s\n%3 %4"};
//% "Frames %1–%2 · %3–%4 s\n%5 min %6 max %7"
const TextEntry rsChartReadoutColumn{QT_TRID_NOOP("fcdemo_main.rschartreadoutcolumn"),
                                     "Frames %1\u2013%2 \u00B7 %3\u2013%4 s\n%5 min %6 max %7"};
//% "B − A: %1 frames · %2 s · %3"
const TextEntry rsChartDifference{QT_TRID_NOOP("fcdemo_main.rschartdifference"),
                                  "B \u2212 A: %1 frames \u00B7 %2 s \u00B7 %3"};
//% "min %1  max %2  mean %3  p-p %4  points %5"
const TextEntry rsChartStatistics{QT_TRID_NOOP("fcdemo_main.rschartstatistics"),
                                  "min %1  max %2  mean %3  p-p %4  points %5"};
//% "no points in view"
const TextEntry rsChartNoPoints{QT_TRID_NOOP("fcdemo_main.rschartnopoints"), "no points in view"};
//% "Serial port"
const TextEntry capPortPlaceholder{QT_TRID_NOOP("fcdemo_main.capportplaceholder"), "Serial port"};
//% "Tilt"
const TextEntry capTilt{QT_TRID_NOOP("fcdemo_main.captilt"), "Tilt"};
//% "Pan"
const TextEntry capPan{QT_TRID_NOOP("fcdemo_main.cappan"), "Pan"};
//% "Roll"
const TextEntry capRoll{QT_TRID_NOOP("fcdemo_main.caproll"), "Roll"};

const char* const kApplicationTitle = "K75 Demo";
const char* const kVersion = "V0.5 2025-03-11";
const char* const kCaptionSeparator = "  ";
const char* const kGridCorner = "Gimbal";
const char* const kDegreeSuffix = " [\u00B0]";

}  // namespace fcdemo_text
