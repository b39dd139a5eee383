#include "gui/coach/gamereviewwindow.h"
#include "ui_gamereviewwindow.h"

#include "core/review/gamereviewtext.h"
#include "gui/common/appearance.h"
#include "gui/common/freeplace.h"
#include "gui/common/modal.h"
#include "gui/common/outsidetext.h"
#include "gui/common/programend.h"
#include "gui/results/scorelistwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {

// The key that goes between the summary and the review.
constexpr QKeyCombination SwitchKey(Qt::Key_F6);

// Room between the review and the other windows.
constexpr int Gap = 8;
// The widest a name stands in the table of players; a longer one is cut short on screen.
constexpr int NameWidth = 110;
constexpr int CostliestShown = 3;

// The frame a desktop draws around a window, until it has drawn one and the window knows:
// a title bar and thin borders.
constexpr QMargins AssumedFrame(4, 28, 4, 4);

QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame == client)
        return AssumedFrame;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}

QRect onScreenWithFrame(const QWidget *window)
{
    return window->geometry().marginsAdded(frameOf(window));
}

// Opens the review once the summary has painted, so the summary shows as soon as it
// would without it.
class SummaryFollower : public QObject
{
public:
    SummaryFollower(QWidget *summary, GameReviewWindow *review, std::function<void(GameReviewWindow &)> prepare)
        : QObject(review)
        , m_summary(summary)
        , m_review(review)
        , m_prepare(std::move(prepare))
    {
        summary->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_summary && event->type() == QEvent::Paint) {
            m_summary->removeEventFilter(this);
            QTimer::singleShot(0, m_review, [this] { open(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void open()
    {
        if (!m_summary->isVisible())
            return;
        if (m_prepare)
            m_prepare(*m_review);
        m_review->placeBeside(m_summary);
        // The summary keeps the keyboard, also where the desktop gives a new window the
        // focus whatever it asks.
        const bool summaryActive = m_summary->isActiveWindow();
        m_review->show();
        // Above the game's windows, where a window manager would put a window that did not
        // take the keyboard beneath the one that has it.
        m_review->raise();
        if (summaryActive)
            m_summary->activateWindow();
    }

    QWidget *m_summary;
    GameReviewWindow *m_review;
    std::function<void(GameReviewWindow &)> m_prepare;
};

QLabel *plainLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// A dialog window, so that the desktop keeps it above the window it opens over (the
// summary) rather than stacking it as an unrelated window beneath the game.
GameReviewWindow::GameReviewWindow(QWidget *parent)
    : QWidget(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::GameReviewWindow>())
    , m_folder(QDir::currentPath())
{
    m_ui->setupUi(this);
    keepAppearance(this);
    setAccessibleName(windowTitle());
    m_ui->chartTitle->setFont(boldFont());
    m_ui->costliestHeading->setFont(boldFont());
    // Opening beside the summary leaves the keyboard with the summary.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_ui->save->setEnabled(false);
    m_ui->saved->setText(QStringLiteral("Working out best play"));
    connect(m_ui->save, &QPushButton::clicked, this, &GameReviewWindow::save);
    // The review can be closed where the desktop draws no close box.
    connect(m_ui->close, &QPushButton::clicked, this, &QWidget::close);
    // F6 goes back to the window it opened beside.
    auto *back = new QShortcut(SwitchKey, this);
    connect(back, &QShortcut::activated, this, [this] {
        if (QWidget *beside = parentWidget(); beside && beside->isVisible())
            beside->activateWindow();
    });
}

GameReviewWindow::~GameReviewWindow() = default;

GameReviewWindow *GameReviewWindow::openBeside(QDialog &summary, std::function<void(GameReviewWindow &)> prepare)
{
    auto *review = new GameReviewWindow(&summary);
    review->setAttribute(Qt::WA_DeleteOnClose);
    connect(&summary, &QDialog::finished, review, [review] { outliveSummary(review); });
    new SummaryFollower(&summary, review, std::move(prepare));
    // F6 in the summary goes to the review, which the keyboard could not reach otherwise
    // where the desktop has no key to switch windows.
    auto *toReview = new QShortcut(SwitchKey, &summary);
    connect(toReview, &QShortcut::activated, review, [review] {
        if (review->isVisible())
            review->activateWindow();
    });
    return review;
}

// A review that was saved, closed already, or has nothing to show yet, closes with the summary. One not
// saved stays in view over the game's main window until the player closes it, and the
// game goes on after that: it is never lost unseen.
void GameReviewWindow::outliveSummary(GameReviewWindow *review)
{
    if (!review->isVisible() || review->m_saved || review->m_text.isEmpty() || programEnding()) {
        review->close();
        return;
    }
    const QRect place = review->geometry();
    QWidget *summary = review->parentWidget();
    QWidget *owner = summary && summary->parentWidget() ? summary->parentWidget()->window() : nullptr;
    review->setParent(owner, review->windowFlags());
    review->setAttribute(Qt::WA_ShowWithoutActivating, false);
    review->setWindowModality(Qt::ApplicationModal);
    review->setGeometry(place);
    QPointer<GameReviewWindow> open(review);
    QEventLoop loop;
    connect(review, &QObject::destroyed, &loop, &QEventLoop::quit);
    review->show();
    review->raise();
    review->activateWindow();
    loop.exec();
    if (open)
        open->close();
}

void GameReviewWindow::setReview(const GameReview &review)
{
    m_ui->intro->setText(reviewIntroText(review.bestStart));
    showPlayers(review);

    // The heading names the player who lost most: on one line and cut short on screen,
    // whole for a screen reader.
    GameReview shown = review;
    const QFontMetrics metrics(m_ui->costliestHeading->font());
    for (PlayerReview &player : shown.players)
        player.name = metrics.elidedText(oneLine(player.name), Qt::ElideRight, NameWidth);
    m_ui->costliestHeading->setText(costliestHeadingText(shown));
    m_ui->costliestHeading->setAccessibleName(costliestHeadingText(review));
    std::vector<DecisionReview> costliest;
    if (const int most = review.playerWhoLostMost(); most >= 0)
        costliest = review.players[most].costliestDecisions(CostliestShown);
    const std::array<QLabel *, CostliestShown> lines { m_ui->costliest0, m_ui->costliest1, m_ui->costliest2 };
    for (int k = 0; k < CostliestShown; ++k) {
        const bool shown = k < int(costliest.size());
        lines[k]->setText(shown ? decisionText(costliest[k]) : QString());
        lines[k]->setVisible(shown);
    }
    m_ui->chart->setReview(review);

    m_text = reviewText(review).join(u'\n') + u'\n';
    m_saved = false;
    m_ui->save->setEnabled(true);
    m_ui->saved->clear();
}

// One row per player under a row of headings. A name too long for its column is cut short
// on screen; a screen reader hears the whole row as one line from the name.
void GameReviewWindow::showPlayers(const GameReview &review)
{
    for (QLabel *label : m_playerLabels)
        delete label;
    m_playerLabels.clear();

    const bool allFull = std::all_of(
        review.players.begin(), review.players.end(), [](const PlayerReview &player) { return player.cardFull; });
    const QStringList headings { QStringLiteral("Player"),
        allFull ? QStringLiteral("Total") : QStringLiteral("Total (expected)"), QStringLiteral("Lost to choices"),
        QStringLiteral("Luck"), QStringLiteral("Choices over 1"), QStringLiteral("Over 5") };
    const auto add = [this](int row, int column, const QString &text, const QString &spoken) {
        QLabel *label = plainLabel(m_ui->content, QStringLiteral("player%1_%2").arg(row).arg(column));
        label->setText(text);
        label->setAccessibleName(spoken);
        label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        m_ui->players->addWidget(label, row, column);
        m_playerLabels.push_back(label);
        return label;
    };
    for (int column = 0; column < headings.size(); ++column)
        add(0, column, headings[column], headings[column])->setFont(boldFont());

    const QFontMetrics metrics(font());
    for (int i = 0; i < int(review.players.size()); ++i) {
        const PlayerReview &player = review.players[i];
        const ReviewFigures figures = reviewFigures(player);
        const int row = i + 1;
        const QString name = oneLine(player.name);
        add(row, 0, metrics.elidedText(name, Qt::ElideRight, NameWidth), playerLineText(player))
            ->setMaximumWidth(NameWidth);
        const QString total = player.cardFull
            ? QString::number(player.total)
            : QStringLiteral("%1 (%2)").arg(player.total).arg(tenthsText(figures.expected));
        add(row, 1, total, name + QStringLiteral(", total: ") + total);
        add(row, 2, tenthsText(figures.lost), name + QStringLiteral(", lost to choices: ") + tenthsText(figures.lost));
        add(row, 3, signedTenthsText(figures.luck), name + QStringLiteral(", luck: ") + signedTenthsText(figures.luck));
        const QString overOne = QString::number(player.decisionsCostingMoreThan(1.0));
        const QString overFive = QString::number(player.decisionsCostingMoreThan(5.0));
        add(row, 4, overOne, name + QStringLiteral(", choices that cost more than 1 point: ") + overOne);
        add(row, 5, overFive, name + QStringLiteral(", choices that cost more than 5 points: ") + overFive);
    }
}

QString GameReviewWindow::fileNameAt(const QDateTime &time)
{
    return QStringLiteral("kobrisk-review-") + time.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
        + QStringLiteral(".txt");
}

// Next to the high scores, in the game's folder.
void GameReviewWindow::save()
{
    const QString name = fileNameAt(QDateTime::currentDateTime());
    // A folder removed while the game runs is told as such, by the file's name alone.
    if (!QFileInfo(m_folder).isDir()) {
        tellNotSaved(name, QStringLiteral("The game's folder no longer exists."));
        return;
    }
    saveTo(QDir(m_folder).absoluteFilePath(name));
}

bool GameReviewWindow::saveTo(const QString &filePath)
{
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly) && file.write(m_text.toUtf8()) >= 0 && file.commit()) {
        m_saved = true;
        m_ui->saved->setText(QStringLiteral("Saved as ") + QDir::toNativeSeparators(filePath));
        return true;
    }
    tellNotSaved(filePath, file.errorString());
    return false;
}

void GameReviewWindow::tellNotSaved(const QString &filePath, const QString &reason)
{
    m_ui->saved->clear();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Game Review"),
        QStringLiteral("The review could not be saved as %1.\n\n%2").arg(QDir::toNativeSeparators(filePath), reason),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("reviewNotSaved"));
    box.setTextFormat(Qt::PlainText);
    keepAppearance(&box);
    runModal(box);
}

QSize GameReviewWindow::sizeHint() const
{
    // The content at the chart's width, or the table's where that is wider, with the scroll
    // bar's room in case the screen is too small for it.
    const QLayout *content = m_ui->content->layout();
    const int width = std::max(m_ui->chart->sizeHint().width(), content->minimumSize().width());
    const int height
        = content->hasHeightForWidth() ? content->totalHeightForWidth(width) : content->totalSizeHint().height();
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(width + scrollBar + margins.left() + margins.right(),
        height + layout()->spacing() + m_ui->buttons->sizeHint().height() + margins.top() + margins.bottom());
}

void GameReviewWindow::placeBeside(const QWidget *beside)
{
    const QScreen *screen = beside->screen();
    if (!screen)
        return;
    QList<QRect> taken { onScreenWithFrame(beside), ScoreListWindow::ClientArea.marginsAdded(frameOf(beside)) };
    const QWidget *main = beside->parentWidget() ? beside->parentWidget()->window() : nullptr;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != this && window != main && window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            taken.append(onScreenWithFrame(window));
    }
    if (main) {
        for (const QMdiSubWindow *child : main->findChildren<QMdiSubWindow *>()) {
            if (child->isVisible())
                taken.append(QRect(child->parentWidget()->mapToGlobal(child->pos()), child->size()));
        }
    }

    const QMargins frame = frameOf(beside);
    const QSize wanted = sizeHint().grownBy(frame);
    const QRect place = clearPlace(screen->availableGeometry(), taken, wanted, onScreenWithFrame(beside).center(), Gap);
    if (place.isEmpty()) {
        resize(sizeHint());
        return;
    }
    setGeometry(place.marginsRemoved(frame));
}
