#include "leave/reports/TFrmFiltroRptReqFerias.h"

#include "data/AppErrors.h"
#include "leave/reports/TRptRequerimentoFerias.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace leave::reports {

namespace {
namespace reqferias_impl {

QGroupBox* intervalo(QWidget* dono, const QString& titulo, ui::CampoData*& ini, ui::CampoData*& fim, const char* nomeIni,
                     const char* nomeFim)
{
    auto* g = new QGroupBox(titulo, dono);
    ini = new ui::CampoData(g);
    ini->setObjectName(QString::fromLatin1(nomeIni));
    fim = new ui::CampoData(g);
    fim->setObjectName(QString::fromLatin1(nomeFim));
    auto* lay = new QHBoxLayout(g);
    auto* li = new QLabel(QStringLiteral("Início"), g);
    li->setBuddy(ini);
    auto* lf = new QLabel(QStringLiteral("Fim"), g);
    lf->setBuddy(fim);
    lay->addWidget(li);
    lay->addWidget(ini);
    lay->addWidget(lf);
    lay->addWidget(fim);
    return g;
}

} // namespace reqferias_impl
} // namespace

TFrmFiltroRptReqFerias::TFrmFiltroRptReqFerias(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    using namespace reqferias_impl;
    setObjectName(QStringLiteral("FrmFiltroRptReqFerias"));
    setWindowTitle(QStringLiteral("Requerimento de férias"));
    mostrarRelatorio = previewEm(this);

    auto* area = areaPropria();
    auto* lay = new QHBoxLayout(area);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* banco = new QWidget(area);
    auto* lb = new QHBoxLayout(banco);
    EBanco = new QLineEdit(banco);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("Banco"), banco);
    lBanco->setBuddy(EBanco);
    lb->addWidget(lBanco);
    lb->addWidget(EBanco);
    lay->addWidget(banco);
    lay->addWidget(intervalo(area, QStringLiteral("Intervalo do Início do Período Aquisitivo "), DtAquisIni, DtAquisFim,
                             "DtAquisIni", "DtAquisFim"));
    lay->addWidget(intervalo(area, QStringLiteral("Intervalo do Início do Período de Gozo "), DtGozoIni, DtGozoFim,
                             "DtGozoIni", "DtGozoFim"));
    lay->addStretch(1);
}

data::CondicaoFiltro TFrmFiltroRptReqFerias::filtro() const
{
    data::CondicaoFiltro f = filtroBase(data::FiltroSobre::Vinculo, true);
    const auto faixa = [&f](ui::CampoData* ini, ui::CampoData* fim, const QString& coluna, const QString& p) {
        // Only a range with both ends restricts.
        if (ini->vazio() || fim->vazio())
            return;
        f.sql += QStringLiteral(" AND (%1 BETWEEN :%2_INI AND :%2_FIM)").arg(coluna, p);
        f.params.push_back({p + QStringLiteral("_INI"), ini->data()});
        f.params.push_back({p + QStringLiteral("_FIM"), fim->data()});
    };
    faixa(DtAquisIni, DtAquisFim, QStringLiteral("FE.INIAQUIS"), QStringLiteral("REQ_AQUIS"));
    faixa(DtGozoIni, DtGozoFim, QStringLiteral("FE.GOZOINI"), QStringLiteral("REQ_GOZO"));
    if (CBF_AVANC->isChecked()) {
        f.append(filtroBanco());
    } else if (!EBanco->text().trimmed().isEmpty()) {
        f.sql += QStringLiteral(" AND VF.BANCO = :REQ_BANCO");
        f.params.push_back({QStringLiteral("REQ_BANCO"), EBanco->text().trimmed()});
    }
    return f;
}

void TFrmFiltroRptReqFerias::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    for (ui::CampoData* campo : {DtAquisIni, DtAquisFim, DtGozoIni, DtGozoFim}) {
        if (!campo->vazio() && !campo->valida()) {
            aviso(QStringLiteral("'%1' não é uma data válida.").arg(campo->displayText()));
            campo->setFocus();
            throw data::Abort();
        }
    }
    data::CondicaoFiltro f;
    try {
        f = filtro();
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    }
    const data::FiltroBaseEscolhas e = escolhas();
    // Only records of bonds with pay rows in the chosen payroll.
    data::CondicaoFiltro checagem = f;
    checagem.params.push_back({QStringLiteral("REQ_MES"), e.mes});
    checagem.params.push_back({QStringLiteral("REQ_ANO"), e.ano});
    checagem.params.push_back({QStringLiteral("REQ_TIPO"), e.tipoFolha});
    const db::Value existe = db::scalar(
        db().tx,
        QStringLiteral("SELECT FIRST 1 1 FROM FERIAS FE JOIN VINCULOS_FUNCIONARIO VF ON FE.MATRICULA = VF.MATRICULA "
                       "WHERE EXISTS (SELECT 1 FROM FOLHA FO WHERE FO.MATRICULA = VF.MATRICULA AND FO.MES_REF = :REQ_MES "
                       "AND FO.ANO_REF = :REQ_ANO AND FO.TIPOFOLHA = :REQ_TIPO)")
            + checagem.sql,
        checagem.params);
    if (existe.isNull()) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    QString aviso;
    std::optional<TRptRequerimentoFerias::Pronto> p = TRptRequerimentoFerias::preparar(db(), f, &aviso);
    if (!aviso.isEmpty()) {
        this->aviso(aviso);
        return;
    }
    if (p)
        mostrarRelatorio(p->definicao, p->linhas);
}

} // namespace leave::reports
