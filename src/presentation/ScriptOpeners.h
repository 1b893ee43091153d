#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The six openers of the program's small scripts, each named after its
// script file and taking the script's list of text arguments. This desktop
// has no script runner: the feature that does a script's job registers an
// operation under the script file's name, and the opener runs it. An opener
// whose operation is not registered does nothing.
namespace ScriptOpeners {

using Operation = std::function<void(const QStringList& args)>;

// Registers (or, with an empty operation, removes) the operation behind a
// script file name such as "Say.scpt".
void setOperation(const QString& scriptName, Operation operation);
bool hasOperation(const QString& scriptName);

// Runs the operation registered for the script, if any. An error the
// operation raises reaches the caller.
void run(const QString& scriptName, const QStringList& args);

// "KeyBordOpen.scpt": no arguments; shows the on-screen keyboard.
void KeyBordOpen(const QStringList& args);
// "DicRegistration.scpt": no arguments; opens user-dictionary registration.
void DicRegistration(const QStringList& args);
// "Say.scpt": text, voice name.
void Say(const QStringList& args);
// "SaySave.scpt": text, voice name, path of the sound file to write.
void SaySave(const QStringList& args);
// "StopSay.scpt": no arguments.
void StopSay(const QStringList& args);
// "AcsessbilityOpen.scpt": no arguments; opens the accessibility settings.
void AcsessbilityOpen(const QStringList& args);

} // namespace ScriptOpeners
