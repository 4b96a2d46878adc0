#include "log_categories.h"

// Warnings only unless switched on: a user asking for help turns them on.
Q_LOGGING_CATEGORY(lcLink, "k75.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSerial, "k75.serial", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecording, "k75.recording", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "k75.session", QtWarningMsg)
