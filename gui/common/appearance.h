#pragma once

#include <QFont>

// The windows' sizes assume an 8-point sans-serif font of classic desktop metrics; the
// program uses Liberation Sans, which has them, for every text.
QFont applicationFont();

// The bold variant of the application font, for the texts that windows show in bold.
QFont boldFont();

// Sets the application font and the program icon every window carries. Call once after
// the QApplication exists (the program's start and every window test).
void applyAppearance();
