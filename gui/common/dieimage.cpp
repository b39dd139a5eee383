#include "gui/common/dieimage.h"

#include <QMouseEvent>

DieImage::DieImage(QWidget *parent)
    : QLabel(parent)
{
    setScaledContents(true);
}

void DieImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void DieImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and release over the die; a release whose press the die
    // never saw (it came while the dice were tumbling) is none.
    if (event->button() == Qt::LeftButton) {
        if (m_pressed && rect().contains(event->position().toPoint()))
            emit clicked();
        m_pressed = false;
    }
    QLabel::mouseReleaseEvent(event);
}

QString dieName(int index, const QString &value, bool held)
{
    QString name = QStringLiteral("Die %1: %2").arg(index + 1).arg(value);
    if (held)
        name += QStringLiteral(", held");
    return name;
}

DieFaces::DieFaces()
{
    for (int face = 1; face <= 6; ++face) {
        m_plain[face] = QPixmap(QStringLiteral(":/pictures/dieup%1.png").arg(face));
        m_held[face] = QPixmap(QStringLiteral(":/pictures/rolldn%1.png").arg(face));
    }
}
