#include "leave/reports/TFrmFiltroRptAfastamentos.h"

#include "leave/reports/TRptLicenca.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookups.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace leave::reports {

TFrmFiltroRptAfastamentos::TFrmFiltroRptAfastamentos(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptAfastamentos"));
    setWindowTitle(QStringLiteral("Relatório de afastamentos"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    // No competence is asked here.
    if (auto* comp = qobject_cast<QGroupBox*>(EAno->parentWidget()))
        comp->hide();

    auto* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    DBLkpTipoAfast = new QComboBox(area);
    DBLkpTipoAfast->setObjectName(QStringLiteral("DBLkpTipoAfast"));
    DBLkpTipoAfast->addItem(QString(), QString());
    ui::runGuarded(
        [this] {
            auto q = FuncaoGeral::fgdb::Abrir(
                db(), QStringLiteral("select lpad(codigo,2,'0') codigo, descricao from tipo_afast order by codigo"), {});
            while (q->next())
                DBLkpTipoAfast->addItem(q->value(QStringLiteral("CODIGO")).toString() + QStringLiteral("  ")
                                            + q->value(QStringLiteral("DESCRICAO")).toString(),
                                        q->value(QStringLiteral("CODIGO")).toString());
        },
        this->context().errorHandler);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    g->addWidget(new QLabel(QStringLiteral("Tipo Afastamento"), area), 0, 0);
    g->addWidget(DBLkpTipoAfast, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Banco"), area), 0, 4);
    g->addWidget(EBanco, 0, 5);

    auto periodo = [area](const QString& titulo, ui::CampoData*& inicio, ui::CampoData*& fim, const QString& nome) {
        auto* box = new QGroupBox(titulo, area);
        auto* h = new QHBoxLayout(box);
        inicio = new ui::CampoData(box);
        fim = new ui::CampoData(box);
        inicio->setObjectName(QStringLiteral("Dt%1Ini").arg(nome));
        fim->setObjectName(QStringLiteral("Dt%1Fim").arg(nome));
        h->addWidget(new QLabel(QStringLiteral("Início"), box));
        h->addWidget(inicio);
        h->addWidget(new QLabel(QStringLiteral("Fim"), box));
        h->addWidget(fim);
        return box;
    };
    g->addWidget(periodo(QStringLiteral(" Período de Licença "), DtLicencaIni, DtLicencaFim, QStringLiteral("Licenca")),
                 1, 0, 1, 2);
    g->addWidget(periodo(QStringLiteral(" Período do Início da Licença "), DtInicioIni, DtInicioFim,
                         QStringLiteral("Inicio")),
                 1, 2, 1, 2);
    g->addWidget(periodo(QStringLiteral("Período do Fim da Licença "), DtFimIni, DtFimFim, QStringLiteral("Fim")), 1, 4,
                 1, 2);

    auto* ativo = new QGroupBox(QStringLiteral(" Ativo ? "), area);
    ativo->setObjectName(QStringLiteral("RGAtivo"));
    auto* h = new QHBoxLayout(ativo);
    RbSim = new QRadioButton(QStringLiteral("Sim"), ativo);
    RbNao = new QRadioButton(QStringLiteral("Não"), ativo);
    RbAmbos = new QRadioButton(QStringLiteral("Ambos"), ativo);
    auto* grupo = new QButtonGroup(ativo);
    for (QRadioButton* b : {RbSim, RbNao, RbAmbos}) {
        grupo->addButton(b);
        h->addWidget(b);
    }
    g->addWidget(ativo, 2, 0, 1, 2);

    // The leave period starts as the open competence's month.
    const QString comp = this->context().comp_aberta;
    if (comp.size() == 6) {
        const QDate primeiro(comp.left(4).toInt(), comp.mid(4, 2).toInt(), 1);
        if (primeiro.isValid()) {
            DtLicencaIni->setData(primeiro);
            DtLicencaFim->setData(primeiro.addMonths(1).addDays(-1));
        }
    }
}

TFrmFiltroRptAfastamentos::~TFrmFiltroRptAfastamentos() = default;

FiltroAfastamentos TFrmFiltroRptAfastamentos::filtro() const
{
    FiltroAfastamentos f;
    if (RbSim->isChecked())
        f.ativo = QStringLiteral("S");
    else if (RbNao->isChecked())
        f.ativo = QStringLiteral("N");
    f.codAfast = DBLkpTipoAfast->currentData().toString();
    f.banco = EBanco->text().trimmed();
    f.licencaInicio = DtLicencaIni->data();
    f.licencaFim = DtLicencaFim->data();
    f.inicioDe = DtInicioIni->data();
    f.inicioAte = DtInicioFim->data();
    f.fimDe = DtFimIni->data();
    f.fimAte = DtFimFim->data();
    return f;
}

void TFrmFiltroRptAfastamentos::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();

    for (ui::CampoData* campo : {DtLicencaIni, DtLicencaFim, DtInicioIni, DtInicioFim, DtFimIni, DtFimFim}) {
        if (!campo->vazio() && !campo->valida()) {
            aviso(QStringLiteral("'%1' não é uma data válida.").arg(campo->displayText()));
            campo->setFocus();
            throw data::Abort();
        }
    }
    FiltroAfastamentos f = filtro();
    data::CondicaoFiltro cond = filtroBase(data::FiltroSobre::Vinculo, false);
    if (CBF_AVANC->isChecked()) {
        cond.append(filtroBanco());
        f.banco.clear();
    }
    try {
        cond.append(condicoesAfastamentos(f));
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }

    FuncaoGeral::QryTemp q(db().tx);
    FuncaoGeral::SelectSQL(q, sqlAfastamentos() + cond.sql + kOrdemAfastamentos, cond.params, true, db().env);
    const report::DataSource linhas = TRptLicenca::linhas(q);
    q.close();
    // Previewed even when empty.
    mostrarRelatorio(TRptLicenca::definicao(data::entidadeRelatorio(db(), true)), linhas);
}

} // namespace leave::reports
