/*
 * Tests the score card: the totals it computes, the categories it offers, and how choosing,
 * viewing and closing affect the current player's record. A ScoreCard takes its figures from the
 * game state when it is built, so the tests fill in scores, used marks and potential scores first
 * and construct the card after that. They then work it by clicks, keys or its own operations and
 * read back the labels, the record or both. ViewOnly in the state selects, through cardMode(),
 * whether the card opens for scoring or for viewing.
 */
#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/scorecard.h"
#include "resources/classiccolours.h"

#include "modalpilot.h"
#include "textcontrast.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>

using Scores = std::array<int, 7>;

namespace {

// The name has to be that of a label on the card, since the pointer from findChild is used
// directly. Names are case sensitive: the upper boxes start with "Upper", the lower ones with
// "lower".
QString labelText(QWidget *card, const QString &name)
{
    return card->findChild<QLabel *>(name)->text();
}

QPushButton *button(QWidget *card, const QString &name)
{
    return card->findChild<QPushButton *>(name);
}

// Gives the colour set in the label's palette, not what ends up on screen; shownContrast() reads
// the drawn pixels.
QColor background(QWidget *card, const QString &name)
{
    return card->findChild<QLabel *>(name)->palette().color(QPalette::Window);
}

// The contrast of a score box's text with its ground, read from the window's picture: the
// ground is the colour inside the box's border, the text the pixel that differs most
// from it. 1 when the box shows no text at all.
double shownContrast(const QImage &picture, QWidget *card, const QString &name)
{
    const QLabel *label = card->findChild<QLabel *>(name);
    // The label's corner is mapped to the card because the picture shows the whole card. Two
    // pixels come off each side to leave out the border: a box of 60 by 20 leaves 56 by 16.
    const QRect inside = QRect(label->mapTo(card, QPoint(0, 0)), label->size()).adjusted(2, 2, -2, -2);
    const QColor ground = picture.pixelColor(inside.topLeft());
    double most = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, contrastRatio(ground, picture.pixelColor(x, y)));
    }
    return most;
}

} // namespace

class TestScoreCard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void totalsAndBonus_data();
    void totalsAndBonus();
    void scoringModeOpensUsedCategoriesDisabled();
    void categoryCaptions();
    void choosingScoresOneCategory_data();
    void choosingScoresOneCategory();
    void closingWaitsForChoice_data();
    void closingWaitsForChoice();
    void operationsActThroughControls_data();
    void operationsActThroughControls();
    void viewingChangesNothingButTotal();
    void viewedScoresCanBeRead();
    void focusOrderSkipsDisabledButtons();
    void placedInRightHalfOfMainWindow();

private:
    // The record in the game state itself, not a copy, so tests set up the card through it and see
    // what the card wrote.
    PlayerRecord &player() { return m_game->state().Players[1]; }
    // The card opens as the roll window opens it: viewing while ViewOnly says so.
    ScoreCard::Mode cardMode()
    {
        return m_game->state().ViewOnly != 0 ? ScoreCard::Mode::Viewing : ScoreCard::Mode::Scoring;
    }

    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestScoreCard::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    m_game->state().PlayerCount = 2;
    m_game->state().CurrentPlayer = 1;
    player().Name = QStringLiteral("Bea");
    // The other player's scores add up to 36, so a total worked out for the wrong player would
    // show.
    m_game->state().Players[2].UpperScore = { 6, 6, 6, 6, 6, 6 };
}

void TestScoreCard::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestScoreCard::totalsAndBonus_data()
{
    // The totals are expected as texts with a leading space, the bonus without one; the last
    // column is the number stored in the player's record.
    QTest::addColumn<Scores>("upper");
    QTest::addColumn<Scores>("lower");
    QTest::addColumn<QString>("upperTotal");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("lowerTotal");
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<int>("total");

    QTest::newRow("empty card") << Scores {} << Scores {} << " 0"
                                << "0"
                                << " 0"
                                << " 0" << 0;
    // 2 + 6 + 12 + 16 + 20 + 6 is 62, one short of the bonus; with 45 from the lower section the
    // total is 107.
    QTest::newRow("upper 62: no bonus") << Scores { 2, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << " 62"
                                        << "0"
                                        << " 45"
                                        << " 107" << 107;
    // One more point in the ones makes 63 and brings the bonus: 63 + 35 + 45 = 143.
    QTest::newRow("upper 63: bonus") << Scores { 3, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << " 63"
                                     << "35"
                                     << " 45"
                                     << " 143" << 143;
    QTest::newRow("full card") << Scores { 4, 8, 12, 16, 20, 24 } << Scores { 22, 26, 25, 50, 23, 30, 40 } << " 84"
                               << "35"
                               << " 216"
                               << " 335" << 335;
}

void TestScoreCard::totalsAndBonus()
{
    QFETCH(Scores, upper);
    QFETCH(Scores, lower);
    player().UpperScore = upper;
    player().LowerScore = lower;
    // No card adds up to -1, so even the empty card proves that Total was written.
    player().Total = -1;

    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    QCOMPARE(labelText(&card, "Label1"), QStringLiteral("Bea"));
    QCOMPARE(labelText(&card, "Upper0"), NumberText(upper[0]));
    QCOMPARE(labelText(&card, "lower3"), NumberText(lower[3]));
    QTEST(labelText(&card, "Label4"), "upperTotal");
    QTEST(labelText(&card, "Label8"), "bonus");
    QTEST(labelText(&card, "Label5"), "lowerTotal");
    QTEST(labelText(&card, "Label7"), "grandTotal");
    QTEST(player().Total, "total");
    QCOMPARE(m_game->state().Players[2].Total, 0);
}

void TestScoreCard::scoringModeOpensUsedCategoriesDisabled()
{
    // The used mark alone disables a button; no score is set here.
    player().UpperUsed[1] = 1;
    player().LowerUsed[Pendaro] = 1;
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));

    for (int i = 0; i < 6; ++i)
        QCOMPARE(button(&card, QStringLiteral("Up%1").arg(i))->isEnabled(), i != 1);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(button(&card, QStringLiteral("Low%1").arg(i))->isEnabled(), i != Pendaro);
    QVERIFY(!button(&card, "Command1")->isEnabled());
    // While scoring, a used category keeps its white box; the used colour belongs to viewing.
    QCOMPARE(background(&card, "Upper1"), QColor(Qt::white));
    QCOMPARE(background(&card, "lower3"), QColor(Qt::white));
}

void TestScoreCard::categoryCaptions()
{
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    QStringList upper;
    for (int i = 0; i < UpperCategoryCount; ++i)
        upper << button(&card, QStringLiteral("Up%1").arg(i))->text();
    QStringList lower;
    for (int i = 0; i < LowerCategoryCount; ++i)
        lower << button(&card, QStringLiteral("Low%1").arg(i))->text();
    // These orders fix what the indices mean in the other tests: Up4 is Fives, Low2 Full House,
    // Low3 PENDARO and Low4 Chance.
    QCOMPARE(upper, QStringList({ "Ones", "Twos", "Threes", "Fours", "Fives", "Sixes" }));
    QCOMPARE(lower,
        QStringList({ "Three of a Kind", "Four of a Kind", "Full House", "PENDARO", "Chance", "Small Straight",
            "Large Straight" }));
}

void TestScoreCard::choosingScoresOneCategory_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("potential");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Fives") << "Up4" << 15 << " 15";
    // A choice worth nothing still uses up the category, so the used marks, not the scores, decide
    // what is open.
    QTest::newRow("Fives with no five counts as used") << "Up4" << 0 << " 0";
    QTest::newRow("Full House") << "Low2" << 25 << " 25";
    QTest::newRow("PENDARO") << "Low3" << 50 << " 50";
}

void TestScoreCard::choosingScoresOneCategory()
{
    QFETCH(QString, category);
    QFETCH(int, potential);
    QFETCH(QString, shown);

    // The section comes from the first letter and the index from the last digit: "Low2" gives the
    // lower section, index 2 and the label "lower2".
    const bool upperSection = category.startsWith(u'U');
    const int index = category.back().digitValue();
    const QString label = (upperSection ? QStringLiteral("Upper%1") : QStringLiteral("lower%1")).arg(index);
    // Every category has a potential score; only the chosen one is taken.
    m_game->state().Potential.UpperValue = { 1, 2, 3, 4, 5, 6 };
    m_game->state().Potential.LowerValue = { 7, 8, 9, 10, 11, 12, 13 };
    (upperSection ? m_game->state().Potential.UpperValue : m_game->state().Potential.LowerValue)[index] = potential;
    // Ones are already scored with 3, so the grand total becomes 3 + potential: 18 after 15 in
    // Fives. The upper sum stays below 63 in these rows, so no bonus mixes in.
    player().UpperScore[0] = 3;
    player().UpperUsed[0] = 1;

    {
        // The inner block destroys the card before the record is read, so the scores have to be in
        // the game state and not just on the card.
        ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
        clickButton(&card, category);
        QCOMPARE(labelText(&card, label), shown);
        QCOMPARE(labelText(&card, "Label7"), NumberText(3 + potential));
        // After the choice "Continue" is the one enabled button, so a second category cannot be
        // scored on the same card.
        for (QPushButton *b : card.findChildren<QPushButton *>())
            QCOMPARE(b->isEnabled(), b->objectName() == QLatin1String("Command1"));
    }
    const PlayerRecord &card = player();
    QCOMPARE(upperSection ? card.UpperScore[index] : card.LowerScore[index], potential);
    QCOMPARE(upperSection ? card.UpperUsed[index] : card.LowerUsed[index], 1);
    QCOMPARE(card.Total, 3 + potential);
    int usedCount = 0;
    // Of the two marks, one is the Ones set above and the other the choice.
    for (int i = 0; i < 7; ++i)
        usedCount += card.UpperUsed[i] + card.LowerUsed[i];
    QCOMPARE(usedCount, 2);

    // The next turn cannot pick it again, whatever it would score.
    ScoreCard next(m_game->state(), ScoreCard::Mode::Scoring);
    QVERIFY(!button(&next, category)->isEnabled());
    QCOMPARE(labelText(&next, label), shown);
}

void TestScoreCard::closingWaitsForChoice_data()
{
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("closes");

    // Closing by the frame works for a viewed card and after a choice; Escape is expected to leave
    // the card open in each case.
    QTest::newRow("scoring, nothing chosen, frame") << 0 << false << false << false;
    QTest::newRow("scoring, nothing chosen, Escape") << 0 << false << true << false;
    QTest::newRow("scoring, chosen, frame") << 0 << true << false << true;
    QTest::newRow("scoring, chosen, Escape") << 0 << true << true << false;
    QTest::newRow("viewing, frame") << 1 << false << false << true;
    QTest::newRow("viewing, Escape") << 1 << false << true << false;
}

void TestScoreCard::closingWaitsForChoice()
{
    QFETCH(int, viewOnly);
    QFETCH(bool, chosen);
    QFETCH(bool, byEscape);
    QFETCH(bool, closes);

    m_game->state().ViewOnly = viewOnly;
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    QVERIFY(card.windowFlags() & Qt::WindowCloseButtonHint);
    card.show();
    if (chosen)
        clickButton(&card, "Low4");
    if (byEscape)
        QTest::keyClick(&card, Qt::Key_Escape);
    else
        card.close();
    QCOMPARE(card.isVisible(), !closes);
    int used = 0;
    // Counts the marks of both sections: closing, refused or not, must not score anything by
    // itself.
    for (int i = 0; i < 7; ++i)
        used += player().UpperUsed[i] + player().LowerUsed[i];
    QCOMPARE(used, chosen ? 1 : 0);
}

// What a computer player does goes through the card's own controls, so a category the card
// does not offer, and "Continue" before a choice, do nothing.
void TestScoreCard::operationsActThroughControls_data()
{
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<bool>("onesUsed");
    QTest::addColumn<bool>("scoresOnes");

    QTest::newRow("scoring, Ones open") << 0 << false << true;
    QTest::newRow("scoring, Ones used") << 0 << true << false;
    QTest::newRow("viewing") << 1 << false << false;
}

void TestScoreCard::operationsActThroughControls()
{
    QFETCH(int, viewOnly);
    QFETCH(bool, onesUsed);
    QFETCH(bool, scoresOnes);

    m_game->state().ViewOnly = viewOnly;
    m_game->state().Potential.UpperValue[0] = 3;
    player().UpperUsed[0] = onesUsed ? 1 : 0;
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    card.show();
    const Category ones { Section::Upper, 0 };
    QCOMPARE(card.canChoose(ones), scoresOnes);
    QCOMPARE(card.canChoose({ Section::Lower, Chance }), viewOnly == 0);

    // Before a choice "Continue" does nothing while scoring, so the card stays open; a viewed card
    // closes here at once.
    card.carryOn();
    QCOMPARE(card.isVisible(), viewOnly == 0);
    // With Ones used, the mark was there before, so the score staying 0 is what proves that the
    // choice was ignored. When viewing, neither mark nor score may appear.
    card.choose(ones);
    QCOMPARE(player().UpperUsed[0] != 0, onesUsed || scoresOnes);
    QCOMPARE(player().UpperScore[0], scoresOnes ? 3 : 0);
    // A viewed card is closed already. While scoring, this second carryOn() closes the card if the
    // choice went through.
    if (viewOnly == 0) {
        card.carryOn();
        QCOMPARE(card.isVisible(), !scoresOnes);
    }
}

void TestScoreCard::viewingChangesNothingButTotal()
{
    m_game->state().ViewOnly = 1;
    // 5 in every category would leave a trace in the record if a click scored.
    m_game->state().Potential.UpperValue = { 5, 5, 5, 5, 5, 5 };
    m_game->state().Potential.LowerValue = { 5, 5, 5, 5, 5, 5, 5 };
    player().UpperScore[3] = 12;
    player().UpperUsed[3] = 1;
    // Chance is used with a score of 0 and must still get the used colour: the ground follows the
    // mark, not the score.
    player().LowerScore[Chance] = 0;
    player().LowerUsed[Chance] = 1;
    // An outdated total. The card replaces it with the 12 from Fours, the one change that viewing
    // makes to the record.
    player().Total = 99;
    const PlayerRecord before = player();

    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    card.show();
    for (QPushButton *b : card.findChildren<QPushButton *>()) {
        if (b->objectName() != QLatin1String("Command1")) {
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    const QColor used(ClassicColours::UsedCategory);
    const QColor open(ClassicColours::Silver);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(background(&card, QStringLiteral("Upper%1").arg(i)), i == 3 ? used : open);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(background(&card, QStringLiteral("lower%1").arg(i)), i == Chance ? used : open);
    QCOMPARE(background(&card, "Label7"), QColor(Qt::white));

    QVERIFY(button(&card, "Command1")->isEnabled());
    clickButton(&card, "Command1");
    QVERIFY(!card.isVisible());
    QCOMPARE(player().UpperScore, before.UpperScore);
    QCOMPARE(player().LowerScore, before.LowerScore);
    QCOMPARE(player().UpperUsed, before.UpperUsed);
    QCOMPARE(player().LowerUsed, before.LowerUsed);
    QCOMPARE(player().Total, 12);
}

void TestScoreCard::viewedScoresCanBeRead()
{
    // Used categories keep their dark mark; every score, used or open, reads on its box as
    // the card is drawn.
    m_game->state().ViewOnly = 1;
    player().UpperScore[0] = 3;
    player().UpperUsed[0] = 1;
    player().LowerScore[FullHouse] = 25;
    player().LowerUsed[FullHouse] = 1;
    player().LowerScore[Chance] = 0;
    player().LowerUsed[Chance] = 1;

    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QImage picture = card.grab().toImage();
    QStringList boxes;
    for (int i = 0; i < 6; ++i)
        boxes << QStringLiteral("Upper%1").arg(i);
    for (int i = 0; i < 7; ++i)
        boxes << QStringLiteral("lower%1").arg(i);
    for (const QString &box : boxes) {
        const double contrast = shownContrast(picture, &card, box);
        // A box with no visible text has a contrast of 1 and fails here, so a score that is not
        // drawn is caught as well.
        QVERIFY2(contrast >= 4.5, qPrintable(box + ": " + QString::number(contrast)));
    }
    // The point (2, 2) is the first pixel inside the border, the one shownContrast() takes as the
    // ground, so this checks the used colour as drawn and not just as set.
    QCOMPARE(picture.pixelColor(card.findChild<QLabel *>("lower2")->mapTo(&card, QPoint(2, 2))),
        QColor(ClassicColours::UsedCategory));
}

void TestScoreCard::focusOrderSkipsDisabledButtons()
{
    player().UpperUsed[1] = 1;
    player().LowerUsed[FullHouse] = 1;
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));

    QStringList order;
    // Thirteen categories less the two used ones make eleven stops; the twelfth shows the chain
    // starting again at "Up0". "Continue" is disabled before a choice and so is no stop.
    for (int i = 0; i < 12; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order,
        QStringList({ "Up0", "Up2", "Up3", "Up4", "Up5", "Low3", "Low1", "Low0", "Low4", "Low5", "Low6", "Up0" }));

    // No button is a default button: Enter on the focused category scores nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(player().UpperUsed[0], 0);

    // Chosen from the keyboard, the card hands the keyboard on to "Continue".
    button(&card, "Low5")->setFocus();
    // Space presses a focused button in Qt whether or not it is a default one. The choice disables
    // the pressed button, so the focus has to move on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(player().LowerUsed[SmallStraight], 1);
    QCOMPARE(QApplication::focusWidget(), button(&card, "Command1"));
}

void TestScoreCard::placedInRightHalfOfMainWindow()
{
    const QSize client = clientArea(*m_main)->viewport()->size();
    ScoreCard card(m_game->state(), cardMode(), m_main.get(), clientArea(*m_main));
    // The left edge lies at the middle of the client area and the card is centred in height: in an
    // area of 800 by 600 a card 388 high sits at x = 400 and y = (600 - 388) / 2 = 106.
    QCOMPARE(card.pos(), QPoint(client.width() / 2, (client.height() - card.height()) / 2));
    QCOMPARE(card.size(), QSize(354, 388));
}

QTEST_MAIN(TestScoreCard)
#include "tst_scorecard.moc"
