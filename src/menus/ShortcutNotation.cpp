#include "menus/ShortcutNotation.h"

namespace {

int keyFromText(const QString& key)
{
    if (key.compare(QLatin1String("esc"), Qt::CaseInsensitive) == 0)
        return Qt::Key_Escape;
    if (key.size() >= 2 && (key[0] == u'F' || key[0] == u'f')) {
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 35)
            return Qt::Key_F1 + n - 1;
        return 0;
    }
    if (key.size() != 1)
        return 0;
    const QChar c = key[0];
    if (c.unicode() >= 'a' && c.unicode() <= 'z')
        return Qt::Key_A + (c.unicode() - 'a');
    if (c.unicode() > 0x20 && c.unicode() < 0x7f)
        return c.unicode();  // Qt's codes for ASCII keys are the characters themselves
    return 0;
}

// What Shift turns the US-layout keys into, back to the key itself.
int unshifted(int key)
{
    switch (key) {
    case Qt::Key_Exclam: return Qt::Key_1;
    case Qt::Key_At: return Qt::Key_2;
    case Qt::Key_NumberSign: return Qt::Key_3;
    case Qt::Key_Dollar: return Qt::Key_4;
    case Qt::Key_Percent: return Qt::Key_5;
    case Qt::Key_AsciiCircum: return Qt::Key_6;
    case Qt::Key_Ampersand: return Qt::Key_7;
    case Qt::Key_Asterisk: return Qt::Key_8;
    case Qt::Key_ParenLeft: return Qt::Key_9;
    case Qt::Key_ParenRight: return Qt::Key_0;
    case Qt::Key_Underscore: return Qt::Key_Minus;
    case Qt::Key_Plus: return Qt::Key_Equal;
    case Qt::Key_BraceLeft: return Qt::Key_BracketLeft;
    case Qt::Key_BraceRight: return Qt::Key_BracketRight;
    case Qt::Key_Bar: return Qt::Key_Backslash;
    case Qt::Key_Colon: return Qt::Key_Semicolon;
    case Qt::Key_QuoteDbl: return Qt::Key_Apostrophe;
    case Qt::Key_Less: return Qt::Key_Comma;
    case Qt::Key_Greater: return Qt::Key_Period;
    case Qt::Key_Question: return Qt::Key_Slash;
    case Qt::Key_AsciiTilde: return Qt::Key_QuoteLeft;
    default: return 0;
    }
}

bool isSymbol(int key) { return key > 0x20 && key < 0x7f && !(key >= Qt::Key_A && key <= Qt::Key_Z) && !(key >= Qt::Key_0 && key <= Qt::Key_9); }

}  // namespace

QKeySequence ShortcutNotation::toKeySequence(const QString& notation)
{
    QString rest = notation.trimmed();
    if (rest.isEmpty())
        return QKeySequence();
    bool cmd = false, shift = false, option = false, control = false;
    // Modifier words are joined by "+" (or "-", as in "Cmd-0"); what is left is the key,
    // which may itself be "+" or "-".
    for (;;) {
        bool consumed = false;
        for (const char* word : {"Cmd", "Shift", "Option", "Control"}) {
            const QLatin1String w(word);
            if (rest.size() > w.size() + 1 && rest.startsWith(w, Qt::CaseInsensitive) &&
                (rest[w.size()] == u'+' || rest[w.size()] == u'-')) {
                if (w == QLatin1String("Cmd")) cmd = true;
                else if (w == QLatin1String("Shift")) shift = true;
                else if (w == QLatin1String("Option")) option = true;
                else control = true;
                rest = rest.mid(w.size() + 1);
                consumed = true;
                break;
            }
        }
        if (!consumed)
            break;
    }
    const int key = keyFromText(rest);
    if (!key)
        return QKeySequence();
    if (control && !cmd && key == Qt::Key_V)
        shift = true;
    Qt::KeyboardModifiers mods;
    if (cmd || control) mods |= Qt::ControlModifier;
    if (shift) mods |= Qt::ShiftModifier;
    if (option) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

QList<QKeyCombination> ShortcutNotation::pressedForms(QKeyCombination pressed)
{
    const Qt::KeyboardModifiers mods = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
    const int key = pressed.key();
    QList<QKeyCombination> forms{QKeyCombination(mods, Qt::Key(key))};
    if (mods & Qt::ShiftModifier) {
        if (const int base = unshifted(key))
            forms.append(QKeyCombination(mods, Qt::Key(base)));
        if (isSymbol(key))
            forms.append(QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key(key)));
    }
    if (key == Qt::Key_Equal)  // the plus key's own cap: Ctrl+= means Ctrl++
        forms.append(QKeyCombination(mods, Qt::Key_Plus));
    return forms;
}

bool ShortcutNotation::matches(const QKeySequence& shortcut, QKeyCombination pressed)
{
    if (shortcut.count() != 1)
        return false;
    const QKeyCombination want = shortcut[0];
    for (const QKeyCombination& form : pressedForms(pressed))
        if (form == want)
            return true;
    return false;
}
