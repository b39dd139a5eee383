/*
 * Finds the place by trying every combination of candidate edges. The taken rectangles are first
 * widened by the gap, then their outer sides and the area's own sides become the candidates. The
 * clear combination that can show most of the wanted size wins, and the window is fitted into it
 * near the anchor.
 */
#include "gui/common/freeplace.h"

#include <algorithm>
#include <limits>

namespace {

// How far the point is from the rectangle, squared; 0 inside it.
qint64 distanceSquared(const QRect &rect, const QPoint &point)
{
    // right() is the last column inside: for columns 10 to 19, x = 4 and x = 25 are both 6 away.
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x() : std::max(0, point.x() - rect.right());
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y() : std::max(0, point.y() - rect.bottom());
    return dx * dx + dy * dy;
}

} // namespace

QRect clearPlace(const QRect &area, const QList<QRect> &taken, const QSize &wanted, const QPoint &anchor, int gap)
{
    // The gap is kept around taken rectangles only; the result may touch the area's edge.
    QList<QRect> kept;
    for (const QRect &rect : taken) {
        if (rect.isValid())
            kept.append(rect.adjusted(-gap, -gap, gap, gap));
    }
    // Every largest clear rectangle has each side on the area's edge or next to a taken one.
    QList<int> lefts { area.left() }, rights { area.right() }, tops { area.top() }, bottoms { area.bottom() };
    for (const QRect &rect : kept) {
        lefts.append(rect.right() + 1);
        rights.append(rect.left() - 1);
        tops.append(rect.bottom() + 1);
        bottoms.append(rect.top() - 1);
    }

    QRect best;
    qint64 bestRoom = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const int left : lefts) {
        for (const int right : rights) {
            for (const int top : tops) {
                for (const int bottom : bottoms) {
                    // Many combinations have their sides crossed or reach outside the area, and
                    // are passed over. The number tried grows with the fourth power of the taken
                    // rectangles.
                    const QRect room(QPoint(left, top), QPoint(right, bottom));
                    if (!room.isValid() || !area.contains(room))
                        continue;
                    if (std::any_of(kept.begin(), kept.end(), [&room](const QRect &r) { return r.intersects(room); }))
                        continue;
                    // Room beyond the wanted size counts for nothing: for 300 x 200 wanted, a room
                    // of 500 x 150 scores 300 x 150 = 45000.
                    const qint64 size
                        = qint64(std::min(room.width(), wanted.width())) * std::min(room.height(), wanted.height());
                    const qint64 distance = distanceSquared(room, anchor);
                    if (size > bestRoom || (size == bestRoom && distance < bestDistance)) {
                        best = room;
                        bestRoom = size;
                        bestDistance = distance;
                    }
                }
            }
        }
    }
    if (bestRoom == 0)
        return QRect();

    const QSize size = wanted.boundedTo(best.size());
    // Centred on the anchor, then pushed inside. In columns 0 to 99 a width of 40 allows x from 0
    // to 60, so an anchor at 90 gives 60, not 70. The size is bounded first, so the limits cannot
    // cross.
    const int x = std::clamp(anchor.x() - size.width() / 2, best.left(), best.right() + 1 - size.width());
    const int y = std::clamp(anchor.y() - size.height() / 2, best.top(), best.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}
