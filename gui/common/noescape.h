#pragma once

class QWidget;

// The program's windows have no cancel button, so the Escape key must not close them;
// Qt's dialogs and message boxes would otherwise take it for a cancel. Installs a filter
// on window that swallows Escape before the window sees it.
void ignoreEscape(QWidget *window);
