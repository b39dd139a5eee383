#pragma once

#include "resources/classiccolours.h"

#include <QFont>
#include <QPalette>
#include <QRgb>

class QWidget;

// The windows' sizes assume an 8-point sans-serif font of classic desktop metrics; the
// program uses Liberation Sans, which has them, for every text. Every property of the font
// is given, so nothing of a desktop's own font mixes in.
QFont applicationFont();

// The bold variant of the application font, for the texts that windows show in bold.
QFont boldFont();

// The colours of every role the windows paint with: black text on the face, silver and
// white grounds of the game's look, whatever colour scheme the desktop has.
QPalette classicPalette();

// Sets the application font and colours and the program icon every window carries. Call
// once after the QApplication exists (the program's start and every window test).
void applyAppearance();

// Makes the program's font and colours the window's own, with background as the window's
// ground. A desktop theme may replace the application's font or colours at any time, also
// after the windows are made; a window's own stay. The window's menus open as windows of
// their own, so they get them too. Call before giving controls colours of their own.
void keepAppearance(QWidget *window, QRgb background = ClassicColours::Face);
