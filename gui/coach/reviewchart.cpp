/*
 * Draws a line chart of each player's expected final total, turn by turn, with a legend beside it.
 * setReview turns a review into named lines and a points scale rounded to whole grid steps, then
 * asks for a new layout and a repaint. paintEvent reads only that stored state, so painting never
 * goes back to the review. A player's position in the review picks the colour, the dash and the
 * legend row alike, so the order of the lines must stay that of the players.
 */
#include "gui/coach/reviewchart.h"

#include "core/review/gamereview.h"
#include "core/review/gamereviewtext.h"
#include "gui/common/outsidetext.h"
#include "resources/classiccolours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Ten colours that stand apart from each other and from the white ground; the second five
// are drawn dashed, so that lines of like colours still differ.
constexpr std::array<QRgb, MaxPlayers> LineColours {
    qRgb(0, 85, 164),
    qRgb(192, 0, 0),
    qRgb(0, 122, 51),
    qRgb(112, 48, 160),
    qRgb(179, 89, 0),
    qRgb(0, 128, 128),
    qRgb(160, 0, 107),
    qRgb(77, 77, 77),
    qRgb(100, 120, 0),
    qRgb(0, 0, 139),
};
constexpr QRgb GridColour = qRgb(208, 208, 208);

// The plot keeps this size in pixels however large the widget is; a different range of points
// changes the scale, not the plot.
constexpr int PlotWidth = 300;
constexpr int PlotHeight = 170;
constexpr int Margin = 6;
constexpr int Swatch = 18;
// The widest a name stands in the legend; a longer one is cut short with an ellipsis.
constexpr int NameWidth = 110;

} // namespace

ReviewChart::ReviewChart(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Chart of the expected final total after each turn"));
}

QColor ReviewChart::lineColour(int player)
{
    // The remainder keeps the index inside the table: player 10 gets the colour of player 0 again.
    return QColor(LineColours[std::size_t(player) % LineColours.size()]);
}

void ReviewChart::setReview(const GameReview &review)
{
    m_lines.clear();
    // Both ends start from best play's expected total at the start, so the scale has a range even
    // when there are no players.
    double low = review.bestStart;
    double high = review.bestStart;
    for (const PlayerReview &player : review.players) {
        Line line { oneLine(player.name), player.expectedTotals() };
        for (const double total : line.totals) {
            low = std::min(low, total);
            high = std::max(high, total);
        }
        m_lines.push_back(std::move(line));
    }
    // Totals from 180 to 262 span 82, so the step is 25 and the scale runs from 175 to 275. A span
    // over 200 takes steps of 50, which keeps the grid lines from crowding.
    m_step = high - low > 200 ? 50 : 25;
    m_low = int(std::floor(low / m_step)) * m_step;
    // At least one step high: if every total were exactly 250, both roundings would give 250 and
    // the scale would have no height.
    m_high = std::max(m_low + m_step, int(std::ceil(high / m_step)) * m_step);

    setAccessibleDescription(expectedTotalLines(review).join(QStringLiteral("; ")));
    // The legend's height depends on the number of players, so the size hint may have changed.
    updateGeometry();
    update();
}

QSize ReviewChart::sizeHint() const
{
    const QFontMetrics metrics(font());
    // paintEvent measures the axis the same way; the two must agree or the legend no longer fits
    // the hinted width.
    const int axis = metrics.horizontalAdvance(QStringLiteral("888")) + Margin;
    const int legend = Swatch + Margin + NameWidth;
    const int legendHeight = int(m_lines.size()) * metrics.height();
    return QSize(Margin + axis + PlotWidth + 2 * Margin + legend + Margin,
        Margin + std::max(PlotHeight, legendHeight) + 2 * metrics.height() + 2 * Margin);
}

void ReviewChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(ClassicColours::White));
    const QFontMetrics metrics(font());
    const int axis = metrics.horizontalAdvance(QStringLiteral("888")) + Margin;
    const QRect plot(Margin + axis, Margin + metrics.height() / 2, PlotWidth, PlotHeight);
    const int turns = RoundsPerGame;

    const auto xOf = [&plot, turns](double turn) { return plot.left() + turn * plot.width() / turns; };
    // Screen y grows downwards, so points are subtracted from the bottom: on a scale from 175 to
    // 275, 225 lies 85 pixels above it. The lower bound of 1 rules out a division by zero.
    const auto yOf = [this, &plot](double points) {
        return plot.bottom() - (points - m_low) * plot.height() / std::max(1, m_high - m_low);
    };

    // The grid, with the points at the left and the turns below.
    painter.setPen(QColor(GridColour));
    // Ends only with a step above zero, which setReview ensures by choosing 25 or 50.
    for (int points = m_low; points <= m_high; points += m_step)
        painter.drawLine(QPointF(plot.left(), yOf(points)), QPointF(plot.right(), yOf(points)));
    painter.setPen(QColor(ClassicColours::Black));
    for (int points = m_low; points <= m_high; points += m_step) {
        const QRectF label(0, yOf(points) - metrics.height() / 2.0, axis, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(points));
    }
    for (int turn = 0; turn <= turns; ++turn) {
        const QRectF label(xOf(turn) - 10, plot.bottom() + 3, 20, metrics.height());
        painter.drawText(label, Qt::AlignCenter, QString::number(turn));
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 3 + metrics.height(), plot.width(), metrics.height()),
        Qt::AlignCenter, QStringLiteral("Turn"));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // One line per player, and the legend beside the plot.
    painter.setRenderHint(QPainter::Antialiasing);
    const int legendLeft = plot.right() + 2 * Margin;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        QPen pen(lineColour(i), 2);
        if (i >= int(LineColours.size()) / 2)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const Line &line = m_lines[i];
        QPainterPath path;
        // Entry 0 is the total before any turn and lies on the left axis; a shorter list simply
        // ends its line earlier.
        for (int turn = 0; turn < int(line.totals.size()); ++turn) {
            const QPointF point(xOf(turn), yOf(line.totals[turn]));
            if (turn == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.drawPath(path);

        const int y = plot.top() + i * metrics.height();
        painter.drawLine(
            QPointF(legendLeft, y + metrics.height() / 2.0), QPointF(legendLeft + Swatch, y + metrics.height() / 2.0));
        // The pen still has the player's colour and perhaps dashes; names are written in black.
        painter.setPen(QColor(ClassicColours::Black));
        // Names are drawn as typed: a painter draws no markup.
        painter.drawText(QRect(legendLeft + Swatch + Margin, y, NameWidth, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(line.name, Qt::ElideRight, NameWidth));
    }
}
