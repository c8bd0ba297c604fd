#pragma once
// The mouse wheel changes a value only where the clerk means it. A drop-down, a spin box or a
// date edit takes the wheel only while it has the focus (clicked or tabbed into); under the
// pointer of a clerk who is scrolling a form, it lets the wheel through to the form, which
// scrolls. Such widgets get the strong focus policy, so that the wheel never gives them focus.
//
// Installed once on the application (at start, and by the forms' test support); kept in this
// header so that the test support can install it without linking the user-interface library.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace ui {

class RodaComFoco : public QObject
{
public:
    using QObject::QObject;

    // A widget whose value the wheel would change.
    static bool tomaARoda(const QObject* o)
    {
        return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Polish:
            // Qt gives these widgets the wheel focus; the clerk's click or tab still focuses them.
            if (tomaARoda(objeto)) {
                auto* w = static_cast<QWidget*>(objeto);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (tomaARoda(objeto) && !static_cast<QWidget*>(objeto)->hasFocus()) {
                // Not delivered to the widget and left unaccepted: the application hands the
                // wheel on to the widgets around it, up to the scroll area of the form.
                evento->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }
};

} // namespace ui
