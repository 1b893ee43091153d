// Draws the program's pictures into a Resources folder:
//   inkpictures <folder>
#include "PictureBook.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: inkpictures <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "inkpictures: cannot create %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    const auto entries = PictureBook::entries();
    for (const auto& entry : entries) {
        // Written whole or not at all, so a stopped build leaves no broken file.
        QSaveFile file(folder + QLatin1Char('/') + entry.name);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            QImageWriter writer(&file, "png");
            ok = writer.write(PictureBook::render(entry)) && file.commit();
        }
        if (!ok) {
            std::fprintf(stderr, "inkpictures: cannot write \"%s\"\n", qPrintable(entry.name));
            ++failures;
        }
    }
    if (failures)
        return 1;
    std::printf("inkpictures: %d pictures in %s\n", int(entries.size()), argv[1]);
    return 0;
}
