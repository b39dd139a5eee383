/*
 * Turns line breaks into spaces, so that a text stays on one line in a caption or a list row.
 */
#include "gui/common/outsidetext.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

// Draws a list's lines as one line each.
class OneLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the drawn text changes; the model keeps its value.
    QString displayText(const QVariant &value, const QLocale &) const override { return oneLine(value.toString()); }
};

} // namespace

QString oneLine(const QString &text)
{
    QString line = text;
    // The pair goes first, so that a Windows line end becomes one space, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : line) {
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QString captionText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral(" ");
    // Qt shows "[*][*]" in a caption as "[*]" and drops a lone "[*]".
    return oneLine(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void showLinesAsTyped(QAbstractItemView *list)
{
    // The view does not take ownership of a delegate, so the list is made its parent.
    list->setItemDelegate(new OneLineDelegate(list));
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
