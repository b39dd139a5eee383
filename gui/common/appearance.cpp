/*
 * Builds one fixed font and one fixed palette and applies them at two levels: to the whole
 * application, and again to a single window with its menus. Both levels call the same builder
 * functions, so a change to the font or to a role's colour reaches both. The builders keep no
 * state and return a fresh value on each call.
 */
#include "gui/common/appearance.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QWidget>

#include <iterator>

QFont applicationFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    font.setStyleHint(QFont::SansSerif);
    // Marks every property as set, also those left at their defaults above, so that resolving
    // against another font fills in none of them.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont boldFont()
{
    QFont font = applicationFont();
    font.setBold(true);
    return font;
}

QPalette classicPalette()
{
    using namespace ClassicColours;
    struct RoleColours
    {
        QPalette::ColorRole role;
        QRgb enabled;
        QRgb disabled;
    };
    static constexpr RoleColours roles[] = {
        { QPalette::WindowText, Black, DisabledText },
        { QPalette::Button, Face, Face },
        { QPalette::Light, White, White },
        { QPalette::Midlight, FaceMidlight, FaceMidlight },
        { QPalette::Dark, FaceDark, DisabledText },
        { QPalette::Mid, FaceMid, FaceMid },
        { QPalette::Text, Black, DisabledText },
        { QPalette::BrightText, White, White },
        { QPalette::ButtonText, Black, DisabledText },
        { QPalette::Base, White, Face },
        { QPalette::Window, Face, Face },
        { QPalette::Shadow, FaceShadow, DisabledShadow },
        { QPalette::Highlight, Selection, DisabledSelection },
        { QPalette::HighlightedText, White, White },
        { QPalette::Link, Link, Link },
        { QPalette::LinkVisited, VisitedLink, VisitedLink },
        { QPalette::AlternateBase, AlternateLine, AlternateLine },
        { QPalette::NoRole, Black, Black },
        { QPalette::ToolTipBase, TipGround, TipGround },
        { QPalette::ToolTipText, Black, Black },
        { QPalette::PlaceholderText, Placeholder, Placeholder },
    };
    // Only the number of rows is compared, so each row must name a different role.
    static_assert(std::size(roles) == QPalette::NColorRoles, "every role has its colours");

    QPalette palette;
    for (const RoleColours &colours : roles) {
        // Active and Inactive share a colour, so a window looks the same when it loses the focus;
        // only disabled controls differ.
        palette.setColor(QPalette::Active, colours.role, QColor::fromRgba(colours.enabled));
        palette.setColor(QPalette::Inactive, colours.role, QColor::fromRgba(colours.enabled));
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

void applyAppearance()
{
    QApplication::setFont(applicationFont());
    QApplication::setPalette(classicPalette());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
}

void keepAppearance(QWidget *window, QRgb background)
{
    const QFont font = applicationFont();
    QPalette palette = classicPalette();
    window->setFont(font);
    // Finds the menus at any depth, but only those that exist at this moment.
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        menu->setFont(font);
        menu->setPalette(palette);
    }
    // Changed only after the menus have their palette, so they keep the standard ground whatever
    // background the window gets.
    palette.setColor(QPalette::Window, QColor(background));
    window->setPalette(palette);
}
