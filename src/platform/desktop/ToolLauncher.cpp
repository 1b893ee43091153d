#include "platform/desktop/ToolLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
ToolLauncher::Starter& starter()
{
    static ToolLauncher::Starter s;
    return s;
}
}

void ToolLauncher::setStarter(Starter s) { starter() = std::move(s); }

QStringList ToolLauncher::pick(const Candidates& candidates)
{
    for (const QStringList& c : candidates)
        if (!c.isEmpty() && !QStandardPaths::findExecutable(c.first()).isEmpty())
            return c;
    return {};
}

bool ToolLauncher::launch(const Candidates& candidates)
{
    const QStringList chosen = pick(candidates);
    if (chosen.isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(chosen.first());
    const QStringList args = chosen.mid(1);
    if (starter())
        return starter()(program, args);
    return QProcess::startDetached(program, args);
}
