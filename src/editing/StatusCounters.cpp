#include "editing/StatusCounters.h"

#include "document/MainWindow.h"
#include "editing/DocumentCounts.h"
#include "platform/textview/TextView.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kGrowthLimit = 100;
const char* const kCountsName = "DocumentCounts";
}

QString StatusCounters::initialText(int index)
{
    static const QString texts[6] = {u"拡大 :"_s, u"1.0"_s, u"語数:"_s, u"0"_s, u"行数:"_s, u"0"_s};
    return index >= 0 && index < 6 ? texts[index] : QString();
}

void StatusCounters::install(MainWindow* w)
{
    auto* counts = new DocumentCounts(w->textView()->document(), w);
    counts->setObjectName(QLatin1String(kCountsName));

    // Left to right: zoom, lines, characters. Label 3 counts characters although its caption
    // says "語数:".
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    static const char* const accessible[6] = {"拡大の見出し", "拡大率", "語数の見出し", "文字数", "行数の見出し", "行数"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(initialText(i), w->TabRightCanvas);
        label->setObjectName(u"BarText%1"_s.arg(i));
        label->setAccessibleName(QString::fromUtf8(accessible[i]));
        label->setFont(font);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedHeight(16);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
        label->setStyleSheet(u"color: #4C4C4C; background: transparent;"_s);
        w->BarText[i] = label;
    }
    if (auto* row = qobject_cast<QBoxLayout*>(w->TabRightCanvas->layout())) {
        row->addSpacing(16);
        for (int i : {0, 1, 4, 5, 2, 3}) {
            row->addWidget(w->BarText[i]);
            if (i == 1 || i == 5)
                row->addSpacing(12);
        }
    }
}

DocumentCounts* StatusCounters::countsOf(const MainWindow* w)
{
    return w->findChild<DocumentCounts*>(QLatin1String(kCountsName), Qt::FindDirectChildrenOnly);
}

void StatusCounters::RefreshStatusCounters(MainWindow* w)
{
    DocumentCounts* counts = countsOf(w);
    if (!counts || !w->BarText[3] || !w->BarText[5])
        return;
    w->BarText[5]->setText(QString::number(counts->lineCount()));
    w->BarText[3]->setText(QString::number(counts->characterCount()));
}

void StatusCounters::TextCountTimer_Action(MainWindow* w)
{
    RefreshStatusCounters(w);
    if (DocumentCounts* counts = countsOf(w); counts && counts->characterCount() - w->textCount > kGrowthLimit)
        w->textChangFlag = true;
}
