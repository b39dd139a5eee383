#include "resources/classiccolours.h"
#include "gui/common/colours.h"
