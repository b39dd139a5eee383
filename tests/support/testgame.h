#pragma once

#include "scripteddice.h"

#include "core/rules/gamestate.h"

#include <QString>
#include <QTemporaryDir>

// What every test starts from, and what it leaves behind: a fresh game state, the
// program's end not marked, scripted dice, and a new temporary folder as the current
// folder and the game's high score folder for the test's lifetime, with the program's
// state folder (where the game in progress is kept) inside it. Create one in a test's
// init() and drop it in cleanup().
class TestGame
{
public:
    TestGame();
    ~TestGame();

    TestGame(const TestGame &) = delete;
    TestGame &operator=(const TestGame &) = delete;

    // The test's game, its high scores in the temporary folder.
    GameState &state() { return m_state; }
    ScriptedDice &dice() { return m_dice; }
    // Starts the dice on a new script and returns them.
    ScriptedDice &script(QList<ScriptedDice::Roll> rolls);

    // The temporary folder the test runs in.
    QString folder() const { return m_folder.path(); }
    // Where the program keeps the game in progress: XDG_STATE_HOME/kobrisk.
    QString stateFolder() const;

private:
    GameState m_state;
    ScriptedDice m_dice;
    QTemporaryDir m_folder;
    QString m_previousFolder;
    QByteArray m_previousStateHome;
    bool m_hadStateHome;
};
