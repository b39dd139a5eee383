/*
 * Rolls the free dice frame by frame, and words or scales a game's progress for display.
 */
#include "core/rules/rolling.h"

#include "core/rules/dicesource.h"
#include "core/rules/numbertext.h"

#include <QtMath>

DiceFaces rollFreeDice(DiceSource &source, const std::array<int, 6> &held, DiceFaces faces,
    const std::function<void(const DiceFaces &)> &showFrame)
{
    for (int frame = 0; frame < FramesPerRoll; ++frame) {
        source.reseed();
        for (int i = 0; i < DiceCount; ++i) {
            // Drawn before the hold is tested, so that each die uses up one number per frame: die
            // 3 gets the fourth, whatever is held.
            const int face = dieFace(source.next());
            if (held[i] == 0)
                faces[i] = face;
        }
        if (showFrame)
            showFrame(faces);
    }
    return faces;
}

QString rollLine(int rollNumber, int roundNumber)
{
    return QStringLiteral("Roll Number: ") + NumberText(rollNumber) + QString(RollLineGap, u' ')
        + QStringLiteral("Round: ") + NumberText(roundNumber) + u'/' + QString::number(RoundsPerGame);
}

int progressPercent(int part, int whole)
{
    // The cast avoids whole division: 3 of 13 gives 23, not 0. whole must not be 0.
    return qRound(double(part) / whole * 100);
}
