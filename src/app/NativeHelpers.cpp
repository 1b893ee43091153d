#include "app/NativeHelpers.h"
void KeyScript(qint64) {}
