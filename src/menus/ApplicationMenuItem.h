#pragma once
// About and preferences: on this desktop they stay in the menu that lists them (ヘルプ).
#include "menus/MenuItem.h"

class ApplicationMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    QString className() const override;
};
