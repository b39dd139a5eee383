#include "gui/results/scorelines.h"

#include "gui/common/outsidetext.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);

QString isolated(const QString &before, const QString &name, const QString &after)
{
    return before + FirstStrongIsolate + name + PopDirectionalIsolate + after;
}

class ScoreLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override { return oneLine(value.toString()); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant name = index.data(NameRole);
        if (!name.isValid())
            return;
        // The room the line's text has in view: the item may be wider than the list.
        int width = option->rect.width();
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option->widget))
            width = qMin(width, view->viewport()->width() - qMax(option->rect.left(), 0));
        const QStyle *style = option->widget ? option->widget->style() : nullptr;
        const int margin = style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1 : 0;
        option->text = shownScoreLine(index.data(BeforeNameRole).toString(), name.toString(),
            index.data(AfterNameRole).toString(), option->fontMetrics, width - 2 * margin);
    }
};

} // namespace

QString shownScoreLine(
    const QString &before, const QString &name, const QString &after, const QFontMetrics &metrics, int width)
{
    const QString flat = oneLine(name);
    const QString whole = isolated(before, flat, after);
    if (width <= 0 || metrics.horizontalAdvance(whole) <= width)
        return whole;
    const int room = width - metrics.horizontalAdvance(isolated(before, QString(), after));
    return isolated(before, metrics.elidedText(flat, Qt::ElideRight, qMax(room, 0)), after);
}

void showScoreLines(QAbstractItemView *list)
{
    showLinesAsTyped(list);
    QAbstractItemDelegate *asTyped = list->itemDelegate();
    list->setItemDelegate(new ScoreLineDelegate(list));
    delete asTyped;
}
