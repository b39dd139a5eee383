#include "gui/results/scorelistwindow.h"
#include "ui_scorelistwindow.h"

#include "core/gamestate.h"
#include "core/highscores.h"
#include "gui/common/outsidetext.h"

#include <QAbstractListModel>

namespace {

// The list's lines, one per entry of the high score table as it stood when the window
// opened: the score text as stored (with its leading blank), ten blanks and the name.
// Each line is made when the list asks for it, so a table of a million entries opens as
// quickly as a short one; holding the table's texts costs nothing, as they are shared.
class HighScoreLines : public QAbstractListModel
{
public:
    HighScoreLines(const GameState &state, QObject *parent)
        : QAbstractListModel(parent)
        , m_scores(state.HiScore)
        , m_names(state.HiName)
        , m_count(int(qBound(qsizetype(0), qsizetype(state.HiCount), qMin(m_scores.size(), m_names.size()) - 1)))
    {
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        static constexpr QLatin1StringView gap("          ");
        const QString &score = m_scores.at(index.row() + 1);
        const QString &name = m_names.at(index.row() + 1);
        QString line;
        line.reserve(score.size() + gap.size() + name.size());
        line.append(score).append(gap).append(name);
        return line;
    }

private:
    QStringList m_scores;
    QStringList m_names;
    int m_count;
};

} // namespace

ScoreListWindow::ScoreListWindow(QWidget *parent)
    : ResultDialog(parent)
    , m_ui(std::make_unique<Ui::ScoreListWindow>())
{
    m_ui->setupUi(this);
    placeClientArea(QRect(224, 204, 308, 234));
    showLinesAsTyped(m_ui->List1);

    SortHighScores();
    m_ui->List1->setModel(new HighScoreLines(game(), this));

    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

ScoreListWindow::~ScoreListWindow() = default;
