#include "common_texts.h"

namespace common_text {

const TextEntry titSaveFailed{QT_TRID_NOOP("save_dialog.titsavefailed"), "Save failed"};
const TextEntry errCreateFile{QT_TRID_NOOP("save_dialog.errcreatefile"),
                              "Unable to create file \"%1\": %2\n\nChoose another file or folder."};

const TextEntry capReconnect{QT_TRID_NOOP("common.capreconnect"), "Reconnect"};
const TextEntry hntReconnect{
    QT_TRID_NOOP("common.hntreconnect"),
    "When the device fails during a connection (unplugged, or the gimbal restarts), connect "
    "again as soon as the same device is back"};
const TextEntry hntWaitingToReconnect{
    QT_TRID_NOOP("common.hntwaitingtoreconnect"),
    "%1 failed. Reconnect is ticked: the connection starts again when %1 is back."};
const TextEntry rsReconnected{QT_TRID_NOOP("common.rsreconnected"), "reconnected"};
const TextEntry titPortHelp{QT_TRID_NOOP("common.titporthelp"), "Cannot open %1"};
const TextEntry hntSendingPaused{
    QT_TRID_NOOP("common.hntsendingpaused"),
    "Sending paused: switching to another window and back stops the heartbeat and the control "
    "messages, so the gimbal no longer follows the controls. Press Connect to send again."};

}  // namespace common_text
