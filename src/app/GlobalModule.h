#pragma once
// The program's settings and shared state: plain globals read and written directly by name.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QTextStream;

namespace GlobalModule {

extern bool OpenNewWindowFlag;
extern bool FindFlag;
extern QString sysFontName;
extern qint64 sysFontSize;
extern QColor sysFontColor;
extern QString selectVoice;
extern double zoomValue;
extern QString sysPaperType;
extern qint64 sysWindowWidth;
extern QByteArray printerSetupStr;
extern QStringList RecentOpenFile;
extern QStringList RecentOpenTitle;
extern QStringList ClipBordTexts;
extern QString ClipBordText;
extern QString filepath;
extern QString initialFolderItem;  // folder path; empty = none
extern QTextStream* tos;

// Puts every global back to its initial value (start of a run, and tests).
void ResetToInitialValues();

}  // namespace GlobalModule
