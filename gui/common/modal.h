#pragma once

class QDialog;
class QWidget;

// Runs a modal window until it closes. False when the program is ending meanwhile: the
// caller then returns at once, so that nothing more runs, opens or is saved. A run whose
// event loop is ended from outside, its window still open, stops the program
// (StopProgram).
bool runModal(QDialog &window);

// The program's windows have no cancel button, so the Escape key must not close them;
// Qt's dialogs and message boxes would otherwise take it for a cancel. Installs a filter
// on window that swallows Escape before the window sees it.
void ignoreEscape(QWidget *window);

// A desktop may offer to minimize a window that asks for no such button, and a modal
// window minimized on its own would leave the game stuck behind a window that takes no
// input. The window comes back as soon as the window it opened over is shown, restored or
// activated again. Nothing happens for a window without a parent.
void returnWithOwner(QWidget *window);
