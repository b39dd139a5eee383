#include "resources/classiccolours.h"
#include "resources/picturedrawing.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QTest>

namespace {

using namespace ClassicColours;

QImage resource(const QString &fileName)
{
    return QImage(QStringLiteral(":/pictures/") + fileName);
}

QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

// The smallest rectangle holding every pixel of the colour inside the area.
QRect extentOf(const QImage &image, QRgb colour, const QRect &area)
{
    QRect extent;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

QRect extentOfAllBut(const QImage &image, QRgb colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

bool hasSolidBlackSquare(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (image.pixel(x, y) == Black && image.pixel(x + 1, y) == Black && image.pixel(x, y + 1) == Black
                && image.pixel(x + 1, y + 1) == Black)
                return true;
        }
    }
    return false;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void resourcesHoldWhatIsDrawn();
    void dieFaces_data();
    void dieFaces();
    void smallPictures_data();
    void smallPictures();
};

void TestPictures::resourcesHoldWhatIsDrawn()
{
    const QList<NamedPicture> pictures = drawAllPictures();
    QCOMPARE(pictures.size(), 15);
    for (const NamedPicture &picture : pictures) {
        const QImage stored = resource(picture.fileName);
        QVERIFY2(!stored.isNull(), qPrintable(picture.fileName));
        QVERIFY2(stored.convertToFormat(QImage::Format_ARGB32) == picture.image.convertToFormat(QImage::Format_ARGB32),
            qPrintable(picture.fileName));
    }
}

void TestPictures::dieFaces_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pipGrid"); // rows top to bottom, "x" where a pip stands
    QTest::addColumn<QRgb>("body");
    QTest::addColumn<QRgb>("pip");
    QTest::addColumn<bool>("outlined");

    const QStringList grids {
        QStringLiteral("... .x. ..."),
        QStringLiteral("x.. ... ..x"),
        QStringLiteral("x.. .x. ..x"),
        QStringLiteral("x.x ... x.x"),
        QStringLiteral("x.x .x. x.x"),
        QStringLiteral("x.x x.x x.x"),
    };
    for (int pips = 1; pips <= 6; ++pips) {
        const QString plain = QStringLiteral("dieup%1.png").arg(pips);
        const QString held = QStringLiteral("rolldn%1.png").arg(pips);
        QTest::newRow(qPrintable(plain)) << plain << grids[pips - 1] << Red << White << (pips != 2);
        QTest::newRow(qPrintable(held)) << held << grids[pips - 1] << Black << Silver << (pips != 2);
    }
}

void TestPictures::dieFaces()
{
    QFETCH(QString, fileName);
    QFETCH(QString, pipGrid);
    QFETCH(QRgb, body);
    QFETCH(QRgb, pip);
    QFETCH(bool, outlined);

    const QImage face = resource(fileName);
    QCOMPARE(face.size(), QSize(72, 72));
    QVERIFY(!face.hasAlphaChannel());
    QCOMPARE(face.depth(), 32); // 24-bit colour as loaded

    // Silver ground around a 65 x 60 body with rounded corners.
    QCOMPARE(face.pixel(0, 0), Silver);
    QCOMPARE(face.pixel(71, 71), Silver);
    QCOMPARE(extentOfAllBut(face, Silver), QRect(3, 6, 65, 60));
    QCOMPARE(face.pixel(3, 6), Silver);
    QCOMPARE(face.pixel(67, 65), Silver);
    QCOMPARE(face.pixel(35, 10), body);

    // The outline runs round the body's edge; face two has none, so its body reaches the edge.
    const QRgb edge = outlined ? Black : body;
    for (const QPoint point : { QPoint(3, 35), QPoint(67, 35), QPoint(35, 6), QPoint(35, 65) })
        QCOMPARE(face.pixel(point), edge);

    QSet<QRgb> expectedColours { Silver, body, pip };
    if (outlined)
        expectedColours.insert(Black);
    QCOMPARE(coloursOf(face), expectedColours);

    // Pips of 12 x 11 in the cells starting at x = 12, 29, 46 and y = 15, 30, 45.
    const int cellX[] = { 12, 29, 46 };
    const int cellY[] = { 15, 30, 45 };
    const QStringList rows = pipGrid.split(QLatin1Char(' '));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect cell(cellX[column], cellY[row], 12, 11);
            const bool expected = rows[row][column] == QLatin1Char('x');
            const QRect extent = extentOf(face, pip, cell.adjusted(-2, -2, 2, 2));
            QCOMPARE(extent, expected ? cell : QRect());
        }
    }
}

void TestPictures::smallPictures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("solidShadows");

    QTest::newRow("icon") << QStringLiteral("icon.png") << false;
    QTest::newRow("intro1") << QStringLiteral("intro1.png") << true;
    QTest::newRow("intro2") << QStringLiteral("intro2.png") << true;
}

void TestPictures::smallPictures()
{
    QFETCH(QString, fileName);
    QFETCH(bool, solidShadows);

    const QImage picture = resource(fileName);
    QCOMPARE(picture.size(), QSize(32, 32));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QVERIFY(picture.colorCount() <= 16);
    QVERIFY(!picture.hasAlphaChannel());

    const QSet<QRgb> colours = coloursOf(picture);
    QCOMPARE(picture.pixel(0, 0), Silver);
    QVERIFY(colours.contains(Maroon));
    QVERIFY(colours.contains(White));
    // A checkered shadow never puts four black pixels together; a solid one does.
    QCOMPARE(hasSolidBlackSquare(picture), solidShadows);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
