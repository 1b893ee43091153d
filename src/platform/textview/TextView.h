#pragma once
// The editable rich-text view: a QTextDocument shown by a graphics item, so that magnification
// scales everything drawn (text, pictures, caret) while the document's own sizes stay as they are.
#include <QGraphicsView>
#include <QTextCursor>

class QGraphicsTextItem;
class QTextDocument;

class TextView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& c);

    QString plainText() const;
    void setPlainText(const QString& text);
    // Characters are code points: a surrogate pair counts once.
    qint64 characterCount() const;
    static qint64 codePointCount(const QString& s);

    // Configuration, as the program sends it when a window opens.
    void setRichText(bool on) { m_richText = on; }
    bool isRichText() const { return m_richText; }
    void setImportsGraphics(bool on) { m_importsGraphics = on; }
    bool importsGraphics() const { return m_importsGraphics; }
    void setUsesFontPanel(bool on) { m_usesFontPanel = on; }
    bool usesFontPanel() const { return m_usesFontPanel; }
    void setAllowsUndo(bool on);
    bool allowsUndo() const;
    void setAllowsDocumentBackgroundColorChange(bool on) { m_allowsBackgroundChange = on; }
    bool allowsDocumentBackgroundColorChange() const { return m_allowsBackgroundChange; }
    void setAutomaticTextReplacementEnabled(bool on) { m_textReplacement = on; }
    bool isAutomaticTextReplacementEnabled() const { return m_textReplacement; }
    void setAutomaticSpellingCorrectionEnabled(bool on) { m_spellingCorrection = on; }
    bool isAutomaticSpellingCorrectionEnabled() const { return m_spellingCorrection; }

    // Selection as location and length in characters of the document.
    void setSelectedRange(int location, int length);
    int selectedLocation() const;
    int selectedLength() const;

    // Typing attributes and the colour of text that has none of its own.
    void setTypingFont(const QFont& font);
    void setDefaultTextColor(const QColor& c);
    QColor defaultTextColor() const;
    void setDocumentBackgroundColor(const QColor& c);
    QColor documentBackgroundColor() const;

    void setMagnification(double m);
    double magnification() const { return m_magnification; }

    void ensureCursorVisible();

    // The clipboard commands, styled as the text holds it.
    void copy();
    void cut();
    void paste();
    void pastePlain();
    void selectAll();

    // The editing actions a menu may send to the focused control ("cut", "copy", "paste",
    // "delete", "selectAll"): whether the view can do one now, and doing it.
    Q_INVOKABLE bool validateAction(const QString& action) const;
    Q_INVOKABLE bool performAction(const QString& action, int tag);

signals:
    void textChanged();
    void selectionChanged();
    // Sent before the key reaches the text.
    void keyPressed(QKeyEvent* event);
    // Files dropped on the view: the document takes them, the text does not.
    void filesDropped(const QStringList& paths);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void relayout();
    void updateSceneRect();
    void checkSelection();

    QGraphicsScene* m_scene;
    QGraphicsTextItem* m_item;
    double m_magnification = 1.0;
    int m_lastAnchor = 0;
    int m_lastPosition = 0;
    bool m_richText = true;
    bool m_importsGraphics = false;
    bool m_usesFontPanel = false;
    bool m_allowsBackgroundChange = false;
    bool m_textReplacement = false;
    bool m_spellingCorrection = false;
};
