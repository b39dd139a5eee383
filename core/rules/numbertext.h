#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The two rules by which the game turns numbers into text and back. Every number the
// game shows or stores goes through them: the score card shows its scores and totals as
// texts, and the high score file holds scores as texts.

// Text of a number for display and for the high score file: a leading blank for
// numbers of 0 or more, a "-" for negative ones, no decimal point for whole numbers.
QString NumberText(double number);

// What reading a number at the start of a text found.
struct NumberReading
{
    double value = 0.0;
    // Whether the text starts with a number at all (a text without one reads as 0).
    bool found = false;
    // How many characters the number took, blanks inside and before it included.
    qsizetype length = 0;
};

// Reads the number a text starts with. Blanks, tabs and line feeds are skipped wherever
// they stand, also between digits; then an optional sign, digits, an optional decimal
// point with more digits and an optional exponent are read; reading stops at the first
// character that cannot continue the number.
NumberReading readNumber(QStringView text);

// The same reading of a line of bytes, each byte taken as one Latin-1 character. As only
// ASCII characters can be part of a number, it reads a UTF-8 or Windows-1252 line as
// readNumber reads its decoded text, with the length in bytes.
NumberReading readNumber(QByteArrayView latin1Text);

// The number a text starts with, by readNumber; 0 when it starts with none.
double TextValue(QStringView text);

// A number read with TextValue, stored in an integer: rounded to the nearest whole
// number and held within the range of int.
int roundToInteger(double value);
