#include "leave/reports/TFrmFiltroPrevisaoGastosFerias.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "leave/reports/TRptPreviaGastosFerias.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace leave::reports {

TFrmFiltroPrevisaoGastosFerias::TFrmFiltroPrevisaoGastosFerias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroPrevisaoGastosFerias"));
    setWindowTitle(QStringLiteral("Relatório de previsão de gastos com férias"));
    mostrarRelatorio = previewEm(this);
    auto* area = areaPropria();
    auto* lay = new QHBoxLayout(area);
    lay->setContentsMargins(0, 0, 0, 0);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), EBanco));
    auto* l = new QLabel(QStringLiteral("Banco"), area);
    l->setBuddy(EBanco);
    lay->addWidget(l);
    lay->addWidget(EBanco);
    lay->addStretch(1);
}

void TFrmFiltroPrevisaoGastosFerias::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    bool okAno = false;
    const int ano = e.ano.toInt(&okAno);
    if (!okAno || e.ano.size() != 4 || e.mes.isEmpty() || e.tipoFolha.isEmpty())
        recusar(QStringLiteral("Preencha o ano, mês e tipo de folha"));
    data::CondicaoFiltro f;
    try {
        f = filtroBase(data::FiltroSobre::Folha, true);
        if (CBF_AVANC->isChecked()) {
            f.append(filtroBanco());
        } else if (!EBanco->text().trimmed().isEmpty()) {
            f.sql += QStringLiteral(" AND VF.BANCO = :PG_BANCO");
            f.params.push_back({QStringLiteral("PG_BANCO"), EBanco->text().trimmed()});
        }
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    const report::DataSource rows = TRptPreviaGastosFerias::linhas(db(), f, e.mes.toInt(), ano);
    if (rows.isEmpty()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    mostrarRelatorio(TRptPreviaGastosFerias::definicao(data::entidadeRelatorio(db(), true)), rows);
}

} // namespace leave::reports
