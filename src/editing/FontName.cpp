#include "editing/FontName.h"

#include "menus/MainMenuBar.h"

#include <memory>

using namespace Qt::StringLiterals;

FontName::FontName(const QString& caption)
    : MenuItem(u"FontName"_s, caption)
{
    setIndex(0);
    setAutoEnabled(true);
}

QString FontName::className() const { return u"FontName"_s; }

FontName* FontName::append(const QString& caption)
{
    MenuItem* first = MainMenuBar::instance()->find(u"FontName"_s, 0);
    if (!first || !first->parent())
        return nullptr;
    MenuItem* menu = first->parent();
    int lastPosition = -1;
    qint64 lastIndex = -1;
    for (int i = 0; i < menu->count(); ++i) {
        const MenuItem* item = menu->itemAt(i);
        if (item->name() == u"FontName"_s) {
            lastPosition = i;
            lastIndex = qMax(lastIndex, item->index());
        }
    }
    auto item = std::make_unique<FontName>(caption);
    item->setIndex(lastIndex + 1);
    return static_cast<FontName*>(menu->insert(lastPosition + 1, std::move(item)));
}
