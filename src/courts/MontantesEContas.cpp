#include "courts/MontantesEContas.h"

#include "calculation/ImpostosLoads.h"
#include "data/FuncaoGeralSql.h"

namespace courts::econtas {

using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace montantes_econtas {

// The court types a pay row of each payment type must have, beside its own TIPODECIMO.
QString condicaoTipo(const QString& tipo)
{
    QString tcm;
    if (tipo == QLatin1String("1"))
        tcm = QStringLiteral("t.COD_TIPO_TCM in ('N', 'C')");
    else if (tipo == QLatin1String("2"))
        tcm = QStringLiteral("t.COD_TIPO_TCM = 'D' and f.TIPODECIMO = 'A'");
    else if (tipo == QLatin1String("3"))
        tcm = QStringLiteral("t.COD_TIPO_TCM = 'D' and f.TIPODECIMO = 'F'");
    else
        tcm = QStringLiteral("1 = 0");
    // A rescission row joins every TIPOS_FOLHA row of its type; it still counts once.
    return QStringLiteral("exists (select 1 from TIPOS_FOLHA t where t.COD_TIPO = f.TIPOFOLHA and "
                          "(t.TIPO_DECIMO = f.TIPODECIMO or f.TIPODECIMO = 'R') and ")
           + tcm + u')';
}

const QStringList kTipos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

// The pay rows of the period, each with its payment type TIPO (a row of several types once in each).
QString linhasDoPeriodo(const QString& filtro, const QStringList& tipos)
{
    QStringList partes;
    for (const QString& t : tipos)
        partes << QStringLiteral("select f.MATRICULA, f.MES_REF, cast('%1' as char(1)) as TIPO, f.CD_PROVENTO, "
                                 "f.VL_TOTAL_PRO, f.VL_TOTAL_DSP, f.TIPOPROV, f.CPROV from FOLHA f where ")
                          .arg(t)
                      + filtro + QStringLiteral(" and ") + condicaoTipo(t);
    return partes.join(QStringLiteral(" union all "));
}

QString filtroMeses(const QStringList& meses, SqlParams& params)
{
    QStringList marcas;
    for (int i = 0; i < meses.size(); ++i) {
        const QString nome = QStringLiteral("M%1").arg(i);
        marcas << u':' + nome;
        params.emplace_back(nome, meses.at(i));
    }
    if (marcas.isEmpty())
        return QStringLiteral("1 = 0");
    return QStringLiteral("f.MES_REF in (") + marcas.join(QStringLiteral(", ")) + u')';
}

const char* kSomas =
    "sum(case when p.INF_TCM = 'S' and exists (select 1 from PROVENTOS_SAGRESPA ps where ps.CD_PROVENTO = "
    "x.CD_PROVENTO and ps.REM_BASE = 'S') then x.VL_TOTAL_PRO end) as BASE, "
    "sum(case when x.TIPOPROV = 'D' and p.CODIGO is not null then x.VL_TOTAL_DSP end) as DESCONTOS, "
    "sum(case when x.TIPOPROV = 'D' and p.CODIGO is not null and x.CPROV in ('IN', 'PM') then x.VL_TOTAL_DSP end) "
    "as PREVIDENCIA, "
    "sum(case when x.TIPOPROV = 'D' and p.CODIGO is not null and x.CPROV = 'IR' then x.VL_TOTAL_DSP end) as IRRF ";

// The detail groups: bonuses ('G') then other remunerations ('O'), by type number.
const char* kGrupos =
    "select x.MATRICULA, x.MES_REF, x.TIPO, 'G' as KIND, g.NUMERO, g.DESCRICAO, sum(x.VL_TOTAL_PRO) as VALOR "
    "from L x join PROVENTOS_SAGRESPA ps on ps.CD_PROVENTO = x.CD_PROVENTO "
    "join TP_GRAT_FUNC_SAGRESPA g on g.CODIGO = ps.CD_GRATFUNCSAGRESPA "
    "group by x.MATRICULA, x.MES_REF, x.TIPO, g.NUMERO, g.DESCRICAO "
    "union all "
    "select x.MATRICULA, x.MES_REF, x.TIPO, 'O' as KIND, g.NUMERO, g.DESCRICAO, sum(x.VL_TOTAL_PRO) as VALOR "
    "from L x join PROVENTOS_SAGRESPA ps on ps.CD_PROVENTO = x.CD_PROVENTO "
    "join TP_GRAT_OUTRAREM_SAGRESPA g on g.CODIGO = ps.CD_OUTGRATSAGRESPA "
    "group by x.MATRICULA, x.MES_REF, x.TIPO, g.NUMERO, g.DESCRICAO "
    "order by 1, 2, 3, 4, 5, 6";

sys::Currency colunaMoeda(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
QString colunaTexto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }

void somas(const DbCtx& c, const QString& linhas, const SqlParams& params,
           const std::function<void(const QryTemp&, MontantesPagamento&)>& cada)
{
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("with L as (") + linhas
                               + QStringLiteral(") select x.MATRICULA, x.MES_REF, x.TIPO, ") + QString::fromLatin1(kSomas)
                               + QStringLiteral("from L x left join PROVENTOS p on p.CODIGO = x.CD_PROVENTO "
                                                "group by x.MATRICULA, x.MES_REF, x.TIPO"),
                           params, false, c.env);
    while (q.next()) {
        MontantesPagamento m;
        m.remuneracaoBase = colunaMoeda(q, "BASE");
        m.descontos = colunaMoeda(q, "DESCONTOS");
        m.previdencia = colunaMoeda(q, "PREVIDENCIA");
        m.irrf = colunaMoeda(q, "IRRF");
        cada(q, m);
    }
}

void grupos(const DbCtx& c, const QString& linhas, const SqlParams& params,
            const std::function<void(const QryTemp&, const DetalheGratificacao&, bool gratificacao)>& cada)
{
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, QStringLiteral("with L as (") + linhas + QStringLiteral(") ") + QString::fromLatin1(kGrupos),
                           params, false, c.env);
    while (q.next()) {
        DetalheGratificacao d;
        const bool grat = colunaTexto(q, "KIND") == QLatin1String("G");
        const sys::Currency valor = colunaMoeda(q, "VALOR");
        if (grat) {
            d.tpGratFunc = colunaTexto(q, "NUMERO");
            d.descTpGratFunc = colunaTexto(q, "DESCRICAO");
            d.gratFunc = valor;
        } else {
            d.tpOutRem = colunaTexto(q, "NUMERO");
            d.descTpOutRem = colunaTexto(q, "DESCRICAO");
            d.outrasRem = valor;
        }
        d.cdProvento = colunaTexto(q, "NUMERO");
        cada(q, d, grat);
    }
}

// Adds a detail row to the payment, with what identifies it.
void adiciona(MontantesPagamento& m, DetalheGratificacao d, bool grat, const QString& matricula, const QString& ano,
              const QString& mes, const QString& tipo, const UnidadesPagamento& u)
{
    d.matricula = matricula;
    d.numUo = u.numUo;
    d.ano = ano;
    d.mes = mes;
    d.tipoRegistro = tipo;
    d.codTcmUo = u.codTcmUo;
    d.numUg = u.numUg;
    if (grat)
        m.gratificacoes += d.gratFunc;
    else
        m.outrasRemuneracoes += d.outrasRem;
    m.detalhes.push_back(std::move(d));
}

} // namespace montantes_econtas

using namespace montantes_econtas;

QStringList mesesQuadrimestre(const QString& competencia)
{
    if (competencia == QLatin1String("401"))
        return {"01", "02", "03", "04"};
    if (competencia == QLatin1String("402"))
        return {"05", "06", "07", "08"};
    if (competencia == QLatin1String("403"))
        return {"09", "10", "11", "12"};
    return {};
}

MontantesPagamento geraDadosMonetariosRegistro41(const DbCtx& c, const QString& ano, const QString& mes,
                                                 const QString& matricula, qint64 pessoa, const QString& tipoPagamento,
                                                 const UnidadesPagamento& unidades)
{
    MontantesPagamento m;
    const SqlParams params{{QStringLiteral("MAT"), matricula}, {QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
    const QString linhas = linhasDoPeriodo(
        QStringLiteral("f.MATRICULA = :MAT and f.ANO_REF = :ANO and f.MES_REF = :MES"), {tipoPagamento});
    somas(c, linhas, params, [&](const QryTemp&, MontantesPagamento& s) { m = std::move(s); });
    grupos(c, linhas, params, [&](const QryTemp&, const DetalheGratificacao& d, bool grat) {
        adiciona(m, d, grat, matricula, ano, mes, tipoPagamento, unidades);
    });
    std::vector<calculation::DependenteImposto> deps;
    calculation::CargaImpostos(c.tx).dependentesPorPessoa(
        pessoa, [&](std::int64_t, const std::vector<calculation::DependenteImposto>& d) { deps = d; });
    m.dependentesIR = calculation::NumDepend(deps, mes, ano, QStringLiteral("S"));
    return m;
}

MontantesPeriodo::MontantesPeriodo(const DbCtx& c, const QString& ano, const QStringList& meses) : m_ano(ano)
{
    SqlParams params{{QStringLiteral("ANO"), ano}};
    const QString filtro = QStringLiteral("f.ANO_REF = :ANO and ") + filtroMeses(meses, params);
    const QString linhas = linhasDoPeriodo(filtro, kTipos);
    somas(c, linhas, params, [&](const QryTemp& q, MontantesPagamento& s) {
        m_somas.insert(Chave{colunaTexto(q, "MATRICULA"), colunaTexto(q, "MES_REF"), colunaTexto(q, "TIPO")}, std::move(s));
    });
    grupos(c, linhas, params, [&](const QryTemp& q, const DetalheGratificacao& d, bool grat) {
        MontantesPagamento& m = m_somas[Chave{colunaTexto(q, "MATRICULA"), colunaTexto(q, "MES_REF"), colunaTexto(q, "TIPO")}];
        adiciona(m, d, grat, colunaTexto(q, "MATRICULA"), m_ano, colunaTexto(q, "MES_REF"), colunaTexto(q, "TIPO"), {});
    });
    calculation::CargaImpostos(c.tx).dependentesPorPessoa(
        std::nullopt, [&](std::int64_t pessoa, const std::vector<calculation::DependenteImposto>& d) {
            m_dependentes.insert(pessoa, d);
        });
}

MontantesPagamento MontantesPeriodo::pagamento(const QString& matricula, qint64 pessoa, const QString& mes,
                                               const QString& tipoPagamento, const UnidadesPagamento& unidades) const
{
    MontantesPagamento m = m_somas.value(Chave{matricula, mes, tipoPagamento});
    for (DetalheGratificacao& d : m.detalhes) {
        d.numUo = unidades.numUo;
        d.codTcmUo = unidades.codTcmUo;
        d.numUg = unidades.numUg;
    }
    static const std::vector<calculation::DependenteImposto> nenhum;
    const auto it = m_dependentes.constFind(pessoa);
    m.dependentesIR = calculation::NumDepend(it == m_dependentes.cend() ? nenhum : *it, mes, m_ano, QStringLiteral("S"));
    return m;
}

MontantesRegistro42 geraDadosMonetariosRegistro42(const DbCtx& c, const QString& ano, const QString& mes,
                                                  const QString& matricula, qint64 pessoa, const QString& tipoPagamento,
                                                  const UnidadesPagamento& unidades)
{
    (void)pessoa;
    (void)unidades;
    QString tipo;
    if (tipoPagamento == QLatin1String("1"))
        tipo = QStringLiteral("f.TIPOFOLHA in ('N', 'C')");
    else if (tipoPagamento == QLatin1String("2"))
        tipo = QStringLiteral("f.TIPOFOLHA = 'D' and f.TIPODECIMO = 'A'");
    else if (tipoPagamento == QLatin1String("3"))
        tipo = QStringLiteral("f.TIPOFOLHA = 'D' and f.TIPODECIMO = 'F'");
    else
        tipo = QStringLiteral("1 = 0");
    const SqlParams params{{QStringLiteral("MAT"), matricula}, {QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
    auto primeiro = [&](const char* tabela, const char* coluna) {
        QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(
            q,
            QStringLiteral("select g.NUMERO, f.CD_PROVENTO, sum(f.VL_TOTAL_PRO) as VALOR from FOLHA f "
                           "join PROVENTOS p on p.CODIGO = f.CD_PROVENTO and p.INF_TCM = 'S' "
                           "join PROVENTOS_SAGRESPA ps on ps.CD_PROVENTO = f.CD_PROVENTO "
                           "join %1 g on g.CODIGO = ps.%2 "
                           "where f.MATRICULA = :MAT and f.ANO_REF = :ANO and f.MES_REF = :MES and %3 "
                           "group by g.NUMERO, f.CD_PROVENTO order by g.NUMERO, f.CD_PROVENTO")
                .arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna), tipo),
            params, false, c.env);
        PrimeiroGrupo g;
        if (q.next()) {
            g.encontrado = true;
            g.valor = colunaMoeda(q, "VALOR");
            g.provento = colunaTexto(q, "CD_PROVENTO");
            g.tipo = colunaTexto(q, "NUMERO");
        }
        return g;
    };
    return {primeiro("TP_GRAT_FUNC_SAGRESPA", "CD_GRATFUNCSAGRESPA"),
            primeiro("TP_GRAT_OUTRAREM_SAGRESPA", "CD_OUTGRATSAGRESPA")};
}

} // namespace courts::econtas
