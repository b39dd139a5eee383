#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The program's pictures, drawn from their geometry. The build runs drawpictures, which
// writes them as PNG files, and embeds those under :/pictures/.

enum class DieStyle {
    Plain, // red body, white pips
    Held, // black body, silver pips
};

// A 72 x 72 die face showing pips 1-6 on the silver ground, in 24-bit colour.
QImage drawDieFace(int pips, DieStyle style);

// The 32 x 32, 16-colour program icon: two maroon dice showing three and five, with
// checkered shadows.
QImage drawProgramIcon();

// The program's icon for desktop menus and launchers, size x size pixels (16 or more), in
// the design of the program icon: drawn pixel by pixel below 48 px (at 32 px it is the
// program icon) and smooth from 48 px up, with rounded corners, round pips and shadows
// checkered finely, on a silver ground with rounded corners.
QImage drawDesktopIcon(int size);

// The smooth desktop icon as a scalable (SVG) picture.
QByteArray desktopIconSvg();

// The information window's pictures, in the icon's style with solid shadows: 1 shows three
// and five, 2 shows six and two.
QImage drawIntroPicture(int number);

struct NamedPicture
{
    QString fileName;
    QImage image;
};

// Every picture the program embeds, under its file name among the resources
// (dieup1.png .. dieup6.png, rolldn1.png .. rolldn6.png, icon.png, intro1.png, intro2.png).
QList<NamedPicture> drawAllPictures();
