#include "gui/turn/scorecard.h"
#include "ui_scorecard.h"

#include "core/numbertext.h"
#include "core/scoring.h"
#include "gui/common/appearance.h"
#include "gui/common/colours.h"
#include "gui/common/modal.h"
#include "gui/shell/mainwindow.h"
#include "resources/classiccolours.h"

#include <QMdiArea>

ScoreCard::ScoreCard(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::ScoreCard>())
{
    using namespace ClassicColours;

    m_ui->setupUi(this);
    m_up = { m_ui->Up0, m_ui->Up1, m_ui->Up2, m_ui->Up3, m_ui->Up4, m_ui->Up5 };
    m_low = { m_ui->Low0, m_ui->Low1, m_ui->Low2, m_ui->Low3, m_ui->Low4, m_ui->Low5, m_ui->Low6 };
    m_upper = { m_ui->Upper0, m_ui->Upper1, m_ui->Upper2, m_ui->Upper3, m_ui->Upper4, m_ui->Upper5 };
    m_lower = { m_ui->lower0, m_ui->lower1, m_ui->lower2, m_ui->lower3, m_ui->lower4, m_ui->lower5, m_ui->lower6 };

    fillBackground(this, Silver);
    for (QLabel *label : { m_ui->Label1, m_ui->Label4, m_ui->Label5, m_ui->Label7, m_ui->Label8 })
        fillBackground(label, White);
    for (QLabel *label : m_upper)
        fillBackground(label, White);
    for (QLabel *label : m_lower)
        fillBackground(label, White);
    m_ui->Low3->setFont(boldFont());
    m_ui->Label6->setFont(boldFont());
    ignoreEscape(this);

    for (int i = 0; i < UpperCategoryCount; ++i)
        connect(m_up[i], &QPushButton::clicked, this, [this, i] { chooseCategory({ Section::Upper, i }); });
    for (int i = 0; i < LowerCategoryCount; ++i)
        connect(m_low[i], &QPushButton::clicked, this, [this, i] { chooseCategory({ Section::Lower, i }); });
    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);

    // The card stands in the right half of the main window's client area, centred upright.
    if (const MainWindow *main = MainWindow::of(parent)) {
        const QSize client = main->mdiArea()->viewport()->size();
        move(qRound(0.5 * client.width()), (client.height() - height()) / 2);
    }

    FillScores();

    const PlayerRecord &player = game().Players[game().CurrentPlayer];
    if (game().ViewOnly != 0) {
        DisableButtons();
        for (int i = 0; i < UpperCategoryCount; ++i)
            fillBackground(m_upper[i], isCategoryOpen(player, { Section::Upper, i }) ? Silver : UsedCategory);
        for (int i = 0; i < LowerCategoryCount; ++i)
            fillBackground(m_lower[i], isCategoryOpen(player, { Section::Lower, i }) ? Silver : UsedCategory);
    } else {
        m_ui->Command1->setEnabled(false);
        for (int i = 0; i < UpperCategoryCount; ++i)
            m_up[i]->setEnabled(isCategoryOpen(player, { Section::Upper, i }));
        for (int i = 0; i < LowerCategoryCount; ++i)
            m_low[i]->setEnabled(isCategoryOpen(player, { Section::Lower, i }));
    }
}

ScoreCard::~ScoreCard() = default;

void ScoreCard::FillScores()
{
    const PlayerRecord &player = game().Players[game().CurrentPlayer];
    m_ui->Label1->setText(player.Name);
    for (int i = 0; i < UpperCategoryCount; ++i)
        m_upper[i]->setText(NumberText(player.UpperScore[i]));
    for (int i = 0; i < LowerCategoryCount; ++i)
        m_lower[i]->setText(NumberText(player.LowerScore[i]));
    Total_Scores();
}

// The totals are read back from the shown scores, so the card always adds up what the
// player sees.
void ScoreCard::Total_Scores()
{
    std::array<QString, UpperCategoryCount> upperTexts;
    for (int i = 0; i < UpperCategoryCount; ++i)
        upperTexts[i] = m_upper[i]->text();
    std::array<QString, LowerCategoryCount> lowerTexts;
    for (int i = 0; i < LowerCategoryCount; ++i)
        lowerTexts[i] = m_lower[i]->text();
    const CardTotals totals = cardTotals(upperTexts, lowerTexts);

    m_ui->Label4->setText(NumberText(totals.upper));
    m_ui->Label8->setText(QString::number(totals.bonus));
    m_ui->Label5->setText(NumberText(totals.lower));
    m_ui->Label7->setText(NumberText(totals.grand));
    game().Players[game().CurrentPlayer].Total = roundToInteger(totals.grand);
}

void ScoreCard::DisableButtons()
{
    for (QPushButton *button : m_up)
        button->setEnabled(false);
    for (QPushButton *button : m_low)
        button->setEnabled(false);
}

// One category per turn: once one is scored, only "Continue" is left.
void ScoreCard::chooseCategory(Category category)
{
    scoreCategory(game().Players[game().CurrentPlayer], category, game().Potential);
    FillScores();
    DisableButtons();
    m_ui->Command1->setEnabled(true);
    // The chosen button is disabled now; the keyboard goes on to the only step left.
    m_ui->Command1->setFocus();
}

// "Continue" is enabled exactly when the card may close: always when viewing, and once a
// category has been chosen when scoring.
void ScoreCard::reject()
{
    if (m_ui->Command1->isEnabled())
        accept();
}
