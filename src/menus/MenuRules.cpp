#include "menus/MenuRules.h"

#include "menus/MainMenuBar.h"
#include "menus/TextMatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
void enableIf(const char* name, bool on)
{
    if (!on)
        return;
    if (MenuItem* item = MainMenuBar::instance()->find(QLatin1String(name)))
        item->setEnabled(true);
}

void setExactly(const char* name, bool on)
{
    if (MenuItem* item = MainMenuBar::instance()->find(QLatin1String(name)))
        item->setEnabled(on);
}
}  // namespace

const QStringList& MenuRules::voiceNames()
{
    // "Tomas" is the spelling stored by the preferences window and the voice command alike.
    static const QStringList names{
        QStringLiteral("Otoya"),  QStringLiteral("Kyoko"),  QStringLiteral("Alex"),   QStringLiteral("Tom"),
        QStringLiteral("Samansa"), QStringLiteral("Susan"), QStringLiteral("Ting-Ting"), QStringLiteral("Yuna"),
        QStringLiteral("Tomas"),  QStringLiteral("Audrey"), QStringLiteral("Markus"), QStringLiteral("Luca"),
        QStringLiteral("Alice"),  QStringLiteral("Jorge"),  QStringLiteral("Joana"),  QStringLiteral("Yuri"),
        QStringLiteral("Milena"), QStringLiteral("Maged")};
    return names;
}

int MenuRules::voiceIndex(const QString& voice)
{
    const QStringList& names = voiceNames();
    for (int i = 0; i < names.size(); ++i)
        if (TextMatch::equalIgnoringAsciiCase(voice, names[i]))
            return i;
    return -1;
}

void MenuRules::applyWindowRules(const WindowMenuState& state)
{
    setExactly("EditUndo", state.canUndo);
    setExactly("EditRedo", state.canRedo);
    enableIf("FileSave", state.textChanged);
    enableIf("FileText", state.textChanged);
    enableIf("FileSaveAs", state.hasDocument);
    enableIf("FileReturn", state.hasDocument);
    enableIf("SpeachOn", !state.textEmpty);
    enableIf("SpeachOff", !state.textEmpty);
    enableIf("Speachfile", !state.textEmpty);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    enableIf("SpeachCripfile", clip && clip->hasText() && !clip->text().isEmpty());
}

void MenuRules::applyApplicationRules(const QString& selectVoice)
{
    MainMenuBar* bar = MainMenuBar::instance();
    const int chosen = voiceIndex(selectVoice);
    for (int i = 0; i < voiceNames().size(); ++i)
        if (MenuItem* voice = bar->find(QStringLiteral("Voice"), i))
            voice->setChecked(i == chosen);
    if (MenuItem* recent = bar->find(QStringLiteral("FileOpenRecent")))
        enableIf("OpenRecentClear", recent->count() > 2);
}
