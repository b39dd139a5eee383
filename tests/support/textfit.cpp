/*
 * Measures texts with their controls' own fonts and compares them with the room the controls
 * leave. Labels, buttons and group boxes each have their own measure, and textsThatDoNotFit
 * gathers the failures in that order, by kind. Controls without text are passed over.
 */
#include "textfit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

QRect labelTextRoom(const QLabel *label)
{
    const int margin = label->margin();
    return label->contentsRect().adjusted(margin, margin, -margin, -margin);
}

QRect labelTextExtent(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QRect room = labelTextRoom(label);
    // Wrapped text keeps to the room's width and grows in height, so too many lines show as a
    // rectangle taller than the room.
    if (label->wordWrap())
        return metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
    // The size is not cut to the room: a text of 120 in a room of 100 gives a rectangle that
    // sticks out, which labelFits detects.
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
        QSize(metrics.horizontalAdvance(label->text()), metrics.height()), room);
}

namespace {

bool labelFits(const QLabel *label)
{
    return labelTextRoom(label).contains(labelTextExtent(label));
}

bool buttonFits(const QAbstractButton *button)
{
    const QFontMetrics metrics(button->font());
    const QStyle *style = button->style();
    // The style's margin runs beside the text; above and below it there is only the frame.
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    // With a text 60 wide, a margin of 6 and a frame width of 1, the button must be at least 68
    // wide.
    return metrics.horizontalAdvance(button->text()) + margin + frame <= button->width()
        && metrics.height() + frame <= button->height();
}

bool frameTitleFits(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    // initFrom copies only the general widget state, so the title must be set for the style to
    // place its label.
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // right() is the last column inside the rectangle, so in a box 100 wide it may be 99 at most.
    return QFontMetrics(box->font()).horizontalAdvance(box->title()) <= label.width() && label.right() < box->width();
}

} // namespace

QStringList textsThatDoNotFit(const QWidget *window)
{
    QStringList misfits;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->pixmap().isNull() && !labelFits(label))
            misfits << label->objectName();
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty() && !buttonFits(button))
            misfits << button->objectName();
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->title().isEmpty() && !frameTitleFits(box))
            misfits << box->objectName();
    }
    return misfits;
}
