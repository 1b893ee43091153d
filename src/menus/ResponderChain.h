#pragma once
// Actions that the focused control performs itself (cut, copy, paste, delete, select all,
// the find interface), sent along the chain from the focus widget up through its parents
// to the window, the first control that can perform the action taking it.
//
// A control joins the chain by declaring two invokable methods:
//   Q_INVOKABLE bool validateAction(const QString& action) const;  // can do it now
//   Q_INVOKABLE bool performAction(const QString& action, int tag); // did it
// Line edits and the plain Qt text editors take the standard editing actions without that.
// Action names: "cut", "copy", "paste", "delete", "selectAll", "performFindPanelAction"
// (tag 1: show the find interface), "print", "runPageLayout".
#include <QString>

class QObject;
class QWidget;

class ResponderChain {
public:
    // The control that would take the action now, or nullptr.
    static QObject* targetForAction(const QString& action);
    // Runs the action on that control; false when no control takes it.
    static bool sendAction(const QString& action, int tag = 0);

    static bool validate(QObject* target, const QString& action);
    static bool perform(QObject* target, const QString& action, int tag);

private:
    static QWidget* firstResponder();
};
