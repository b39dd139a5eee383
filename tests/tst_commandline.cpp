/*
 * Tests the command line at two levels. The first tests call CommandLine::read directly with lists
 * of arguments and compare the request it returns, then the values or the mistake it holds. The
 * later ones start the built program as a child process in a temporary folder and judge it from
 * outside, by its exit code, its output and its working directory. Both helpers serve those later
 * tests: startProgram sets up the environment before the start, and waitForComplaint watches
 * stderr of a program that may keep running and so has to be killed afterwards.
 */
#include "app/commandline.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Levels = std::vector<ComputerLevel>;
// Lets a test table have a column of levels and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(Levels)

namespace {

// A platform that does not exist: a program that opened a window on it would abort.
const QString NoPlatform = QStringLiteral("nowhere-to-draw");

// The program started in a folder of its own, with its home there too and its data
// folder in dataHome when one is given.
void startProgram(QProcess &process, const QTemporaryDir &folder, const QString &platform, const QStringList &arguments,
    const QString &dataHome = QString())
{
    // The environment set on a process replaces the inherited one as a whole, so it starts as a
    // copy of the test's own and only the entries that matter are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("HOME"), folder.path());
    // A data home set for whoever runs the tests would otherwise pass through to the program. With
    // the variable gone, the XDG default applies, which lies under HOME and so inside the
    // temporary folder.
    if (dataHome.isEmpty())
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
    else
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    // Returns without waiting for the program to come up; callers wait for its end or for its
    // words on stderr. The macro must expand to a string literal.
    process.start(QStringLiteral(KOBRISK_PROGRAM), arguments);
}

// Waits until the running program has written the text on stderr.
bool waitForComplaint(QProcess &process, const QString &complaint)
{
    // waitForReadyRead watches the current read channel, which is stdout by default, so without
    // this line output on stderr would not end the wait early.
    process.setReadChannel(QProcess::StandardError);
    QByteArray errors;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A message can arrive in pieces, so everything read is gathered and searched as a whole.
        // Reading comes before the check for the program's end, so that the last words of a
        // program that has just exited still count.
        errors += process.readAllStandardError();
        if (errors.contains(complaint.toLocal8Bit()))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        // No event loop runs here, so this wait is also what lets QProcess take in new output and
        // notice the exit. Its result is ignored: the loop looks again after 100 ms at the latest.
        process.waitForReadyRead(100);
    }
    return false;
}

} // namespace

// Qt Test runs each test once for every row its _data partner adds. The last test has no such
// partner and runs once.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readsCoach_data();
    void readsCoach();
    void readsComputerPlayers_data();
    void readsComputerPlayers();
    void programAnswersWithoutWindow_data();
    void programAnswersWithoutWindow();
    void qtOptionsReachQt_data();
    void qtOptionsReachQt();
    void playsOnWhereTheDataFolderCannotBeMade();
};

void TestCommandLine::read_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<QString>("mistake"); // a part of the mistake reported, after Refuse

    using Request = CommandLine::Request;
    const QString none;
    QTest::newRow("nothing") << QStringList() << Request::Play << false << none;
    QTest::newRow("desktop menu's start")
        << QStringList { QStringLiteral("--in-data-folder") } << Request::Play << true << none;
    // Each spelling gets a row named after itself, so a failure tells which one was not
    // understood.
    for (const char *help : { "-h", "--help", "-?" })
        QTest::addRow("%s", help) << QStringList { QString::fromLatin1(help) } << Request::ShowHelp << false << none;
    for (const char *version : { "-v", "--version" })
        QTest::addRow("%s", version) << QStringList { QString::fromLatin1(version) } << Request::ShowVersion << false
                                     << none;
    // Help wins although the version was asked for first: the order of the arguments does not
    // decide.
    QTest::newRow("help before version") << QStringList { QStringLiteral("--version"), QStringLiteral("--help") }
                                         << Request::ShowHelp << false << none;
    // The values must be passed over together with their options: "offscreen" or ":1" left behind
    // would be refused like the file argument below. The game's own switch at the end must still
    // be found after them.
    QTest::newRow("Qt's options left to Qt") << QStringList { QStringLiteral("-platform"), QStringLiteral("offscreen"),
        QStringLiteral("-style=Fusion"), QStringLiteral("--reverse"), QStringLiteral("-display"), QStringLiteral(":1"),
        QStringLiteral("--in-data-folder") } << Request::Play
                                             << true << none;

    QTest::newRow("unknown option") << QStringList { QStringLiteral("--bogus") } << Request::Refuse << false
                                    << QStringLiteral("Unknown option 'bogus'");
    QTest::newRow("unknown letter") << QStringList { QStringLiteral("-x") } << Request::Refuse << false
                                    << QStringLiteral("'x'");
    // Several letters after one dash are read as a single name, so this is the unknown option 'hv'
    // and not -h followed by -v.
    QTest::newRow("letters not bundled") << QStringList { QStringLiteral("-hv") } << Request::Refuse << false
                                         << QStringLiteral("'hv'");
    QTest::newRow("file argument") << QStringList { QStringLiteral("HiScores.dat") } << Request::Refuse << false
                                   << QStringLiteral("'HiScores.dat'");
    // What follows the bare -- is a plain argument even if it looks like an option, so -h is
    // refused here instead of showing the help.
    QTest::newRow("argument after --") << QStringList { QStringLiteral("--"), QStringLiteral("-h") } << Request::Refuse
                                       << false << QStringLiteral("'-h'");
    QTest::newRow("Qt option without its value")
        << QStringList { QStringLiteral("-platform") } << Request::Refuse << false << QStringLiteral("'-platform'");
    QTest::newRow("value for a switch") << QStringList { QStringLiteral("--in-data-folder=yes") } << Request::Refuse
                                        << false << QStringLiteral("'--in-data-folder'");
}

void TestCommandLine::read()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, mistake);

    CommandLine commandLine;
    // The first entry stands for the program's own name, as in argv, and must not be taken for an
    // argument.
    QCOMPARE(commandLine.read(QStringList { QStringLiteral("/usr/bin/kobrisk") } + arguments), request);
    // The flag is compared only for a game that will be played; in rows with other requests the
    // column is just a filler.
    if (request == CommandLine::Request::Play)
        QCOMPARE(commandLine.inDataFolder(), inDataFolder);
    if (request == CommandLine::Request::Refuse)
        QVERIFY2(commandLine.mistake().contains(mistake), qPrintable(commandLine.mistake()));
}

void TestCommandLine::readsCoach_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<bool>("coach");

    using Request = CommandLine::Request;
    QTest::newRow("without") << QStringList { QStringLiteral("--in-data-folder") } << Request::Play << false;
    QTest::newRow("with") << QStringList { QStringLiteral("--coach") } << Request::Play << true;
    QTest::newRow("with the data folder")
        << QStringList { QStringLiteral("--in-data-folder"), QStringLiteral("--coach") } << Request::Play << true;
}

void TestCommandLine::readsCoach()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(bool, coach);

    CommandLine commandLine;
    QCOMPARE(commandLine.read(QStringList { QStringLiteral("kobrisk") } + arguments), request);
    // The flag is compared in every row, so --in-data-folder alone must not switch the coach on,
    // and giving both must not lose it.
    QCOMPARE(commandLine.coach(), coach);
    QVERIFY(commandLine.helpText().contains(QLatin1String("--coach")));
}

void TestCommandLine::readsComputerPlayers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("computers"); // -1: refused
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<QString>("mistake");

    const QString none;
    QTest::newRow("no computers") << QStringList() << 0 << Levels() << none;
    QTest::newRow("two at the default level") << QStringList { "--computers", "2" } << 2 << Levels() << none;
    // The last pair is a second name for a level: easy must give the same value as beginner.
    const std::pair<const char *, ComputerLevel> names[] = { { "beginner", ComputerLevel::Beginner },
        { "casual", ComputerLevel::Casual }, { "strong", ComputerLevel::Strong }, { "best", ComputerLevel::Best },
        { "easy", ComputerLevel::Beginner } };
    // A single level stays a single entry, however many computers there are: nine casual players
    // give a count of 9 and a list holding Casual once.
    for (const auto &[name, level] : names) {
        QTest::addRow("nine, %s", name) << QStringList { "--computers=9", "--level", name } << 9 << Levels { level }
                                        << none;
    }
    QTest::newRow("level before the number")
        << QStringList { "--level=strong", "--computers", "1" } << 1 << Levels { ComputerLevel::Strong } << none;
    // The levels are kept in the order given, with easy already turned into Beginner.
    QTest::newRow("one level each") << QStringList { "--computers", "3", "--level", "best,easy,casual" } << 3
                                    << Levels { ComputerLevel::Best, ComputerLevel::Beginner, ComputerLevel::Casual }
                                    << none;
    // One level fits any number of computers, even none, so this is accepted with a count of 0.
    // Two levels without computers are refused in the last row, as a longer list must match the
    // count.
    QTest::newRow("a level alone seats no computer")
        << QStringList { "--level", "best" } << 0 << Levels { ComputerLevel::Best } << none;

    // Zero is refused when given, although leaving the option out results in 0 as well.
    QTest::newRow("none") << QStringList { "--computers", "0" } << -1 << Levels() << "must be 1 to 9, not '0'";
    QTest::newRow("ten") << QStringList { "--computers", "10" } << -1 << Levels() << "must be 1 to 9, not '10'";
    QTest::newRow("not a number") << QStringList { "--computers", "two" } << -1 << Levels()
                                  << "must be 1 to 9, not 'two'";
    QTest::newRow("no number") << QStringList { "--computers" } << -1 << Levels() << "'--computers'";
    QTest::newRow("unknown level") << QStringList { "--computers", "2", "--level", "hard" } << -1 << Levels()
                                   << "must be beginner, casual, strong or best, not 'hard'";
    QTest::newRow("names in capitals") << QStringList { "--computers", "1", "--level", "Best" } << -1 << Levels()
                                       << "not 'Best'";
    QTest::newRow("unknown level in a list")
        << QStringList { "--computers", "2", "--level", "casual,hard" } << -1 << Levels() << "not 'hard'";
    // The comma at the end leaves an empty name behind it, which is refused like any unknown level
    // and not dropped.
    QTest::newRow("empty place in a list")
        << QStringList { "--computers", "2", "--level", "casual," } << -1 << Levels() << "not ''";
    QTest::newRow("list too short") << QStringList { "--computers", "3", "--level", "casual,best" } << -1 << Levels()
                                    << "'casual,best' name 2 levels for 3 computer players";
    QTest::newRow("list too long") << QStringList { "--computers", "1", "--level", "casual,best" } << -1 << Levels()
                                   << "name 2 levels for 1 computer players";
    QTest::newRow("list without computers")
        << QStringList { "--level", "strong,strong" } << -1 << Levels() << "name 2 levels for 0 computer players";
}

void TestCommandLine::readsComputerPlayers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, computers);
    QFETCH(Levels, levels);
    QFETCH(QString, mistake);

    CommandLine commandLine;
    const CommandLine::Request request = commandLine.read(QStringList { QStringLiteral("kobrisk") } + arguments);
    // A refused line is judged by its mistake alone; the levels in such rows are fillers, hence
    // the early return.
    if (computers < 0) {
        QCOMPARE(request, CommandLine::Request::Refuse);
        QVERIFY2(commandLine.mistake().contains(mistake), qPrintable(commandLine.mistake()));
        return;
    }
    QCOMPARE(request, CommandLine::Request::Play);
    QCOMPARE(commandLine.computers(), computers);
    QCOMPARE(commandLine.computerLevels(), levels);
}

void TestCommandLine::programAnswersWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // patterns the whole of stdout and stderr must match
    QTest::addColumn<QString>("errors");

    // Escaped because the version goes into a pattern, where an unescaped dot would match any
    // character.
    const QString version = QStringLiteral("^Kobrisk %1\n$").arg(QRegularExpression::escape(KOBRISK_EXPECTED_VERSION));
    // The part before the name leaves room for a path in front of kobrisk, but only within the
    // first line; the later .* may run over many lines.
    const QString usage = QStringLiteral("^Usage: [^\\n]*kobrisk \\[options\\]\n.*--in-data-folder.*");
    const QString nothing = QStringLiteral("^$");
    for (const char *option : { "--version", "-v" })
        QTest::addRow("%s", option) << QStringList { QString::fromLatin1(option) } << 0 << version << nothing;
    for (const char *option : { "--help", "-h" })
        QTest::addRow("%s", option) << QStringList { QString::fromLatin1(option) } << 0 << usage << nothing;
    // A refusal exits with 2, leaves stdout empty and puts the mistake on stderr, followed by the
    // usage. Help and version that were asked for exit with 0 and go to stdout.
    QTest::newRow("unknown option") << QStringList { QStringLiteral("--bogus") } << 2 << nothing
                                    << QStringLiteral("^Unknown option 'bogus'.\nUsage: .*");
    // The \s+ between words lets the help text wrap at any place, and \d+ leaves the averages
    // themselves open.
    QTest::newRow("help on computer players")
        << QStringList { QStringLiteral("--help") } << 0
        << QStringLiteral("^Usage: .*--computers <N> .*ten\\s+players\\s+at\\s+most.*--level <level> .*beginner\\s+"
                          "averages\\s+about\\s+\\d+.*casual.*about\\s+\\d+.*strong\\s+about\\s+\\d+.*best\\s+about\\s+"
                          "\\d+.*easy\\s+is\\s+another\\s+name\\s+for\\s+beginner.*")
        << nothing;
    QTest::newRow("too many computers") << QStringList {
        QStringLiteral("--computers"), QStringLiteral("10")
    } << 2 << nothing << QStringLiteral("^The number of computer players must be 1 to 9, not '10'.\nUsage: .*");
    // The first name in the list is valid, so the message must quote only 'expert' and not the
    // whole list.
    QTest::newRow("bad level") << QStringList { QStringLiteral("--computers"), QStringLiteral("2"),
        QStringLiteral("--level"), QStringLiteral("easy,expert") }
                               << 2 << nothing
                               << QStringLiteral("^The level of a computer player must be beginner, casual, strong "
                                                 "or best, not 'expert'.\nUsage: .*");
}

void TestCommandLine::programAnswersWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // Declared before the process, so the folder is removed only after the process object is gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess program;
    startProgram(program, folder, NoPlatform, arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked ahead of the exit code, which means nothing after a crash. A program that tried to
    // open a window on the missing platform would fail here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // The option lets .* cross line ends, which the usage patterns need. A match may start
    // anywhere, so it is the ^ in a pattern that ties it to the beginning.
    const auto matches = [](const QString &pattern, const QString &text) {
        return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(text).hasMatch();
    };
    QVERIFY2(matches(output, printed), qPrintable(printed));
    QVERIFY2(matches(errors, complained), qPrintable(complained));
}

void TestCommandLine::qtOptionsReachQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint"); // what Qt says about the option's value

    // Values Qt rejects, so its answer on stderr shows that the option reached it.
    QTest::newRow("-platform") << QStringList { QStringLiteral("-platform"), NoPlatform } << NoPlatform;
    QTest::newRow("-style") << QStringList { QStringLiteral("-style"), QStringLiteral("no-such-style") }
                            << QStringLiteral("no-such-style");
}

void TestCommandLine::qtOptionsReachQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess program;
    // The environment names a platform that works, so a complaint about the missing one can only
    // come from the argument, which takes precedence over the variable.
    startProgram(program, folder, QStringLiteral("offscreen"), arguments);
    QVERIFY(waitForComplaint(program, complaint));
    // With a bad style the program may well go on running, so it is ended here. The wait lets it
    // go before its folder is deleted.
    program.kill();
    program.waitForFinished();
}

void TestCommandLine::playsOnWhereTheDataFolderCannotBeMade()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The data home is a file, so the game's data folder cannot be made in it.
    const QString dataHome = folder.filePath(QStringLiteral("a file"));
    // Opening for writing and closing again is enough to leave an empty file at that path.
    QFile file(dataHome);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QProcess program;
    startProgram(program, folder, QStringLiteral("offscreen"), { QStringLiteral("--in-data-folder") }, dataHome);
    QVERIFY(waitForComplaint(program, QStringLiteral("cannot make the folder %1/kobrisk").arg(dataHome)));
    // The link under /proc exists only while the program lives, so it is read before the kill. It
    // gives the resolved path, hence the canonical form of the temporary folder, whose own path
    // may contain links. Equal paths mean the program stayed in the folder it was started in.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(program.processId())).symLinkTarget(),
        QFileInfo(folder.path()).canonicalFilePath());
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

// The test itself needs no display: the windows belong to the child processes, which get their
// platform from startProgram.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
