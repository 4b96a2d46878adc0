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

// The guided calibration window.
//% "Guided calibration…"
const TextEntry capguided{QT_TRID_NOOP("gimcal_main.capguided"), "Guided calibration\u2026"};
//% "Go through the calibration step by step; the gimbal's replies are kept in a report"
const TextEntry hntguided{
    QT_TRID_NOOP("gimcal_main.hntguided"),
    "Go through the calibration step by step; the gimbal's replies are kept in a report"};
//% "Guided calibration"
const TextEntry titguided{QT_TRID_NOOP("gimcal_main.titguided"), "Guided calibration"};
//% "Send step"
const TextEntry capsendstep{QT_TRID_NOOP("gimcal_main.capsendstep"), "Send step"};
//% "Next step"
const TextEntry capnextstep{QT_TRID_NOOP("gimcal_main.capnextstep"), "Next step"};
//% "Back"
const TextEntry capback{QT_TRID_NOOP("gimcal_main.capback"), "Back"};
//% "Skip step"
const TextEntry capskipstep{QT_TRID_NOOP("gimcal_main.capskipstep"), "Skip step"};
//% "Save report…"
const TextEntry capsavereport{QT_TRID_NOOP("gimcal_main.capsavereport"), "Save report\u2026"};
//% "Save calibration report..."
const TextEntry titsavereport{QT_TRID_NOOP("gimcal_main.titsavereport"),
                              "Save calibration report..."};
//% "Continue that run"
const TextEntry capcontinue{QT_TRID_NOOP("gimcal_main.capcontinue"), "Continue that run"};
//% "Start a new run"
const TextEntry capstartnew{QT_TRID_NOOP("gimcal_main.capstartnew"), "Start a new run"};
//% "Note for the report:"
const TextEntry capnote{QT_TRID_NOOP("gimcal_main.capnote"), "Note for the report:"};
//% "Step"
const TextEntry capcolstep{QT_TRID_NOOP("gimcal_main.capcolstep"), "Step"};
//% "State"
const TextEntry capcolstate{QT_TRID_NOOP("gimcal_main.capcolstate"), "State"};
//% "Step %1 of %2: %3"
const TextEntry rsstep{QT_TRID_NOOP("gimcal_main.rsstep"), "Step %1 of %2: %3"};
//% "Sends command %1, as the button \"%2\" does."
const TextEntry rsstepcommand{QT_TRID_NOOP("gimcal_main.rsstepcommand"),
                              "Sends command %1, as the button \"%2\" does."};
//% "Reads the software versions; they identify the gimbal in the report."
const TextEntry rsstepversions{
    QT_TRID_NOOP("gimcal_main.rsstepversions"),
    "Reads the software versions; they identify the gimbal in the report."};
//% "Erases the yaw encoder calibration."
const TextEntry rssteprequest1{QT_TRID_NOOP("gimcal_main.rssteprequest1"),
                               "Erases the yaw encoder calibration."};
//% "Erases the zero-phase calibration."
const TextEntry rssteprequest2{QT_TRID_NOOP("gimcal_main.rssteprequest2"),
                               "Erases the zero-phase calibration."};
//% "Erases the Acc calibration."
const TextEntry rssteprequest3{QT_TRID_NOOP("gimcal_main.rssteprequest3"),
                               "Erases the Acc calibration."};
//% "Erases the front calibration."
const TextEntry rssteprequest4{QT_TRID_NOOP("gimcal_main.rssteprequest4"),
                               "Erases the front calibration."};
//% "Calibrates the yaw encoder."
const TextEntry rssteprequest5{QT_TRID_NOOP("gimcal_main.rssteprequest5"),
                               "Calibrates the yaw encoder."};
//% "Front pre-calibration."
const TextEntry rssteprequest6{QT_TRID_NOOP("gimcal_main.rssteprequest6"),
                               "Front pre-calibration."};
//% "Zero-phase calibration."
const TextEntry rssteprequest7{QT_TRID_NOOP("gimcal_main.rssteprequest7"),
                               "Zero-phase calibration."};
//% "Acc calibration."
const TextEntry rssteprequest9{QT_TRID_NOOP("gimcal_main.rssteprequest9"), "Acc calibration."};
//% "This step sends nothing: it watches the line. Next step is "
//% "possible once the gimbal has gone quiet and come back."
const TextEntry rspowercyclewatch{QT_TRID_NOOP("gimcal_main.rspowercyclewatch"),
                                  "This step sends nothing: it watches the line. Next step is "
                                  "possible once the gimbal has gone quiet and come back."};
//% "Waiting"
const TextEntry rswaiting{QT_TRID_NOOP("gimcal_main.rswaiting"), "Waiting"};
//% "Sent at %1"
const TextEntry rssentat{QT_TRID_NOOP("gimcal_main.rssentat"), "Sent at %1"};
//% "Sent at %1, replies arriving (%2)"
const TextEntry rsreplying{QT_TRID_NOOP("gimcal_main.rsreplying"),
                           "Sent at %1, replies arriving (%2)"};
//% "Sent at %1, %2 replies, quiet since %3 s"
const TextEntry rsquiet{QT_TRID_NOOP("gimcal_main.rsquiet"),
                        "Sent at %1, %2 replies, quiet since %3 s"};
//% "No reply for %1 s"
const TextEntry rsnoreply{QT_TRID_NOOP("gimcal_main.rsnoreply"), "No reply for %1 s"};
//% "Done at %1"
const TextEntry rsdoneat{QT_TRID_NOOP("gimcal_main.rsdoneat"), "Done at %1"};
//% "Skipped"
const TextEntry rsskipped{QT_TRID_NOOP("gimcal_main.rsskipped"), "Skipped"};
//% "Watching the line: the gimbal still sends"
const TextEntry rswatching{QT_TRID_NOOP("gimcal_main.rswatching"),
                           "Watching the line: the gimbal still sends"};
//% "Gimbal quiet since %1 (%2 s)"
const TextEntry rslinequiet{QT_TRID_NOOP("gimcal_main.rslinequiet"),
                            "Gimbal quiet since %1 (%2 s)"};
//% "Gimbal back at %1"
const TextEntry rslineback{QT_TRID_NOOP("gimcal_main.rslineback"), "Gimbal back at %1"};
//% "%1  sent"
const TextEntry rsentrysent{QT_TRID_NOOP("gimcal_main.rsentrysent"), "%1  sent"};
//% "%1  +%2 s  %3"
const TextEntry rsentryreply{QT_TRID_NOOP("gimcal_main.rsentryreply"), "%1  +%2 s  %3"};
//% "%1  before sending  %2"
const TextEntry rsentryearly{QT_TRID_NOOP("gimcal_main.rsentryearly"), "%1  before sending  %2"};
//% "%1  No reply for %2 s"
const TextEntry rsentrynoreply{QT_TRID_NOOP("gimcal_main.rsentrynoreply"), "%1  No reply for %2 s"};
//% "%1  command %2 sent from the panel"
const TextEntry rsentryother{QT_TRID_NOOP("gimcal_main.rsentryother"),
                             "%1  command %2 sent from the panel"};
//% "%1  gimbal quiet"
const TextEntry rsentryquiet{QT_TRID_NOOP("gimcal_main.rsentryquiet"), "%1  gimbal quiet"};
//% "%1  gimbal back"
const TextEntry rsentryback{QT_TRID_NOOP("gimcal_main.rsentryback"), "%1  gimbal back"};
//% "%1  disconnected"
const TextEntry rsentrydisconnected{QT_TRID_NOOP("gimcal_main.rsentrydisconnected"),
                                    "%1  disconnected"};
//% "%1  connected: %2 baud"
const TextEntry rsentryconnected{QT_TRID_NOOP("gimcal_main.rsentryconnected"),
                                 "%1  connected: %2 baud"};
//% "Connected: %1 at %2 baud"
const TextEntry rsconnectedto{QT_TRID_NOOP("gimcal_main.rsconnectedto"),
                              "Connected: %1 at %2 baud"};
//% "Not connected: the procedure waits and goes on after the next connection."
const TextEntry rsnotconnected{
    QT_TRID_NOOP("gimcal_main.rsnotconnected"),
    "Not connected: the procedure waits and goes on after the next connection."};
//% "Report: %1"
const TextEntry rsreportat{QT_TRID_NOOP("gimcal_main.rsreportat"), "Report: %1"};
//% "The report cannot be written: %1. The run goes on; keep it with \"Save report…\"."
const TextEntry rsreportfailed{
    QT_TRID_NOOP("gimcal_main.rsreportfailed"),
    "The report cannot be written: %1. The run goes on; keep it with \"Save report\u2026\"."};
//% "A run from %1 was not finished: it stopped at step %2 of %3 (%4)."
const TextEntry rsunfinished{QT_TRID_NOOP("gimcal_main.rsunfinished"),
                             "A run from %1 was not finished: it stopped at step %2 of %3 (%4)."};
//% "The procedure is complete. The report is kept in %1."
const TextEntry rscomplete{QT_TRID_NOOP("gimcal_main.rscomplete"),
                           "The procedure is complete. The report is kept in %1."};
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
