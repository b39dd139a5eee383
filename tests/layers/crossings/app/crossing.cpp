#include "gui/shell/mainwindow.h"
#include "gui/turn/rollwindow.h"
