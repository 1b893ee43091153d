#pragma once
// Answers the program's dialogs in tests and records what was asked.
#include "platform/desktop/Dialogs.h"

#include <QList>
#include <QQueue>

class FakeDialogs : public Dialogs::Responder {
public:
    FakeDialogs() { Dialogs::setResponder(this); }
    ~FakeDialogs() override { Dialogs::setResponder(nullptr); }

    QList<Dialogs::Message> messages;
    QList<Dialogs::File> files;
    QQueue<Dialogs::Answer> answers;          // empty: Cancel
    QQueue<Dialogs::FileChoice> fileChoices;  // empty: cancelled
    QQueue<std::optional<QColor>> colors;

    Dialogs::Answer message(const Dialogs::Message& m) override
    {
        messages << m;
        return answers.isEmpty() ? Dialogs::Answer::Cancel : answers.dequeue();
    }
    Dialogs::FileChoice file(const Dialogs::File& f) override
    {
        files << f;
        return fileChoices.isEmpty() ? Dialogs::FileChoice{} : fileChoices.dequeue();
    }
    std::optional<QColor> color(const Dialogs::Color&) override
    {
        return colors.isEmpty() ? std::nullopt : colors.dequeue();
    }
};
