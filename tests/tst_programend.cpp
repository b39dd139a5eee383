// The program's end, with the real program: started with the coach and an empty cache, it
// is told to choose "Exit" at moments spread over its first seconds, while the coach's
// table is being worked out, made whole and saved. Every time it must end on its own with
// code 0, without a report of a sanitizer (the test command builds it with them), and
// leave the cache folder with a whole table or none, never a part of one.
//
// The moves in the windows come from a small library loaded into the program
// (programend/exitlater.cpp); the program itself has no option for them.

#include "core/bestplay/strategycache.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    bool crashed = true;
    QString output;
    QString errors;
    QString cacheFolder;
};

QString preload()
{
    const QString first = QStringLiteral(KOBRISK_PRELOAD_FIRST);
    const QString hook = QStringLiteral(KOBRISK_EXIT_HOOK);
    return first.isEmpty() ? hook : first + QLatin1Char(':') + hook;
}

// Runs the program with the coach in a folder of its own until it ends; moment is what
// KOBRISK_EXIT_AT_MS says.
Run runUntilExit(const QTemporaryDir &folder, const QString &moment)
{
    const QString cache = folder.filePath(QStringLiteral("cache"));
    const QString work = folder.filePath(QStringLiteral("work"));
    QDir().mkpath(cache);
    QDir().mkpath(work);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    // The game it starts is kept in a state folder of its own, never the user's.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_PRELOAD"), preload());
    environment.insert(QStringLiteral("KOBRISK_EXIT_AT_MS"), moment);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work);
    program.start(QStringLiteral(KOBRISK_PROGRAM), { QStringLiteral("--coach") });
    Run run;
    if (!program.waitForStarted() || !program.waitForFinished(240000)) {
        program.kill();
        program.waitForFinished();
        run.errors = QStringLiteral("did not end");
        return run;
    }
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exitCode = program.exitCode();
    run.output = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    run.cacheFolder = QDir(cache).filePath(QStringLiteral("Kobrisk"));
    return run;
}

bool sanitizerReported(const QString &errors)
{
    return errors.contains(QLatin1String("Sanitizer")) || errors.contains(QLatin1String("runtime error"));
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void exitWhileTheTableIsWorkedOut();

private:
    // Checks one run; returns what the coach showed when Exit was chosen.
    QString checkRun(const QString &moment);
};

QString TestProgramEnd::checkRun(const QString &moment)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        QTest::qFail("no temporary folder", __FILE__, __LINE__);
        return {};
    }
    const Run run = runUntilExit(folder, moment);
    const QString what = QStringLiteral("Exit at %1: %2%3").arg(moment, run.output, run.errors);
    const QRegularExpressionMatch chosen
        = QRegularExpression(QStringLiteral("^exit at \\d+ ms, (.*)$"), QRegularExpression::MultilineOption)
              .match(run.output);
    if (!QTest::qVerify(chosen.hasMatch(), "Exit chosen", qPrintable(what), __FILE__, __LINE__))
        return {};
    if (!QTest::qVerify(!run.crashed && run.exitCode == 0, "ends with 0", qPrintable(what), __FILE__, __LINE__))
        return {};
    if (!QTest::qVerify(!sanitizerReported(run.errors), "no report", qPrintable(what), __FILE__, __LINE__))
        return {};

    // A whole table or nothing: no part of one, no temporary file.
    const QStringList left = QDir(run.cacheFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString leftText = what + QStringLiteral(" left ") + left.join(QLatin1Char(' '));
    if (!QTest::qVerify(left.isEmpty() || left == QStringList { QLatin1String(StrategyFileName) }, "cache folder",
            qPrintable(leftText), __FILE__, __LINE__))
        return {};
    if (!left.isEmpty()
        && !QTest::qVerify(loadStrategyTable(QDir(run.cacheFolder).filePath(left.front())).has_value(), "whole table",
            qPrintable(leftText), __FILE__, __LINE__))
        return {};
    return chosen.captured(1);
}

void TestProgramEnd::exitWhileTheTableIsWorkedOut()
{
    // The moments after the start; the table takes about a second to work out (longer in a
    // checked build), and the roll window opens a little after the start.
    QStringList moments;
    for (int ms = 0; ms <= 1750; ms += 125)
        moments.append(QString::number(ms));
    // The table solved, while it is made whole and saved.
    moments.append(QStringLiteral("solved"));

    int whileSolving = 0;
    for (const QString &moment : moments) {
        const QString coach = checkRun(moment);
        if (QTest::currentTestFailed())
            return;
        if (coach.startsWith(QLatin1String("solving ")))
            ++whileSolving;
    }
    // Otherwise the moments missed what they are for.
    QVERIFY2(whileSolving >= 3, qPrintable(QString::number(whileSolving)));
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
