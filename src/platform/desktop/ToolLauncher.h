#pragma once
// Starts a desktop program from a list of candidates: the first one installed, with its
// arguments, directly (never through a shell). None installed: nothing happens.
#include <QList>
#include <QStringList>
#include <functional>

class ToolLauncher {
public:
    // Each candidate: program name first, then its arguments.
    using Candidates = QList<QStringList>;

    // Answers whether a program was started.
    static bool launch(const Candidates& candidates);
    // The candidate that launch would start, or empty.
    static QStringList pick(const Candidates& candidates);

    // Tests replace the starter to see what would run.
    using Starter = std::function<bool(const QString& program, const QStringList& args)>;
    static void setStarter(Starter starter);
};
