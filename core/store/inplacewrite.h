#pragma once

#include "core/store/highscorefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writing the high score file in place, for a folder that takes no new file, and putting
// back a file such a write left unfinished, from the copy it keeps in the player's state
// folder. How no moment of it can lose the table: the design comment in highscores.h.

// The copy a save in place keeps of the file's previous content in the player's state
// folder, until the file is written and synced. Its first lines say which file it is for
// and what the file held before and is to hold after (sizes and digests); the previous
// content follows.
struct KeptCopy
{
    QByteArray path;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 beforeSize = 0;
    QByteArray beforeDigest;
    qint64 afterSize = 0;
    QByteArray afterDigest;
    QByteArray before;
};

// Where the copy of the file at location is kept.
QString keptPath(const HighScoreLocation &location);
// The kept copy the bytes hold; none when they are not a whole one.
std::optional<KeptCopy> readKept(const QByteArray &bytes);

// Writing in place, for a file whose folder takes no new file. The file must be open for
// writing, with this copy's exclusive turn.
WriteResult writeHighScoreFileInPlace(
    const HighScoreLocation &location, const OpenHighScoreFile &file, const HighScoreTable &table);

// Puts back a file that a save in place of this player's left unfinished (ended by a crash
// or a kill, or by a disk that failed while it was written), from the copy it kept. The
// caller holds the exclusive turn at the open file. Returns why it could not, when it could
// not; the kept copy then stays.
std::optional<QString> finishInterruptedSave(const HighScoreLocation &location, const OpenHighScoreFile &file);
// Whether a save in place of the file may have been left unfinished.
bool hasInterruptedSave(const HighScoreLocation &location);

// The player's own folder for what the program keeps between runs ($XDG_STATE_HOME/kobrisk,
// by default ~/.local/state/kobrisk), where a save in place keeps the file's previous content
// until the file is written.
QString stateFolder();
