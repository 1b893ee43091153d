#pragma once
// An item that forwards its command to the focused control (the find interface of the text
// view for EditFind) and is enabled only while some control can take it.
#include "menus/MenuItem.h"

class SubMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;

    QString className() const override;
    bool hasAction() const override;
    bool action() override;
    void enableMenu() override;

    // The action sent for this item, by its name ignoring ASCII case; empty when none.
    QString ActionSelector() const;
    static QString ActionSelector(const QString& name);
};
