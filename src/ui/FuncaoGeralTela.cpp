#include "ui/FuncaoGeralTela.h"

#include "ui/DBGrid.h"
#include "ui/TfrmBase.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace ui {

namespace {
namespace tela_impl {

// A line edit that is the text part of a combo or spin box belongs to its
// owner, which decides its font.
bool isOwnedLineEdit(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p);
}

bool takesSharedFont(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))
        return !isOwnedLineEdit(w);
    return qobject_cast<const DBGrid*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QGroupBox*>(w)
        || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QTabWidget*>(w);
}

int tagOfWidget(const QWidget* w)
{
    return w->property("tag").toInt();
}

// Follows the key events that reach the program's windows. Only events
// addressed to a window are counted: the same event then travels on to the
// focused widget and its parents, and would otherwise be seen several times.
class KeyStateTracker final : public QObject
{
public:
    static KeyStateTracker& instance()
    {
        static QPointer<KeyStateTracker> tracker;
        if (!tracker) {
            tracker = new KeyStateTracker(QCoreApplication::instance());
            if (QCoreApplication::instance())
                QCoreApplication::instance()->installEventFilter(tracker);
        }
        return *tracker;
    }

    bool isDown(int key) const { return m_down.contains(key); }
    bool toggled(int key) const { return (m_presses.value(key) % 2) == 1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (!watched || !watched->isWindowType())
                break;
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->isAutoRepeat())
                break;
            if (event->type() == QEvent::KeyPress) {
                m_down.insert(k->key());
                ++m_presses[k->key()];
            } else {
                m_down.remove(k->key());
            }
            break;
        }
        case QEvent::ApplicationStateChange:
            // Releases over other programs never reach us: forget what was held.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                m_down.clear();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit KeyStateTracker(QObject* parent) : QObject(parent) {}

    QSet<int> m_down;
    QHash<int, quint64> m_presses;
};

// The LED entry suffix of a lock key; empty for any other key.
QString indicatorSuffix(int key)
{
    switch (key) {
    case Qt::Key_CapsLock:
        return QStringLiteral("::capslock");
    case Qt::Key_NumLock:
        return QStringLiteral("::numlock");
    case Qt::Key_ScrollLock:
        return QStringLiteral("::scrolllock");
    default:
        return {};
    }
}

std::optional<bool> readIndicators(const QString& folder, const QString& suffix)
{
    std::optional<bool> state;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        QFile f(dir.filePath(name + QStringLiteral("/brightness")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const int value = QString::fromLatin1(f.readAll()).trimmed().toInt(&ok);
        if (!ok)
            continue;
        state = state.value_or(false) || value > 0;
    }
    return state;
}

} // namespace tela_impl
} // namespace

// ------------------------------------------------------------- font

QString FamiliaFonteTela(const QString& nomeFonte)
{
    const QString n = nomeFonte.trimmed();
    if (n.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        const QString family = QApplication::font().family();
        return family.isEmpty() ? QStringLiteral("DejaVu Sans") : family;
    }
    return n;
}

void Fontes_Form(QWidget& form, const QString& nomeFonte)
{
    const QString family = FamiliaFonteTela(nomeFonte);
    if (family.isEmpty())
        return;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!tela_impl::takesSharedFont(w))
            continue;
        QFont f = w->font();
        f.setFamilies({family});
        w->setFont(f);
    }
}

// ------------------------------------------------------------- entry controls

void DesabilitarEntradas(QWidget& form)
{
    for (QWidget* w : form.findChildren<QWidget*>())
        if (isInputControl(w) && tela_impl::tagOfWidget(w) == 0)
            w->setEnabled(false);
}

void HabilitarEntradas(QWidget& form)
{
    for (QWidget* w : form.findChildren<QWidget*>())
        if (isInputControl(w))
            w->setEnabled(true);
}

// ------------------------------------------------------------- keys

void RegistrarEstadoTeclas()
{
    tela_impl::KeyStateTracker::instance();
}

bool tbKeyIsDown(int tecla)
{
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (tecla) {
    case Qt::Key_Shift:
        modifier = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        modifier = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        modifier = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        modifier = Qt::MetaModifier;
        break;
    default:
        break;
    }
    if (modifier != Qt::NoModifier)
        return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
    return tela_impl::KeyStateTracker::instance().isDown(tecla);
}

std::optional<bool> GetStateK(int tecla, const QString& pastaIndicadores)
{
    const QString suffix = tela_impl::indicatorSuffix(tecla);
    if (!suffix.isEmpty())
        return tela_impl::readIndicators(pastaIndicadores, suffix);
    return tela_impl::KeyStateTracker::instance().toggled(tecla);
}

namespace {

class F2Action final : public QObject
{
public:
    F2Action(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void aoPressionarF2(QWidget* w, std::function<void()> action)
{
    if (w)
        w->installEventFilter(new F2Action(w, std::move(action)));
}

} // namespace ui
