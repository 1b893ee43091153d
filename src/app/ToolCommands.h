#pragma once
// Commands that work without a document: About, help, page setup and the desktop's tools.
#include <QStringList>

#include "platform/desktop/ToolLauncher.h"

class ToolCommands {
public:
    static bool About_Action();
    static bool Help_Action();
    static bool FilePageSetup_Action();
    static bool Acssebility_Action();
    static bool Caluculator_Action();
    static bool ColorMeter_Action();
    static bool iBooks_Action();
    static bool FontBook_Action();
    static bool MacDictionary_Action();
    static bool Preview_Action();
    static bool VoiceOverUtility_Action();

    // The desktop programs a tool item starts, in order of preference (empty: not a tool item).
    static ToolLauncher::Candidates candidatesFor(const QString& itemName);

    // The desktop's counterpart of each tool, in order of preference.
    static ToolLauncher::Candidates calculator();
    static ToolLauncher::Candidates colorMeter();
    static ToolLauncher::Candidates fontBook();
    static ToolLauncher::Candidates dictionary();
    static ToolLauncher::Candidates preview();
    static ToolLauncher::Candidates screenReaderSettings();
    static ToolLauncher::Candidates accessibilitySettings();

    // What the accessibility script does on this desktop.
    static void registerOperations();

    // The help window (created on first use).
    static class QWidget* helpWindow();
};
