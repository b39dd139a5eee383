#include "scores/scorelistwindow.h"
#include "ui_scorelistwindow.h"

#include "core/gamestate.h"
#include "scores/highscores.h"

#include <QStringListModel>

namespace {

// The list's line for one entry: the score text as stored (with its leading blank), ten
// blanks and the name. Built by plain appending: the table may hold a million entries.
QString entryLine(const QString &score, const QString &name)
{
    static constexpr QLatin1StringView gap("          ");
    QString line;
    line.reserve(score.size() + gap.size() + name.size());
    line.append(score).append(gap).append(name);
    return line;
}

} // namespace

ScoreListWindow::ScoreListWindow(QWidget *parent)
    : ResultDialog(parent)
    , m_ui(std::make_unique<Ui::ScoreListForm>())
{
    m_ui->setupUi(this);
    placeClientArea(QRect(224, 204, 308, 234));

    SortHighScores();
    const GameState &state = game();
    QStringList lines;
    lines.reserve(qMax(state.HiCount, 0));
    for (int k = 1; k <= state.HiCount; ++k)
        lines.append(entryLine(state.HiScore.at(k), state.HiName.at(k)));
    m_ui->List1->setModel(new QStringListModel(lines, this));

    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

ScoreListWindow::~ScoreListWindow() = default;
