#pragma once
// The font list of the "全てのフォント" menu: one FontName item per installed family, in the
// order the font system reports them.
class FontMenu {
public:
    static void fill();
};
