/*
 * Lists the players' totals as they stand when the window is built, and opens the high score list
 * over itself from the same game, which must outlive the window.
 */
#include "gui/results/summarywindow.h"
#include "ui_summarywindow.h"

#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "gui/results/scorelines.h"
#include "gui/results/scorelistwindow.h"

#include <QListWidgetItem>

SummaryWindow::SummaryWindow(GameState &game, QWidget *parent)
    : ResultDialog(parent)
    , m_ui(std::make_unique<Ui::SummaryWindow>())
    , m_game(game)
{
    m_ui->setupUi(this);
    placeClientArea(QRect(259, 196, 320, 218));
    showScoreLines(m_ui->List1);

    const GameState &state = m_game;
    // Players counts from 1: with a PlayerCount of 3, entries 1 to 3 are read.
    for (int i = 1; i <= state.PlayerCount; ++i) {
        const PlayerRecord &player = state.Players[i];
        const QString total = QLatin1StringView("    ") + NumberText(player.Total);
        auto *line = new QListWidgetItem(player.Name + total, m_ui->List1);
        // A line with NameRole is drawn from its parts; BeforeNameRole stays unset and reads as
        // empty text.
        line->setData(NameRole, player.Name);
        line->setData(AfterNameRole, total);
    }

    connect(m_ui->Command2, &QPushButton::clicked, this, &SummaryWindow::viewHighScores);
    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::viewHighScores()
{
    ScoreListWindow list(m_game.HighScores, this);
    list.exec();
}
