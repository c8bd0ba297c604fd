/*
 * Prints one of two documents for the vacation record handed over at construction, and closes once
 * one has gone to the preview. The OK click runs BTNOKClick, which builds the request letter from
 * the record's code, or the receipt from its bond and payroll reference. Both paths end in
 * mostrarRelatorio followed by accept; when there is nothing to print, the dialog stays open.
 * Warnings of either path go through sink().
 */
#include "leave/reports/TFrmSelTipoRptFerias.h"

#include "data/MessageSink.h"
#include "leave/reports/TRptReciboFerias.h"
#include "leave/reports/TRptRequerimentoFerias.h"
#include "ui/MessageBoxes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace leave::reports {

TFrmSelTipoRptFerias::TFrmSelTipoRptFerias(FuncaoGeral::DbCtx ctx, Registro registro, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(ctx)), m_registro(std::move(registro))
{
    setObjectName(QStringLiteral("FrmSelTipoRptFerias"));
    setWindowTitle(QStringLiteral("Zevor Ozoze"));
    // Only a default: the member is public and BTNOKClick calls whatever it holds at the click, so
    // a caller can put its own in its place.
    mostrarRelatorio = previewEm(this);
    auto* grupo = new QGroupBox(QStringLiteral("O que deseja imprimir?"), this);
    RBRequerimento = new QRadioButton(QStringLiteral("Requerimento de Férias"), grupo);
    RBRequerimento->setObjectName(QStringLiteral("RBRequerimento"));
    RBRecibo = new QRadioButton(QStringLiteral("Recibo de férias"), grupo);
    RBRecibo->setObjectName(QStringLiteral("RBRecibo"));
    // None chosen at first.
    auto* botoes = new QButtonGroup(this);
    botoes->addButton(RBRequerimento);
    botoes->addButton(RBRecibo);
    auto* gl = new QVBoxLayout(grupo);
    gl->addWidget(RBRequerimento);
    gl->addWidget(RBRecibo);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    connect(BTNOK, &QPushButton::clicked, this, [this] {
        try {
            BTNOKClick();
        } catch (...) {
            if (!errorHandler)
                throw;
            errorHandler(std::current_exception());
        }
    });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupo);
    lay->addWidget(BTNOK, 0, Qt::AlignRight);
}

// The environment's sink comes first. Without one, a message box sink is created at the first
// warning and reused by the later ones.
data::MessageSink& TFrmSelTipoRptFerias::sink()
{
    if (m_ctx.env.mensagens)
        return *m_ctx.env.mensagens;
    if (!m_caixas)
        m_caixas = std::make_unique<ui::MessageBoxSink>(this);
    return *m_caixas;
}

void TFrmSelTipoRptFerias::BTNOKClick()
{
    if (RBRequerimento->isChecked()) {
        QString aviso;
        const auto p = TRptRequerimentoFerias::preparar(m_ctx, TRptRequerimentoFerias::doRegistro(m_registro.codigo), &aviso);
        // The warning and the report are tested apart: a warning alone does not stop the print,
        // and without a report the dialog stays open.
        if (!aviso.isEmpty())
            sink().show(data::kAttentionTitle, aviso, data::MessageSink::Icon::Warning);
        if (p) {
            mostrarRelatorio(p->definicao, p->linhas);
            accept();   // the choice is done once its preview closes
        }
        return;
    }
    // Any other choice, none included, prints the receipt.
    const Registro& r = m_registro;
    // The receipt is looked up by all four values, so a record that lacks one prints nothing and
    // leaves the dialog open.
    if (r.anoRef.trimmed().isEmpty() || r.mesRef.trimmed().isEmpty() || r.tipoFolha.trimmed().isEmpty()
        || r.matricula.trimmed().isEmpty())
        return;
    TRptReciboFerias::Escolha e;
    e.matricula = r.matricula.trimmed();
    // Month and year are padded with zeros to fixed widths: month "3" becomes "03".
    e.mes = r.mesRef.trimmed().rightJustified(2, QLatin1Char('0'));
    e.ano = r.anoRef.trimmed().rightJustified(4, QLatin1Char('0'));
    e.tipoFolha = r.tipoFolha.trimmed();
    if (!TRptReciboFerias::temVencimentos(m_ctx, e)) {
        sink().show(data::kAttentionTitle, QStringLiteral("O funcionário não possui vencimentos na folha informada"),
                    data::MessageSink::Icon::Warning);
        return;
    }
    report::DataSource rows = TRptReciboFerias::linhas(m_ctx, e);
    const data::EntidadeEmUso entidade = data::entidadeEmUso(m_ctx);
    // Changes rows in place, so it has to run before the preview takes them.
    TRptReciboFerias::preencherTextos(rows, entidade);
    mostrarRelatorio(TRptReciboFerias::definicao(entidade, true), rows);
    accept();
}

} // namespace leave::reports
