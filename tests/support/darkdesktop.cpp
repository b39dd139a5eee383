/*
 * Sets a palette and a font for the whole application, which widgets without colours or a font of
 * their own then take up.
 */
#include "darkdesktop.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

void imitateDarkDesktop()
{
    // White text on near-black grounds for every role, so a control that takes any colour
    // from the desktop shows it.
    const QColor ground(53, 53, 53);
    const QColor base(30, 30, 30);
    const QColor text(Qt::white);
    // The order is window text, button, light, dark, mid, text, bright text, base, window. This
    // fills every colour group, so the single roles have to be changed after it.
    QPalette dark(
        text, ground, ground.lighter(150), ground.darker(150), ground.darker(120), text, Qt::red, base, ground);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::AlternateBase, ground);
    dark.setColor(QPalette::ToolTipBase, text);
    dark.setColor(QPalette::ToolTipText, ground);
    dark.setColor(QPalette::PlaceholderText, Qt::gray);
    // From here only the Disabled group changes; active and inactive text stays white.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    dark.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    QApplication::setPalette(dark);

    QFont large(QStringLiteral("Liberation Serif"));
    large.setPointSize(14);
    large.setItalic(true);
    QApplication::setFont(large);
}
