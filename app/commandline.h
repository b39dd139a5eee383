#pragma once

#include "gui/game/playoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// The program's command line. No option changes a window or a rule of the game. Qt's own
// options (-platform, -style, ...) are accepted here and left to QApplication, which takes
// them out of the arguments it is given.
class CommandLine
{
public:
    enum class Request {
        Play,
        ShowHelp,
        ShowVersion,
        Refuse, // an unknown option, a missing or unexpected value, an argument
    };

    CommandLine();

    // Reads the arguments, the program's path first.
    Request read(const QStringList &arguments);

    // After Play: whether to run in the game's data folder, as the desktop menu's start does.
    bool inDataFolder() const;
    // After Play: whether to show the coach's advice beside the game.
    bool coach() const;
    // After Play: how many computer players to seat after the people, 0 to 9.
    int computers() const { return m_computerCount; }
    // After Play: the levels the computer players play at, as PlayOptions::levels takes
    // them: none when not given, one for all of them, or one for each in seating order.
    std::vector<ComputerLevel> computerLevels() const { return m_computerLevels; }

    // What was wrong with the arguments, after Refuse.
    QString mistake() const;

    // The usage and the options. Names the program by the path it was started with when a
    // QCoreApplication exists.
    QString helpText() const;

    // Prints the answer to a request other than Play and gives the exit status: the help and
    // the version on stdout with 0, the mistake and the help on stderr with 2.
    int answer(Request request) const;

private:
    bool readComputers();
    bool readLevels();

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_inDataFolder;
    QCommandLineOption m_coach;
    QCommandLineOption m_computers;
    QCommandLineOption m_level;
    int m_computerCount = 0;
    std::vector<ComputerLevel> m_computerLevels;
    QString m_mistake;
};

// The arguments main receives, as text.
QStringList programArguments(int argc, char *argv[]);
