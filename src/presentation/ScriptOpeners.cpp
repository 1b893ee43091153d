#include "presentation/ScriptOpeners.h"

#include <QHash>

namespace ScriptOpeners {

namespace {

QHash<QString, Operation>& operations()
{
    static QHash<QString, Operation> table;
    return table;
}

} // namespace

void setOperation(const QString& scriptName, Operation operation)
{
    if (operation)
        operations().insert(scriptName, std::move(operation));
    else
        operations().remove(scriptName);
}

bool hasOperation(const QString& scriptName)
{
    return operations().contains(scriptName);
}

void run(const QString& scriptName, const QStringList& args)
{
    // A copy: the operation may replace itself in the table while it runs.
    const Operation operation = operations().value(scriptName);
    if (operation)
        operation(args);
}

void KeyBordOpen(const QStringList& args) { run(QStringLiteral("KeyBordOpen.scpt"), args); }
void DicRegistration(const QStringList& args) { run(QStringLiteral("DicRegistration.scpt"), args); }
void Say(const QStringList& args) { run(QStringLiteral("Say.scpt"), args); }
void SaySave(const QStringList& args) { run(QStringLiteral("SaySave.scpt"), args); }
void StopSay(const QStringList& args) { run(QStringLiteral("StopSay.scpt"), args); }
void AcsessbilityOpen(const QStringList& args) { run(QStringLiteral("AcsessbilityOpen.scpt"), args); }

} // namespace ScriptOpeners
