/*
 * Turns the program's arguments into one request and answers those that end the program. The
 * constructor registers the options, and read() parses, checks the computer players' values and
 * keeps the outcome in the parser and in the count, level and mistake members. The accessors and
 * mistake() report from that state, so read() has to run before them.
 */
#include "app/commandline.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Qt's own options that take a value (QGuiApplication's, QApplication's and the X11
// platform's); they are read as -name value, -name=value or --name value.
const QStringList QtOptionsWithValue {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
};

// Qt's own options without a value.
const QStringList QtFlags {
    QStringLiteral("reverse"),
    QStringLiteral("widgetcount"),
    QStringLiteral("nograb"),
    QStringLiteral("dograb"),
    QStringLiteral("testability"),
    QStringLiteral("sync"),
};

// Registering Qt's options keeps the parser from refusing them as unknown; hiding them keeps the
// help to the game's own.
QCommandLineOption hidden(QCommandLineOption option)
{
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// Leaves room for one person among the ten players of a game.
constexpr int MostComputers = 9;

void print(std::FILE *stream, const QString &text)
{
    // The converted bytes live until the end of this statement, so the pointer holds for the call.
    // No newline is added, so callers append their own.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

// Help and version are ordinary options, so parsing only records them; read() looks for them and
// answer() prints.
CommandLine::CommandLine()
    : m_help({ QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?") },
        QStringLiteral("Shows this help and ends."))
    , m_version({ QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Shows the version and ends."))
    , m_inDataFolder(QStringLiteral("in-data-folder"),
          QStringLiteral("Keeps the high score file HiScores.dat in the game's data folder, $XDG_DATA_HOME/kobrisk "
                         "(by default ~/.local/share/kobrisk), as every start from the desktop menu does. Without it "
                         "the file is kept in the folder the game is started from."))
    , m_coach(QStringLiteral("coach"),
          QStringLiteral("Opens the Coach window beside the game: after every roll it shows the dice that best play "
                         "holds, and when the score card opens the open categories, best first, each with the "
                         "expected final total it leads to; after every turn it says what the turn's choices cost, "
                         "and when the game ends a Game Review window opens beside the summary. Best play is worked "
                         "out once, while the game goes on, and kept in $XDG_CACHE_HOME/Kobrisk (by default "
                         "~/.cache/Kobrisk)."))
    , m_computers(QStringLiteral("computers"),
          QStringLiteral("Adds <N> computer players, 1 to 9, after the names typed in Game Players, named Computer 1, "
                         "Computer 2, ... They take their turns in the same windows. A game has ten players at most: "
                         "computers that would make more are left out."),
          QStringLiteral("N"))
    , m_level(QStringLiteral("level"),
          QStringLiteral("How well the computer players play: one level for all of them, or a comma list of one "
                         "level for each in seating order (casual,best). beginner averages about 180 points a game, "
                         "casual (the default) about 200, strong about 230, and best about 246, the most any way of "
                         "play averages. The levels below best now and then take a choice a little worse "
                         "than the best, more often the lower the level. easy is another name for beginner. Best "
                         "play is worked out once per machine, in a few seconds, and kept in the cache folder."),
          QStringLiteral("level"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("A dice game for one to ten players who take turns at one computer.\n"
                       "Qt's own options, such as -platform <name> and -style <name>, are taken too."));
    // Qt's options are single-dash words (-platform); short options are never bundled.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The help lists the options in the order they are added here.
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_inDataFolder);
    m_parser.addOption(m_coach);
    m_parser.addOption(m_computers);
    m_parser.addOption(m_level);
    // The value name makes the parser take the next argument as the value. Without it, -platform
    // offscreen would leave offscreen as a positional argument, which read() refuses.
    for (const QString &name : QtOptionsWithValue)
        m_parser.addOption(hidden(QCommandLineOption(name, QString(), QStringLiteral("value"))));
    for (const QString &name : QtFlags)
        m_parser.addOption(hidden(QCommandLineOption(name)));
}

// The order of the checks decides between conflicting arguments: --help with an unknown option is
// refused, but --help --computers 20 shows the help, as the values are checked last.
CommandLine::Request CommandLine::read(const QStringList &arguments)
{
    // mistake() prefers this text, so one left from an earlier call would hide the parser's own
    // error.
    m_mistake.clear();
    if (!m_parser.parse(arguments))
        return Request::Refuse;
    // The game takes no file or other argument.
    if (!m_parser.positionalArguments().isEmpty())
        return Request::Refuse;
    if (m_parser.isSet(m_help))
        return Request::ShowHelp;
    if (m_parser.isSet(m_version))
        return Request::ShowVersion;
    // The count has to be read first, because readLevels() compares the number of levels with it.
    if (!readComputers() || !readLevels())
        return Request::Refuse;
    return Request::Play;
}

bool CommandLine::readComputers()
{
    // Stays 0 when the option is absent or its value is refused.
    m_computerCount = 0;
    if (m_parser.isSet(m_computers)) {
        // When the option is repeated, the last value counts.
        const QString text = m_parser.value(m_computers);
        bool number = false;
        const int count = text.toInt(&number);
        // The conversion fails for empty text, for 3x and for numbers too large for an int; 0 and
        // 10 convert but are out of range.
        if (!number || count < 1 || count > MostComputers) {
            // Both values go into one arg() call, so a %1 typed by the user is shown as typed and
            // not replaced.
            m_mistake = QStringLiteral("The number of computer players must be 1 to %1, not '%2'.")
                            .arg(QString::number(MostComputers), text);
            return false;
        }
        m_computerCount = count;
    }
    return true;
}

bool CommandLine::readLevels()
{
    m_computerLevels.clear();
    if (!m_parser.isSet(m_level))
        return true;
    const QString text = m_parser.value(m_level);
    // Empty parts are kept and nothing is trimmed: a trailing comma gives one more, empty name,
    // which is looked up and counted like the others.
    const QStringList names = text.split(QLatin1Char(','));
    for (const QString &name : names) {
        const std::optional<ComputerLevel> level = computerLevelNamed(name);
        if (!level) {
            m_mistake = QStringLiteral("The level of a computer player must be beginner, casual, strong or best, "
                                       "not '%1'.")
                            .arg(name);
            // Drops the levels already accepted before the bad name, so a refusal leaves no
            // partial list.
            m_computerLevels.clear();
            return false;
        }
        m_computerLevels.push_back(*level);
    }
    // One level fits any count, even 0. A longer list must match exactly: casual,best passes with
    // --computers 2 but is refused with 3, or without --computers, where the count is 0.
    if (names.size() > 1 && names.size() != m_computerCount) {
        m_mistake = QStringLiteral("The levels '%1' name %2 levels for %3 computer players: give one level for all "
                                   "of them or one for each.")
                        .arg(text, QString::number(names.size()), QString::number(m_computerCount));
        m_computerLevels.clear();
        return false;
    }
    return true;
}

bool CommandLine::inDataFolder() const
{
    return m_parser.isSet(m_inDataFolder);
}

bool CommandLine::coach() const
{
    return m_parser.isSet(m_coach);
}

// Looks through the sources in turn: a bad value found here, then the parser's error, and failing
// both, the positional argument that made read() refuse.
QString CommandLine::mistake() const
{
    if (!m_mistake.isEmpty())
        return m_mistake;
    if (!m_parser.errorText().isEmpty())
        return m_parser.errorText();
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().value(0));
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

int CommandLine::answer(Request request) const
{
    switch (request) {
    case Request::ShowHelp:
        print(stdout, helpText());
        return 0;
    case Request::ShowVersion:
        // Name and version are static application properties, so they must be set before this
        // call, though no application object is needed.
        print(stdout,
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                + QLatin1Char('\n'));
        return 0;
    case Request::Refuse:
        print(stderr, mistake() + QLatin1Char('\n') + helpText());
        return 2;
    // Prints nothing. Naming each request, with no default, lets the compiler warn when a new one
    // is not handled.
    case Request::Play:
        break;
    }
    return 0;
}

// Works from argc and argv alone, so it can run before an application object exists. The program's
// path stays first, as the parser skips the first entry.
QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
