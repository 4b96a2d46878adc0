// The table the window tests share for texts a window shows: each row names
// an object (a child by its object name, or "TForm1" for the window itself),
// one of its properties and the text it must hold.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTest>

inline void AddPropertyTextColumns() {
  QTest::addColumn<QString>("object");
  QTest::addColumn<QByteArray>("property");
  QTest::addColumn<QString>("expected");
}

inline void AddPropertyTextRow(const char* object, const char* property, const QString& expected) {
  QTest::addRow("%s.%s", object, property)
      << QString::fromLatin1(object) << QByteArray(property) << expected;
}

// The current row's object, found in window, holds the expected text.
inline void ComparePropertyText(QObject& window) {
  QFETCH(QString, object);
  QFETCH(QByteArray, property);
  QFETCH(QString, expected);
  QObject* target =
      object == QLatin1String("TForm1") ? &window : window.findChild<QObject*>(object);
  QVERIFY2(target != nullptr, qPrintable(object));
  QCOMPARE(target->property(property.constData()).toString(), expected);
}
