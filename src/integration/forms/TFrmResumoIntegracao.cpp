#include "integration/forms/TFrmResumoIntegracao.h"

#include "data/reports/EntidadeRelatorio.h"
#include "integration/ResumoIntegracao.h"
#include "integration/reports/TRptIntegracaoOrgao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace integration::forms {

TFrmResumoIntegracao::TFrmResumoIntegracao(IntegracaoFormContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmResumoIntegracao"));
    setWindowTitle(QStringLiteral("Resumos Integração"));
    integration::criarCdsRpt(cdsRpt);

    auto* raiz = new QVBoxLayout(this);
    auto* dados = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), this);
    auto* fd = new QFormLayout(dados);
    EAno = new QLineEdit(dados);
    EAno->setMaxLength(4);
    CBMes_ref = new QComboBox(dados);
    CBMes_ref->addItem(QString());
    CBMes_ref->addItems(itensMeses());
    auto* lAno = new QLabel(QStringLiteral("A&no"), dados);
    lAno->setBuddy(EAno);
    auto* lMes = new QLabel(QStringLiteral("&Mês"), dados);
    lMes->setBuddy(CBMes_ref);
    fd->addRow(lAno, EAno);
    fd->addRow(lMes, CBMes_ref);
    raiz->addWidget(dados);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Resumo"), this);
    auto* lt = new QVBoxLayout(tipo);
    ComboBox1 = new QComboBox(tipo);
    ComboBox1->addItems({QStringLiteral("01 - Geral"), QStringLiteral("02 - Por Órgão"), QStringLiteral("03 - Por Setor"),
                         QStringLiteral("04 - Por Vínculo")});
    ComboBox1->setCurrentIndex(-1);
    lt->addWidget(ComboBox1);
    raiz->addWidget(tipo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    botoes->addWidget(BtnOK);
    raiz->addLayout(botoes);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmResumoIntegracao::BtnOKClick);
}

void TFrmResumoIntegracao::BtnOKClick()
{
    try {
        // Month then year, as the exchange writes its competences; an empty part selects nothing.
        const QString competencia = CBMes_ref->currentText().left(2) + EAno->text();
        integration::carregarResumo(*m_ctx.tx, competencia, integration::tipoResumoDoItem(ComboBox1->currentText()),
                                    cdsRpt);
        const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
        const report::Report r = integration::reports::TRptIntegracaoOrgao(data::entidadeRelatorio(c, false));
        const report::DataSource dados = integration::reports::dadosResumo(cdsRpt);
        if (m_ctx.previsualizar)
            m_ctx.previsualizar(r, dados);
        else
            report::PreviewDialog::preview(r, dados, this);
    } catch (...) {
        if (m_ctx.tratarErro)
            m_ctx.tratarErro(std::current_exception());
        else
            throw;
    }
}

} // namespace integration::forms
