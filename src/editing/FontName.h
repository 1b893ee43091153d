#pragma once
// A member of the FontName item array under "全てのフォント": one per installed font family,
// its caption the family name. Choosing one sets that font (CharacterFormatting).
#include "menus/MenuItem.h"

class FontName : public MenuItem {
public:
    explicit FontName(const QString& caption = QStringLiteral("フォント"));

    QString className() const override;

    // Appends a new member after the array's last one, with the next free index. Null when the
    // menu bar has no FontName array.
    static FontName* append(const QString& caption);
};
