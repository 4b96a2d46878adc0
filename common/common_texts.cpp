#include "common_texts.h"

namespace common_text {

const TextEntry titSaveFailed{QT_TRID_NOOP("save_dialog.titsavefailed"), "Save failed"};
const TextEntry errCreateFile{QT_TRID_NOOP("save_dialog.errcreatefile"),
                              "Unable to create file \"%1\": %2\n\nChoose another file or folder."};
const TextEntry stsDeviceNotTakingData{
    QT_TRID_NOOP("link_session.stsdevicenottakingdata"),
    "The device is not taking data - check that it is powered and its cable, or disconnect"};

}  // namespace common_text
