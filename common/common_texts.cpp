#include "common_texts.h"

namespace common_text {

//% "Save failed"
const TextEntry titSaveFailed{QT_TRID_NOOP("save_dialog.titsavefailed"), "Save failed"};
//% "Unable to create file \"%1\": %2\n\nChoose another file or folder."
const TextEntry errCreateFile{QT_TRID_NOOP("save_dialog.errcreatefile"),
                              "Unable to create file \"%1\": %2\n\nChoose another file or folder."};
//% "Saving \"%1\"..."
const TextEntry capSavingFile{QT_TRID_NOOP("save_dialog.capsavingfile"), "Saving \"%1\"..."};
//% "Save unsaved recording from %1"
const TextEntry titUnsavedRecording{QT_TRID_NOOP("save_dialog.titunsavedrecording"),
                                    "Save unsaved recording from %1"};
//% "Recording held in memory, not on disk: %1. Save it before closing the program."
const TextEntry infoRecordingInMemory{
    QT_TRID_NOOP("save_dialog.inforecordinginmemory"),
    "Recording held in memory, not on disk: %1. Save it before closing the program."};

//% "Reconnect"
const TextEntry capReconnect{QT_TRID_NOOP("common.capreconnect"), "Reconnect"};
//% "When the device fails during a connection (unplugged, or the gimbal restarts), connect "
//% "again as soon as the same device is back"
const TextEntry hntReconnect{
    QT_TRID_NOOP("common.hntreconnect"),
    "When the device fails during a connection (unplugged, or the gimbal restarts), connect "
    "again as soon as the same device is back"};
//% "%1 failed. Reconnect is ticked: the connection starts again when %1 is back."
const TextEntry hntWaitingToReconnect{
    QT_TRID_NOOP("common.hntwaitingtoreconnect"),
    "%1 failed. Reconnect is ticked: the connection starts again when %1 is back."};
//% "reconnected"
const TextEntry rsReconnected{QT_TRID_NOOP("common.rsreconnected"), "reconnected"};
//% "Cannot open %1"
const TextEntry titPortHelp{QT_TRID_NOOP("common.titporthelp"), "Cannot open %1"};
//% "Sending paused: switching to another window and back stops the heartbeat and the control "
//% "messages, so the gimbal no longer follows the controls. Press Connect to send again."
const TextEntry hntSendingPaused{
    QT_TRID_NOOP("common.hntsendingpaused"),
    "Sending paused: switching to another window and back stops the heartbeat and the control "
    "messages, so the gimbal no longer follows the controls. Press Connect to send again."};

//% "The device is not taking data - check that it is powered and its cable, or disconnect"
const TextEntry stsDeviceNotTakingData{
    QT_TRID_NOOP("link_session.stsdevicenottakingdata"),
    "The device is not taking data - check that it is powered and its cable, or disconnect"};

//% "Save support bundle…"
const TextEntry capSaveSupportBundle{QT_TRID_NOOP("common.capsavesupportbundle"),
                                     "Save support bundle\u2026"};
//% "Save the program's version, the system, the settings, the serial ports, the last "
//% "diagnostic messages and the recording in one file for the support engineer"
const TextEntry hntSaveSupportBundle{
    QT_TRID_NOOP("common.hntsavesupportbundle"),
    "Save the program's version, the system, the settings, the serial ports, the last "
    "diagnostic messages and the recording in one file for the support engineer"};
//% "Save support bundle"
const TextEntry titSaveSupportBundle{QT_TRID_NOOP("common.titsavesupportbundle"),
                                     "Save support bundle"};
//% "Support bundle saved: %1"
const TextEntry rsSupportBundleSaved{QT_TRID_NOOP("common.rssupportbundlesaved"),
                                     "Support bundle saved: %1"};
//% "Settings could not be stored in %1: %2. Changes will be lost when the program ends."
const TextEntry errSettingsNotStored{
    QT_TRID_NOOP("common.errsettingsnotstored"),
    "Settings could not be stored in %1: %2. Changes will be lost when the program ends."};
//% "the file is not in the settings format"
const TextEntry rsSettingsFormat{QT_TRID_NOOP("common.rssettingsformat"),
                                 "the file is not in the settings format"};
//% "the file could not be written"
const TextEntry rsSettingsNotWritten{QT_TRID_NOOP("common.rssettingsnotwritten"),
                                     "the file could not be written"};

}  // namespace common_text
