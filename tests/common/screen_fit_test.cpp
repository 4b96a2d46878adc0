// Windows are moved onto the available screen area, shrunk only when too big.
#include "screen_fit.h"

#include <QTest>

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void fitsInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // gimcal's design position on small screens, with and without a panel.
    QTest::newRow("1280x1024") << QRect(676, 550, 980, 530) << QRect(0, 0, 1280, 1024)
                               << QRect(300, 494, 980, 530);
    // Only moved, not shrunk: x becomes 1024 − 980 = 44 and y becomes 768 − 530 = 238, so the
    // frame's right and bottom edges meet those of the area.
    QTest::newRow("1024x768") << QRect(676, 550, 980, 530) << QRect(0, 0, 1024, 768)
                              << QRect(44, 238, 980, 530);
    // The panel takes 27 rows off the top, but the area still ends at 27 + 741 = 768, so y stays
    // 238 as it is without a panel.
    QTest::newRow("1024x768 top panel")
        << QRect(676, 550, 980, 530) << QRect(0, 27, 1024, 741) << QRect(44, 238, 980, 530);
    QTest::newRow("already inside")
        << QRect(676, 550, 980, 530) << QRect(0, 0, 1920, 1080) << QRect(676, 550, 980, 530);
    QTest::newRow("exactly filling")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("left of and above")
        << QRect(-200, -50, 400, 300) << QRect(0, 0, 1280, 1024) << QRect(0, 0, 400, 300);
    // Height 900 exceeds the 768 available, so only the height is cut to 768 and y goes to 0; the
    // width fits and x is only moved, to 44.
    QTest::newRow("taller than the area")
        << QRect(100, 100, 980, 900) << QRect(0, 0, 1024, 768) << QRect(44, 0, 980, 768);
    QTest::newRow("larger both ways")
        << QRect(50, 60, 1400, 900) << QRect(0, 24, 1024, 744) << QRect(0, 24, 1024, 744);
    // The area need not start at the origin: x lands on its left edge, 1920, and y on 768 − 530 =
    // 238.
    QTest::newRow("second screen to the right")
        << QRect(676, 550, 980, 530) << QRect(1920, 0, 1024, 768) << QRect(1920, 238, 980, 530);
    // A null area, as from QRect(), leaves the frame where it was and at its size.
    QTest::newRow("no screen area")
        << QRect(676, 550, 980, 530) << QRect() << QRect(676, 550, 980, 530);
  }

  void fitsInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    // QRect equality covers position and size, so a frame moved to the right place but resized
    // also fails.
    QCOMPARE(FitInside(frame, available), expected);
  }
};

QTEST_GUILESS_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
