#pragma once
// The document's styled text area: a frame around the platform text view.
#include <QFrame>

class TextView;

class MainTextArea : public QFrame {
    Q_OBJECT
public:
    explicit MainTextArea(QWidget* parent = nullptr);

    // The view that does the editing.
    TextView* documentView() const { return m_view; }

    QString text() const;
    void setText(const QString& text);

    // Applies the default font, size and colour of new documents.
    void applyTextSettings(const QString& family, qint64 pointSize, const QColor& color);

private:
    TextView* m_view;
};
