/*
 * Builds a score card dialog over the shared game state and, in scoring mode, writes one
 * category's score into the current player's record. The constructor ties each button to its
 * category, fills the boxes, then enables controls by mode. A click leads to chooseCategory, which
 * scores from the game's Potential, so the turn's dice must have been analysed first. Each refill
 * runs from the boxes to the totals to the screen reader's texts, in that order. Whether Command1
 * is enabled doubles as the record of whether the card may close.
 */
#include "gui/turn/scorecard.h"
#include "ui_scorecard.h"

#include "core/rules/categories.h"
#include "core/rules/numbertext.h"
#include "core/rules/scoring.h"
#include "gui/common/appearance.h"
#include "gui/common/colours.h"
#include "gui/common/modal.h"
#include "gui/common/outsidetext.h"
#include "resources/classiccolours.h"

#include <QMdiArea>

namespace {

// Asks the record rather than the button, because viewing disables the buttons of open categories
// too.
QString openOrUsed(const PlayerRecord &player, Category category)
{
    return isCategoryOpen(player, category) ? QStringLiteral("open") : QStringLiteral("used");
}

} // namespace

ScoreCard::ScoreCard(GameState &game, Mode mode, QWidget *parent, const QMdiArea *area)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::ScoreCard>())
    , m_game(game)
{
    using namespace ClassicColours;

    m_ui->setupUi(this);
    // In all four arrays the position is the category's index within its section, so button, box
    // and score match only while this order is kept.
    m_up = { m_ui->Up0, m_ui->Up1, m_ui->Up2, m_ui->Up3, m_ui->Up4, m_ui->Up5 };
    m_low = { m_ui->Low0, m_ui->Low1, m_ui->Low2, m_ui->Low3, m_ui->Low4, m_ui->Low5, m_ui->Low6 };
    m_upper = { m_ui->Upper0, m_ui->Upper1, m_ui->Upper2, m_ui->Upper3, m_ui->Upper4, m_ui->Upper5 };
    m_lower = { m_ui->lower0, m_ui->lower1, m_ui->lower2, m_ui->lower3, m_ui->lower4, m_ui->lower5, m_ui->lower6 };

    keepAppearance(this, Silver);
    for (QLabel *label : { m_ui->Label1, m_ui->Label4, m_ui->Label5, m_ui->Label7, m_ui->Label8 })
        setColours(label, White, Black);
    for (QLabel *label : m_upper)
        setColours(label, White, Black);
    for (QLabel *label : m_lower)
        setColours(label, White, Black);
    m_ui->Low3->setFont(boldFont());
    m_ui->Label6->setFont(boldFont());
    ignoreEscape(this);
    returnWithOwner(this);

    for (int i = 0; i < UpperCategoryCount; ++i) {
        m_up[i]->setText(categoryCaption({ Section::Upper, i }));
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(m_up[i], &QPushButton::clicked, this, [this, i] { chooseCategory({ Section::Upper, i }); });
    }
    for (int i = 0; i < LowerCategoryCount; ++i) {
        m_low[i]->setText(categoryCaption({ Section::Lower, i }));
        connect(m_low[i], &QPushButton::clicked, this, [this, i] { chooseCategory({ Section::Lower, i }); });
    }
    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);

    // The card stands in the right half of the main window's client area, centred upright.
    if (area) {
        const QSize client = area->viewport()->size();
        // In a client area of 1000 by 700, a card 500 high goes to x 500, y 100.
        move(qRound(0.5 * client.width()), (client.height() - height()) / 2);
    }

    FillScores();

    const PlayerRecord &player = this->player();
    if (mode == Mode::Viewing) {
        DisableButtons();
        // A used category keeps its dark mark, its score drawn light enough to be read on it.
        const auto mark = [](QLabel *label, bool open) {
            setColours(label, open ? Silver : UsedCategory, open ? Black : UsedCategoryText);
        };
        for (int i = 0; i < UpperCategoryCount; ++i)
            mark(m_upper[i], isCategoryOpen(player, { Section::Upper, i }));
        for (int i = 0; i < LowerCategoryCount; ++i)
            mark(m_lower[i], isCategoryOpen(player, { Section::Lower, i }));
    } else {
        // Scoring mode needs at least one open category: only choosing one enables this button
        // again, and reject() refuses until then.
        m_ui->Command1->setEnabled(false);
        for (int i = 0; i < UpperCategoryCount; ++i)
            m_up[i]->setEnabled(isCategoryOpen(player, { Section::Upper, i }));
        for (int i = 0; i < LowerCategoryCount; ++i)
            m_low[i]->setEnabled(isCategoryOpen(player, { Section::Lower, i }));
    }
}

ScoreCard::~ScoreCard() = default;

QPushButton *ScoreCard::categoryButton(Category category) const
{
    // Checked access: an index beyond the section's last button throws std::out_of_range.
    return category.section == Section::Upper ? m_up.at(category.index) : m_low.at(category.index);
}

bool ScoreCard::canChoose(Category category) const
{
    return categoryButton(category)->isEnabled();
}

void ScoreCard::choose(Category category)
{
    // A disabled button ignores click(), so a used category or a second choice changes nothing.
    // Otherwise the score is in the record when this returns.
    categoryButton(category)->click();
}

void ScoreCard::carryOn()
{
    m_ui->Command1->click();
}

void ScoreCard::FillScores()
{
    const PlayerRecord &player = this->player();
    m_ui->Label1->setText(oneLine(player.Name));
    for (int i = 0; i < UpperCategoryCount; ++i)
        m_upper[i]->setText(NumberText(player.UpperScore[i]));
    for (int i = 0; i < LowerCategoryCount; ++i)
        m_lower[i]->setText(NumberText(player.LowerScore[i]));
    Total_Scores();
}

void ScoreCard::Total_Scores()
{
    const CardTotals totals = cardTotals(player());

    m_ui->Label4->setText(NumberText(totals.upper));
    m_ui->Label8->setText(QString::number(totals.bonus));
    m_ui->Label5->setText(NumberText(totals.lower));
    m_ui->Label7->setText(NumberText(totals.grand));
    // Viewing stores the total as well, because the constructor fills the card in both modes.
    player().Total = roundToInteger(totals.grand);
    // Must follow the setText calls, as the descriptions are read back from the boxes.
    describeScores();
}

// What a screen reader says for each box: the caption beside it and the value it shows,
// for a category also whether it is still open.
void ScoreCard::describeScores()
{
    // The caption is taken by value so that its colon can be cut: "Total:" beside " 42 " is read
    // as "Total: 42".
    const auto describe = [](QLabel *box, QString caption) {
        if (caption.endsWith(u':'))
            caption.chop(1);
        box->setAccessibleName(caption + QStringLiteral(": ") + box->text().trimmed());
    };
    const PlayerRecord &player = this->player();
    for (int i = 0; i < UpperCategoryCount; ++i) {
        describe(m_upper[i], categoryCaption({ Section::Upper, i }));
        m_upper[i]->setAccessibleDescription(openOrUsed(player, { Section::Upper, i }));
    }
    for (int i = 0; i < LowerCategoryCount; ++i) {
        describe(m_lower[i], categoryCaption({ Section::Lower, i }));
        m_lower[i]->setAccessibleDescription(openOrUsed(player, { Section::Lower, i }));
    }
    describe(m_ui->Label1, m_ui->Frame3->title());
    describe(m_ui->Label8, m_ui->Label9->text());
    describe(m_ui->Label4, m_ui->Label3->text());
    describe(m_ui->Label5, m_ui->Label2->text());
    describe(m_ui->Label7, m_ui->Label6->text());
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
    // The record changes first, because FillScores shows what it holds.
    scoreCategory(player(), category, m_game.Potential);
    FillScores();
    DisableButtons();
    m_ui->Command1->setEnabled(true);
    // The chosen button is disabled now; the keyboard goes on to the only step left.
    m_ui->Command1->setFocus();
    // Sent last, so a listener finds the new totals shown and can call carryOn() at once.
    emit scored();
}

// "Continue" is enabled exactly when the card may close: always when viewing, and once a
// category has been chosen when scoring.
void ScoreCard::reject()
{
    // QDialog sends a frame close here, and returning without accept() keeps the window open. A
    // permitted close gives the same Accepted result as the button.
    if (m_ui->Command1->isEnabled())
        accept();
}
