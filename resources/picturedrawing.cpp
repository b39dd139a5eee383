#include "resources/picturedrawing.h"

#include "resources/classiccolours.h"

#include <QPainter>
#include <QRegion>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace ClassicColours;

// The classic 16-colour palette the icon and the small pictures are stored in.
const QVector<QRgb> &sixteenColours()
{
    static const QVector<QRgb> colours {
        qRgb(0, 0, 0),
        qRgb(128, 0, 0),
        qRgb(0, 128, 0),
        qRgb(128, 128, 0),
        qRgb(0, 0, 128),
        qRgb(128, 0, 128),
        qRgb(0, 128, 128),
        qRgb(192, 192, 192),
        qRgb(128, 128, 128),
        qRgb(255, 0, 0),
        qRgb(0, 255, 0),
        qRgb(255, 255, 0),
        qRgb(0, 0, 255),
        qRgb(255, 0, 255),
        qRgb(0, 255, 255),
        qRgb(255, 255, 255),
    };
    return colours;
}

// Where the pips of each face stand on the 3 x 3 grid: bit (row * 3 + column) is set when
// that cell holds a pip.
constexpr std::array<int, 7> PipCells {
    0,
    0b000'010'000, // centre
    0b100'000'001, // top left, bottom right
    0b100'010'001, // the same diagonal and the centre
    0b101'000'101, // the corners
    0b101'010'101, // the corners and the centre
    0b101'101'101, // the left and right columns
};

// The cells of the grid that hold a pip, as (column, row).
QList<QPoint> pipCells(int pips)
{
    QList<QPoint> cells;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if ((PipCells.at(pips) >> (row * 3 + column)) & 1)
                cells.append(QPoint(column, row));
        }
    }
    return cells;
}

// Die faces: the body's place in the 72 x 72 picture, its corner radius, and the pip grid.
const QRect FaceBody(3, 6, 65, 60);
constexpr qreal FaceCornerRadius = 9;
constexpr std::array<int, 3> FacePipX { 12, 29, 46 };
constexpr std::array<int, 3> FacePipY { 15, 30, 45 };
constexpr QSize FacePip(12, 11);

// A round pip: the pixels of its 12 x 11 box whose centres lie inside the ellipse the box
// bounds, worked out here so that every pip has exactly that size and is symmetric.
QRegion facePipShape()
{
    const double halfWidth = FacePip.width() / 2.0;
    const double halfHeight = FacePip.height() / 2.0;
    QRegion shape;
    for (int y = 0; y < FacePip.height(); ++y) {
        const double dy = (y + 0.5 - halfHeight) / halfHeight;
        const double reach = halfWidth * std::sqrt(1 - dy * dy);
        const int left = int(std::ceil(halfWidth - reach - 0.5));
        const int right = int(std::floor(halfWidth + reach - 0.5));
        shape += QRect(left, y, right - left + 1, 1);
    }
    return shape;
}

// The two dice of the icon and the information window's pictures on the icon's 32 x 32
// ground: their top left corners, first above left, second below right.
constexpr std::array<QPoint, 2> DiceCorners { QPoint(1, 2), QPoint(16, 15) };

// Small dice drawn pixel by pixel, as in the 32 x 32 pictures: 14 x 14 with a one-pixel
// outline, 2 x 2 pips at these offsets from the die's corner, shadows two pixels down
// and right.
constexpr int SmallDie = 14;
constexpr int SmallPipOffset = 3;
constexpr int SmallPip = 2;
constexpr int ShadowOffset = 2;

enum class Shadow { Checkered, Solid };

// Where the pixels of a pair of small dice go in a square picture of a given side: the
// 32 x 32 geometry scaled and rounded to whole pixels, with the pips kept symmetric on
// the die.
struct PixelDice
{
    std::array<QPoint, 2> corners;
    int die;
    std::array<int, 3> pipOffsets;
    int pip;
    int shadowOffset;
};

PixelDice pixelDice(int side)
{
    const qreal scale = side / 32.0;
    PixelDice dice;
    for (std::size_t i = 0; i < DiceCorners.size(); ++i)
        dice.corners[i] = QPoint(qRound(DiceCorners[i].x() * scale), qRound(DiceCorners[i].y() * scale));
    dice.pip = std::max(1, qRound(SmallPip * scale));
    dice.die = qRound(SmallDie * scale);
    // The middle pip stands exactly in the centre only when the die and the pip differ by an
    // even number of pixels.
    if ((dice.die - dice.pip) % 2 != 0)
        --dice.die;
    const int middle = (dice.die - dice.pip) / 2;
    const int edge = std::clamp(qRound(SmallPipOffset * scale), 1, middle);
    dice.pipOffsets = { edge, middle, dice.die - dice.pip - edge };
    dice.shadowOffset = std::max(1, qRound(ShadowOffset * scale));
    return dice;
}

void drawSmallDie(QPainter &painter, const PixelDice &dice, QPoint corner, int pips, Shadow shadow)
{
    const QRect body(corner, QSize(dice.die, dice.die));
    painter.setPen(Qt::NoPen);
    // The checkered shadow leaves every other pixel to the ground below it.
    painter.setBrush(QBrush(QColor(Black), shadow == Shadow::Checkered ? Qt::Dense4Pattern : Qt::SolidPattern));
    painter.drawRect(body.translated(dice.shadowOffset, dice.shadowOffset));

    painter.fillRect(body, QColor(Black));
    painter.fillRect(body.adjusted(1, 1, -1, -1), QColor(Maroon));
    for (const QPoint cell : pipCells(pips)) {
        painter.fillRect(corner.x() + dice.pipOffsets[cell.x()], corner.y() + dice.pipOffsets[cell.y()], dice.pip,
            dice.pip, QColor(White));
    }
}

// Two small dice, one above left and one below right, drawn pixel by pixel on the silver
// ground of a square picture.
QImage drawDicePair(int side, int firstPips, int secondPips, Shadow shadow)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Silver);
    const PixelDice dice = pixelDice(side);
    QPainter painter(&image);
    drawSmallDie(painter, dice, dice.corners[0], firstPips, shadow);
    drawSmallDie(painter, dice, dice.corners[1], secondPips, shadow);
    return image;
}

// The 32 x 32 pictures are stored in the 16-colour palette; every colour drawn is in it,
// so the conversion maps each pixel exactly.
QImage inSixteenColours(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither | Qt::AvoidDither);
}

// The desktop icon from SmoothIconSize up, and the scalable one, are drawn from this
// design on the 32-unit square of the small pictures: a silver ground with rounded
// corners, dice with rounded corners, a black outline and round pips, and shadows
// checkered in cells of half a unit, which reads as a shadow rather than as big pixels.
constexpr int SmoothIconSize = 48;
constexpr qreal DesignSide = 32;
constexpr qreal GroundRadius = 2;
constexpr qreal DieRadius = 1.5;
constexpr qreal OutlineWidth = 0.75;
constexpr qreal PipRadius = 1.2;
constexpr std::array<qreal, 3> PipCentres { 4, 7, 10 };
constexpr qreal CheckerCell = 0.5;
constexpr std::array<int, 2> IconPips { 3, 5 };

QRectF designDie(std::size_t index)
{
    return QRectF(DiceCorners[index], QSizeF(SmallDie, SmallDie));
}

QPointF pipCentre(const QRectF &die, QPoint cell)
{
    return die.topLeft() + QPointF(PipCentres[cell.x()], PipCentres[cell.y()]);
}

QImage drawSmoothIcon(int size)
{
    const qreal scale = size / DesignSide;
    const auto toPixels = [scale](const QRectF &rect) { return QRectF(rect.topLeft() * scale, rect.size() * scale); };

    // A texture of black and clear cells, whole pixels so the checker stays crisp.
    const int checkerCell = std::max(1, qRound(CheckerCell * scale));
    QImage checker(2 * checkerCell, 2 * checkerCell, QImage::Format_ARGB32_Premultiplied);
    checker.fill(Qt::transparent);
    {
        QPainter cells(&checker);
        cells.fillRect(0, 0, checkerCell, checkerCell, QColor(Black));
        cells.fillRect(checkerCell, checkerCell, checkerCell, checkerCell, QColor(Black));
    }

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Silver));
    painter.drawRoundedRect(toPixels(QRectF(0, 0, DesignSide, DesignSide)), GroundRadius * scale, GroundRadius * scale);

    for (std::size_t i = 0; i < DiceCorners.size(); ++i) {
        const QRectF body = designDie(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(checker));
        painter.drawRoundedRect(
            toPixels(body.translated(ShadowOffset, ShadowOffset)), DieRadius * scale, DieRadius * scale);

        // The outline is drawn inside the body's edge.
        const qreal inset = OutlineWidth / 2;
        painter.setPen(QPen(QColor(Black), OutlineWidth * scale));
        painter.setBrush(QColor(Maroon));
        painter.drawRoundedRect(toPixels(body.adjusted(inset, inset, -inset, -inset)), (DieRadius - inset) * scale,
            (DieRadius - inset) * scale);

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(White));
        for (const QPoint cell : pipCells(IconPips[i]))
            painter.drawEllipse(pipCentre(body, cell) * scale, PipRadius * scale, PipRadius * scale);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString svgNumber(qreal value)
{
    return QString::number(value, 'g', 6);
}

// A rectangle with rounded corners; attributes is the rest of the element (its paint).
QString svgRect(const QRectF &rect, qreal radius, const QString &attributes)
{
    return QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
        .arg(svgNumber(rect.x()), svgNumber(rect.y()), svgNumber(rect.width()), svgNumber(rect.height()),
            svgNumber(radius), attributes);
}

QString svgFill(QRgb colour)
{
    return QStringLiteral("fill=\"%1\"").arg(QColor(colour).name());
}

} // namespace

QImage drawDieFace(int pips, DieStyle style)
{
    Q_ASSERT(pips >= 1 && pips <= 6);
    const QColor body(style == DieStyle::Plain ? Red : Black);
    const QColor pip(style == DieStyle::Plain ? White : Silver);

    QImage image(72, 72, QImage::Format_RGB32);
    image.fill(Silver);
    {
        QPainter painter(&image);
        painter.setBrush(body);
        // Face two has always been drawn without the outline.
        if (pips == 2) {
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(FaceBody), FaceCornerRadius, FaceCornerRadius);
        } else {
            painter.setPen(QPen(QColor(Black), 1));
            painter.drawRoundedRect(QRectF(FaceBody).adjusted(0, 0, -1, -1), FaceCornerRadius, FaceCornerRadius);
        }

        const QRegion pipShape = facePipShape();
        for (const QPoint cell : pipCells(pips)) {
            for (const QRect &span : pipShape.translated(FacePipX[cell.x()], FacePipY[cell.y()]))
                painter.fillRect(span, pip);
        }
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage drawProgramIcon()
{
    return inSixteenColours(drawDicePair(32, IconPips[0], IconPips[1], Shadow::Checkered));
}

QImage drawIntroPicture(int number)
{
    Q_ASSERT(number == 1 || number == 2);
    return inSixteenColours(
        number == 1 ? drawDicePair(32, 3, 5, Shadow::Solid) : drawDicePair(32, 6, 2, Shadow::Solid));
}

QImage drawDesktopIcon(int size)
{
    Q_ASSERT(size >= 16);
    if (size >= SmoothIconSize)
        return drawSmoothIcon(size);
    return drawDicePair(size, IconPips[0], IconPips[1], Shadow::Checkered).convertToFormat(QImage::Format_ARGB32);
}

QByteArray desktopIconSvg()
{
    const QString side = svgNumber(DesignSide);
    const QString checkerCell = svgNumber(CheckerCell);
    QString svg
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                         "viewBox=\"0 0 %1 %1\">\n"
                         "  <defs>\n"
                         "    <pattern id=\"checker\" width=\"%2\" height=\"%2\" patternUnits=\"userSpaceOnUse\">\n"
                         "      <rect width=\"%3\" height=\"%3\"/>\n"
                         "      <rect x=\"%3\" y=\"%3\" width=\"%3\" height=\"%3\"/>\n"
                         "    </pattern>\n"
                         "  </defs>\n")
              .arg(side, svgNumber(2 * CheckerCell), checkerCell);
    svg += svgRect(QRectF(0, 0, DesignSide, DesignSide), GroundRadius, svgFill(Silver));

    const qreal inset = OutlineWidth / 2;
    const QString diePaint = svgFill(Maroon)
        + QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(QColor(Black).name(), svgNumber(OutlineWidth));
    for (std::size_t i = 0; i < DiceCorners.size(); ++i) {
        const QRectF body = designDie(i);
        svg += svgRect(
            body.translated(ShadowOffset, ShadowOffset), DieRadius, QStringLiteral("fill=\"url(#checker)\""));
        svg += svgRect(body.adjusted(inset, inset, -inset, -inset), DieRadius - inset, diePaint);
        for (const QPoint cell : pipCells(IconPips[i])) {
            const QPointF centre = pipCentre(body, cell);
            svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n")
                       .arg(svgNumber(centre.x()), svgNumber(centre.y()), svgNumber(PipRadius), svgFill(White));
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QList<NamedPicture> drawAllPictures()
{
    QList<NamedPicture> pictures;
    for (int pips = 1; pips <= 6; ++pips)
        pictures.append({ QStringLiteral("dieup%1.png").arg(pips), drawDieFace(pips, DieStyle::Plain) });
    for (int pips = 1; pips <= 6; ++pips)
        pictures.append({ QStringLiteral("rolldn%1.png").arg(pips), drawDieFace(pips, DieStyle::Held) });
    pictures.append({ QStringLiteral("icon.png"), drawProgramIcon() });
    pictures.append({ QStringLiteral("intro1.png"), drawIntroPicture(1) });
    pictures.append({ QStringLiteral("intro2.png"), drawIntroPicture(2) });
    return pictures;
}
