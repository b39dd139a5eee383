#include "gui/results/scorelines.h"

#include "gui/common/outsidetext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);

// Whether a name holds a character that could reorder the line around it: one written
// right to left, an Arabic number, or a directional control. Other names read left to
// right beside the score as they are.
bool mayReorder(const QString &name)
{
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The isolates are only put in where they are needed: the classic font has no glyph for
// them, and the fallback font drawn for them would make the line taller.
QString isolated(const QString &before, const QString &name, const QString &after)
{
    if (!mayReorder(name))
        return before + name + after;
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

public:
    // A line as tall as the same line without its isolates, so that every line of the list
    // keeps the font's own height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.remove(FirstStrongIsolate).remove(PopDirectionalIsolate);
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &plain, QSize(), widget);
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
