#pragma once
// The menu tables write shortcuts as "Cmd+Shift+S". On this desktop Cmd and Control both
// become Ctrl and Option becomes Alt; "Control+V" becomes Ctrl+Shift+V because Ctrl+V is
// already paste.
#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>

class ShortcutNotation {
public:
    // Empty sequence for an empty or unreadable notation (never a wrong key).
    static QKeySequence toKeySequence(const QString& notation);

    // The chords a key press may stand for: the press itself and, for symbols typed with
    // Shift, the unshifted key ("Ctrl+Shift+." arrives as Ctrl+Shift+>) and the symbol
    // without Shift ("Ctrl++" arrives as Ctrl+Shift+plus). Keypad keys count as the main keys.
    static QList<QKeyCombination> pressedForms(QKeyCombination pressed);

    static bool matches(const QKeySequence& shortcut, QKeyCombination pressed);
};
