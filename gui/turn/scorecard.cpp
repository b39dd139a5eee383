#include "gui/turn/scorecard.h"
#include "ui_scorecard.h"

#include "core/gamestate.h"
#include "core/numbertext.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"
#include "gui/common/noescape.h"
#include "gui/turn/currentroll.h"
#include "gui/common/turncolours.h"

#include <QMdiArea>

ScoreCard::ScoreCard(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::ScoreCard>())
{
    m_ui->setupUi(this);
    Up = { m_ui->Up0, m_ui->Up1, m_ui->Up2, m_ui->Up3, m_ui->Up4, m_ui->Up5 };
    Low = { m_ui->Low0, m_ui->Low1, m_ui->Low2, m_ui->Low3, m_ui->Low4, m_ui->Low5, m_ui->Low6 };
    Upper = { m_ui->Upper0, m_ui->Upper1, m_ui->Upper2, m_ui->Upper3, m_ui->Upper4, m_ui->Upper5 };
    lower = { m_ui->lower0, m_ui->lower1, m_ui->lower2, m_ui->lower3, m_ui->lower4, m_ui->lower5, m_ui->lower6 };

    fillBackground(this, turnColours::silver);
    for (QLabel *label : { m_ui->Label1, m_ui->Label4, m_ui->Label5, m_ui->Label7, m_ui->Label8 })
        fillBackground(label, turnColours::white);
    for (QLabel *label : Upper)
        fillBackground(label, turnColours::white);
    for (QLabel *label : lower)
        fillBackground(label, turnColours::white);
    m_ui->Low3->setFont(boldFont());
    m_ui->Label6->setFont(boldFont());
    ignoreEscape(this);

    for (int i = 0; i < int(Up.size()); ++i)
        connect(Up[i], &QPushButton::clicked, this, [this, i] { Up_Click(i); });
    for (int i = 0; i < int(Low.size()); ++i)
        connect(Low[i], &QPushButton::clicked, this, [this, i] { Low_Click(i); });
    connect(m_ui->Command1, &QPushButton::clicked, this, &ScoreCard::Command1_Click);

    // The card stands in the right half of the main window's client area, centred upright.
    if (const MainWindow *main = MainWindow::instance()) {
        const QSize client = main->mdiArea()->viewport()->size();
        move(qRound(0.5 * client.width()), (client.height() - height()) / 2);
    }

    FillScores();

    const PlayerRecord &player = game().Players[game().CurrentPlayer];
    if (game().ViewOnly != 0) {
        DisableButtons();
        for (int i = 0; i < int(Upper.size()); ++i)
            fillBackground(Upper[i], player.UpperUsed[i] == 1 ? turnColours::usedCategory : turnColours::silver);
        for (int i = 0; i < int(lower.size()); ++i)
            fillBackground(lower[i], player.LowerUsed[i] == 1 ? turnColours::usedCategory : turnColours::silver);
    } else {
        m_ui->Command1->setEnabled(false);
        for (int i = 0; i < int(Up.size()); ++i)
            Up[i]->setEnabled(player.UpperUsed[i] != 1);
        for (int i = 0; i < int(Low.size()); ++i)
            Low[i]->setEnabled(player.LowerUsed[i] != 1);
    }
}

ScoreCard::~ScoreCard() = default;

void ScoreCard::FillScores()
{
    const PlayerRecord &player = game().Players[game().CurrentPlayer];
    m_ui->Label1->setText(player.Name);
    for (int i = 0; i < int(Upper.size()); ++i)
        Upper[i]->setText(NumberText(player.UpperScore[i]));
    for (int i = 0; i < int(lower.size()); ++i)
        lower[i]->setText(NumberText(player.LowerScore[i]));
    Total_Scores();
}

// The totals are read back from the shown scores, so the card always adds up what the
// player sees.
void ScoreCard::Total_Scores()
{
    double sum = 0;
    for (const QLabel *label : Upper)
        sum += TextValue(label->text());
    m_ui->Label4->setText(NumberText(sum));
    m_ui->Label8->setText(sum < UpperBonusThreshold ? QStringLiteral("0") : QString::number(UpperBonus));

    sum = 0;
    for (const QLabel *label : lower)
        sum += TextValue(label->text());
    m_ui->Label5->setText(NumberText(sum));

    m_ui->Label7->setText(NumberText(
        TextValue(m_ui->Label4->text()) + TextValue(m_ui->Label5->text()) + TextValue(m_ui->Label8->text())));
    game().Players[game().CurrentPlayer].Total = roundToInteger(TextValue(m_ui->Label7->text()));
}

void ScoreCard::DisableButtons()
{
    for (QPushButton *button : Up)
        button->setEnabled(false);
    for (QPushButton *button : Low)
        button->setEnabled(false);
}

void ScoreCard::Up_Click(int index)
{
    PlayerRecord &player = game().Players[game().CurrentPlayer];
    player.UpperScore[index] = game().Potential.UpperValue[index];
    player.UpperUsed[index] = 1;
    categoryChosen();
}

void ScoreCard::Low_Click(int index)
{
    PlayerRecord &player = game().Players[game().CurrentPlayer];
    player.LowerScore[index] = game().Potential.LowerValue[index];
    player.LowerUsed[index] = 1;
    categoryChosen();
}

// One category per turn: once one is scored, only "Continue" is left.
void ScoreCard::categoryChosen()
{
    FillScores();
    DisableButtons();
    m_ui->Command1->setEnabled(true);
    // The chosen button is disabled now; the keyboard goes on to the only step left.
    m_ui->Command1->setFocus();
}

void ScoreCard::Command1_Click()
{
    CurrentRoll::closeOpenWindow();
    accept();
}

// "Continue" is enabled exactly when the card may close: always when viewing, and once a
// category has been chosen when scoring.
void ScoreCard::reject()
{
    if (m_ui->Command1->isEnabled())
        Command1_Click();
}
