/*
 * Filters events before the window and its controls receive them. One filter object is installed
 * on the window and on the controls found at that moment, leaving out the open menu and whatever
 * lies inside it. For each event it refuses a close of the window first, then lets through what is
 * not input or what would open that menu, and drops the rest.
 */
#include "gui/common/inputshield.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcutEvent>

namespace {

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseMove;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return isKeyEvent(type) || isMouseEvent(type);
    }
}

} // namespace

void InputShield::shield(QWidget *window, QMenu *openMenu)
{
    // The window is the parent and deletes the shield with itself, so no pointer is kept here.
    new InputShield(window, openMenu);
}

// The access key comes from the menu's title: "&Help" gives Alt+H. Without a menu, or without a
// mnemonic in its title, the key stays empty.
InputShield::InputShield(QWidget *window, QMenu *openMenu)
    : QObject(window)
    , m_openMenu(openMenu)
    , m_openMenuKey(openMenu ? QKeySequence::mnemonic(openMenu->title()) : QKeySequence())
{
    window->installEventFilter(this);
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!m_openMenu || (control != m_openMenu && !m_openMenu->isAncestorOf(control)))
            control->installEventFilter(this);
    }
}

bool InputShield::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The frame's close box. The window's own commands end it without a close event.
    if (type == QEvent::Close && watched == parent()) {
        // Returning true only keeps the event from the window; it must also be ignored, or Qt
        // takes the close as agreed and hides the window.
        event->ignore();
        return true;
    }
    if (!isInput(type) || opensTheOpenMenu(watched, event))
        return false;
    // A key the control takes for itself fires no shortcut and opens no menu; then its
    // press is dropped as well.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

// The open menu's title in the menu bar under the mouse, or its access key.
bool InputShield::opensTheOpenMenu(QObject *watched, QEvent *event) const
{
    if (!m_openMenu)
        return false;
    const QEvent::Type type = event->type();
    if (isKeyEvent(type)) {
        // The modifiers are part of the comparison, so a plain H does not pass for Alt+H. The
        // key's ShortcutOverride passes unaccepted too, which leaves the shortcut free to fire.
        const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
        return !m_openMenuKey.isEmpty() && key == m_openMenuKey;
    }
    if (type == QEvent::Shortcut)
        return static_cast<QShortcutEvent *>(event)->key() == m_openMenuKey;
    if (isMouseEvent(type)) {
        // For a control other than a menu bar the cast gives null and the event is dropped, as it
        // is over the bar's other titles.
        const auto *menuBar = qobject_cast<QMenuBar *>(watched);
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        return menuBar && menuBar->actionAt(position) == m_openMenu->menuAction();
    }
    return false;
}
