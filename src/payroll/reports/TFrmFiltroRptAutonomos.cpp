#include "payroll/reports/TFrmFiltroRptAutonomos.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "ui/FuncaoGeralTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace payroll::reports {

TFrmFiltroRptAutonomos::TFrmFiltroRptAutonomos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptAutonomos"));
    setWindowTitle(QStringLiteral("Relatório de Autônomos"));
    // Only the year and month of the base restrict this report.
    CBF_AVANC->setChecked(false);
    CBF_AVANC->hide();
    CBBORDEM->parentWidget()->hide();
    CLBVinculo->parentWidget()->hide();
    CBBTIPOFOLHA->hide();
    PCFiltros->hide();

    auto* g = new QGridLayout(areaPropria());
    auto digitos = [this](const QString& nome) {
        auto* e = new QLineEdit(areaPropria());
        e->setObjectName(nome);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->setMaximumWidth(90);
        return e;
    };
    ECODCBO = digitos(QStringLiteral("ECODCBO"));
    LCBO = new QLabel(areaPropria());
    ECODAUT = digitos(QStringLiteral("ECODAUT"));
    LAutonomo = new QLabel(areaPropria());
    g->addWidget(new QLabel(QStringLiteral("CBO (F2)"), areaPropria()), 0, 0);
    g->addWidget(ECODCBO, 0, 1);
    g->addWidget(LCBO, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Autônomo (F2)"), areaPropria()), 1, 0);
    g->addWidget(ECODAUT, 1, 1);
    g->addWidget(LAutonomo, 1, 2);
    CBCategoria = new QCheckBox(QStringLiteral("Informar Categoria"), areaPropria());
    CBCBO = new QCheckBox(QStringLiteral("Informar CBO"), areaPropria());
    CBAgenteNociv = new QCheckBox(QStringLiteral("Informar Agente Nocivo"), areaPropria());
    CBEndereco = new QCheckBox(QStringLiteral("Informar Endereço"), areaPropria());
    CBCategoria->setObjectName(QStringLiteral("CBCategoria"));
    CBCBO->setObjectName(QStringLiteral("CBCBO"));
    CBAgenteNociv->setObjectName(QStringLiteral("CBAgenteNociv"));
    CBEndereco->setObjectName(QStringLiteral("CBEndereco"));
    g->addWidget(CBCategoria, 2, 0);
    g->addWidget(CBCBO, 2, 1);
    g->addWidget(CBAgenteNociv, 2, 2);
    g->addWidget(CBEndereco, 2, 3);
    g->setColumnStretch(2, 1);
    CBCategoria->setChecked(true);
    CBCBO->setChecked(true);

    ui::aoPressionarF2(ECODCBO, [this] { abrirBusca(ECODCBO, QStringLiteral("cdsFindCBO"), QStringLiteral("ID_CBO")); });
    ui::aoPressionarF2(ECODAUT, [this] {
        abrirBusca(ECODAUT, QStringLiteral("cdsFindAutonomos"), QStringLiteral("CODIGO"));
    });
    connect(ECODCBO, &QLineEdit::textChanged, this, [this] { mostrarNomes(); });
    connect(ECODAUT, &QLineEdit::textChanged, this, [this] { mostrarNomes(); });
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
}

void TFrmFiltroRptAutonomos::showEvent(QShowEvent* e)
{
    ui::TFrmFiltroBase::showEvent(e);
    ECODCBO->setFocus();
}

void TFrmFiltroRptAutonomos::mostrarNomes()
{
    guarded([this] {
        const FuncaoGeral::DbCtx c = db();
        LCBO->setText(ECODCBO->text().isEmpty() ? QString()
                      : FuncaoGeral::FindBySql(c, QStringLiteral("SELECT NOME FROM CBO WHERE ID_CBO = :CODIGO"),
                                               {{QStringLiteral("CODIGO"), FuncaoGeral::ParamTexto(ECODCBO->text(), 6)}},
                                               QStringLiteral("NOME")));
        LAutonomo->setText(ECODAUT->text().isEmpty() ? QString()
                           : FuncaoGeral::FindBySql(c, QStringLiteral("SELECT NOME FROM AUTONOMOS WHERE CODIGO = :CODIGO"),
                                                    {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(ECODAUT->text())}},
                                                    QStringLiteral("NOME")));
    });
}

TRptAutonomos::Opcoes TFrmFiltroRptAutonomos::opcoes() const
{
    return {CBCategoria->isChecked(), CBCBO->isChecked(), CBAgenteNociv->isChecked(), CBEndereco->isChecked()};
}

void TFrmFiltroRptAutonomos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas b = escolhas();
    const TRptAutonomos::Escolha e{b.ano, b.mes, ECODCBO->text(), ECODAUT->text()};
    const report::DataSource rows = TRptAutonomos::linhas(db(), e);
    if (rows.isEmpty()) {
        aviso(QStringLiteral("Essa consulta não retornou registros."));
        return;
    }
    mostrarRelatorio(TRptAutonomos::definicao(data::entidadeRelatorio(db(), true), opcoes()), rows);
}

} // namespace payroll::reports
