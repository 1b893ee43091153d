#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Every picture the program shows, drawn in code so the Resources folder is
// made at build time from source. Sizes are in points; pictures are rendered
// at twice that in pixels and marked 144 dpi so they stay sharp on
// double-density screens.
class PictureBook
{
public:
    struct Entry {
        QString name;  // file name in Resources, exactly as the program asks for it
        QSizeF size;   // in points
        std::function<void(QPainter&)> draw;
    };

    static constexpr int Scale = 2;

    static QList<Entry> entries();
    static QImage render(const Entry& entry);
};
