// A save dialog that answers from a script and keeps what it was asked and
// which errors it was shown, for the windows' and the session's tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "save_dialog.h"

class ScriptedSaveDialog : public SaveDialogSeam {
 public:
  // In order; nothing (or no answer left) cancels.
  QList<std::optional<QString>> answers;
  QList<SaveDialogState> asked;
  QStringList errorTitles;
  QStringList errors;
  // Runs when the dialog is asked, before it answers: lets a test see the
  // window as the user sees it while the dialog is open.
  std::function<void()> whenAsked;

  std::optional<QString> AskFileName(QWidget*, const SaveDialogState& state) override {
    asked << state;
    if (whenAsked) whenAsked();
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
  }
  // The open dialog's answers, in order; nothing cancels.
  QList<std::optional<QString>> openAnswers;
  int openAsked = 0;
  std::optional<QString> AskOpenFileName(QWidget*, const QString&, const QString&,
                                         const QString&) override {
    ++openAsked;
    return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
  }
  void ShowError(QWidget*, const QString& title, const QString& text) override {
    errorTitles << title;
    errors << text;
  }
};
