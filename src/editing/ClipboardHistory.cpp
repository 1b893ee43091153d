#include "editing/ClipboardHistory.h"

#include "app/GlobalModule.h"
#include "editing/ClipBordMenuItem.h"
#include "menus/MainMenuBar.h"
#include "menus/TextMatch.h"
#include "platform/textview/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kCaptionLength = 15;
constexpr int kCaptionWhole = 13;

// The first n code points (a surrogate pair is never cut in half).
QString leftCodePoints(const QString& s, int n)
{
    qsizetype i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++count;
    }
    return s.left(i);
}
}  // namespace

QString ClipboardHistory::caption(const QString& entry)
{
    const QString head = leftCodePoints(entry, kCaptionLength);
    // More than 13 characters get "...", so a 14-character entry shows whole and "...".
    QString c = head;
    if (TextView::codePointCount(head) > kCaptionWhole)
        c += u"..."_s;
    // A menu caption is one line; a tab would split it into text and shortcut.
    for (QChar& ch : c)
        if (ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u' ';
    return c;
}

void ClipboardHistory::ClipBordTimer_Action()
{
    using namespace GlobalModule;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (mime && mime->hasText()) {
        const QString t = mime->text();
        // An empty text is no text: it must not become an entry of its own.
        if (!t.isEmpty() && !TextMatch::equalIgnoringAsciiCase(t, ClipBordText)) {
            ClipBordText = t;
            ClipBordTexts.insert(0, t);
        }
    }
    ClipBordMenuMake();
}

void ClipboardHistory::ClipBordMenuMake()
{
    using namespace GlobalModule;
    if (ClipBordTexts.isEmpty())
        return;
    for (qsizetype j = ClipBordTexts.size() - 1; j >= 1; --j)
        if (TextMatch::equalIgnoringAsciiCase(ClipBordTexts.at(j), ClipBordTexts.at(0)))
            ClipBordTexts.removeAt(j);
    if (ClipBordTexts.size() > kLimit)
        ClipBordTexts.removeAt(kLimit);

    MenuItem* menu = MainMenuBar::instance()->find(u"ClipbordMenu"_s);
    if (!menu)
        return;
    // A history read from an older or edited settings file may hold more than eleven entries
    // and loses only one per rebuild; the menu still lists ten, the ones Ctrl+0 … Ctrl+9 reach.
    const int shown = int(qMin<qsizetype>(ClipBordTexts.size(), kLimit));

    // The poll runs every second: a menu that already lists the history is left alone, so an
    // open menu does not flicker under the pointer.
    bool same = menu->count() == shown;
    for (int j = 0; same && j < shown; ++j) {
        const MenuItem* item = menu->itemAt(j);
        same = item->className() == ClipBordMenuItem::kClassName && item->tag().toString() == ClipBordTexts.at(j);
    }
    if (same)
        return;

    for (int n = menu->count(); n > 0; --n)
        menu->remove(0);
    for (int j = 0; j < shown; ++j)
        menu->insert(j, std::make_unique<ClipBordMenuItem>(caption(ClipBordTexts.at(j)), ClipBordTexts.at(j), j));
}
