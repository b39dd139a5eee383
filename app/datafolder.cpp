#include "app/datafolder.h"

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

bool enterGameDataFolder(QString &problem)
{
    const QString folder = gameDataFolder();
    if (!makeFolder(folder)) {
        problem = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        problem = QStringLiteral("cannot enter the folder %1").arg(folder);
        return false;
    }
    return true;
}
