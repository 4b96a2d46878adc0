/*
 * Reads and sets the connection controls: port and speed from their combo boxes, sent and received
 * counts in status panels 0 and 1, the status text in panel 2, and the record tick.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "link_session.h"

QString SessionHost::PortText() const {
  return connectionControls_.port->currentText();
}

QString SessionHost::SpeedText() const {
  return connectionControls_.speed->currentText();
}

QString SessionHost::StatusText() const {
  return connectionControls_.statusPanels[2]->text();
}

void SessionHost::SetStatusText(const QString& text) {
  connectionControls_.statusPanels[2]->setText(text);
}

void SessionHost::SetCounterTexts(const QString& sent, const QString& received) {
  connectionControls_.statusPanels[0]->setText(sent);
  connectionControls_.statusPanels[1]->setText(received);
}

bool SessionHost::RecordingTicked() const {
  return connectionControls_.record->isChecked();
}
