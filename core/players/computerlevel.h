#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// How well a computer player plays. Every level but Best weighs the choices of each decision
// (the dice to hold or to score now, the category to take) by the expected final total each
// leads to under best play, and picks one at random: the further a choice falls behind the
// best one, the less often it is picked. So a level plays like a person of its strength,
// rarely absurd and more often a little off.
enum class ComputerLevel { Beginner, Casual, Strong, Best };

inline constexpr std::array<ComputerLevel, 4> ComputerLevels { ComputerLevel::Beginner, ComputerLevel::Casual,
    ComputerLevel::Strong, ComputerLevel::Best };

inline constexpr ComputerLevel DefaultComputerLevel = ComputerLevel::Casual;

// The level's name on the command line: "beginner", "casual", "strong", "best".
QString computerLevelName(ComputerLevel level);

// The level of that name; "easy" is another name for beginner. None for any other text.
std::optional<ComputerLevel> computerLevelNamed(QStringView name);

// How a level weighs its choices: a choice that leads to an expected final total d points
// below the best choice's is picked with a weight of exp(-d / temperature) against the best
// one's 1. The temperatures are tuned so that each level's average final total meets its
// mark (bench_computer measures it); 0 picks the best choice always.
double choiceTemperature(ComputerLevel level);
