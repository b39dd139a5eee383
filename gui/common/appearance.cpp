#include "gui/common/appearance.h"

#include <QApplication>
#include <QIcon>

QFont applicationFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont boldFont()
{
    QFont font = applicationFont();
    font.setBold(true);
    return font;
}

void applyAppearance()
{
    QApplication::setFont(applicationFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
}
