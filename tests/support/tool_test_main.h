// main() for the Qt Test programs of the tool windows: stored properties go to
// a folder of the test's own, and the window needs no display.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#define K75_TOOL_TEST_MAIN(TestClass)                                                            \
  int main(int argc, char* argv[]) {                                                             \
    QTemporaryDir config;                                                                        \
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                     \
    QTemporaryDir state; /* recordings' spools */                                                \
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());                                       \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                                \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
