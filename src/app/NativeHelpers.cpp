#include "app/NativeHelpers.h"

#include "platform/desktop/InputMethodSwitcher.h"

#include <QCoreApplication>
#include <QPointer>

void KeyScript(qint64 flag)
{
    // D-Bus needs the application object; before it exists there is nothing to switch.
    if (!QCoreApplication::instance())
        return;
    // One switcher for the program, so quick successive calls (start-up, a
    // window opening and becoming active) queue up instead of racing. It goes
    // with the application object.
    static QPointer<InputMethodSwitcher> switcher;
    if (!switcher)
        switcher = new InputMethodSwitcher(QCoreApplication::instance());
    // Zero turns fcitx5 back to its plain keyboard input method; the program
    // itself always asks for Japanese.
    switcher->request(flag != 0);
}
