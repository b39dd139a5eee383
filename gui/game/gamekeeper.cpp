#include "gui/game/gamekeeper.h"

#include "core/players/computerlevel.h"
#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "core/keep/unfinishedgamestore.h"
#include "gui/coach/gamerecorder.h"
#include "gui/common/appearance.h"
#include "gui/game/gameevents.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QMessageBox>

#include <memory>

GameKeeper::GameKeeper(const GameState &game, const GameRecorder &recorder, UnfinishedGameStore &store,
    GameEvents &events, QWidget *noticeParent, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_recorder(recorder)
    , m_store(store)
    , m_noticeParent(noticeParent)
{
    connect(&events, &GameEvents::rolling, this, &GameKeeper::followRolling);
    connect(&events, &GameEvents::scoring, this, &GameKeeper::followScoring);
}

void GameKeeper::followRolling(RollWindow *window)
{
    keep(window->shownFaces());
    connect(window, &RollWindow::rolled, this, [this, window] { keep(window->shownFaces()); });
    // The dice held as shown: a turn comes back with the holds of its last click.
    connect(window, &RollWindow::holdChanged, this, [this, window] { keep(window->shownFaces()); });
    // "Exit" ends the program deliberately: the game ends with it.
    connect(window, &RollWindow::exitChosen, this, &GameKeeper::discard);
    connect(window, &QDialog::accepted, this, [this, window] {
        // "New Game" ends the game deliberately, but its high score is still to be recorded:
        // the game stays kept until then.
        if (programEnding() || window->gameAbandoned())
            return;
        keep(window->shownFaces(), true);
    });
}

void GameKeeper::followScoring(ScoreCard *card)
{
    connect(card, &ScoreCard::scored, this, [this] { keep(m_dice, true); });
}

bool GameKeeper::keep(const DiceFaces &dice, bool rollingOver, const std::optional<KeptHighScore> &entry)
{
    if (programStopped())
        return false;
    m_dice = dice;
    UnfinishedGame kept = UnfinishedGame::fromGameState(m_game, dice);
    if (rollingOver)
        kept.rollNumber = RollsPerTurn;
    kept.highScore = entry;
    kept.coach = m_options.coach;
    // The high scores go to the file in the game's high score folder.
    kept.highScoreFolder = m_game.HighScores.folder();
    int computers = 0;
    for (UnfinishedPlayer &player : kept.players) {
        if (player.computer)
            player.level = computerLevelName(m_options.levelOf(++computers));
    }
    kept.turns = m_recorder.keptTurns();
    // A record that does not fit the cards (it cannot, in play) costs the review, not the
    // game.
    if (kept.problem() && !kept.turns.isEmpty()) {
        kept.turns.clear();
        if (!kept.problem())
            qWarning("The record of the game's turns does not fit its cards; the game is kept without it.");
    }
    // Play always leaves a game that can be kept; a state that is not one (set up by hand)
    // is not written, and said once on the program's error output, not in a window.
    if (const auto problem = kept.problem()) {
        if (!m_failureTold)
            qWarning("The game in progress cannot be kept: %s.", qPrintable(*problem));
        m_failureTold = true;
        return false;
    }
    const auto problem = m_store.write(kept);
    if (problem && !m_failureTold) {
        m_failureTold = true;
        tell(*problem + QStringLiteral(" The game goes on, but it cannot come back if the program is stopped."));
    }
    return !problem;
}

void GameKeeper::keepRecording(const KeptHighScore &entry)
{
    if (programStopped() || keep(m_dice, true, entry))
        return;
    // Left as it was, the game would be offered again after its high score is saved.
    discard();
}

void GameKeeper::cannotKeep(const QString &problem)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    tell(QStringLiteral("The game in progress could not be kept in %1: %2. The game goes on, but it cannot come "
                        "back if the program is stopped again.")
             .arg(m_store.filePath(), problem));
}

void GameKeeper::discard()
{
    if (programStopped())
        return;
    m_failureTold = false;
    if (const auto problem = m_store.discard())
        tell(*problem);
}

std::unique_ptr<QMessageBox> unfinishedGameNotice(const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, QStringLiteral("Unfinished Game"), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("unfinishedGameNotice"));
    keepAppearance(box.get());
    box->setTextFormat(Qt::PlainText);
    return box;
}

void GameKeeper::tell(const QString &text)
{
    QMessageBox *box = unfinishedGameNotice(text, m_noticeParent).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    // It opens over the turn's window without stopping the game: the turn goes on beneath.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
