#include "gui/turn/rollwindow.h"
#include "ui_rollwindow.h"

#include "core/dicesource.h"
#include "core/gamestate.h"
#include "core/numbertext.h"
#include "core/programend.h"
#include "gui/results/scorelistwindow.h"
#include "gui/turn/currentroll.h"
#include "core/rollanalysis.h"
#include "gui/turn/scorecard.h"
#include "gui/common/turncolours.h"

#include <QScreen>

namespace {

constexpr int RollsPerTurn = 3;
constexpr int FramesPerRoll = 10;

int percentOf(int part, int whole)
{
    return qRound(double(part) / whole * 100);
}

} // namespace

RollWindow::RollWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::RollWindow>())
{
    m_ui->setupUi(this);
    die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    for (int face = 1; face <= 6; ++face) {
        dieup[face] = QPixmap(QStringLiteral(":/pictures/dieup%1.png").arg(face));
        RollDn[face] = QPixmap(QStringLiteral(":/pictures/rolldn%1.png").arg(face));
    }
    m_ui->Filemenu->insertSeparator(m_ui->exit)->setObjectName(QStringLiteral("sep1"));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, turnColours::silver);
    colours.setColor(QPalette::WindowText, turnColours::black);
    setPalette(colours);

    for (int i = 0; i < int(die.size()); ++i)
        connect(die[i], &DieImage::clicked, this, [this, i] { die_Click(i); });
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] { roll(true); });
    connect(m_ui->rolldie, &QAction::triggered, this, [this] { roll(false); });
    connect(m_ui->Scoreit, &QAction::triggered, this, [this] { scoreIt(true); });
    connect(m_ui->V, &QPushButton::clicked, this, &RollWindow::viewScoreCard);
    connect(m_ui->ViewScore, &QAction::triggered, this, &RollWindow::viewScoreCard);
    connect(m_ui->VHS, &QAction::triggered, this, &RollWindow::viewHighScores);
    connect(m_ui->NewGame, &QAction::triggered, this, &RollWindow::newGame);
    // Exit ends the program at once: nothing else runs, opens or is saved.
    connect(m_ui->exit, &QAction::triggered, this, [] { EndProgram(); });

    // Opening: centred on the screen, the player's name as caption, the round's progress,
    // and the first roll, all settled before the window shows.
    adjustSize();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    const GameState &state = game();
    setWindowTitle(state.Players[state.CurrentPlayer].Name);
    m_ui->RoundProgress->setValue(percentOf(state.RoundNumber, RoundsPerGame));
    m_ui->Command1->setFocus();
    NewRoll();
}

RollWindow::~RollWindow() = default;

void RollWindow::NewRoll()
{
    game().RollNumber = 1;
    game().Held = {};
    roll_Die();
}

void RollWindow::roll_Die()
{
    const GameState &state = game();
    m_ui->RollProgress->setValue(percentOf(state.RollNumber, RollsPerTurn));
    m_ui->Label1->setText(QStringLiteral("Roll Number: ") + NumberText(state.RollNumber) + QString(35, u' ')
        + QStringLiteral("Round: ") + NumberText(state.RoundNumber) + QStringLiteral("/13"));

    // Every die draws in every frame, held or not, so a held die does not change which
    // numbers the free ones get. The tenth frame's values are the roll.
    for (int frame = 0; frame < FramesPerRoll; ++frame) {
        diceSource().reseed();
        for (int i = 0; i < int(die.size()); ++i) {
            const int face = dieFace(diceSource().next());
            if (state.Held[i] != 0)
                continue;
            die[i]->setPixmap(dieup[face]);
            die[i]->setValue(QString::number(face));
            die[i]->repaint();
        }
    }
}

void RollWindow::AnalyzeRoll()
{
    std::array<QString, 5> values;
    for (int i = 0; i < int(die.size()); ++i)
        values[i] = die[i]->value();
    analyzeDice(values, game().Potential);
}

std::array<QPixmap, 5> RollWindow::diePictures() const
{
    std::array<QPixmap, 5> pictures;
    for (int i = 0; i < int(die.size()); ++i)
        pictures[i] = die[i]->pixmap();
    return pictures;
}

void RollWindow::die_Click(int index)
{
    const int face = roundToInteger(TextValue(die[index]->value()));
    int &held = game().Held[index];
    held = held != 0 ? 0 : 1;
    die[index]->setPixmap(held != 0 ? RollDn[face] : dieup[face]);
}

// The Roll button and the "Roll Die" command: roll the free dice again, or after the
// third roll end the rolling. Only the button opens the current-roll window then.
void RollWindow::roll(bool openCurrentRoll)
{
    ++game().RollNumber;
    if (game().RollNumber <= RollsPerTurn)
        roll_Die();
    else
        scoreIt(openCurrentRoll);
}

void RollWindow::scoreIt(bool openCurrentRoll)
{
    AnalyzeRoll();
    if (openCurrentRoll)
        CurrentRoll::open(diePictures());
    accept();
}

void RollWindow::viewScoreCard()
{
    game().ViewOnly = 1;
    ScoreCard card(this);
    card.exec();
    if (programEnding())
        return;
    game().ViewOnly = 0;
    activateWindow();
}

void RollWindow::viewHighScores()
{
    ScoreListWindow list(this);
    list.exec();
    if (programEnding())
        return;
    activateWindow();
}

// The game driver ends the game when it sees AbandonGame; the dice are not scored.
void RollWindow::newGame()
{
    game().AbandonGame = 1;
    accept();
}
