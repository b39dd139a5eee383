#include "gui/turn/rollwindow.h"
#include "ui_rollwindow.h"

#include "core/gamestate.h"
#include "core/numbertext.h"
#include "core/programend.h"
#include "core/rollanalysis.h"
#include "gui/common/modal.h"
#include "gui/results/scorelistwindow.h"
#include "gui/turn/scorecard.h"
#include "resources/classiccolours.h"

#include <QScreen>

RollWindow::RollWindow(DiceSource &dice, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::RollWindow>())
    , m_dice(dice)
{
    m_ui->setupUi(this);
    m_die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    for (int face = 1; face <= 6; ++face) {
        m_plainFaces[face] = QPixmap(QStringLiteral(":/pictures/dieup%1.png").arg(face));
        m_heldFaces[face] = QPixmap(QStringLiteral(":/pictures/rolldn%1.png").arg(face));
    }
    m_ui->Filemenu->insertSeparator(m_ui->exit)->setObjectName(QStringLiteral("sep1"));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(ClassicColours::Silver));
    colours.setColor(QPalette::WindowText, QColor(ClassicColours::Black));
    setPalette(colours);

    for (int i = 0; i < DiceCount; ++i)
        connect(m_die[i], &DieImage::clicked, this, [this, i] { toggleHold(i); });
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] { rollAgain(true); });
    connect(m_ui->rolldie, &QAction::triggered, this, [this] { rollAgain(false); });
    connect(m_ui->Scoreit, &QAction::triggered, this, [this] { score(true); });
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
    m_ui->RoundProgress->setValue(progressPercent(state.RoundNumber, RoundsPerGame));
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
    m_ui->RollProgress->setValue(progressPercent(state.RollNumber, RollsPerTurn));
    m_ui->Label1->setText(rollLine(state.RollNumber, state.RoundNumber));

    rollFreeDice(m_dice, state.Held, shownFaces(), [this, &state](const DiceFaces &faces) {
        for (int i = 0; i < DiceCount; ++i) {
            if (state.Held[i] != 0)
                continue;
            showFace(i, faces[i]);
            m_die[i]->repaint();
        }
    });
    emit rolled();
}

void RollWindow::AnalyzeRoll()
{
    std::array<QString, DiceCount> values;
    for (int i = 0; i < DiceCount; ++i)
        values[i] = m_die[i]->value();
    analyzeDice(values, game().Potential);
}

std::array<QPixmap, DiceCount> RollWindow::diePictures() const
{
    std::array<QPixmap, DiceCount> pictures;
    for (int i = 0; i < DiceCount; ++i)
        pictures[i] = m_die[i]->pixmap();
    return pictures;
}

// The faces the dice show, as their value texts say.
DiceFaces RollWindow::shownFaces() const
{
    DiceFaces faces {};
    for (int i = 0; i < DiceCount; ++i)
        faces[i] = roundToInteger(TextValue(m_die[i]->value()));
    return faces;
}

// A free die shows the face: its plain picture, and the face as its value text.
void RollWindow::showFace(int index, int face)
{
    m_die[index]->setPixmap(m_plainFaces[face]);
    m_die[index]->setValue(QString::number(face));
}

void RollWindow::toggleHold(int index)
{
    const int face = roundToInteger(TextValue(m_die[index]->value()));
    int &held = game().Held[index];
    held = held != 0 ? 0 : 1;
    m_die[index]->setPixmap(held != 0 ? m_heldFaces[face] : m_plainFaces[face]);
}

// The Roll button and the "Roll Die" command: roll the free dice again, or after the
// third roll end the rolling. Only the button shows the current roll then.
void RollWindow::rollAgain(bool showCurrentRoll)
{
    ++game().RollNumber;
    if (game().RollNumber <= RollsPerTurn)
        roll_Die();
    else
        score(showCurrentRoll);
}

void RollWindow::score(bool showCurrentRoll)
{
    AnalyzeRoll();
    m_wantsCurrentRoll = showCurrentRoll;
    accept();
}

void RollWindow::viewScoreCard()
{
    game().ViewOnly = 1;
    ScoreCard card(this);
    if (!runModal(card))
        return;
    game().ViewOnly = 0;
    activateWindow();
}

void RollWindow::viewHighScores()
{
    ScoreListWindow list(this);
    if (!runModal(list))
        return;
    activateWindow();
}

// The game driver ends the game when it sees AbandonGame; the dice are not scored.
void RollWindow::newGame()
{
    game().AbandonGame = 1;
    accept();
}
