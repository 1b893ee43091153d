#pragma once
// Small helpers through which the program reaches desktop services.
#include <QtGlobal>

// Non-zero: switch the running input method to a Japanese engine (silently nothing without one).
// Zero: turn fcitx5 back to plain keyboard input; IBus is left as it is.
void KeyScript(qint64 flag);
