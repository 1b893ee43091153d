#include "document/WindowCommands.h"

#include "document/DocumentCommands.h"
#include "document/DocumentSaver.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/CharacterFormatting.h"
#include "menus/MenuRules.h"
#include "menus/MenuDispatcher.h"
#include "platform/textview/TextView.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

void WindowCommands::registerFor(MainWindow* w)
{
    MenuDispatcher* d = MenuDispatcher::instance();
    auto add = [&](const char* name, std::function<bool(int)> h) { d->addWindowHandler(w, QString::fromLatin1(name), std::move(h)); };
    add("FileSave", [w](int) { DocumentSaver::SaveFile(w); return true; });
    add("FileSaveAs", [w](int) { DocumentSaver::SaveFile(w); return true; });
    add("FilePdf", [w](int) { DocumentSaver::SavePDF(w); return true; });
    add("EditRedo", [w](int) { w->textView()->document()->redo(); return true; });
    add("EditUndo", [w](int) { w->textView()->document()->undo(); return true; });
    add("FileText", [w](int) { DocumentSaver::SaveText(w); return true; });
    add("FileHTML", [w](int) { DocumentCommands::OpenHtmlAsText(w); return true; });
    add("FileClose", [w](int) { return w->FileClose_Action(); });
    add("FileDaving", [w](int) { DocumentCommands::FileDaving_Action(w); return true; });
    add("FileReturn", [w](int) { return DocumentCommands::FileReturn_Action(w); });
    add("FilePropatie", [w](int) { return DocumentCommands::FilePropatie_Action(w); });
    add("FilePrint", [w](int) { DocumentSaver::Print(w); return true; });
    add("EditPastePlain", [w](int) { w->textView()->pastePlain(); return true; });
    add("EditWord", [](int) { return true; });
    add("TextSize", [w](int i) { return CharacterFormatting::TextSize_Action(w, i); });
    add("FontName", [w](int i) { return CharacterFormatting::FontName_Action(w, i); });
    add("TextStyle", [w](int i) { return CharacterFormatting::TextStyle_Action(w, i); });
    add("TextColor", [w](int i) { return CharacterFormatting::TextColor_Action(w, i); });
    add("FontPanelOpen", [w](int) { return CharacterFormatting::FontPanelOpen_Action(w); });
    add("Style", [w](int i) { return CharacterFormatting::Style_Action(w, i); });
    d->setWindowRules(w, [w] { applyRules(w); });
}

void WindowCommands::applyRules(MainWindow* w)
{
    QTextDocument* doc = w->textView()->document();
    WindowMenuState state;
    state.canUndo = doc->isUndoAvailable();
    state.canRedo = doc->isRedoAvailable();
    state.textChanged = w->textChangFlag;
    state.hasDocument = !w->currentDocument.isEmpty();
    state.textEmpty = doc->isEmpty();
    MenuRules::applyWindowRules(state);
}
