#include "gui/turn/rollwindow.h"
#include "ui_rollwindow.h"

#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "core/rules/rollanalysis.h"
#include "gui/common/appearance.h"
#include "gui/common/dieimage.h"
#include "gui/common/framepacer.h"
#include "gui/common/modal.h"
#include "gui/common/outsidetext.h"
#include "gui/results/scorelistwindow.h"
#include "gui/turn/scorecard.h"
#include "resources/classiccolours.h"

#include <QKeyEvent>
#include <QScreen>

RollWindow::RollWindow(GameState &game, DiceSource &dice, const GamePace &pace, QWidget *parent, const QMdiArea *area,
    const std::optional<KeptRoll> &kept)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::RollWindow>())
    , m_game(game)
    , m_dice(dice)
    , m_pace(pace)
    , m_area(area)
{
    m_ui->setupUi(this);
    m_die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    m_ui->Filemenu->insertSeparator(m_ui->exit)->setObjectName(QStringLiteral("sep1"));
    keepAppearance(this, ClassicColours::Silver);
    returnWithOwner(this);

    for (int i = 0; i < DiceCount; ++i) {
        connect(m_die[i], &DieImage::clicked, this, [this, i] { toggleHold(i); });
        m_die[i]->setAccessibleDescription(QStringLiteral("Click it or press %1 to hold or free it").arg(i + 1));
    }
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] { rollAgain(true); });
    connect(m_ui->rolldie, &QAction::triggered, this, [this] { rollAgain(false); });
    connect(m_ui->Scoreit, &QAction::triggered, this, [this] { score(true); });
    connect(m_ui->V, &QPushButton::clicked, this, &RollWindow::viewScoreCard);
    connect(m_ui->ViewScore, &QAction::triggered, this, &RollWindow::viewScoreCard);
    connect(m_ui->VHS, &QAction::triggered, this, &RollWindow::viewHighScores);
    connect(m_ui->NewGame, &QAction::triggered, this, &RollWindow::newGame);
    // Exit ends the program at once: nothing else runs, opens or is saved.
    connect(m_ui->exit, &QAction::triggered, this, [this] {
        emit exitChosen();
        EndProgram();
    });

    // Opening: centred on the screen, the player's name as caption, the round's progress,
    // and the first roll (or the kept one), all settled before the window shows.
    adjustSize();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    const GameState &state = m_game;
    setWindowTitle(captionText(state.Players[state.CurrentPlayer].Name));
    m_ui->RoundProgress->setValue(progressPercent(state.RoundNumber, RoundsPerGame));
    m_ui->Command1->setFocus();
    if (kept)
        showKeptRoll(*kept);
    else
        NewRoll();
}

RollWindow::~RollWindow() = default;

void RollWindow::NewRoll()
{
    m_game.RollNumber = 1;
    m_game.Held = {};
    roll_Die();
}

void RollWindow::showKeptRoll(const KeptRoll &kept)
{
    GameState &state = m_game;
    state.RollNumber = kept.rollNumber;
    state.Held = {};
    for (int i = 0; i < DiceCount; ++i) {
        state.Held[i] = kept.held[i] ? 1 : 0;
        m_shown[i] = kept.faces[i];
        m_die[i]->setPixmap(m_faces.picture(kept.faces[i], kept.held[i]));
        m_die[i]->setValue(QString::number(kept.faces[i]));
    }
    showRollNumber();
    describeRoll();
}

void RollWindow::showRollNumber()
{
    const GameState &state = m_game;
    m_ui->RollProgress->setValue(progressPercent(state.RollNumber, RollsPerTurn));
    m_ui->Label1->setText(rollLine(state.RollNumber, state.RoundNumber));
}

void RollWindow::roll_Die()
{
    const GameState &state = m_game;
    showRollNumber();

    // The frames follow one another at the game's pace, so the player sees the dice tumble;
    // meanwhile nothing the player does counts. The first roll happens before the window
    // shows, where there is nothing to see.
    FramePacer pacer(isVisible() ? m_pace.frameInterval : std::chrono::milliseconds(0));
    int framesShown = 0;
    rollFreeDice(m_dice, state.Held, shownFaces(), [this, &state, &pacer, &framesShown](const DiceFaces &faces) {
        for (int i = 0; i < DiceCount; ++i) {
            if (state.Held[i] != 0)
                continue;
            showFace(i, faces[i]);
            m_die[i]->repaint();
        }
        if (++framesShown < FramesPerRoll)
            pacer.waitForNextFrame();
    });
    describeRoll();
    emit rolled();
}

void RollWindow::AnalyzeRoll()
{
    analyzeDice(shownFaces(), m_game.Potential);
}

std::array<QPixmap, DiceCount> RollWindow::diePictures() const
{
    std::array<QPixmap, DiceCount> pictures;
    for (int i = 0; i < DiceCount; ++i)
        pictures[i] = m_die[i]->pixmap();
    return pictures;
}

std::array<QString, DiceCount> RollWindow::dieNames() const
{
    std::array<QString, DiceCount> names;
    for (int i = 0; i < DiceCount; ++i)
        names[i] = dieName(i, m_die[i]->value(), m_game.Held[i] != 0);
    return names;
}

// What a screen reader says for the dice, the roll line and the two bars; the pictures
// and the blanks of the roll line say nothing by themselves.
void RollWindow::describeRoll()
{
    const GameState &state = m_game;
    const std::array<QString, DiceCount> names = dieNames();
    for (int i = 0; i < DiceCount; ++i)
        m_die[i]->setAccessibleName(names[i]);
    const QString roll = QStringLiteral("Roll %1 of %2").arg(state.RollNumber).arg(RollsPerTurn);
    const QString round = QStringLiteral("Round %1 of %2").arg(state.RoundNumber).arg(RoundsPerGame);
    m_ui->RollProgress->setAccessibleName(roll);
    m_ui->RoundProgress->setAccessibleName(round);
    m_ui->Label1->setAccessibleName(roll + QStringLiteral(", ") + round.toLower());
}

void RollWindow::holdDie(int index, bool held)
{
    if (index >= 0 && index < DiceCount && (m_game.Held[index] != 0) != held && m_die[index]->isEnabled())
        toggleHold(index);
}

void RollWindow::roll()
{
    m_ui->Command1->click();
}

void RollWindow::scoreNow()
{
    m_ui->Scoreit->trigger();
}

QMenu *RollWindow::fileMenu() const
{
    return m_ui->Filemenu;
}

// A free die shows the face: its plain picture, and the face as its value text.
void RollWindow::showFace(int index, int face)
{
    m_shown[index] = face;
    m_die[index]->setPixmap(m_faces.picture(face, false));
    m_die[index]->setValue(QString::number(face));
}

void RollWindow::toggleHold(int index)
{
    const int face = m_shown[index];
    int &held = m_game.Held[index];
    held = held != 0 ? 0 : 1;
    m_die[index]->setPixmap(m_faces.picture(face, held != 0));
    m_die[index]->setAccessibleName(dieName(index, m_die[index]->value(), held != 0));
    emit holdChanged();
}

void RollWindow::keyPressEvent(QKeyEvent *event)
{
    const int index = event->key() - Qt::Key_1;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (index >= 0 && index < DiceCount && plain) {
        // A key held down repeats; a click on a die does not.
        if (!event->isAutoRepeat())
            toggleHold(index);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The Roll button and the "Roll Die" command: roll the free dice again, or after the
// third roll end the rolling. Only the button shows the current roll then.
void RollWindow::rollAgain(bool showCurrentRoll)
{
    ++m_game.RollNumber;
    if (m_game.RollNumber <= RollsPerTurn)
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
    m_game.ViewOnly = 1;
    ScoreCard card(m_game, ScoreCard::Mode::Viewing, this, m_area);
    if (!runModal(card))
        return;
    m_game.ViewOnly = 0;
    activateWindow();
}

void RollWindow::viewHighScores()
{
    ScoreListWindow list(m_game.HighScores, this);
    if (!runModal(list))
        return;
    activateWindow();
}

// Whoever runs the window ends the game when it sees gameAbandoned(); the dice are not
// scored.
void RollWindow::newGame()
{
    m_game.AbandonGame = 1;
    m_gameAbandoned = true;
    accept();
}
