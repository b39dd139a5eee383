#include "resources/picturedrawing.h"

#include <QDir>

#include <cstdio>

// Writes the program's pictures as PNG files into the folder named on the command line.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "drawpictures: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    for (const NamedPicture &picture : drawAllPictures()) {
        const QString path = folder.filePath(picture.fileName);
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
