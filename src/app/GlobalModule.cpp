#include "app/GlobalModule.h"

namespace GlobalModule {

bool OpenNewWindowFlag;
bool FindFlag;
QString sysFontName;
qint64 sysFontSize;
QColor sysFontColor;
QString selectVoice;
double zoomValue;
QString sysPaperType;
qint64 sysWindowWidth;
QByteArray printerSetupStr;
QStringList RecentOpenFile;
QStringList RecentOpenTitle;
QStringList ClipBordTexts;
QString ClipBordText;
QString filepath;
QString initialFolderItem;
QTextStream* tos = nullptr;

void ResetToInitialValues()
{
    OpenNewWindowFlag = true;
    FindFlag = false;
    sysFontName = QStringLiteral("ヒラギノ明朝 ProN");
    sysFontSize = 14;
    sysFontColor = QColor(0, 0, 0);
    selectVoice = QStringLiteral("kyoko");
    zoomValue = 1.0;
    sysPaperType = QStringLiteral("A4 縦");
    sysWindowWidth = 909;
    printerSetupStr.clear();
    RecentOpenFile.clear();
    RecentOpenTitle.clear();
    ClipBordTexts.clear();
    ClipBordText.clear();
    filepath.clear();
    initialFolderItem.clear();
    tos = nullptr;
}

namespace {
// Initial values are in place before any code of the program runs.
const bool initialised = (ResetToInitialValues(), true);
}

}  // namespace GlobalModule
