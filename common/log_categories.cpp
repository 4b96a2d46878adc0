#include "log_categories.h"

// Silent unless switched on (everything logged is at most qCInfo): a user
// asking for help turns them on with QT_LOGGING_RULES="k75.*=true". The
// support category speaks from info up.
Q_LOGGING_CATEGORY(lcLink, "k75.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSerial, "k75.serial", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecording, "k75.recording", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "k75.session", QtWarningMsg)
Q_LOGGING_CATEGORY(k75Support, "k75.support", QtInfoMsg)
