#include "app/ToolCommands.h"

#include "document/DocumentSaver.h"
#include "platform/desktop/ResourceFolder.h"
#include "presentation/ScriptOpeners.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

ToolLauncher::Candidates ToolCommands::calculator()
{
    return {{u"gnome-calculator"_s}, {u"kcalc"_s}, {u"mate-calc"_s}, {u"galculator"_s}, {u"qalculate-gtk"_s},
            {u"xcalc"_s}};
}
ToolLauncher::Candidates ToolCommands::colorMeter()
{
    return {{u"gcolor3"_s}, {u"gpick"_s}, {u"kcolorchooser"_s}, {u"gcolor2"_s}};
}
ToolLauncher::Candidates ToolCommands::fontBook()
{
    return {{u"gnome-font-viewer"_s}, {u"font-manager"_s}, {u"kfontview"_s}};
}
ToolLauncher::Candidates ToolCommands::dictionary()
{
    return {{u"goldendict"_s}, {u"gnome-dictionary"_s}, {u"artha"_s}, {u"kiten"_s}};
}
ToolLauncher::Candidates ToolCommands::preview()
{
    return {{u"evince"_s}, {u"okular"_s}, {u"atril"_s}, {u"xreader"_s}, {u"eog"_s}};
}
ToolLauncher::Candidates ToolCommands::screenReaderSettings()
{
    return {{u"orca"_s, u"--setup"_s}};
}
ToolLauncher::Candidates ToolCommands::accessibilitySettings()
{
    return {{u"gnome-control-center"_s, u"universal-access"_s}, {u"systemsettings"_s, u"kcm_access"_s},
            {u"mate-at-properties"_s}, {u"orca"_s, u"--setup"_s}};
}

bool ToolCommands::About_Action()
{
    QMessageBox box(QMessageBox::NoIcon, u"Inkwrite について"_s,
                    u"<h3>Inkwrite</h3><p>バージョン "_s + QApplication::applicationVersion()
                        + u"</p><p>日本語で書く人のためのリッチテキストエディタ。</p>"_s,
                    QMessageBox::Ok);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.exec();
    return true;
}

QWidget* ToolCommands::helpWindow()
{
    static QPointer<QTextBrowser> help;
    if (!help) {
        help = new QTextBrowser;
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowTitle(u"Inkwrite ヘルプ"_s);
        help->setAccessibleName(u"Inkwrite ヘルプ"_s);
        help->setOpenExternalLinks(true);
        help->resize(720, 640);
        help->setSource(QUrl::fromLocalFile(ResourceFolder::filePath(u"help/index.html"_s)));
    }
    return help;
}

bool ToolCommands::Help_Action()
{
    QWidget* w = helpWindow();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool ToolCommands::FilePageSetup_Action()
{
    QPrinter printer;
    printer.setPageLayout(DocumentSaver::pageLayout());
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() == QDialog::Accepted)
        DocumentSaver::pageLayout() = printer.pageLayout();  // kept for this run, used by printing
    return false;
}

bool ToolCommands::Acssebility_Action()
{
    ScriptOpeners::AcsessbilityOpen({});
    return true;
}

void ToolCommands::registerOperations()
{
    ScriptOpeners::setOperation(u"AcsessbilityOpen.scpt"_s,
                                [](const QStringList&) { ToolLauncher::launch(accessibilitySettings()); });
}

ToolLauncher::Candidates ToolCommands::candidatesFor(const QString& itemName)
{
    if (itemName == u"Caluculator"_s) return calculator();
    if (itemName == u"ColorMeter"_s) return colorMeter();
    // The book item opens the font viewer, as the font book item does.
    if (itemName == u"iBooks"_s || itemName == u"FontBook"_s) return fontBook();
    if (itemName == u"MacDictionary"_s) return dictionary();
    if (itemName == u"Preview"_s) return preview();
    if (itemName == u"VoiceOverUtility"_s) return screenReaderSettings();
    return {};
}

bool ToolCommands::Caluculator_Action() { ToolLauncher::launch(candidatesFor(u"Caluculator"_s)); return true; }
bool ToolCommands::ColorMeter_Action() { ToolLauncher::launch(candidatesFor(u"ColorMeter"_s)); return true; }
bool ToolCommands::iBooks_Action() { ToolLauncher::launch(candidatesFor(u"iBooks"_s)); return true; }
bool ToolCommands::FontBook_Action() { ToolLauncher::launch(candidatesFor(u"FontBook"_s)); return true; }
bool ToolCommands::MacDictionary_Action() { ToolLauncher::launch(candidatesFor(u"MacDictionary"_s)); return true; }
bool ToolCommands::Preview_Action() { ToolLauncher::launch(candidatesFor(u"Preview"_s)); return true; }
bool ToolCommands::VoiceOverUtility_Action()
{
    ToolLauncher::launch(candidatesFor(u"VoiceOverUtility"_s));
    return false;
}
