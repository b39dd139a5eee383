#include "gui/turn/currentroll.h"
#include "ui_currentroll.h"

#include "gui/shell/mainwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

QPointer<QMdiSubWindow> &openFrame()
{
    static QPointer<QMdiSubWindow> frame;
    return frame;
}

} // namespace

CurrentRoll::CurrentRoll(const std::array<QPixmap, 5> &pictures)
    : m_ui(std::make_unique<Ui::CurrentRoll>())
{
    m_ui->setupUi(this);
    const std::array<QLabel *, 5> die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    for (int i = 0; i < int(die.size()); ++i)
        die[i]->setPixmap(pictures[i]);
}

CurrentRoll::~CurrentRoll() = default;

CurrentRoll *CurrentRoll::open(const std::array<QPixmap, 5> &pictures)
{
    MainWindow *main = MainWindow::instance();
    if (!main)
        return nullptr;
    closeOpenWindow();

    auto *window = new CurrentRoll(pictures);
    QMdiArea *area = main->mdiArea();
    // A fixed frame with a close box only.
    auto *frame = area->addSubWindow(window,
        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFixedSize(frame->sizeHint());

    // Against the left edge of the client area, centred upright.
    const QSize client = area->viewport()->size();
    frame->move(qRound(0.02 * client.width()), (client.height() - frame->height()) / 2);
    frame->show();
    openFrame() = frame;
    return window;
}

CurrentRoll *CurrentRoll::openWindow()
{
    QMdiSubWindow *frame = openFrame();
    if (!frame || !frame->isVisible())
        return nullptr;
    return qobject_cast<CurrentRoll *>(frame->widget());
}

void CurrentRoll::closeOpenWindow()
{
    if (QMdiSubWindow *frame = openFrame())
        frame->close();
    openFrame() = nullptr;
}

QPixmap CurrentRoll::diePicture(int index) const
{
    const std::array<const QLabel *, 5> die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    return die[index]->pixmap();
}
