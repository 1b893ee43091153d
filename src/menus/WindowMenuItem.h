#pragma once
// An entry of the window menu: one per open document window.
#include "menus/MenuItem.h"

#include <QPointer>
#include <QWidget>

class WindowMenuItem : public MenuItem {
public:
    WindowMenuItem(const QString& caption, QWidget* window);

    QString className() const override;
    bool hasAction() const override;
    // Brings mWindow to the front and moves the check mark to this entry. Answers false:
    // nothing else is registered for an entry.
    bool action() override;

    // The window the entry stands for; null once that window is gone.
    QPointer<QWidget> mWindow;
};
