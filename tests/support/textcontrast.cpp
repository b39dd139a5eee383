#include "textcontrast.h"

#include "gui/common/bevelpanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <cmath>
#include <optional>

namespace {

double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The colour the widget's ground is painted in: its own where it fills its background,
// otherwise that of the nearest one that does (a window always does).
QColor groundOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

struct TextColours
{
    QColor text;
    QColor ground;
};

// How the style paints the widget's text, where it has one. Fusion and the common styles
// paint buttons in the button roles, text boxes, lists and menus in the text roles on the
// base, and labels, frame titles and the menu bar on the ground they stand on.
std::optional<TextColours> textColours(const QWidget *widget)
{
    const QPalette &palette = widget->palette();
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        return TextColours { palette.color(label->foregroundRole()), groundOf(label) };
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        return TextColours { palette.color(QPalette::ButtonText), palette.color(QPalette::Button) };
    }
    if (auto *box = qobject_cast<const QGroupBox *>(widget)) {
        if (box->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        const QColor title
            = QColor::fromRgba(QRgb(box->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, box)));
        return TextColours { title, groundOf(box) };
    }
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QMenu *>(widget))
        return TextColours { palette.color(QPalette::Text), palette.color(QPalette::Base) };
    if (qobject_cast<const QMenuBar *>(widget))
        return TextColours { palette.color(QPalette::ButtonText), palette.color(QPalette::Window) };
    if (auto *panel = qobject_cast<const BevelPanel *>(widget)) {
        if (panel->caption().isEmpty())
            return std::nullopt;
        return TextColours { palette.color(QPalette::WindowText), palette.color(QPalette::Window) };
    }
    return std::nullopt;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList textsBelowContrast(const QWidget *window, double minimum, const QList<QRgb> &except)
{
    QList<const QWidget *> widgets { window };
    for (const QWidget *child : window->findChildren<QWidget *>())
        widgets.append(child);

    QStringList low;
    for (const QWidget *widget : widgets) {
        if (!widget->isEnabled())
            continue;
        const std::optional<TextColours> colours = textColours(widget);
        if (!colours || except.contains(colours->ground.rgb()))
            continue;
        const double ratio = contrastRatio(colours->text, colours->ground);
        if (ratio < minimum)
            low << QStringLiteral("%1: %2").arg(widget->objectName()).arg(ratio, 0, 'f', 2);
    }
    return low;
}
