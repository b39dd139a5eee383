#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

struct GameReview;

// The chart of the game review: each player's expected final total after every turn, one
// line per player in a colour of its own, with a legend of the players' names. It is
// drawn in colours and a font of its own, the same on every desktop, and it tells a screen
// reader its numbers.
class ReviewChart : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewChart(QWidget *parent = nullptr);

    void setReview(const GameReview &review);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colour of the line of the player at this place in the review, from 0.
    static QColor lineColour(int player);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line
    {
        QString name;
        std::vector<double> totals;
    };

    // The range of points the vertical axis shows, and the step between its marks.
    int m_low = 0;
    int m_high = 0;
    int m_step = 50;
    std::vector<Line> m_lines;
};
