#include "ui/JanelaGerandoConsulta.h"

#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace ui {

namespace {
namespace espera_impl {

class Handle final : public FuncaoGeral::GerandoConsulta
{
public:
    explicit Handle(JanelaGerandoConsulta* w) : m_window(w) {}
    ~Handle() override { fechar(); }
    void fechar() override
    {
        if (m_window) {
            m_window->close();
            delete m_window;   // not deleteLater: the caller's work may not return to the event loop soon
        }
        m_window = nullptr;
    }

private:
    QPointer<JanelaGerandoConsulta> m_window;
};

} // namespace espera_impl
} // namespace

JanelaGerandoConsulta::JanelaGerandoConsulta(QChar tipo, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_texto(FuncaoGeral::TextoGerandoConsulta(tipo))
    , m_quadros(FuncaoGeral::QuadrosGerandoConsulta(tipo))
{
    setObjectName(QStringLiteral("GerandoConsulta"));
    setWindowTitle(data::kAttentionTitle);
    setFixedSize(250, 110);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        m_quadro = (m_quadro + 1) % m_quadros;
        update();
    });
    timer->start(120);
}

void JanelaGerandoConsulta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(8, 8, width() - 16, 40), Qt::AlignLeft | Qt::AlignTop, messageLines(m_texto));
    // A ring of dots, the current one darker: a 16 × 16 loop.
    const QPointF centre(width() / 2.0, 70);
    for (int i = 0; i < m_quadros; ++i) {
        const double a = 2 * M_PI * i / m_quadros - M_PI / 2;
        const QPointF pt = centre + QPointF(std::cos(a) * 6.5, std::sin(a) * 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(i == m_quadro ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
        p.drawEllipse(pt, 2.2, 2.2);
    }
}

void JanelaGerandoConsulta::closeEvent(QCloseEvent* e)
{
    // Only FecharGerandoConsulta closes it, never the window system.
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

std::unique_ptr<FuncaoGeral::GerandoConsulta> MostrarGerandoConsultaQt::mostrar(QChar tipo)
{
    auto* w = new JanelaGerandoConsulta(tipo);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), w->size());
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
    w->show();
    // Paint before the caller's long work begins.
    QCoreApplication::processEvents();
    auto handle = std::make_unique<espera_impl::Handle>(w);
    return handle;
}

} // namespace ui
