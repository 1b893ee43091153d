#include "menus/ApplicationMenuItem.h"

QString ApplicationMenuItem::className() const { return QStringLiteral("ApplicationMenuItem"); }
