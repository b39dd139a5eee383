#pragma once

#include "gui/common/gamepace.h"
#include "gui/game/gamedriver.h"
#include "gui/game/playoptions.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class BestPlay;
class CoachWindow;
class ComputerPlayer;
class DiceSource;
class GameEvents;
class GameKeeper;
class GameRecorder;
class QMdiArea;
class UnfinishedGameStore;
struct GameState;

namespace Ui {
class MainWindow;
}

// The frame window that holds the game's child windows (registration, current roll).
// Other windows open as modal windows over it. Closing it ends the program.
//
// It owns the life of the program's games and their state: it opens the registration
// window, and when the players are ready plays the game (PlayGame), records the high score,
// shows the summary and asks whether to play again. The windows of a game get what they
// use from it, the game's state among them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // dice is where the game's dice get their numbers: the time of day when it is null;
    // pace is how fast the game goes: the game's own pace unless a test asks otherwise;
    // game is the state the games are played in: one of the window's own when it is null.
    // The high scores are kept in the options' folder.
    explicit MainWindow(DiceSource *dice = nullptr, const PlayOptions &options = {}, const GamePace &pace = GamePace(),
        GameState *game = nullptr);
    ~MainWindow() override;

    // The table of best play, for advice and computer players; made on first use.
    BestPlay &bestPlay();
    // Puts in another table of best play (tests use a quicker one).
    void setBestPlay(std::unique_ptr<BestPlay> bestPlay);

    // The program's start: the information window, the high score table, then this window
    // maximized with the coach when the options ask, the offer of a game left unfinished,
    // and the registration window inside unless that game goes on. Returns at once if the
    // program ends meanwhile.
    void start();

    // Opens the coach in the client area, following this window's games.
    CoachWindow *openCoach();
    // Opens the registration window for a new set of players; their game starts when they
    // are ready.
    void openPlayerLog();
    // Plays the registered players' game, or the kept game from where it stopped, then
    // records its high score, shows the summary and asks "Play Another Game?": Yes opens
    // the registration window again, No ends the program. Returns at once if the program
    // ends meanwhile.
    void playGame(const std::optional<UnfinishedGame> &kept = std::nullopt);

protected:
    // Closing the window from its frame ends the game deliberately; a close asked by the
    // program (as at the end of the desktop session) keeps it for the next start.
    void closeEvent(QCloseEvent *event) override;

private:
    void playersReady();
    // What the windows of a game's turns use.
    GameTable gameTable();

    void showMaximizedOnScreen();
    // Finishes recording the high score of a game that was stopped while it was saved, and
    // removes the game.
    void completeHighScore(const UnfinishedGame &kept);
    // Plays games as the options ask: the computer player seated when they seat computers.
    void applyOptions(const PlayOptions &options);
    // Offers the game a copy of the program left unfinished. True when it goes on (or the
    // program is ending): the registration window is not wanted.
    bool offerUnfinishedGame();
    void continueGame(const UnfinishedGame &kept);
    // After a kept game, new games are the command line's again: its options and folder.
    void returnToCommandLine();

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<GameState> m_ownGame;
    GameState &m_game;
    std::unique_ptr<DiceSource> m_ownDice;
    DiceSource *m_dice;
    GameEvents *m_events;
    PlayOptions m_options;
    // The command line's options and folder, while a kept game plays by its own.
    std::optional<PlayOptions> m_commandLineOptions;
    QString m_commandLineFolder;
    std::unique_ptr<BestPlay> m_bestPlay;
    GamePace m_pace;
    ComputerPlayer *m_computerPlayer = nullptr;
    std::unique_ptr<UnfinishedGameStore> m_store;
    // Made before the keeper, which keeps the game with its record.
    GameRecorder *m_recorder;
    GameKeeper *m_keeper;
};

// Opens the registration window of main for a new game.
inline void openPlayerLog(MainWindow &main)
{
    main.openPlayerLog();
}
