#include "platform/desktop/Dialogs.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QPushButton>

namespace {
Dialogs::Responder* g_responder = nullptr;
}

Dialogs::Message Dialogs::caution(QWidget* window, const QString& text, const QString& informative,
                                  const QString& action, const QString& alternate)
{
    Message m;
    m.parent = window;
    m.sheet = true;
    m.icon = QMessageBox::Warning;
    m.text = text;
    m.informativeText = informative;
    m.actionButton = action;
    m.alternateButton = alternate;
    m.cancelButton = true;
    return m;
}

void Dialogs::setResponder(Responder* r) { g_responder = r; }
Dialogs::Responder* Dialogs::responder() { return g_responder; }

Dialogs::Answer Dialogs::message(const Message& m)
{
    if (g_responder)
        return g_responder->message(m);

    QMessageBox box(m.icon, QStringLiteral("Inkwrite"), m.text, QMessageBox::NoButton, m.parent);
    if (!m.informativeText.isEmpty())
        box.setInformativeText(m.informativeText);
    if (m.sheet && m.parent)
        box.setWindowModality(Qt::WindowModal);
    QPushButton* action = box.addButton(m.actionButton, QMessageBox::AcceptRole);
    QPushButton* alternate = m.alternateButton.isEmpty()
        ? nullptr : box.addButton(m.alternateButton, QMessageBox::DestructiveRole);
    QPushButton* cancel = m.cancelButton ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(m.alternateIsDefault && alternate ? alternate : action);
    if (cancel)
        box.setEscapeButton(cancel);
    for (QAbstractButton* b : box.buttons())
        b->setAccessibleName(b->text());
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == action)
        return Answer::Action;
    if (alternate && clicked == alternate)
        return Answer::Alternate;
    if (!cancel && !alternate)
        return Answer::Action;  // a plain notice closed any way counts as acknowledged
    return Answer::Cancel;
}

Dialogs::FileChoice Dialogs::file(const File& f)
{
    if (g_responder)
        return g_responder->file(f);

    QFileDialog dlg(f.parent, f.caption, f.folder);
    dlg.setAcceptMode(f.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(f.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!f.filters.isEmpty())
        dlg.setNameFilters(f.filters);
    if (!f.selectedFilter.isEmpty())
        dlg.selectNameFilter(f.selectedFilter);
    if (f.save && !f.suggestedName.isEmpty())
        dlg.selectFile(f.suggestedName);
    if (f.sheet && f.parent)
        dlg.setWindowModality(Qt::WindowModal);
    // Qt's own dialog: the same look on every desktop, and packages can be chosen as files.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return {dlg.selectedFiles().constFirst(), dlg.selectedNameFilter()};
}

std::optional<QColor> Dialogs::color(const Color& c)
{
    if (g_responder)
        return g_responder->color(c);
    const QColor chosen = QColorDialog::getColor(c.initial, c.parent, c.title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void Dialogs::inform(QWidget* parent, const QString& text, const QString& informative, QMessageBox::Icon icon)
{
    Message m;
    m.parent = parent;
    m.sheet = parent != nullptr;
    m.icon = icon;
    m.text = text;
    m.informativeText = informative;
    message(m);
}
