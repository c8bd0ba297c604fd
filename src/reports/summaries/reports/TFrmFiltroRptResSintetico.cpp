#include "reports/summaries/reports/TFrmFiltroRptResSintetico.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/ResumoSintetico.h"
#include "reports/summaries/reports/TRptResumoSint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace summaries::reports {

TFrmFiltroRptResSintetico::TFrmFiltroRptResSintetico(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptResSintetico"));
    setWindowTitle(QStringLiteral("Resumo Sintético"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The month's first item is blank: the whole year. Not required.
    CBMes_ref->insertItem(0, QString());
    CBMes_ref->setProperty("tag", 1);
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* lay = new QVBoxLayout(area);
    auto* g = new QGroupBox(QStringLiteral("Resumo"), area);
    CBBTIPO_RES = new QComboBox(g);
    CBBTIPO_RES->setObjectName(QStringLiteral("CBBTIPO_RES"));
    CBBTIPO_RES->addItems(tiposResumoSintetico());
    CBBTIPO_RES->setCurrentIndex(CBBTIPO_RES->count() - 1);
    CBBrutoLiq = new QCheckBox(QStringLiteral("Imprimir somente valor br&uto e valor líquido"), g);
    CBBrutoLiq->setObjectName(QStringLiteral("CBBrutoLiq"));
    EBanco = new QLineEdit(g);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper())
            EBanco->setText(t.toUpper());
    });
    EInformacoes = new QLineEdit(g);
    EInformacoes->setObjectName(QStringLiteral("EInformacoes"));
    auto* gl = new QGridLayout(g);
    const auto rotulo = [g](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, g);
        l->setBuddy(buddy);
        return l;
    };
    gl->addWidget(rotulo(QStringLiteral("Tipo de &Resumo"), CBBTIPO_RES), 0, 0);
    gl->addWidget(CBBTIPO_RES, 0, 1);
    gl->addWidget(rotulo(QStringLiteral("&Banco"), EBanco), 0, 2);
    gl->addWidget(EBanco, 0, 3);
    gl->addWidget(rotulo(QStringLiteral("&Informações:"), EInformacoes), 1, 0);
    gl->addWidget(EInformacoes, 1, 1, 1, 3);
    gl->addWidget(CBBrutoLiq, 2, 0, 1, 4);
    lay->addWidget(g);
    lay->addStretch(1);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.raise();
        preview.exec();
    };
    resize(1000, 660);
}

void TFrmFiltroRptResSintetico::BTNOKClick()
{
    // This form's own message for no bond type, before the base's checks.
    if (vinculosMarcados().isEmpty())
        recusar(QStringLiteral("Seleciona pelo menos um vínculo."));
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosFiltroSintetico f;
    f.tipo = CBBTIPO_RES->currentIndex();
    f.numerado = numerado();
    f.escolhas = escolhas();
    f.escolhas.mes = CBMes_ref->currentText().left(2).trimmed();
    f.banco = EBanco->text().trimmed();
    const QString erro = validarResumoSintetico(f);
    if (!erro.isEmpty())
        recusar(erro);
    const data::CondicaoFiltro consulta = consultaResumoSintetico(f);
    const FuncaoGeral::DbCtx c = db();
    auto q = FuncaoGeral::CriaQryTemp(c.tx);
    FuncaoGeral::SelectSQL(*q, consulta.sql, consulta.params, true, c.env);
    report::DataSource linhas(data::colunasRelatorio(q->query()));
    while (q->next())
        linhas.appendRow(data::linhaRelatorio(q->query()));
    if (linhas.isEmpty())
        recusar(QStringLiteral("Essa consulta não retornou nenhum registro."));

    ParametrosResumoSintetico p;
    p.vinculos = f.escolhas.vinculos;
    p.tipofolha = CBBTIPOFOLHA->currentText();
    p.ano = p.ano_ref = EAno->text().trimmed();
    p.mes = f.escolhas.mes;
    p.TipoRes = CBBTIPO_RES->currentText();
    p.informacao = EInformacoes->text();
    p.grupoOrgao = f.tipo == kResumoOrgaoSetor;
    p.usuario = context().dm ? context().dm->operatorName() : QString();
    p.cnpjTituloDecimo = data::cnpjTituloDecimo(context().env.root);
    mostrarDocumento(CBBrutoLiq->isChecked() ? TRptResumoSint1::documento(c, p, linhas)
                                             : TRptResumoSint::documento(c, p, linhas));
}

} // namespace summaries::reports
