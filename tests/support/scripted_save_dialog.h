// A save dialog that answers from a script and keeps what it was asked and
// which errors it was shown, for the windows' and the session's tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "save_dialog.h"

class ScriptedSaveDialog : public SaveDialogSeam {
 public:
  // In order; nothing (or no answer left) cancels.
  QList<std::optional<QString>> answers;
  QList<SaveDialogState> asked;
  QStringList errorTitles;
  QStringList errors;

  std::optional<QString> AskFileName(QWidget*, const SaveDialogState& state) override {
    asked << state;
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
  }
  void ShowError(QWidget*, const QString& title, const QString& text) override {
    errorTitles << title;
    errors << text;
  }
};
