#include "ui/RotulosCampos.h"

#include "ui/ValidarFormulario.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "ui/DataSource.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace ui {

QWidget* controleLigado(const QWidget* raiz, const ds::Dataset& dataset, const QString& campo)
{
    for (FieldLink* link : raiz->findChildren<FieldLink*>()) {
        const ds::Field* f = link->field();
        if (f && &f->dataset() == &dataset && f->name().compare(campo, Qt::CaseInsensitive) == 0)
            if (auto* w = qobject_cast<QWidget*>(link->parent()))
                return w;
    }
    return nullptr;
}

namespace {
namespace rotulos_impl {

// The item is the widget or a layout holding it, at any depth.
bool contem(QLayoutItem* item, const QWidget* w)
{
    if (!item)
        return false;
    if (item->widget() == w)
        return true;
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            if (contem(l->itemAt(i), w))
                return true;
    return false;
}

} // namespace rotulos_impl
} // namespace

QLabel* etiquetaDoControle(QWidget* controle, const QWidget* raiz)
{
    const QList<QLabel*> rotulos = raiz->findChildren<QLabel*>();
    for (QWidget* w = controle; w && w != raiz; w = w->parentWidget()) {
        for (QLabel* l : rotulos)
            if (l->buddy() == w)
                return l;
        QWidget* pai = w->parentWidget();
        // The label of the form-layout row that holds it, alone or in a line of controls.
        if (auto* fl = qobject_cast<QFormLayout*>(pai ? pai->layout() : nullptr))
            for (int linha = 0; linha < fl->rowCount(); ++linha)
                if (rotulos_impl::contem(fl->itemAt(linha, QFormLayout::FieldRole), w))
                    if (QLayoutItem* r = fl->itemAt(linha, QFormLayout::LabelRole))
                        if (auto* l = qobject_cast<QLabel*>(r->widget()))
                            return l;
    }
    return nullptr;
}

QString semMarcador(QString texto)
{
    texto.remove(QLatin1Char('&'));
    // The search hint ("Evento (F2)", "Órgão (Use F2 para pesquisar)") is no part of the name.
    static const QRegularExpression dica(QStringLiteral("\\s*\\([^()]*\\bF2\\b[^()]*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    texto.remove(dica);
    texto = texto.trimmed();
    while (texto.endsWith(QLatin1Char('*')) || texto.endsWith(QLatin1Char(':')))
        texto = texto.left(texto.size() - 1).trimmed();
    return texto;
}

QString rotuloDoControle(QWidget* controle, const QWidget* raiz)
{
    const QLabel* l = controle ? etiquetaDoControle(controle, raiz) : nullptr;
    if (!l)
        return {};
    const QString texto = semMarcador(l->text());
    const QList<QLabel*> rotulos = raiz->findChildren<QLabel*>();
    const bool repetido = std::any_of(rotulos.begin(), rotulos.end(),
                                      [&](const QLabel* outro) { return outro != l && semMarcador(outro->text()) == texto; });
    if (repetido)
        for (const QWidget* w = controle->parentWidget(); w && w != raiz; w = w->parentWidget())
            if (auto* g = qobject_cast<const QGroupBox*>(w); g && !semMarcador(g->title()).isEmpty())
                return texto + QStringLiteral(" (") + semMarcador(g->title()) + QLatin1Char(')');
    return texto;
}

void CamposRecusados::conferir(bool certo, QWidget* controle, const QString& rotulo)
{
    if (certo)
        return;
    QString nome = rotulo.isEmpty() ? rotuloDoControle(controle, m_raiz) : rotulo;
    if (nome.isEmpty() && controle)
        nome = controle->objectName();
    m_rotulos << nome;
    m_controles << controle;
}

bool CamposRecusados::recusou(const QWidget* controle) const
{
    return std::find(m_controles.cbegin(), m_controles.cend(), controle) != m_controles.cend();
}

QString CamposRecusados::mensagem() const
{
    return MensagemCamposObrigatorios(m_rotulos);
}

void CamposRecusados::focarPrimeiro() const
{
    if (!m_controles.isEmpty() && m_controles.constFirst())
        focarControle(m_controles.constFirst(), m_raiz);
}

void focarControle(QWidget* controle, const QWidget* raiz)
{
    QList<QWidget*> paginas;
    for (QWidget* w = controle; w && w != raiz; w = w->parentWidget())
        if (qobject_cast<QStackedWidget*>(w->parentWidget()))
            paginas.prepend(w);
    for (QWidget* pagina : paginas) {
        auto* pilha = static_cast<QStackedWidget*>(pagina->parentWidget());
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
            abas->setCurrentWidget(pagina);
        else
            pilha->setCurrentWidget(pagina);
    }
    controle->setFocus(Qt::OtherFocusReason);
}

std::exception_ptr nomearCamposObrigatorios(std::exception_ptr erro, const QWidget* raiz,
                                             const QList<const ds::Dataset*>& datasets,
                                             const ControleDoCampo& controleDoCampo, QWidget** primeiro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const ds::RequiredFieldError& e) {
        QStringList rotulos;
        for (const QString& campo : e.fieldNames()) {
            QString rotulo = campo;
            for (const ds::Dataset* d : datasets) {
                const ds::Field* f = d && d->isEditing() ? d->findField(campo) : nullptr;
                if (!f)
                    continue;
                QWidget* controle = controleDoCampo(*d, campo);
                rotulo = rotuloDoControle(controle, raiz);
                if (rotulo.isEmpty())
                    rotulo = f->displayLabel();
                if (primeiro && !*primeiro)
                    *primeiro = controle;
                break;
            }
            rotulos << rotulo;
        }
        return std::make_exception_ptr(ds::RequiredFieldError(e.fieldNames(), rotulos));
    } catch (...) {
        return erro;
    }
}

} // namespace ui
