// main() for the tests of a window's language: the process starts as under
// LANG=de_DE.UTF-8 with no other locale variable, so QLocale::system() is
// what a German user's session gives; each test installs the catalogues for
// the locale it needs and takes them out again.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Takes out every translator an InstallToolTranslations put on app.
inline void RemoveToolTranslations(QCoreApplication& app) {
  for (QTranslator* translator : app.findChildren<QTranslator*>()) delete translator;
}

#define K75_LANGUAGE_TEST_MAIN(TestClass)                                                        \
  int main(int argc, char* argv[]) {                                                             \
    QTemporaryDir config;                                                                        \
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                     \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) qunsetenv(name);              \
    qputenv("LANG", "de_DE.UTF-8");                                                              \
    QApplication app(argc, argv);                                                                \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
