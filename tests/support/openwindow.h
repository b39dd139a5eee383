#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class DiceSource;
class MainWindow;
struct GameState;
class QWidget;

// The object names of the windows openWindow() opens: intro, roll, ScoreCard, PlayerLog,
// Croll, summary, scorelist and GameReview (the review of a sample game).
QStringList openableWindows();

// Opens the window by its object name over main, as the game would, with the game's state
// as it stands (the score card viewing when ViewOnly says so), and shows it. The roll window rolls with dice and waits for nothing;
// a child window is returned as its frame. The registration window is asked for its
// tenth player, where its prompt is longest. Returns nullptr for an unknown name.
std::unique_ptr<QWidget> openWindow(const QString &name, MainWindow &main, GameState &game, DiceSource &dice);
