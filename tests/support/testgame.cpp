/*
 * Moves the process's current folder and XDG_STATE_HOME into a temporary folder on construction
 * and puts both back on destruction. Both belong to the whole process, so two lifetimes must not
 * overlap unless nested.
 */
#include "testgame.h"

#include "gui/common/programend.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestGame::TestGame()
    : m_previousFolder(QDir::currentPath())
    , m_previousStateHome(qgetenv("XDG_STATE_HOME"))
    , m_hadStateHome(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
{
    resetProgramEnd();
    if (!m_folder.isValid() || !QDir::setCurrent(m_folder.path()))
        QTest::qFail("cannot work in a temporary folder", __FILE__, __LINE__);
    m_state.HighScores.setFolder(m_folder.path());
    // A test never meets, keeps or removes the user's own unfinished game.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("state"))));
}

TestGame::~TestGame()
{
    // An unset variable and an empty one read alike through qgetenv, so the flag tells them apart.
    if (m_hadStateHome)
        qputenv("XDG_STATE_HOME", m_previousStateHome);
    else
        qunsetenv("XDG_STATE_HOME");
    // Members are destroyed after this body, so the temporary folder is left before it is removed.
    QDir::setCurrent(m_previousFolder);
    resetProgramEnd();
}

QString TestGame::stateFolder() const
{
    return m_folder.filePath(QStringLiteral("state/kobrisk"));
}

ScriptedDice &TestGame::script(QList<ScriptedDice::Roll> rolls)
{
    m_dice.setRolls(std::move(rolls));
    return m_dice;
}
