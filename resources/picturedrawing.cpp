#include "resources/picturedrawing.h"

#include "resources/classiccolours.h"

#include <QPainter>
#include <QRegion>
#include <QVector>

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

bool hasPip(int pips, int column, int row)
{
    return (PipCells.at(pips) >> (row * 3 + column)) & 1;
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

// Small dice of the icon and the information window's pictures: 14 x 14 with a one-pixel
// outline, 2 x 2 pips at these offsets from the die's corner, shadows two pixels down
// and right.
constexpr int SmallDie = 14;
constexpr std::array<int, 3> SmallPipOffset { 3, 6, 9 };
constexpr int SmallPip = 2;
constexpr int ShadowOffset = 2;

enum class Shadow { Checkered, Solid };

void drawSmallDie(QPainter &painter, QPoint corner, int pips, Shadow shadow)
{
    const QRect body(corner, QSize(SmallDie, SmallDie));
    painter.setPen(Qt::NoPen);
    // The checkered shadow leaves every other pixel to the ground below it.
    painter.setBrush(QBrush(QColor(Black), shadow == Shadow::Checkered ? Qt::Dense4Pattern : Qt::SolidPattern));
    painter.drawRect(body.translated(ShadowOffset, ShadowOffset));

    painter.fillRect(body, QColor(Black));
    painter.fillRect(body.adjusted(1, 1, -1, -1), QColor(Maroon));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (hasPip(pips, column, row))
                painter.fillRect(corner.x() + SmallPipOffset[column], corner.y() + SmallPipOffset[row], SmallPip,
                    SmallPip, QColor(White));
        }
    }
}

// Two small dice, one above left and one below right, on the silver ground, stored in
// the 16-colour palette.
QImage drawDicePair(int firstPips, int secondPips, Shadow shadow)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Silver);
    {
        QPainter painter(&image);
        drawSmallDie(painter, QPoint(1, 2), firstPips, shadow);
        drawSmallDie(painter, QPoint(16, 15), secondPips, shadow);
    }
    // Every colour drawn is in the palette, so the conversion maps each pixel exactly.
    return image.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither | Qt::AvoidDither);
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
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (!hasPip(pips, column, row))
                    continue;
                for (const QRect &span : pipShape.translated(FacePipX[column], FacePipY[row]))
                    painter.fillRect(span, pip);
            }
        }
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage drawProgramIcon()
{
    return drawDicePair(3, 5, Shadow::Checkered);
}

QImage drawIntroPicture(int number)
{
    Q_ASSERT(number == 1 || number == 2);
    return number == 1 ? drawDicePair(3, 5, Shadow::Solid) : drawDicePair(6, 2, Shadow::Solid);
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
