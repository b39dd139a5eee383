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
// A used category on the score card while it is only being looked at.
inline constexpr QRgb UsedCategory = qRgb(8, 8, 8);
} // namespace ClassicColours
