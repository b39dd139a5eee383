#pragma once

#include "core/io/fileio.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>

// What the high score file's replacing and its in-place write share (highscorefile.cpp and
// inplacewrite.cpp); nothing else includes this.

inline QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Why the high score file was not written, and that it is as it was.
inline QString leftUnchanged(int error, const QString &what)
{
    return diskProblem(error) + u' ' + what;
}

inline const QString NotWritten
    = QStringLiteral("The new high score file could not be written; the old one is unchanged.");

// Gives the file the first free name of base, base.2, base.3, ... (from the number first
// on) in its folder; false when it could not.
inline bool addNumbered(NewFile &file, const QString &base, qint64 first)
{
    for (qint64 n = first; n < first + 100; ++n) {
        file.rename(n == 1 ? base : base + u'.' + QString::number(n));
        if (file.add())
            return true;
        if (file.error() != EEXIST)
            return false;
    }
    return false;
}
