#pragma once

#include "core/gamestate.h"
#include "version.h"
#include "gui/turn/scorecard.h"
#include "../resources/classiccolours.h"

#include <QString>
#include <QtCore/QList>
#include <QWidget>
#include <QtGui/QImage>

#include <vector>
