/*
 * Checks the game's pictures in two ways: the stored files must equal what the drawing code
 * produces, and their pixels must have the expected shapes and colours. Small scanning helpers
 * reduce a picture to a set of colours, a bounding rectangle or a count of areas, which the tests
 * compare with plain numbers. The desktop icon is drawn afresh at each size, and its scalable form
 * is read as XML. No window is needed, so the test runs without a GUI application.
 */
#include "resources/classiccolours.h"
#include "resources/picturedrawing.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using namespace ClassicColours;

QImage resource(const QString &fileName)
{
    // A name that is not in the resources gives a null image and no error; callers notice it by
    // isNull(), by the size or by a failed comparison.
    return QImage(QStringLiteral(":/pictures/") + fileName);
}

QSet<QRgb> coloursOf(const QImage &image)
{
    // pixel() looks indexed colours up in the colour table, so indexed and 32-bit pictures give
    // comparable values. Alpha is part of the value: one colour at two opacities counts twice.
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
    // Starts as a null rectangle, which |= replaces with the first pixel found. With no match it
    // stays QRect(), and dieFaces() relies on that for cells without a pip.
    QRect extent;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops. The area has to lie within the image.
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
    // Both loops stop one short of the edge because each step also looks one pixel to the right
    // and one down.
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (image.pixel(x, y) == Black && image.pixel(x + 1, y) == Black && image.pixel(x, y + 1) == Black
                && image.pixel(x + 1, y + 1) == Black)
                return true;
        }
    }
    return false;
}

// A black pixel between two silver ones in its row, as a checkered shadow has and a solid
// one has not.
bool hasLoneBlackPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        // Leaves out the first and last column, whose pixels lack a neighbour on one side.
        for (int x = 1; x + 1 < image.width(); ++x) {
            if (image.pixel(x, y) == Black && image.pixel(x - 1, y) == Silver && image.pixel(x + 1, y) == Silver)
                return true;
        }
    }
    return false;
}

// The number of separate areas of the colour, pixels joined only through their sides.
int areasOf(const QImage &image, QRgb colour)
{
    // One bit per pixel marks what has been counted. A new QImage holds undefined pixels, so it
    // has to be cleared before use.
    QImage seen(image.size(), QImage::Format_Mono);
    seen.fill(0);
    int areas = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour || seen.pixelIndex(x, y))
                continue;
            // A pixel not yet marked starts a new area, and the loop below marks all that can be
            // reached from it, so the area is counted once.
            ++areas;
            QList<QPoint> pending { QPoint(x, y) };
            seen.setPixel(x, y, 1);
            while (!pending.isEmpty()) {
                const QPoint point = pending.takeLast();
                // There are no diagonal steps: pixels at (0, 0) and (1, 1) that touch at a corner
                // alone make two areas.
                for (const QPoint step : { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) }) {
                    const QPoint next = point + step;
                    // valid() comes first, so pixel() is not asked about a point outside the
                    // image.
                    if (image.valid(next) && image.pixel(next) == colour && !seen.pixelIndex(next)) {
                        // Marked when it is put on the list, not when it is taken off, so that no
                        // pixel is listed twice.
                        seen.setPixel(next, 1);
                        pending.append(next);
                    }
                }
            }
        }
    }
    return areas;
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
    void desktopIcon_data();
    void desktopIcon();
    void desktopIconAt32IsTheProgramIcon();
    void scalableDesktopIcon();
};

void TestPictures::resourcesHoldWhatIsDrawn()
{
    const QList<NamedPicture> pictures = drawAllPictures();
    // Keeps the loop from passing on a shortened or empty list. The face and small picture tests
    // name as many files: 12 faces and 3 small pictures.
    QCOMPARE(pictures.size(), 15);
    for (const NamedPicture &picture : pictures) {
        const QImage stored = resource(picture.fileName);
        QVERIFY2(!stored.isNull(), qPrintable(picture.fileName));
        // QImage treats images of different formats as unequal even when their colours agree, so
        // both sides are brought to one format.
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

    // Entry n - 1 holds the face with n pips.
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
        // Face two is the one without an outline. On its held version this makes no visible
        // difference, since the body is black like the outline.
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
    // The rectangle covers x from 3 to 67 and y from 6 to 65. Its corners (3, 6) and (67, 65) must
    // still be silver, which is what shows the rounding.
    QCOMPARE(extentOfAllBut(face, Silver), QRect(3, 6, 65, 60));
    QCOMPARE(face.pixel(3, 6), Silver);
    QCOMPARE(face.pixel(67, 65), Silver);
    // Above the first row of pips, which starts at y = 15, and below the outline, so the bare body
    // shows here on all faces.
    QCOMPARE(face.pixel(35, 10), body);

    // The outline runs round the body's edge; face two has none, so its body reaches the edge.
    const QRgb edge = outlined ? Black : body;
    // One point near the middle of each side, away from the rounded corners.
    for (const QPoint point : { QPoint(3, 35), QPoint(67, 35), QPoint(35, 6), QPoint(35, 65) })
        QCOMPARE(face.pixel(point), edge);

    // A set merges equal colours: a held face has silver pips and a black body, so it expects just
    // silver and black.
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
            // The search goes two pixels beyond the cell, so a pip that is too large or shifted
            // gives another extent. For the first cell it covers x from 10 to 25 and y from 13 to
            // 27, short of the neighbours at x = 29 and y = 30. All nine searches stay inside the
            // body, so the silver ground is not taken for a held die's silver pips.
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
    // An Indexed8 image could have up to 256 colours; these pictures keep to a table of sixteen.
    QVERIFY(picture.colorCount() <= 16);
    QVERIFY(!picture.hasAlphaChannel());

    const QSet<QRgb> colours = coloursOf(picture);
    QCOMPARE(picture.pixel(0, 0), Silver);
    QVERIFY(colours.contains(Maroon));
    QVERIFY(colours.contains(White));
    // A checkered shadow never puts four black pixels together; a solid one does.
    QCOMPARE(hasSolidBlackSquare(picture), solidShadows);
}

void TestPictures::desktopIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("smooth");

    // The sizes up to 32 are drawn pixel by pixel, those from 48 up with blended edges, and
    // desktopIcon() checks the two groups by different rules.
    for (const int size : { 16, 22, 24, 32 })
        QTest::addRow("%d px, pixel by pixel", size) << size << false;
    for (const int size : { 48, 64, 128, 256 })
        QTest::addRow("%d px, smooth", size) << size << true;
}

void TestPictures::desktopIcon()
{
    QFETCH(int, size);
    QFETCH(bool, smooth);

    const QImage icon = drawDesktopIcon(size).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(size, size));

    // Three and five pips, each one white area of its own, however small the dice.
    QCOMPARE(areasOf(icon, White), 8);
    QVERIFY(coloursOf(icon).contains(Maroon));

    // The ground above right of the first die.
    const QPoint ground(size * 26 / 32, size * 4 / 32);
    // The point is given on a 32 x 32 grid and scaled in whole numbers: (13, 2) at size 16, (208,
    // 32) at size 256.
    QCOMPARE(icon.pixel(ground), Silver);

    if (!smooth) {
        // Crisp: the four colours of the program icon on a square ground, and a checkered shadow.
        QCOMPARE(coloursOf(icon), (QSet<QRgb> { Silver, Black, Maroon, White }));
        QCOMPARE(icon.pixel(0, 0), Silver);
        QVERIFY(hasLoneBlackPixel(icon));
        return;
    }

    // Smooth: edges blended, the ground's corners rounded off.
    QVERIFY(coloursOf(icon).size() > 10);
    QVERIFY(qAlpha(icon.pixel(0, 0)) < 128);

    // The shadow right of the second die is checkered: black and ground side by side.
    int black = 0;
    int other = 0;
    const int row = size * 22 / 32;
    for (int x = 0; x < size; ++x) {
        // Takes the pixel's centre back to the 32-unit grid. At size 48 column 45 falls at 30.33,
        // column 46 at 31 and column 47 at 31.67, so two columns lie in the range below, and one
        // of them must be black and the other not.
        const qreal designX = (x + 0.5) * 32 / size;
        if (designX >= 30.25 && designX <= 31.5)
            ++(icon.pixel(x, row) == Black ? black : other);
    }
    QVERIFY(black > 0);
    QVERIFY(other > 0);
}

void TestPictures::desktopIconAt32IsTheProgramIcon()
{
    // icon.png is stored with a colour table, so without a common format the comparison would fail
    // on the format alone.
    QCOMPARE(drawDesktopIcon(32).convertToFormat(QImage::Format_RGB32),
        resource(QStringLiteral("icon.png")).convertToFormat(QImage::Format_RGB32));
}

void TestPictures::scalableDesktopIcon()
{
    QXmlStreamReader svg(desktopIconSvg());
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    QCOMPARE(svg.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    QCOMPARE(svg.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 32 32"));

    int pips = 0;
    QSet<QString> fills;
    while (!svg.atEnd()) {
        // Text, comments and closing tags carry no attributes to look at.
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Three and five pips again make eight, so nothing else in the drawing may be a circle.
        if (svg.name() == QStringLiteral("circle"))
            ++pips;
        // An element without a fill adds an empty string, which does not disturb the checks below.
        fills.insert(svg.attributes().value(QStringLiteral("fill")).toString());
    }
    // atEnd() is also true after a parsing error, so the count and the fills mean something only
    // once this has passed.
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(pips, 8);
    // Half-strength red, the maroon of the dice. The url form is a reference to a definition with
    // the id "checker" within the SVG.
    QVERIFY(fills.contains(QStringLiteral("#800000")));
    QVERIFY(fills.contains(QStringLiteral("url(#checker)")));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
