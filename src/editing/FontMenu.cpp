#include "editing/FontMenu.h"

#include "menus/MainMenuBar.h"

#include <QFontDatabase>

#include <memory>

using namespace Qt::StringLiterals;

void FontMenu::fill()
{
    const QStringList families = QFontDatabase::families();
    MainMenuBar* bar = MainMenuBar::instance();
    MenuItem* first = bar->find(u"FontName"_s, 0);
    if (!first || families.isEmpty())
        return;
    MenuItem* menu = first->parent();
    // Filling twice must not double the list.
    for (int i = menu->count() - 1; i >= 0; --i) {
        MenuItem* item = menu->itemAt(i);
        if (item->name() == u"FontName"_s && item->index() > 0)
            menu->remove(i);
    }
    first->setCaption(families.first());
    for (int i = 1; i < families.size(); ++i) {
        auto item = std::make_unique<MenuItem>(u"FontName"_s, families.at(i));
        item->setIndex(i);
        menu->append(std::move(item));
    }
}
