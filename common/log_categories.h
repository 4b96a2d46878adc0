// The diagnostics categories of both tools, off by default. Switch them on
// with QT_LOGGING_RULES="k75.*=true" (or one of them, e.g. k75.serial=true).
#pragma once

#include <QLoggingCategory>

// Frames that could not be sent, the send queue's stalls.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
// Opening, configuring and closing the port; device errors.
Q_DECLARE_LOGGING_CATEGORY(lcSerial)
// Spools, the fall-back to memory, offers and their writes.
Q_DECLARE_LOGGING_CATEGORY(lcRecording)
// The connection's states and reconnect attempts.
Q_DECLARE_LOGGING_CATEGORY(lcSession)
// The support bundle and other diagnostics the shell writes itself; on from
// info up, as the user asked for what it says.
Q_DECLARE_LOGGING_CATEGORY(k75Support)
