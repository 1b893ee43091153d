#include "editing/FontMenu.h"

#include "editing/FontName.h"
#include "menus/MainMenuBar.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

void FontMenu::fill() { fill(QFontDatabase::families()); }

void FontMenu::fill(const QStringList& families)
{
    MenuItem* first = MainMenuBar::instance()->find(u"FontName"_s, 0);
    if (!first || families.isEmpty())
        return;
    MenuItem* menu = first->parent();
    // Filling twice must not double the list.
    for (int i = menu->count() - 1; i >= 0; --i) {
        const MenuItem* item = menu->itemAt(i);
        if (item->name() == u"FontName"_s && item->index() > 0)
            menu->remove(i);
    }
    first->setCaption(families.first());
    for (int i = 1; i < families.size(); ++i)
        FontName::append(families.at(i));
}
