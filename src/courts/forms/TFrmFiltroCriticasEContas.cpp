#include "courts/forms/TFrmFiltroCriticasEContas.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace courts::forms {

using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

const QString kIncompletos = QStringLiteral(
    " AND VF.MATRICULA IN (SELECT MATRICULA FROM VINC_FUNC_SAGRESPA VS WHERE VS.CD_SITFUNCSAGRES = 0 "
    "OR VS.NUMPROCESSTCMPA IS NULL)");

// The conditions over the pay rows: admission period, competence and payroll type, the pay
// rows counted in net pay, bond types, filters and bank.
data::CondicaoFiltro filtroCriticas(const FiltroCriticasEContas& f)
{
    data::CondicaoFiltro c;
    if (f.admissaoInicio && f.admissaoFim) {
        c.sql += QStringLiteral(" AND (VF.DAT_ADMISS BETWEEN :EC_INI AND :EC_FIM)");
        c.params.emplace_back(QStringLiteral("EC_INI"), db::Value(*f.admissaoInicio));
        c.params.emplace_back(QStringLiteral("EC_FIM"), db::Value(*f.admissaoFim));
    }
    c.sql += QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'");
    c.append(data::filtroBase(f.escolhas, data::FiltroSobre::Folha, true));
    if (f.escolhas.avancado) {
        c.append(data::filtroBanco(f.escolhas));
    } else if (!f.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND VF.BANCO = :EC_BANCO");
        c.params.emplace_back(QStringLiteral("EC_BANCO"), db::Value(f.banco.trimmed()));
    }
    return c;
}

} // namespace

std::vector<econtas::reports::VinculoCritica> vinculosCriticasEContas(const FuncaoGeral::DbCtx& c,
                                                                      const FiltroCriticasEContas& f)
{
    const data::CondicaoFiltro filtro = filtroCriticas(f);
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME FUNCIONARIO, VF.CARGO || ' - ' || C.NOME CARGO, V.NOME VINCULO "
                       "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V, FOLHA F, PROVENTOS P "
                       "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND F.MATRICULA = VF.MATRICULA")
            + (f.preenchidos ? QString() : kIncompletos)
            + QStringLiteral(" AND P.CODIGO = F.CD_PROVENTO AND C.CODIGO = VF.CARGO AND V.CODIGO = VF.VINCULO")
            + filtro.sql
            + QStringLiteral(" GROUP BY VF.MATRICULA, FUNC.NOME, VF.CARGO || ' - ' || C.NOME, V.NOME "
                             "ORDER BY VF.MATRICULA, FUNC.NOME, 3, V.NOME"),
        filtro.params, true, c.env);
    std::vector<econtas::reports::VinculoCritica> r;
    while (q.next())
        r.push_back({q.value(QStringLiteral("MATRICULA")).toString().trimmed(),
                     q.value(QStringLiteral("FUNCIONARIO")).toString().trimmed(),
                     q.value(QStringLiteral("CARGO")).toString().trimmed(),
                     q.value(QStringLiteral("VINCULO")).toString().trimmed()});
    return r;
}

std::vector<econtas::reports::CargoCritica> cargosCriticasEContas(const FuncaoGeral::DbCtx& c,
                                                                  const FiltroCriticasEContas& f)
{
    const data::CondicaoFiltro filtro = filtroCriticas(f);
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT C.CODIGO CODIGO, C.NOME NOME, CS.CD_TP_CARGOSSAGRES || ' - ' || CT.DESCRICAO TIPO, "
                       "CS.QTDE_VAGAS QTD, CS.NUMERO_ATO NUMERO, CS.DTA_ATO DATA "
                       "FROM CARGOS C, CARGO_SAGRESPA CS, CARGO_TIPO_SAGRESPA CT, VINCULOS_FUNCIONARIO VF, FOLHA F, "
                       "PROVENTOS P, VINCULOS V WHERE C.CODIGO = VF.CARGO")
            + (f.preenchidos ? QString() : kIncompletos)
            + QStringLiteral(" AND F.MATRICULA = VF.MATRICULA AND P.CODIGO = F.CD_PROVENTO AND V.CODIGO = VF.VINCULO "
                             "AND CS.CD_CARGO = C.CODIGO AND CS.CD_TP_CARGOSSAGRES = CT.CODIGO")
            + filtro.sql
            + QStringLiteral(" GROUP BY C.CODIGO, C.NOME, CS.CD_TP_CARGOSSAGRES || ' - ' || CT.DESCRICAO, CS.QTDE_VAGAS, "
                             "CS.NUMERO_ATO, CS.DTA_ATO ORDER BY 1, 2, 3, 4, 5, 6"),
        filtro.params, false, c.env);
    std::vector<econtas::reports::CargoCritica> r;
    while (q.next()) {
        econtas::reports::CargoCritica k;
        k.codigo = q.value(QStringLiteral("CODIGO")).toString().trimmed();
        k.nome = q.value(QStringLiteral("NOME")).toString().trimmed();
        k.tipo = q.isNull(QStringLiteral("TIPO")) ? QString() : q.value(QStringLiteral("TIPO")).toString().trimmed();
        k.qtd = q.isNull(QStringLiteral("QTD")) ? QString() : q.value(QStringLiteral("QTD")).toString().trimmed();
        k.numero = q.isNull(QStringLiteral("NUMERO")) ? QString() : q.value(QStringLiteral("NUMERO")).toString().trimmed();
        if (!q.isNull(QStringLiteral("DATA")))
            k.data = q.value(QStringLiteral("DATA")).toDate();
        r.push_back(k);
    }
    return r;
}

TFrmFiltroCriticasEContas::TFrmFiltroCriticasEContas(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroCriticasEContas"));
    setWindowTitle(QStringLiteral("Críticas do EContas"));
    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* banco = new QGroupBox(QStringLiteral("Banco"), area);
    auto* lb = new QHBoxLayout(banco);
    EBanco = new QLineEdit(banco);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    lb->addWidget(EBanco);
    grade->addWidget(banco, 0, 0);

    auto* periodo = new QGroupBox(QStringLiteral(" Período de Admissão "), area);
    auto* lp = new QHBoxLayout(periodo);
    deInicio = new ui::CampoData(periodo);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(periodo);
    deFim->setObjectName(QStringLiteral("deFim"));
    auto* l1 = new QLabel(QStringLiteral("Iní&cio"), periodo);
    l1->setBuddy(deInicio);
    auto* l2 = new QLabel(QStringLiteral("F&im"), periodo);
    l2->setBuddy(deFim);
    lp->addWidget(l1);
    lp->addWidget(deInicio);
    lp->addWidget(l2);
    lp->addWidget(deFim);
    grade->addWidget(periodo, 0, 1);

    CBPreenchidos = new QCheckBox(QStringLiteral("&Preenchidos e não preenchidos"), area);
    CBPreenchidos->setObjectName(QStringLiteral("CBPreenchidos"));
    grade->addWidget(CBPreenchidos, 1, 0, 1, 2);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

TFrmFiltroCriticasEContas::~TFrmFiltroCriticasEContas() = default;

void TFrmFiltroCriticasEContas::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    FuncaoGeral::DbCtx c = db();
    c.env.mensagens = &sink();
    FiltroCriticasEContas f;
    f.escolhas = escolhas();
    f.banco = EBanco->text();
    f.preenchidos = CBPreenchidos->isChecked();
    if (deInicio->valida() && deFim->valida()) {
        f.admissaoInicio = deInicio->data();
        f.admissaoFim = deFim->data();
    }
    std::vector<econtas::reports::VinculoCritica> vinculos;
    std::vector<econtas::reports::CargoCritica> cargos;
    try {
        vinculos = vinculosCriticasEContas(c, f);
        if (vinculos.empty()) {
            aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
            throw data::Abort();
        }
        cargos = cargosCriticasEContas(c, f);
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    }
    econtas::reports::OpcoesCriticas o;
    for (std::int64_t v : f.escolhas.vinculos)
        o.vinculos << int(v);
    o.filtros = slFiltros;
    o.tipoFol = CBBTIPOFOLHA->currentText();
    o.ano = f.escolhas.ano;
    o.mes = f.escolhas.mes;
    auto nome = [](QLineEdit* e, QLabel* l) {
        return !e || e->text().trimmed().isEmpty() ? QString() : e->text().trimmed() + QStringLiteral(" - ") + (l ? l->text() : QString());
    };
    o.orgao = nome(EOrg, Lorgao);
    o.setor = nome(ESetor, LSetor);
    o.lotacao = nome(ELotacao, LLotacao);
    o.departamento = nome(EDepto, LDepto);
    o.cargo = nome(ECargo, LCargo);
    o.fonte = nome(Efonte, LFonte);
    mostrarDocumento(econtas::reports::TRptCriticasEContas::documento(c, vinculos, cargos, o));
}

} // namespace courts::forms
