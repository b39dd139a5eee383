#pragma once

#include <QRgb>

// The game's classic colours, shared by the pictures, the windows and their tests.
namespace ClassicColours {
// Panels, window backgrounds and the ground of every picture.
inline constexpr QRgb Silver = qRgb(192, 192, 192);
inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb White = qRgb(255, 255, 255);
// The body of a die that is not held.
inline constexpr QRgb Red = qRgb(255, 0, 0);
// The small dice of the icon and the information window.
inline constexpr QRgb Maroon = qRgb(128, 0, 0);
// The main window's workspace behind its child windows.
inline constexpr QRgb Workspace = qRgb(128, 128, 128);
// A used category on the score card while it is only being looked at, and its score,
// which black would leave unreadable on that mark.
inline constexpr QRgb UsedCategory = qRgb(8, 8, 8);
inline constexpr QRgb UsedCategoryText = qRgb(255, 255, 255);

// The face of buttons, menus and the windows that give no colour of their own, with the
// shades their bevels are drawn in.
inline constexpr QRgb Face = qRgb(239, 239, 239);
inline constexpr QRgb FaceMidlight = qRgb(202, 202, 202);
inline constexpr QRgb FaceMid = qRgb(184, 184, 184);
inline constexpr QRgb FaceDark = qRgb(159, 159, 159);
inline constexpr QRgb FaceShadow = qRgb(118, 118, 118);
// Lines of a list drawn in alternate colours.
inline constexpr QRgb AlternateLine = qRgb(247, 247, 247);
// A selected line or text, the filled part of a progress bar, an active child window's
// title bar.
inline constexpr QRgb Selection = qRgb(48, 140, 198);
// Texts of disabled controls, and their shadows.
inline constexpr QRgb DisabledText = qRgb(190, 190, 190);
inline constexpr QRgb DisabledShadow = qRgb(177, 177, 177);
inline constexpr QRgb DisabledSelection = qRgb(145, 145, 145);
// Tool tips.
inline constexpr QRgb TipGround = qRgb(255, 255, 220);
// Links.
inline constexpr QRgb Link = qRgb(0, 0, 255);
inline constexpr QRgb VisitedLink = qRgb(255, 0, 255);
// The hint an empty text box shows: half-transparent black.
inline constexpr QRgb Placeholder = qRgba(0, 0, 0, 128);
} // namespace ClassicColours
