#include "resources/picturedrawing.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

bool makeFolder(const QDir &folder, const char *name)
{
    if (folder.mkpath(QStringLiteral(".")))
        return true;
    std::fprintf(stderr, "drawpictures: cannot make the folder %s\n", name);
    return false;
}

bool savePicture(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
    return false;
}

// The embedded pictures, under their names among the resources.
int writePictures(const char *folderName)
{
    const QDir folder(QString::fromLocal8Bit(folderName));
    if (!makeFolder(folder, folderName))
        return 1;
    for (const NamedPicture &picture : drawAllPictures()) {
        if (!savePicture(picture.image, folder.filePath(picture.fileName)))
            return 1;
    }
    return 0;
}

// The desktop icon at each size asked for, as icon-<size>.png, and as icon.svg.
int writeDesktopIcons(const char *folderName, int sizeCount, char *sizes[])
{
    const QDir folder(QString::fromLocal8Bit(folderName));
    if (!makeFolder(folder, folderName))
        return 1;
    for (int i = 0; i < sizeCount; ++i) {
        bool isNumber = false;
        const int size = QByteArray(sizes[i]).toInt(&isNumber);
        if (!isNumber || size < 16 || size > 1024) {
            std::fprintf(stderr, "drawpictures: %s is not an icon size (16 to 1024)\n", sizes[i]);
            return 2;
        }
        if (!savePicture(drawDesktopIcon(size), folder.filePath(QStringLiteral("icon-%1.png").arg(size))))
            return 1;
    }
    QSaveFile svg(folder.filePath(QStringLiteral("icon.svg")));
    const QByteArray text = desktopIconSvg();
    if (!svg.open(QIODevice::WriteOnly) || svg.write(text) != text.size() || !svg.commit()) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}

} // namespace

// Writes the program's pictures as PNG files into the folder named on the command line;
// with --icons, the desktop icon at the sizes named after the folder instead.
int main(int argc, char *argv[])
{
    if (argc == 2)
        return writePictures(argv[1]);
    if (argc >= 3 && std::strcmp(argv[1], "--icons") == 0)
        return writeDesktopIcons(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: drawpictures <folder>\n       drawpictures --icons <folder> <size>...\n");
    return 2;
}
