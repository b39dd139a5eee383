/*
 * Holds a save back in short pauses while the file is locked, and turns the player's answers into
 * the yes or no the save acts on. Each keepWaiting call runs one pause, opening the wait box when
 * told to; Cancel there sets m_gaveUp, which makes that call and later ones return false. waitOver
 * closes the box and clears the flag, ready for another wait.
 */
#include "gui/results/highscoresaveprompts.h"

#include "gui/common/appearance.h"

#include "gui/common/programend.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace {

const QString BoxTitle = QStringLiteral("High Scores");

} // namespace

HighScoreSavePrompts::HighScoreSavePrompts(QWidget *parent)
    : m_parent(parent)
    , m_busy(parent)
{
}

HighScoreSavePrompts::~HighScoreSavePrompts()
{
    waitOver();
}

bool HighScoreSavePrompts::keepWaiting(const QString &filePath, bool tellPlayer)
{
    // After Cancel the box deletes itself and m_waitBox becomes null, so m_gaveUp is what keeps a
    // second box from opening in the same wait.
    if (tellPlayer && !m_waitBox && !m_gaveUp)
        showWaitBox(filePath);

    // The time passes in an event loop, so the windows stay alive; the player's input
    // goes to the box once it shows, and nowhere before.
    QEventLoop loop;
    QTimer::singleShot(LockPollMs, &loop, &QEventLoop::quit);
    // Cancel ends the pause at once instead of after the rest of LockPollMs.
    if (m_waitBox)
        QObject::connect(m_waitBox, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(m_waitBox ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_gaveUp && !programEnding();
}

void HighScoreSavePrompts::showWaitBox(const QString &filePath)
{
    auto *box = new QMessageBox(QMessageBox::Information, BoxTitle,
        QStringLiteral("Another copy of the game is saving its high scores to\n%1\n\n"
                       "Your score will be saved as soon as it has finished.")
            .arg(filePath),
        QMessageBox::Cancel, m_parent);
    box->setObjectName(QStringLiteral("lockWait"));
    keepAppearance(box);
    // The path is shown as it is, whatever characters it holds.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [this] { m_gaveUp = true; });
    m_waitBox = box;
    // Modal for the player, but open() returns at once: the save keeps trying.
    box->open();
}

void HighScoreSavePrompts::waitOver()
{
    if (QMessageBox *box = m_waitBox) {
        m_waitBox = nullptr;
        // Closing emits finished as well; without this, the program's own close would count as the
        // player giving up.
        QObject::disconnect(box, &QDialog::finished, box, nullptr);
        box->close();
    }
    m_gaveUp = false;
}

bool HighScoreSavePrompts::retry(const HighScoreSaveError &error)
{
    QMessageBox box(QMessageBox::Warning, BoxTitle,
        QStringLiteral("Your score could not be saved to the high score file\n%1\n\n%2")
            .arg(error.filePath, error.reason),
        QMessageBox::Retry | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("saveFailed"));
    keepAppearance(&box);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // A box closed in any way but Retry gives up the save, as does the program ending while it was
    // open.
    return answer == QMessageBox::Retry && !programEnding();
}

void HighScoreSavePrompts::stillBusy(Work work, const QString &filePath)
{
    m_busy.stillBusy(work, filePath);
}

void HighScoreSavePrompts::busyOver()
{
    m_busy.busyOver();
}
