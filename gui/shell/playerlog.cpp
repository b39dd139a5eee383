#include "gui/shell/playerlog.h"
#include "ui_playerlog.h"

#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "gui/common/appearance.h"

#include <QMdiArea>
#include <QScreen>

PlayerLogWindow::PlayerLogWindow(GameState &game, QMdiArea &area)
    : QMdiSubWindow(nullptr,
        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::PlayerLogWindow>())
    , m_game(game)
{
    auto *client = new QWidget(this);
    m_ui->setupUi(client);
    client->setFixedSize(client->size());
    setWidget(client);
    setObjectName(QStringLiteral("PlayerLog"));
    setWindowTitle(QStringLiteral("Game Players"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The frame draws its title bar itself, in the font and colours it was given.
    keepAppearance(this);

    // The frame's size is known once the window is in the area.
    area.addSubWindow(this);
    adjustSize();
    setFixedSize(size());
    // Centred by the screen's size, in the main window's client area.
    const QSize screen = area.screen()->geometry().size();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    freshPlayers(m_game);
    showPrompt();
    m_ui->Text1->setFocus();

    connect(m_ui->Command2, &QPushButton::clicked, this, &PlayerLogWindow::nextPlayer);
    connect(m_ui->Command1, &QPushButton::clicked, this, &PlayerLogWindow::playGame);
}

PlayerLogWindow::~PlayerLogWindow() = default;

void PlayerLogWindow::showPrompt()
{
    const int count = m_game.PlayerCount;
    m_ui->Frame1->setTitle(QStringLiteral("Enter Name of Player #") + NumberText(count));
    // There is room for ten players: no eleventh name is asked for.
    m_ui->Command2->setEnabled(count < MaxPlayers);
}

void PlayerLogWindow::nextPlayer()
{
    GameState &state = m_game;
    state.Players[state.PlayerCount].Name = m_ui->Text1->text();
    ++state.PlayerCount;
    showPrompt();
    m_ui->Text1->clear();
    // The next name is typed at once, whether the button was clicked or pressed from the keyboard.
    m_ui->Text1->setFocus();
}

void PlayerLogWindow::playGame()
{
    GameState &state = m_game;
    state.Players[state.PlayerCount].Name = m_ui->Text1->text();
    close();
    emit playersReady();
}
