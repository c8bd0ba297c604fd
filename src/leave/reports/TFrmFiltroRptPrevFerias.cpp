#include "leave/reports/TFrmFiltroRptPrevFerias.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "leave/reports/TRptFerias.h"
#include "leave/reports/TRptFeriasSintetico.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace leave::reports {

namespace {
namespace prevferias_impl {

QGroupBox* grupo(QWidget* dono, const QString& titulo, QRadioButton*& a, const QString& ta, const char* na,
                 QRadioButton*& b, const QString& tb, const char* nb)
{
    auto* g = new QGroupBox(titulo, dono);
    a = new QRadioButton(ta, g);
    a->setObjectName(QString::fromLatin1(na));
    b = new QRadioButton(tb, g);
    b->setObjectName(QString::fromLatin1(nb));
    a->setChecked(true);
    auto* l = new QVBoxLayout(g);
    l->addWidget(a);
    l->addWidget(b);
    return g;
}

} // namespace prevferias_impl
} // namespace

TFrmFiltroRptPrevFerias::TFrmFiltroRptPrevFerias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace prevferias_impl;
    setObjectName(QStringLiteral("FrmFiltroRptPrevFerias"));
    setWindowTitle(QStringLiteral("Relatório de previsão de férias"));
    mostrarRelatorio = previewEm(this);

    auto* comp = qobject_cast<QGroupBox*>(EAno->parentWidget());
    if (comp)
        comp->setTitle(QStringLiteral(" Dados da Competência "));
    CBBTIPOFOLHA->hide();
    if (QLabel* l = rotuloDe(this, CBBTIPOFOLHA))
        l->hide();
    EBanco = new QLineEdit(comp ? static_cast<QWidget*>(comp) : this);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("Banco"), EBanco->parentWidget());
    lBanco->setBuddy(EBanco);
    if (comp)
        if (auto* lay = qobject_cast<QHBoxLayout*>(comp->layout())) {
            lay->addWidget(lBanco);
            lay->addWidget(EBanco);
        }

    auto* area = areaPropria();
    auto* lay = new QHBoxLayout(area);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grupo(area, QStringLiteral(" Modelo "), RBSintetico, QStringLiteral("Sintético"), "RBSintetico",
                         RBAnalitico, QStringLiteral("Analítico"), "RBAnalitico"));
    lay->addWidget(grupo(area, QStringLiteral(" Filtro "), RBGozo, QStringLiteral("Filtrar por período de Gozo"), "RBGozo",
                         RBAquisitivo, QStringLiteral("Filtrar por período Aquisitivo"), "RBAquisitivo"));
    lay->addStretch(1);
}

data::CondicaoFiltro TFrmFiltroRptPrevFerias::selecao() const
{
    data::FiltroBaseEscolhas e = escolhas();
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    if (e.avancado) {
        // The advanced page contributes its bank list only.
        data::FiltroBaseEscolhas tipos;
        tipos.vinculos = e.vinculos;
        tipos.filtrarVinculos = e.filtrarVinculos;
        data::CondicaoFiltro f = data::filtroBase(tipos, data::FiltroSobre::Vinculo, false);
        f.append(filtroBanco());
        return f;
    }
    data::CondicaoFiltro f = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    if (!EBanco->text().trimmed().isEmpty()) {
        f.sql += QStringLiteral(" AND VF.BANCO = :PV_BANCO");
        f.params.push_back({QStringLiteral("PV_BANCO"), EBanco->text().trimmed()});
    }
    return f;
}

void TFrmFiltroRptPrevFerias::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas esc = escolhas();
    bool ok = false;
    const int ano = esc.ano.toInt(&ok);
    // Without a year the acquisition dates of the bonds without records cannot be formed.
    if (esc.ano.isEmpty() || !ok || esc.ano.size() != 4) {
        aviso(QStringLiteral("Informe o ano com quatro dígitos."));
        EAno->setFocus();
        throw data::Abort();
    }
    EscolhaPrevisao e;
    e.ano = ano;
    e.mes = esc.mes;
    e.analitico = RBAnalitico->isChecked();
    e.porAquisitivo = RBAquisitivo->isChecked();
    data::CondicaoFiltro sel;
    try {
        sel = selecao();
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    report::DataSource rows = linhasPrevisao(db(), e, sel);
    if (rows.isEmpty()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    if (e.analitico) {
        preencherAGozar(db(), rows, e, context().env.dataDeHoje());
        mostrarRelatorio(TRptFerias::definicao(data::entidadeRelatorio(db(), false)), rows);
    } else {
        mostrarRelatorio(TRptFeriasSintetico::definicao(data::entidadeRelatorio(db(), true)), rows);
    }
}

} // namespace leave::reports
