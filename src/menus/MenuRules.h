#pragma once
// The enabling rules that depend on state: the front document window's (undo, save,
// revert, speech) and the application's (voice check marks, clearing the recent files).
// They only switch items on after the update has reset them; undo and redo are set exactly.
#include <QString>
#include <QStringList>

struct WindowMenuState {
    bool canUndo = false;
    bool canRedo = false;
    bool textChanged = false;  // textChangFlag
    bool hasDocument = false;  // currentDocument is set
    bool textEmpty = true;     // the text of MainTextArea
};

class MenuRules {
public:
    // Also looks at the clipboard for SpeachCripfile.
    static void applyWindowRules(const WindowMenuState& state);
    static void applyApplicationRules(const QString& selectVoice);

    // Voice names in the order of the Voice items (index 0 to 17).
    static const QStringList& voiceNames();
    // The Voice index for a stored voice name (ASCII case ignored), -1 when none.
    static int voiceIndex(const QString& voice);
};
