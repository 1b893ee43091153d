#include "document/MainTextArea.h"

#include "platform/textview/TextView.h"

#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

MainTextArea::MainTextArea(QWidget* parent)
    : QFrame(parent)
    , m_view(new TextView(this))
{
    setObjectName(QStringLiteral("MainTextArea"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_view);
    // Both scroll bars are shown, as the window asks for when it opens.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusProxy(m_view);
}

QString MainTextArea::text() const { return m_view->plainText(); }

void MainTextArea::setText(const QString& text) { m_view->setPlainText(text); }

void MainTextArea::applyTextSettings(const QString& family, qint64 pointSize, const QColor& color)
{
    QFont font(family);
    font.setPointSizeF(double(std::clamp<qint64>(pointSize, 1, 1638)));
    m_view->setTypingFont(font);
    m_view->setDefaultTextColor(color);
}
