#include "common_texts.h"

namespace common_text {

//% "Save failed"
const TextEntry titSaveFailed{QT_TRID_NOOP("save_dialog.titsavefailed"), "Save failed"};
//% "Unable to create file \"%1\": %2\n\nChoose another file or folder."
const TextEntry errCreateFile{QT_TRID_NOOP("save_dialog.errcreatefile"),
                              "Unable to create file \"%1\": %2\n\nChoose another file or folder."};

}  // namespace common_text
