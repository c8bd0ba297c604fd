#pragma once
// What the progress and status windows share: a small window without border
// icons that, while shown, keeps a chosen window (its owner, or the form the
// run belongs to) disabled and enables it again when it closes, and that lets
// pending window messages through at each update so the screen repaints and
// the operator can follow the run.

#include <QDialog>
#include <QPointer>

namespace ui {

class ProgressWindow : public QDialog
{
    Q_OBJECT

public:
    // `blocked`: the window kept disabled while this one shows (may be null).
    // The window is not its child (a disabled parent would disable it too),
    // but it goes away with it.
    explicit ProgressWindow(QWidget* blocked = nullptr);

    QWidget* blockedWindow() const { return m_blocked; }

    // Lets pending window messages through (repaint, moving windows).
    static void letEventsThrough();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QPointer<QWidget> m_blocked;
    bool m_disabledIt = false;
};

} // namespace ui
