#include "ui/AjusteTela.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {
namespace ajuste_impl {

// A title bar's height, for windows whose frame the window system has not told yet.
constexpr int kTitulo = 36;
// What a scroll area keeps at least when it gives up room.
constexpr int kMinimoArea = 80;

QSize minimoEfetivo(const QWidget* w)
{
    return w->minimumSizeHint().expandedTo(w->minimumSize());
}

} // namespace ajuste_impl
} // namespace

AreaRolavel::AreaRolavel(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize AreaRolavel::sizeHint() const
{
    const QWidget* w = widget();
    if (!w)
        return QScrollArea::sizeHint();
    const int f = 2 * frameWidth();
    return w->sizeHint().expandedTo(ajuste_impl::minimoEfetivo(w)) + QSize(f, f);
}

QSize AreaRolavel::minimumSizeHint() const
{
    const QWidget* w = widget();
    if (!w)
        return QScrollArea::minimumSizeHint();
    const int f = 2 * frameWidth();
    return ajuste_impl::minimoEfetivo(w) + QSize(f, f);
}

PaginaRolavel::PaginaRolavel(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize PaginaRolavel::sizeHint() const
{
    const QWidget* w = widget();
    if (!w)
        return QScrollArea::sizeHint();
    // The content's size now (not the first one Qt keeps), with room for the bar it may need.
    const int f = 2 * frameWidth();
    const int barra = verticalScrollBar()->sizeHint().width();
    return w->sizeHint().expandedTo(ajuste_impl::minimoEfetivo(w)) + QSize(f + barra, f);
}

bool AreaRolavel::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == widget() && evento->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(objeto, evento);
}

int larguraParaDigitos(const QWidget* campo, int digitos)
{
    // One digit more than the number and 16 pixels for the frame and the text margins.
    return campo->fontMetrics().horizontalAdvance(QString(digitos + 1, u'0')) + 16;
}

QRect areaUtil(const QWidget* janela)
{
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return QRect(QPoint(0, 0), janela->size());
    QMargins moldura;
    if (const QWindow* w = janela->windowHandle())
        moldura = w->frameMargins();
    if (moldura.isNull() && !(janela->windowFlags() & Qt::FramelessWindowHint))
        moldura = QMargins(0, ajuste_impl::kTitulo, 0, 0);
    return tela->availableGeometry().marginsRemoved(moldura);
}

bool caberEm(QWidget* janela, const QSize& espaco)
{
    if (QLayout* l = janela->layout())
        l->activate();
    const QSize minimo = ajuste_impl::minimoEfetivo(janela);
    const int sobraLargura = std::max(0, minimo.width() - espaco.width());
    const int sobraAltura = std::max(0, minimo.height() - espaco.height());
    if (sobraLargura > 0 || sobraAltura > 0) {
        for (AreaRolavel* a : janela->findChildren<AreaRolavel*>()) {
            const QSize m = a->minimumSizeHint();
            const int barra = a->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, a);
            int largura = sobraLargura > 0 ? std::max(ajuste_impl::kMinimoArea, m.width() - sobraLargura) : m.width();
            int altura = sobraAltura > 0 ? std::max(ajuste_impl::kMinimoArea, m.height() - sobraAltura) : m.height();
            // A bar in one direction takes room in the other.
            if (sobraAltura > 0 && sobraLargura == 0)
                largura += barra;
            if (sobraLargura > 0 && sobraAltura == 0)
                altura += barra;
            a->setMinimumSize(largura, altura);
        }
        if (QLayout* l = janela->layout())
            l->activate();
    }
    const QSize novoMinimo = ajuste_impl::minimoEfetivo(janela);
    janela->resize(janela->size().boundedTo(espaco).expandedTo(novoMinimo));
    return novoMinimo.width() <= espaco.width() && novoMinimo.height() <= espaco.height();
}

void caberNaTela(QWidget* janela)
{
    const QRect area = areaUtil(janela);
    caberEm(janela, area.size());
    // The client area inside the usable area: moved left and up only as far as needed.
    const QRect cliente = janela->geometry();
    const int x = std::clamp(cliente.x(), area.left(), std::max(area.left(), area.right() + 1 - cliente.width()));
    const int y = std::clamp(cliente.y(), area.top(), std::max(area.top(), area.bottom() + 1 - cliente.height()));
    if (x != cliente.x() || y != cliente.y())
        janela->move(janela->pos() + QPoint(x - cliente.x(), y - cliente.y()));
}

void listaCompacta(QComboBox* lista)
{
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(30);
    // The drop-down is as wide as its widest item. Items come and go with the list's data: the
    // width is measured once they have settled, not once per item.
    QAbstractItemView* itens = lista->view();
    auto* medir = new QTimer(lista);
    medir->setSingleShot(true);
    medir->setInterval(0);
    QObject::connect(medir, &QTimer::timeout, lista, [lista, itens] {
        itens->setMinimumWidth(itens->sizeHintForColumn(lista->modelColumn()) + 2 * itens->frameWidth()
                               + lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista));
    });
    const auto remedir = [medir] { medir->start(); };
    QObject::connect(lista->model(), &QAbstractItemModel::rowsInserted, medir, remedir);
    QObject::connect(lista->model(), &QAbstractItemModel::modelReset, medir, remedir);
    medir->start();
}

namespace {
namespace itens_impl {

// The items of a drop-down that is narrower than its longest item: each item wraps within the
// list's width instead of being cut, taking the lines it needs.
class ItemQuebrado final : public QStyledItemDelegate
{
public:
    ItemQuebrado(QComboBox* lista, int largura) : QStyledItemDelegate(lista), m_lista(lista), m_largura(largura) {}
    void setLargura(int largura) { m_largura = largura; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        const QRect texto = option.fontMetrics.boundingRect(QRect(0, 0, m_largura, 100000),
                                                            Qt::TextWordWrap | Qt::AlignLeft, index.data().toString());
        return {std::min(base.width(), m_largura + 2 * kMargem), std::max(base.height(), texto.height() + 2 * kMargem)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString texto = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* estilo = w ? w->style() : m_lista->style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        painter->save();
        painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                                ? QPalette::HighlightedText
                                                                : QPalette::Text));
        painter->drawText(opt.rect.adjusted(kMargem, kMargem, -kMargem, -kMargem),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, texto);
        painter->restore();
    }

    static constexpr int kMargem = 3;

private:
    QComboBox* m_lista;
    int m_largura;
};

} // namespace itens_impl
} // namespace

namespace {
namespace texto_impl {

// The chosen item of a drop-down that is narrower than it, drawn across the lines it needs; the
// drop-down grows in height to hold them. Editable drop-downs keep their own edit.
class TextoQuebrado final : public QObject
{
public:
    explicit TextoQuebrado(QComboBox* lista) : QObject(lista), m_lista(lista) {}

    // The style's option for the closed drop-down, its label left out (drawn here).
    QStyleOptionComboBox opcao() const
    {
        QStyleOptionComboBox opt;
        opt.initFrom(m_lista);
        opt.editable = false;
        opt.frame = m_lista->hasFrame();
        opt.subControls = QStyle::SC_All;
        if (m_lista->hasFocus())
            opt.state |= QStyle::State_Selected;
        return opt;
    }

    QRect campo(const QStyleOptionComboBox& opt) const
    {
        return m_lista->style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, m_lista)
            .adjusted(kMargem, 0, -kMargem, 0);
    }

    // The height the chosen item needs at the drop-down's present width.
    void medir()
    {
        QStyleOptionComboBox opt = opcao();
        const QRect r = campo(opt);
        const QFontMetrics fm(m_lista->font());
        const int texto = r.width() > 0 ? fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap,
                                                          m_lista->currentText())
                                              .height()
                                        : fm.height();
        const int altura = m_lista->sizeHint().height() + std::max(0, texto - fm.height());
        if (m_lista->minimumHeight() != altura)
            m_lista->setMinimumHeight(altura);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != m_lista || m_lista->isEditable())
            return false;
        if (evento->type() == QEvent::Resize || evento->type() == QEvent::FontChange) {
            medir();
            return false;
        }
        if (evento->type() != QEvent::Paint)
            return false;
        QStylePainter p(m_lista);
        const QStyleOptionComboBox opt = opcao();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.setPen(m_lista->palette().color(m_lista->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                          QPalette::ButtonText));
        p.drawText(campo(opt), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_lista->currentText());
        return true;
    }

    static constexpr int kMargem = 2;

private:
    QComboBox* m_lista;
};

} // namespace texto_impl
} // namespace

void textoInteiro(QComboBox* lista)
{
    auto* quebra = new texto_impl::TextoQuebrado(lista);
    lista->installEventFilter(quebra);
    lista->setSizePolicy(QSizePolicy::Expanding, lista->sizePolicy().verticalPolicy());
    QObject::connect(lista, &QComboBox::currentIndexChanged, quebra, [quebra] { quebra->medir(); });
    QObject::connect(lista, &QComboBox::currentTextChanged, quebra, [quebra] { quebra->medir(); });
    quebra->medir();
}

void itensInteiros(QComboBox* lista)
{
    textoInteiro(lista);
    using itens_impl::ItemQuebrado;
    QAbstractItemView* itens = lista->view();
    itens->setTextElideMode(Qt::ElideNone);
    auto* quebra = new ItemQuebrado(lista, 400);
    lista->setItemDelegate(quebra);
    // The list that drops down is as wide as its widest item while the screen has room; past
    // that the items wrap. Measured once the items have settled, not once per item.
    auto* medir = new QTimer(lista);
    medir->setSingleShot(true);
    medir->setInterval(0);
    QObject::connect(medir, &QTimer::timeout, lista, [lista, itens, quebra] {
        const QFontMetrics fm(itens->font());
        int maior = 0;
        for (int i = 0; i < lista->count(); ++i)
            maior = std::max(maior, fm.horizontalAdvance(lista->itemText(i)));
        const int extra = 2 * ItemQuebrado::kMargem + 2 * itens->frameWidth()
                          + lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista) + 8;
        const QScreen* tela = lista->screen() ? lista->screen() : QGuiApplication::primaryScreen();
        const int limite = tela ? tela->availableGeometry().width() * 9 / 10 : 1200;
        const int largura = std::max(std::min(maior + extra, limite), lista->width());
        quebra->setLargura(largura - extra);
        itens->setMinimumWidth(largura);
    });
    const auto remedir = [medir] { medir->start(); };
    QObject::connect(lista->model(), &QAbstractItemModel::rowsInserted, medir, remedir);
    QObject::connect(lista->model(), &QAbstractItemModel::modelReset, medir, remedir);
    medir->start();
    // The item chosen, whole, under the mouse (a rich text, so that the tip wraps).
    const auto dica = [lista] {
        const QString t = lista->currentText();
        lista->setToolTip(t.isEmpty() ? QString() : QStringLiteral("<p>") + t.toHtmlEscaped() + QStringLiteral("</p>"));
    };
    QObject::connect(lista, &QComboBox::currentIndexChanged, lista, dica);
    dica();
}

bool AjusteTela::eventFilter(QObject* objeto, QEvent* evento)
{
    // After the window's own show handler (which may have moved or resized it).
    if (evento->type() == QEvent::ShowToParent && objeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objeto);
        const Qt::WindowType tipo = w->windowType();
        if (w->isWindow() && (tipo == Qt::Dialog || tipo == Qt::Window)
            && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            && !w->property("zzAjustadaATela").toBool()) {
            w->setProperty("zzAjustadaATela", true);
            caberNaTela(w);
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace ui
