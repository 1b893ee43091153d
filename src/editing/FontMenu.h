#pragma once
// The font list of the "全てのフォント" menu: one FontName item per installed family, in the
// order the font system reports them. Built once at start-up; every window shares it.
#include <QStringList>

class FontMenu {
public:
    static void fill();
    static void fill(const QStringList& families);
};
