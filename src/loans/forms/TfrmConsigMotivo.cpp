#include "loans/forms/TfrmConsigMotivo.h"

#include "platform/report/Format.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace loans::forms {

namespace {
namespace frm_consig_motivo_impl {

constexpr int kColMotivo = 4;

} // namespace frm_consig_motivo_impl
} // namespace

TfrmConsigMotivo::TfrmConsigMotivo(db::Transaction& tx, data::MessageSink& mensagens, QWidget* parent)
    : QDialog(parent), m_tx(tx), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("frmConsigMotivo"));
    setWindowTitle(QStringLiteral("gula"));
    auto* v = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("CPF"),
                                        QStringLiteral("VALOR_DESCTO"), QStringLiteral("MOTIVO")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);
    // F1 and F2 also while the reason's editor has the focus.
    for (const auto& [tecla, acao] : {std::pair{Qt::Key_F1, &TfrmConsigMotivo::editar}, std::pair{Qt::Key_F2, &TfrmConsigMotivo::salvar}}) {
        auto* atalho = new QShortcut(QKeySequence(tecla), DBGrid1);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, acao);
    }
    Label1 = new QLabel(QStringLiteral("Utilize F1 para Editar o registro"), this);
    Label2 = new QLabel(QStringLiteral("Utilize F2 para Salvar o Registro"), this);
    v->addWidget(DBGrid1, 1);
    v->addWidget(Label1);
    v->addWidget(Label2);
    resize(760, 420);
    carregar();
}

void TfrmConsigMotivo::carregar()
{
    m_linhas = motivosSemDesconto(m_tx);
    DBGrid1->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < int(m_linhas.size()); ++r) {
        const MotivoConsig& m = m_linhas[std::size_t(r)];
        const QString valor = report::formatNumber(m.valor, QStringLiteral("###,###,##0.00"));
        const QString textos[] = {m.matricula, m.nome, m.cpf, valor, m.motivo};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, c, item);
        }
    }
    if (!m_linhas.empty())
        DBGrid1->setCurrentCell(0, 0);
}

void TfrmConsigMotivo::editar()
{
    using namespace frm_consig_motivo_impl;
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_linhas.size()))
        return;
    cancelar();
    m_edicao = r;
    QTableWidgetItem* item = DBGrid1->item(r, kColMotivo);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    DBGrid1->setCurrentCell(r, kColMotivo);
    DBGrid1->editItem(item);
}

void TfrmConsigMotivo::salvar()
{
    using namespace frm_consig_motivo_impl;
    if (m_edicao < 0) {
        m_mensagens.show(data::kAttentionTitle, QStringLiteral("Utilize F1 para editar o registro antes de salvar."),
                         data::MessageSink::Icon::Warning);
        return;
    }
    // Leaving the cell takes a reason still in its editor as typed.
    DBGrid1->setCurrentCell(m_edicao, 0);
    DBGrid1->setFocus();
    QTableWidgetItem* item = DBGrid1->item(m_edicao, kColMotivo);
    const QString motivo = item->text().trimmed().left(30);
    MotivoConsig& m = m_linhas[std::size_t(m_edicao)];
    if (!salvarMotivo(m_tx, m.id, motivo)) {
        m_mensagens.show(data::kAttentionTitle, QStringLiteral("O registro não existe mais."), data::MessageSink::Icon::Warning);
        return;
    }
    m.motivo = motivo;
    item->setText(motivo);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_edicao = -1;
    m_mensagens.show(data::kAppTitle, QStringLiteral("Registro Salvo com Sucesso"), data::MessageSink::Icon::Information);
}

void TfrmConsigMotivo::cancelar()
{
    using namespace frm_consig_motivo_impl;
    if (m_edicao < 0)
        return;
    const int linha = m_edicao;
    m_edicao = -1;
    DBGrid1->setCurrentCell(linha, 0);
    QTableWidgetItem* item = DBGrid1->item(linha, kColMotivo);
    item->setText(m_linhas[std::size_t(linha)].motivo);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

bool TfrmConsigMotivo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F1:
            editar();
            return true;
        case Qt::Key_F2:
            salvar();
            return true;
        case Qt::Key_Delete:
            cancelar();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace loans::forms
