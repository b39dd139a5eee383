#pragma once

#include "core/keep/unfinishedgame.h"
#include "core/rules/rolling.h"
#include "gui/game/playoptions.h"

#include <QObject>
#include <QPointer>

#include <memory>

class GameEvents;
class GameRecorder;
class QMessageBox;
class QWidget;
class RollWindow;
class ScoreCard;
class UnfinishedGameStore;
struct GameState;

// Keeps the game in progress on disk as it is played, so that a game stopped without a
// deliberate end (a crash, a kill, the end of the desktop session) can come back at the
// next start. It follows the game's events and writes the whole game, in one step, after
// every roll (the turn's first roll as its roll window opens, every further one as it
// settles), after every die held or freed, when the rolling ends, and after every category
// scored.
//
// A turn whose rolling has ended is kept at the last roll, so that it comes back on the
// same dice with no roll left. A write that fails is told once per game in a box; the game
// goes on.
//
// The game is kept until its high score is recorded: "New Game" and the game's end leave it
// to keepRecording and discard, around the save.
//
// A program stopped from outside (programStopped) keeps the game as it was: from then on
// nothing is written or removed.
class GameKeeper : public QObject
{
    Q_OBJECT

public:
    // Keeps the game, whose turns are reported to events, with the record of its turns
    // (recorder), through store; the box telling of a failed write opens over noticeParent.
    GameKeeper(const GameState &game, const GameRecorder &recorder, UnfinishedGameStore &store, GameEvents &events,
        QWidget *noticeParent, QObject *parent = nullptr);

    // How the game is played: whether the coach is beside it, and the computers' levels.
    void setOptions(const PlayOptions &options) { m_options = options; }

    // The kept game goes on: what the keeper needs of it before its first turn.
    void resume(const UnfinishedGame &kept) { m_dice = kept.dice; }

    // The game cannot be kept, for the reason given (a clause): the player is told so now,
    // once for the game.
    void cannotKeep(const QString &problem);

    // The game is over and its high score about to be written (entry): it is kept with the
    // entry noted, so that a start after a stop at any moment of the save records the entry
    // once. A game that cannot be kept so is removed before anything is written: it cannot
    // come back to record its entry again.
    void keepRecording(const KeptHighScore &entry);

    // A deliberate end of the game: its file goes. The next game is a new one, whose
    // failed write is told again.
    void discard();

private:
    // Writes the game as its state holds it now, with these dice shown; rolling
    // over keeps the turn at its last roll. False when it was not written.
    bool keep(const DiceFaces &dice, bool rollingOver = false, const std::optional<KeptHighScore> &entry = {});
    void followRolling(RollWindow *window);
    void followScoring(ScoreCard *card);
    // Opens a box with the text over the game, which goes on meanwhile.
    void tell(const QString &text);

    const GameState &m_game;
    const GameRecorder &m_recorder;
    UnfinishedGameStore &m_store;
    QPointer<QWidget> m_noticeParent;
    PlayOptions m_options;
    // The dice last shown in the turn, kept again once the category is scored.
    DiceFaces m_dice {};
    bool m_failureTold = false;
};

// The box that tells the player what became of the game in progress: a warning titled
// "Unfinished Game", its text (paths and all) shown as it is.
std::unique_ptr<QMessageBox> unfinishedGameNotice(const QString &text, QWidget *parent);
