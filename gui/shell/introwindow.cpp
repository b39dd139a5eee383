#include "gui/shell/introwindow.h"
#include "ui_introwindow.h"

#include "gui/common/appearance.h"
#include "gui/common/colours.h"
#include "gui/common/modal.h"
#include "resources/classiccolours.h"
#include "version.h"

IntroWindow::IntroWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint)
    , m_ui(std::make_unique<Ui::IntroWindow>())
{
    m_ui->setupUi(this);
    // Without a title, a screen reader would announce the window without a name.
    setAccessibleName(QStringLiteral("About Kobrisk"));
    // The client area's place on the screen; setupUi takes only the size from the form.
    setGeometry(QRect(QPoint(294, 200), size()));
    setFixedSize(size());

    keepAppearance(this);
    setColours(m_ui->SSPanel1, ClassicColours::Silver, ClassicColours::Black);
    m_ui->caption->setForegroundRole(QPalette::ButtonText);

    m_ui->Label2->setText(QStringLiteral("Version ") + QString::number(KOBRISK_VERSION_MAJOR) + QLatin1Char('.')
        + QString::number(KOBRISK_VERSION_MINOR) + QLatin1Char('.') + QString::number(KOBRISK_VERSION_PATCH));

    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->Command1->setFocus();
    ignoreEscape(this);
}

IntroWindow::~IntroWindow() = default;
