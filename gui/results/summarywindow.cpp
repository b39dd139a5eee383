#include "gui/results/summarywindow.h"
#include "ui_summarywindow.h"

#include "core/gamestate.h"
#include "core/numbertext.h"
#include "gui/common/outsidetext.h"
#include "gui/results/scorelistwindow.h"

SummaryWindow::SummaryWindow(QWidget *parent)
    : ResultDialog(parent)
    , m_ui(std::make_unique<Ui::SummaryWindow>())
{
    m_ui->setupUi(this);
    placeClientArea(QRect(259, 196, 320, 218));
    showLinesAsTyped(m_ui->List1);

    const GameState &state = game();
    for (int i = 1; i <= state.PlayerCount; ++i) {
        const PlayerRecord &player = state.Players[i];
        m_ui->List1->addItem(player.Name + QLatin1StringView("    ") + NumberText(player.Total));
    }

    connect(m_ui->Command2, &QPushButton::clicked, this, &SummaryWindow::viewHighScores);
    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::viewHighScores()
{
    ScoreListWindow list(this);
    list.exec();
}
