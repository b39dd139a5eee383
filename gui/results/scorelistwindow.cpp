#include "gui/results/scorelistwindow.h"
#include "ui_scorelistwindow.h"

#include "core/store/highscores.h"
#include "gui/results/highscorebusybox.h"
#include "gui/results/scorelines.h"

#include <QAbstractListModel>

namespace {

// The list's lines, one per entry of the high score table as it stood when the window
// opened: the score text as stored (with its leading blank), ten blanks and the name.
// Each line is made from the table's buffer when the list asks for it, so a table of a
// million entries opens as quickly as a short one; holding the table costs nothing, as
// its buffer and index are shared.
class HighScoreLines : public QAbstractListModel
{
public:
    HighScoreLines(const HighScoreTable &table, QObject *parent)
        : QAbstractListModel(parent)
        , m_table(table)
    {
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_table.count(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        static constexpr QLatin1StringView gap("          ");
        switch (role) {
        case Qt::DisplayRole:
            return QString(m_table.scoreText(index.row()) + gap + m_table.name(index.row()));
        case BeforeNameRole:
            return QString(m_table.scoreText(index.row()) + gap);
        case NameRole:
            return m_table.name(index.row());
        case AfterNameRole:
            return QString();
        default:
            return {};
        }
    }

private:
    HighScoreTable m_table;
};

} // namespace

ScoreListWindow::ScoreListWindow(HighScoreStore &highScores, QWidget *parent)
    : ResultDialog(parent)
    , m_ui(std::make_unique<Ui::ScoreListWindow>())
{
    m_ui->setupUi(this);
    placeClientArea(ClientArea);
    showScoreLines(m_ui->List1);

    // A table not read yet is read now; the player sees why when that takes long.
    HighScoreBusyBox busy(parentWidget());
    highScores.SortHighScores(&busy);
    m_ui->List1->setModel(new HighScoreLines(highScores.table(), this));
    // A long list is laid out in batches after its first lines show, so it opens at once.
    m_ui->List1->setLayoutMode(QListView::Batched);
    m_ui->List1->setBatchSize(10000);

    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

ScoreListWindow::~ScoreListWindow() = default;
