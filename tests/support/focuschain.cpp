/*
 * Follows the ring of focus links from the window until it comes round again, keeping the names
 * that qualify.
 */
#include "focuschain.h"

#include <QWidget>

QStringList tabOrder(QWidget *window)
{
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            names.append(w->objectName());
    }
    return names;
}
