#include "gui/common/bevelpanel.h"

#include "gui/common/colours.h"
#include "resources/classiccolours.h"

#include <QPainter>

BevelPanel::BevelPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setColours(this, ClassicColours::Silver, ClassicColours::Black);
}

void BevelPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    // The caption is painted, not a label of its own: a screen reader reads it here.
    setAccessibleName(caption);
    update();
}

void BevelPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}
