#include "common_texts.h"

namespace common_text {

//% "Save failed"
const TextEntry titSaveFailed{QT_TRID_NOOP("save_dialog.titsavefailed"), "Save failed"};
//% "Unable to create file \"%1\": %2\n\nChoose another file or folder."
const TextEntry errCreateFile{QT_TRID_NOOP("save_dialog.errcreatefile"),
                              "Unable to create file \"%1\": %2\n\nChoose another file or folder."};
const TextEntry capSavingFile{QT_TRID_NOOP("save_dialog.capsavingfile"), "Saving \"%1\"..."};
const TextEntry titUnsavedRecording{QT_TRID_NOOP("save_dialog.titunsavedrecording"),
                                    "Save unsaved recording from %1"};
const TextEntry infoRecordingInMemory{
    QT_TRID_NOOP("save_dialog.inforecordinginmemory"),
    "Recording held in memory, not on disk: %1. Save it before closing the program."};

}  // namespace common_text
