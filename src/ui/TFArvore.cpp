#include "ui/TFArvore.h"

#include "data/MessageSink.h"
#include "data/TDm.h"
#include "ui/DBEdit.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

void ReceptorPorNome::receber(const QString& controle, const QString& valor)
{
    if (m_form.isNull())
        return;
    QWidget* w = m_form->findChild<QWidget*>(controle);
    if (w == nullptr)
        return;
    if (auto* db = qobject_cast<DBEdit*>(w)) {
        db->setText(valor);
        db->link().setModified(true);
        db->commitText();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(valor);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(valor);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) {
            c->setEditText(valor);
        } else {
            for (int i = 0; i < c->count(); ++i)
                if (c->itemText(i).startsWith(valor)) {
                    c->setCurrentIndex(i);
                    break;
                }
        }
    }
}

TFArvore::TFArvore(Contexto contexto, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_ctx(std::move(contexto))
{
    setObjectName(QStringLiteral("FArvore"));
    setModal(true);
    Arvore = new QTreeWidget(this);
    Arvore->setObjectName(QStringLiteral("Arvore"));
    Arvore->setHeaderHidden(true);
    Arvore->setRootIsDecorated(false);
    Arvore->setColumnCount(1);
    Arvore->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Arvore->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Arvore);
    resize(520, 360);
    // Enter takes the highlighted entry, as a click would.
    connect(Arvore, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        escolher(item != nullptr ? Arvore->indexOfTopLevelItem(item) : -1);
    });
    preencher();
    // An entry is highlighted from the start, so that the keyboard alone chooses: the arrows or the
    // entry's first letters move the highlight, Enter takes it.
    if (Arvore->topLevelItemCount() > 0)
        Arvore->setCurrentItem(Arvore->topLevelItem(0));
    Arvore->setFocus();
}

bool TFArvore::mostrar(const Contexto& contexto, QWidget* parent)
{
    TFArvore picker(contexto, parent);
    // A bank without an account is said, with where to register one, instead of an empty window;
    // a list that could not be read has shown its error already.
    if (picker.m_ehContas && picker.quantidade() == 0) {
        if (!picker.m_falhou) {
            MessageBoxSink propria(parent);
            data::MessageSink& mensagens = contexto.env.mensagens ? *contexto.env.mensagens : propria;
            mensagens.show(data::kAttentionTitle, codelists::msgSemContas(codelists::lista(contexto.varvore)),
                           data::MessageSink::Icon::Information);
        }
        return false;
    }
    picker.exec();
    return picker.devolveu();
}

int TFArvore::quantidade() const
{
    return Arvore->topLevelItemCount();
}

QString TFArvore::textoEntrada(int linha) const
{
    const QTreeWidgetItem* item = Arvore->topLevelItem(linha);
    return item != nullptr ? item->text(0) : QString();
}

void TFArvore::preencher()
{
    const codelists::ListaArvore lista = codelists::lista(m_ctx.varvore);
    if (!lista.legenda.isEmpty())
        setWindowTitle(lista.legenda);
    if (lista.tipo == codelists::TipoLista::Fixa) {
        for (const QString& texto : lista.entradas)
            new QTreeWidgetItem(Arvore, QStringList{texto});
    } else if (lista.tipo == codelists::TipoLista::Contas) {
        m_ehContas = true;
        m_falhou = !runGuarded([&] { carregarContas(lista); });
    }
}

void TFArvore::carregarContas(const codelists::ListaArvore& lista)
{
    if (m_ctx.dm == nullptr)
        return;
    ds::Dataset& contas = m_ctx.dm->dataset(QStringLiteral("TblContas"));
    FuncaoGeral::SelectSQL(contas, QStringLiteral("SELECT * FROM CONTAS_ENTIDADE WHERE BANCO = :BANCO"),
                           {{QStringLiteral("BANCO"), db::Value(lista.banco)}}, false, m_ctx.env);
    for (contas.first(); !contas.eof(); contas.next()) {
        codelists::ContaEntidade c;
        c.agencia = contas.fieldByName(QStringLiteral("AGENCIA")).asString();
        c.conta = contas.fieldByName(QStringLiteral("CONTA")).asString();
        c.codConv = contas.fieldByName(QStringLiteral("COD_CONV")).asString();
        c.nome = contas.fieldByName(QStringLiteral("NOME")).asString();
        m_contas.push_back(codelists::entradaConta(m_ctx.varvore, c));
        new QTreeWidgetItem(Arvore, QStringList{m_contas.back().texto});
        // A long list keeps the window painting while it fills.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TFArvore::escolher(int linha)
{
    if (m_escolheu)
        return;
    m_escolheu = true;
    if (linha >= 0 && linha < quantidade() && m_ctx.receptor != nullptr) {
        const codelists::Devolucao d =
            m_ehContas ? codelists::devolucaoConta(m_ctx.varvore, m_ctx.nomeform, m_contas[std::size_t(linha)])
                       : codelists::devolucaoFixa(m_ctx.varvore, textoEntrada(linha), m_ctx.campoOrigem);
        for (const auto& [controle, valor] : d)
            m_ctx.receptor->receber(controle, valor);
        m_devolveu = !d.empty();
    }
    accept();
}

void TFArvore::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter that the list left (no highlight reached it as an activation) takes the highlighted entry.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        QTreeWidgetItem* item = Arvore->currentItem();
        escolher(item != nullptr ? Arvore->indexOfTopLevelItem(item) : -1);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFArvore::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Arvore->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton) {
            QTreeWidgetItem* item = Arvore->itemAt(m->position().toPoint());
            escolher(item != nullptr ? Arvore->indexOfTopLevelItem(item) : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
