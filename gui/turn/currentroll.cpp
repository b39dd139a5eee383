#include "gui/turn/currentroll.h"
#include "ui_currentroll.h"

#include "gui/common/appearance.h"

#include <QMdiArea>
#include <QMdiSubWindow>

CurrentRoll::CurrentRoll(const std::array<QPixmap, 5> &pictures, const std::array<QString, 5> &names)
    : m_ui(std::make_unique<Ui::CurrentRoll>())
{
    m_ui->setupUi(this);
    // The panel shows its caption, "SSPanel1", under the middle die; a screen reader says
    // what it holds instead.
    m_ui->SSPanel1->setAccessibleName(QStringLiteral("Dice of this turn"));
    const std::array<QLabel *, 5> die = { m_ui->die0, m_ui->die1, m_ui->die2, m_ui->die3, m_ui->die4 };
    for (int i = 0; i < int(die.size()); ++i) {
        die[i]->setPixmap(pictures[i]);
        die[i]->setAccessibleName(names[i]);
    }
}

CurrentRoll::~CurrentRoll() = default;

CurrentRoll *CurrentRoll::open(
    QMdiArea *area, const std::array<QPixmap, 5> &pictures, const std::array<QString, 5> &names)
{
    auto *window = new CurrentRoll(pictures, names);
    // A fixed frame with a close box only.
    auto *frame = area->addSubWindow(window,
        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The frame draws its title bar itself, in the font and colours it was given.
    keepAppearance(frame);
    frame->setFixedSize(frame->sizeHint());

    // Against the left edge of the client area, centred upright.
    const QSize client = area->viewport()->size();
    frame->move(qRound(0.02 * client.width()), (client.height() - frame->height()) / 2);
    frame->show();
    return window;
}

void CurrentRoll::closeWindow()
{
    if (QWidget *frame = parentWidget())
        frame->close();
    else
        close();
}
