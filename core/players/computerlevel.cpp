#include "core/players/computerlevel.h"

QString computerLevelName(ComputerLevel level)
{
    switch (level) {
    case ComputerLevel::Beginner:
        return QStringLiteral("beginner");
    case ComputerLevel::Casual:
        return QStringLiteral("casual");
    case ComputerLevel::Strong:
        return QStringLiteral("strong");
    case ComputerLevel::Best:
        break;
    }
    return QStringLiteral("best");
}

std::optional<ComputerLevel> computerLevelNamed(QStringView name)
{
    for (const ComputerLevel level : ComputerLevels) {
        if (name == computerLevelName(level))
            return level;
    }
    // The name of the old weakest level, so that command lines that used it keep working.
    if (name == QLatin1String("easy"))
        return ComputerLevel::Beginner;
    return std::nullopt;
}

double choiceTemperature(ComputerLevel level)
{
    // Averages of about 180, 200 and 230 points.
    switch (level) {
    case ComputerLevel::Beginner:
        return 3.02;
    case ComputerLevel::Casual:
        return 2.04;
    case ComputerLevel::Strong:
        return 0.84;
    case ComputerLevel::Best:
        break;
    }
    return 0.0;
}
