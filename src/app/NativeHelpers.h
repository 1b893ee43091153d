#pragma once
// Small helpers through which the program reaches desktop services.
#include <QtGlobal>

// Non-zero: switch the running input method to a Japanese engine (silently nothing without one).
void KeyScript(qint64 flag);
