#include "app/datafolder.h"

#include "core/store/highscores.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Makes the folder and the missing folders above it.
bool makeFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.exists())
        return folder.isDir();
    if (!makeFolder(folder.absolutePath()))
        return false;
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

QString gameDataFolder()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative $XDG_DATA_HOME is not valid and is ignored, as the XDG base directories say.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/kobrisk"));
}

QString prepareGameDataFolder(QString &problem)
{
    const QString folder = gameDataFolder();
    if (!makeFolder(folder)) {
        problem = QStringLiteral("cannot make the folder %1").arg(folder);
        return QString();
    }
    if (const auto unusable = highScoreFolderProblem(folder)) {
        problem = *unusable;
        return QString();
    }
    // As the system names it, links resolved: the name the high score file is shown by.
    return QFileInfo(folder).canonicalFilePath();
}
