#include "gui/coach/coachwindow.h"
#include "ui_coachwindow.h"

#include "core/rules/categories.h"
#include "core/review/gamereviewtext.h"
#include "core/rules/gamestate.h"
#include "gui/coach/gamerecorder.h"
#include "gui/coach/gamereviewwindow.h"
#include "gui/common/appearance.h"
#include "gui/common/bestplay.h"
#include "gui/common/outsidetext.h"
#include "gui/game/gameevents.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"
#include "resources/classiccolours.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

namespace {

// The score card's height: the card stands in the right half of the client area, centred
// upright, so the coach keeps above (client height - this) / 2.
constexpr int ScoreCardHeight = 388;
// Room between the coach and the client area's edges, and between it and the score card.
constexpr int Margin = 8;
// The best choices shown after a roll.
constexpr int HoldChoicesShown = 3;
// The widest total the window makes room for.
const QString WidestTotal = QStringLiteral("888.8");
// The widest a player's name stands in the line on the last turn; a longer one is cut short.
constexpr int LastTurnNameWidth = 80;

QString totalText(double total)
{
    return QString::number(total, 'f', 1);
}

// A category with what the dice score in it: "Chance (23)".
QString categoryText(const CategoryChoice &choice)
{
    return ::categoryText(choice.category, choice.score);
}

// A way on from a roll in a few words: the faces to hold, rolling all five, or scoring.
QString holdText(const HoldChoice &choice, const Dice &dice)
{
    if (choice.scoreNow)
        return QStringLiteral("Score now");
    QStringList faces;
    for (int i = 0; i < DiceCount; ++i) {
        if (choice.held[i])
            faces.append(QString::number(dice[i]));
    }
    if (faces.isEmpty())
        return QStringLiteral("Roll all five");
    return QStringLiteral("Hold ") + faces.join(QLatin1Char(' '));
}

// A word-wrapped label that takes the room of the cells it spans and asks for none.
class RoomLabel : public QLabel
{
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

// Shows the text as plain text and gives a screen reader the same words, or the spoken
// form when there is one.
void showText(QLabel *label, const QString &text, const QString &spoken = QString())
{
    label->setText(text);
    label->setAccessibleName(spoken.isNull() ? text : spoken);
}

} // namespace

CoachWindow::CoachWindow(QMdiArea &area, const GameState &game, BestPlaySource bestPlay, GameEvents &events,
    const GameRecorder &recorder)
    : m_ui(std::make_unique<Ui::CoachWindow>())
    , m_area(area)
    , m_game(game)
    , m_bestPlay(std::move(bestPlay))
    , m_recorder(&recorder)
{
    m_ui->setupUi(this);
    m_die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    setAccessibleName(windowTitle());

    // The program's own font and colours, whatever the desktop's theme sets.
    setFont(applicationFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(ClassicColours::Silver));
    colours.setColor(QPalette::WindowText, QColor(ClassicColours::Black));
    setPalette(colours);
    setAutoFillBackground(true);

    // Every text of the window has room for its longest form, so the window keeps its size
    // and place whatever it says.
    const QFontMetrics metrics(font());
    const QString total = WidestTotal + QStringLiteral("  ");
    int choiceWidth = metrics.horizontalAdvance(total + QStringLiteral("Hold 6 6 6 6"));
    for (int category = 0; category < CategoryCount; ++category) {
        choiceWidth = std::max(choiceWidth, metrics.horizontalAdvance(total + categoryText({ category, 50, 0.0 })));
    }
    for (int i = 0; i < MaxChoices; ++i) {
        m_choice[i] = new QLabel(this);
        m_choice[i]->setObjectName(QStringLiteral("choice%1").arg(i));
        m_choice[i]->setTextFormat(Qt::PlainText);
        m_choice[i]->setFixedSize(choiceWidth, metrics.height());
    }
    int summaryWidth = metrics.horizontalAdvance(QStringLiteral("Expected final total: ") + WidestTotal);
    summaryWidth = std::max(summaryWidth, metrics.horizontalAdvance(QStringLiteral("Best: Three of a Kind (30)")));
    for (QLabel *label : { m_ui->player, m_ui->expectedTotal, m_ui->advice })
        label->setFixedSize(summaryWidth, metrics.height());
    m_ui->solving->setFixedWidth(summaryWidth);
    m_ui->player->setFont(boldFont());
    // The line on the last turn stands where the choices after a roll leave room.
    m_lastTurn = new RoomLabel(this);
    m_lastTurn->setObjectName(QStringLiteral("lastTurn"));
    m_lastTurn->setTextFormat(Qt::PlainText);
    m_lastTurn->setWordWrap(true);
    m_lastTurn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    arrangeChoices(MaxChoices);

    const BestPlay &table = m_bestPlay();
    connect(&table, &BestPlay::progressed, this, &CoachWindow::showSolving);
    connect(&table, &BestPlay::ready, this, [this] {
        if (m_phase == Phase::Rolling || m_phase == Phase::Scoring)
            makePlan();
        refresh();
    });
    connect(&events, &GameEvents::rolling, this, &CoachWindow::followRolls);
    connect(&events, &GameEvents::scoring, this, [this] { enterPhase(Phase::Scoring); });
    connect(&events, &GameEvents::turnEnded, this, [this] { enterPhase(Phase::BetweenTurns); });
    connect(&events, &GameEvents::gameEnded, this, [this] { enterPhase(Phase::Waiting); });
    connect(&events, &GameEvents::summaryOpening, this, &CoachWindow::openReview);
    connect(m_recorder, &GameRecorder::turnRecorded, this, &CoachWindow::showLastTurn);
    connect(m_recorder, &GameRecorder::gameStarted, this, [this] {
        m_measured.clear();
        showText(m_lastTurn, QString());
    });

    showSolving(0.0);
    refresh();
}

CoachWindow::~CoachWindow() = default;

CoachWindow *CoachWindow::open(
    QMdiArea &area, const GameState &game, BestPlaySource bestPlay, GameEvents &events, const GameRecorder &recorder)
{
    auto *window = new CoachWindow(area, game, std::move(bestPlay), events, recorder);
    // A fixed frame with its title only: the window stays for the whole run.
    auto *frame = area.addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    window->place();
    frame->show();
    window->m_bestPlay().start();
    return window;
}

// The turn's roll window is about to open with its first roll; every later roll is
// followed until the window goes.
void CoachWindow::followRolls(RollWindow *roll)
{
    m_dice = roll->shownFaces();
    // One roll window at a time: a window reported again is not followed twice.
    disconnect(m_rolls);
    m_rolls = connect(roll, &RollWindow::rolled, this, [this, roll] {
        m_dice = roll->shownFaces();
        refresh();
    });
    enterPhase(Phase::Rolling);
}

void CoachWindow::enterPhase(Phase phase)
{
    m_phase = phase;
    // A turn's plan lasts from its first roll until the card has taken its score.
    if (phase == Phase::Rolling)
        makePlan();
    else if (phase != Phase::Scoring)
        m_plan = TurnPlan();
    refresh();
}

void CoachWindow::makePlan()
{
    m_plan = TurnPlan();
    const std::shared_ptr<const StrategyTable> table = m_bestPlay().table();
    if (const PlayerRecord *player = currentPlayer(); table && player)
        m_plan = table->turnPlan(cardState(*player));
}

void CoachWindow::refresh()
{
    const std::shared_ptr<const StrategyTable> table = m_bestPlay().table();
    const PlayerRecord *player = m_phase != Phase::Waiting ? currentPlayer() : nullptr;
    const QString name = player ? player->Name : QString();
    // Names are the players' own: a long one is cut short on screen, never for a screen reader.
    showText(m_ui->player, m_ui->player->fontMetrics().elidedText(name, Qt::ElideRight, m_ui->player->width()), name);

    m_ui->solving->setVisible(!table);
    if (!table) {
        clearAdvice(QStringLiteral("Working out best play"));
        return;
    }
    if (!player) {
        clearAdvice(QStringLiteral("Advice comes with a roll"));
        return;
    }
    if (m_phase == Phase::BetweenTurns) {
        // Not a number for a card the table has no value for.
        const double total = table->expectedFinalTotal(cardState(*player));
        clearAdvice(std::isnan(total) ? QStringLiteral("No advice for this card") : QString());
        if (!std::isnan(total))
            showExpectedTotal(total);
        return;
    }
    if (!m_plan.isValid() || !validDice(m_dice)) {
        clearAdvice(QStringLiteral("No advice for this card"));
        return;
    }
    const int rollNumber = m_game.RollNumber;
    if (m_phase == Phase::Rolling && rollNumber < RollsPerTurn)
        showRollAdvice(m_plan.holdChoices(m_dice, rollNumber));
    else
        showScoringAdvice(m_plan.categoryChoices(m_dice));
}

void CoachWindow::showSolving(double fraction)
{
    const int percent = std::clamp(qRound(100 * fraction), 0, 100);
    m_ui->solving->setValue(percent);
    m_ui->solving->setAccessibleName(QStringLiteral("Working out best play: %1%").arg(percent));
}

// After roll 1 or 2: the best ways on, with the dice the best one holds marked.
void CoachWindow::showRollAdvice(const std::vector<HoldChoice> &choices)
{
    if (choices.empty()) {
        clearAdvice(QStringLiteral("No advice for these dice"));
        return;
    }
    const HoldChoice &best = choices.front();
    showCategories(false);
    showExpectedTotal(best.expectedTotal);
    showDice(best.held, true);
    showText(m_ui->advice, QStringLiteral("Best: ") + holdText(best, m_dice));
    const int shown = std::min<int>(HoldChoicesShown, int(choices.size()));
    for (int row = 0; row < MaxChoices; ++row) {
        if (row < shown)
            showChoice(row, choices[row].expectedTotal, holdText(choices[row], m_dice));
        else
            showChoice(row, 0.0, QString());
    }
}

// At the end of the rolling: every open category, best first.
void CoachWindow::showScoringAdvice(const std::vector<CategoryChoice> &choices)
{
    if (choices.empty()) {
        clearAdvice(QStringLiteral("No advice for these dice"));
        return;
    }
    showCategories(true);
    showExpectedTotal(choices.front().expectedTotal);
    showDice({}, false);
    showText(m_ui->advice, QStringLiteral("Best: ") + categoryText(choices.front()));
    for (int row = 0; row < MaxChoices; ++row) {
        if (row < int(choices.size()))
            showChoice(row, choices[row].expectedTotal, categoryText(choices[row]));
        else
            showChoice(row, 0.0, QString());
    }
}

void CoachWindow::showExpectedTotal(double total)
{
    showText(m_ui->expectedTotal, QStringLiteral("Expected final total: ") + totalText(total));
}

// The dice of the roll, those to hold marked as the roll window marks held dice.
void CoachWindow::showDice(const std::array<bool, DiceCount> &held, bool holding)
{
    for (int i = 0; i < DiceCount; ++i) {
        const int face = m_dice[i];
        if (face < 1 || face > 6) {
            m_die[i]->clear();
            m_die[i]->setAccessibleName(QString());
            continue;
        }
        m_die[i]->setPixmap(m_faces.picture(face, held[i]));
        QString spoken = QStringLiteral("Die %1 shows %2").arg(i + 1).arg(face);
        if (holding)
            spoken += held[i] ? QStringLiteral(": hold") : QStringLiteral(": roll again");
        m_die[i]->setAccessibleName(spoken);
    }
}

// One row of the choices: the expected final total first, so the totals stand in a column.
void CoachWindow::showChoice(int row, double total, const QString &choice)
{
    if (choice.isEmpty()) {
        showText(m_choice[row], QString());
        return;
    }
    showText(m_choice[row], totalText(total) + QStringLiteral("  ") + choice,
        choice + QStringLiteral(": expected final total ") + totalText(total));
}

void CoachWindow::clearAdvice(const QString &message)
{
    showCategories(false);
    showText(m_ui->expectedTotal, QString());
    showText(m_ui->advice, message);
    for (QLabel *die : m_die) {
        die->clear();
        die->setAccessibleName(QString());
    }
    for (int row = 0; row < MaxChoices; ++row)
        showChoice(row, 0.0, QString());
}

// What the turn just recorded cost, in one line; with several players, whose turn it was.
void CoachWindow::showLastTurn(int player)
{
    const std::shared_ptr<const StrategyTable> table = m_bestPlay().table();
    const std::vector<RecordedTurn> &turns = m_recorder->record().turns(player);
    if (!table || turns.empty() || player < 1 || player > MaxPlayers) {
        showText(m_lastTurn, QString());
        return;
    }
    const TurnReview turn = reviewTurn(*table, turns.back());
    // Kept for the review at the game's end, which then has nothing left to measure.
    if (m_measured.size() <= std::size_t(player))
        m_measured.resize(player + 1);
    if (m_measured[player].size() + 1 == turns.size())
        m_measured[player].push_back(turn);
    const QString name = m_game.PlayerCount > 1 ? oneLine(m_game.Players[player].Name) : QString();
    const QString shownName = m_lastTurn->fontMetrics().elidedText(name, Qt::ElideRight, LastTurnNameWidth);
    showText(m_lastTurn, lastTurnText(turn, shownName), lastTurnText(turn, name));
}

// The review opens with the summary, and shows the game once the table of best play is
// there (it nearly always is by the end of a game).
const PlayerRecord *CoachWindow::currentPlayer() const
{
    if (m_game.CurrentPlayer < 1 || m_game.CurrentPlayer > MaxPlayers)
        return nullptr;
    return &m_game.Players[m_game.CurrentPlayer];
}

void CoachWindow::openReview(QDialog *summary)
{
    GameReviewWindow::openBeside(*summary, [this](GameReviewWindow &review) {
        // Saved next to the high scores.
        review.setFolder(m_game.HighScores.folder());
        const auto fill = [this, &review] {
            if (const std::shared_ptr<const StrategyTable> table = m_bestPlay().table())
                review.setReview(reviewGame(*table, m_recorder->record(), m_game, m_measured));
        };
        if (m_bestPlay().table())
            fill();
        else
            connect(&m_bestPlay(), &BestPlay::ready, &review, fill, Qt::SingleShotConnection);
    });
}

// The line on the last turn takes the rows below the choices of a roll, across every
// column; when the choices stand in no more rows than those, there is no room for it.
void CoachWindow::arrangeChoices(int rows)
{
    for (int i = 0; i < MaxChoices; ++i) {
        m_ui->choices->removeWidget(m_choice[i]);
        m_ui->choices->addWidget(m_choice[i], i % rows, i / rows);
    }
    m_ui->choices->removeWidget(m_lastTurn);
    m_lastTurnRoom = rows > HoldChoicesShown;
    if (m_lastTurnRoom) {
        const int columns = (MaxChoices + rows - 1) / rows;
        m_ui->choices->addWidget(m_lastTurn, HoldChoicesShown, 0, rows - HoldChoicesShown, columns);
    }
    showCategories(m_showingCategories);
}

void CoachWindow::showCategories(bool shown)
{
    m_showingCategories = shown;
    m_lastTurn->setVisible(m_lastTurnRoom && !shown);
}

// Above where the score card stands, against the right edge: as many rows per column as
// the room there takes, so the window is no wider than it must be.
void CoachWindow::place()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    const QWidget *client = m_area.viewport();
    if (!frame)
        return;
    // The score card is a window of its own, placed by the client area's size on the screen.
    const int cardTop = (client->height() - ScoreCardHeight) / 2 - client->mapToGlobal(QPoint(0, 0)).y();
    const int room = cardTop - 2 * Margin;

    int rows = MaxChoices;
    for (int tried = MaxChoices; tried >= 1; --tried) {
        arrangeChoices(tried);
        layout()->activate();
        const QSize size = frame->sizeHint();
        if (size.width() > client->width() / 2 - Margin)
            break;
        rows = tried;
        if (size.height() <= room)
            break;
    }
    arrangeChoices(rows);
    layout()->activate();
    frame->setFixedSize(frame->sizeHint());
    frame->move(std::max(0, client->width() - frame->width() - Margin), Margin);
}
