#pragma once

#include "core/rules/gamestate.h"
#include "version.h"
#include "gui/turn/scorecard.h"
#include "../resources/classiccolours.h"

#include <QString>
#include <QtCore/QList>
#include <QWidget>
#include <QtGui/QImage>

#include <vector>
