#include "testgame.h"

#include "core/gamestate.h"
#include "core/programend.h"

#include <QDir>
#include <QTest>

namespace {

void resetProgram()
{
    resetGame();
    resetProgramEnd();
}

} // namespace

TestGame::TestGame()
    : m_previousFolder(QDir::currentPath())
{
    resetProgram();
    if (!m_folder.isValid() || !QDir::setCurrent(m_folder.path()))
        QTest::qFail("cannot work in a temporary folder", __FILE__, __LINE__);
}

TestGame::~TestGame()
{
    QDir::setCurrent(m_previousFolder);
    resetProgram();
}

ScriptedDice &TestGame::script(QList<ScriptedDice::Roll> rolls)
{
    m_dice.setRolls(std::move(rolls));
    return m_dice;
}
