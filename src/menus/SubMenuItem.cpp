#include "menus/SubMenuItem.h"

#include "menus/ResponderChain.h"

QString SubMenuItem::className() const { return QStringLiteral("SubMenuItem"); }

bool SubMenuItem::hasAction() const { return !ActionSelector().isEmpty(); }

QString SubMenuItem::ActionSelector(const QString& name)
{
    if (name.compare(QLatin1String("EditFind"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("performFindPanelAction");
    if (name.compare(QLatin1String("FilePrint"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("print");
    if (name.compare(QLatin1String("FilePageSetup"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("runPageLayout");
    return QString();
}

QString SubMenuItem::ActionSelector() const { return ActionSelector(name()); }

// Tag 1 asks the find interface to show itself.
bool SubMenuItem::action() { return ResponderChain::sendAction(ActionSelector(), 1); }

void SubMenuItem::enableMenu() { setEnabled(ResponderChain::targetForAction(ActionSelector()) != nullptr); }
