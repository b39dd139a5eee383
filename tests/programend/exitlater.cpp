// Loaded into the real program (LD_PRELOAD) by tst_programend: plays on from the start as
// fast as it can, "OK" in the information window and "Play Game" in "Game Players", and
// chooses "Exit" in the first roll window once the moment asked for has come:
//
//   KOBRISK_EXIT_AT_MS=<n>     n milliseconds after the program's start, or
//   KOBRISK_EXIT_AT_MS=solved  when the coach shows the table solved but not yet ready,
//                              while it is being made whole and saved.
//
// It prints one line when it chooses Exit: the moment, and how far the coach shows the
// table ("solving <percent>" while it is being worked out, "ready" once it is there).

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class ExitLater : public QObject
{
public:
    explicit ExitLater(QObject *parent)
        : QObject(parent)
    {
        m_sinceStart.start();
        const QByteArray moment = qgetenv("KOBRISK_EXIT_AT_MS");
        m_whenSolved = moment == "solved";
        m_atMs = moment.toLongLong();
        connect(&m_tick, &QTimer::timeout, this, &ExitLater::tick);
        // The first event loop runs the ticks: the information window's.
        QMetaObject::invokeMethod(
            this, [this] { m_tick.start(2); }, Qt::QueuedConnection);
    }

private:
    template <typename T> static T *find(const QString &name)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = window->objectName() == name ? qobject_cast<T *>(window) : nullptr)
                return found;
            if (auto *found = window->findChild<T *>(name))
                return found;
        }
        return nullptr;
    }

    // What the coach shows: its progress while it works the table out, or "ready".
    static QByteArray coachState()
    {
        const auto *solving = find<QProgressBar>(QStringLiteral("solving"));
        if (!solving)
            return "no coach";
        if (!solving->isVisible())
            return "ready";
        return "solving " + QByteArray::number(solving->value());
    }

    bool momentHasCome() const
    {
        if (m_whenSolved)
            return coachState() == "solving 100";
        return m_sinceStart.elapsed() >= m_atMs;
    }

    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        const QString name = modal ? modal->objectName() : QString();
        if (name == u"intro") {
            if (auto *ok = modal->findChild<QAbstractButton *>(QStringLiteral("Command1")))
                ok->click();
        } else if (name == u"roll") {
            if (!momentHasCome())
                return;
            auto *exit = modal->findChild<QAction *>(QStringLiteral("exit"));
            if (!exit)
                return;
            m_tick.stop();
            std::printf("exit at %lld ms, %s\n", m_sinceStart.elapsed(), coachState().constData());
            std::fflush(stdout);
            exit->trigger();
        } else if (!modal) {
            auto *players = find<QWidget>(QStringLiteral("PlayerLog"));
            auto *play = players ? players->findChild<QAbstractButton *>(QStringLiteral("Command1")) : nullptr;
            if (play && play->isVisible())
                play->click();
        }
    }

    QElapsedTimer m_sinceStart;
    QTimer m_tick;
    bool m_whenSolved = false;
    qint64 m_atMs = 0;
};

void startExitLater()
{
    new ExitLater(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startExitLater)
