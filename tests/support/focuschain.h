#pragma once

#include <QStringList>

class QWidget;

// Object names of the controls inside window that Tab visits, in the order it visits
// them, starting after the window itself. Disabled controls are left out, as Tab skips them.
QStringList tabOrder(QWidget *window);
