#include "reports/listings/ResumoLotacaoAntigo.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Value.h"

namespace listings {

namespace {
namespace resumoantigo_impl {

using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

report::DataSource tabelaResumoAntigo(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params, int* comandos)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

const char* const kTabelas = " FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                             " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                             " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                             " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                             " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO";

} // namespace resumoantigo_impl
} // namespace

data::CondicaoFiltro filtroResumoLotacaoAntigo(const OpcoesResumoLotacaoAntigo& o, bool comNivel)
{
    using namespace resumoantigo_impl;
    data::FiltroBaseEscolhas e;
    e.ano = o.ano;
    e.mes = o.mes;
    e.vinculos = o.vinculos;
    e.lotacao = o.lotacao;
    if (const QString m = data::validarEscolhas(e); !m.isEmpty())
        throw data::FiltroBaseErro(m);
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(" AND F.ANO_REF = :RL_ANO AND F.MES_REF = :RL_MES");
    c.params = {{QStringLiteral("RL_ANO"), o.ano}, {QStringLiteral("RL_MES"), o.mes}};
    if (comNivel) {
        c.sql += QStringLiteral(" AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)");
        if (o.nivel == data::NivelEnsino::Superior)
            c.sql += QStringLiteral(" AND VF.NIVEL = 'S'");
        else if (o.nivel == data::NivelEnsino::Medio)
            c.sql += QStringLiteral(" AND VF.NIVEL = 'N'");
    }
    QStringList codigos;
    for (std::int64_t v : o.vinculos)
        codigos << QString::number(v);
    c.append(data::condicaoLista(QStringLiteral("F.VINCULO"), data::FiltroLista{codigos, false}, QStringLiteral("RL_V"),
                                 false));
    if (!o.lotacao.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND F.CD_LOTA = :RL_LOTA");
        c.params.emplace_back(QStringLiteral("RL_LOTA"), o.lotacao.trimmed().toLongLong());
    }
    return c;
}

report::DataSource eventosResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o, int* comandos)
{
    using namespace resumoantigo_impl;
    const data::CondicaoFiltro f = filtroResumoLotacaoAntigo(o, true);
    const QString sql =
        QStringLiteral("SELECT F.CD_LOTA, L.NOME, F.CD_PROVENTO, P.NOME AS NPROV, P.TIPO, P.INSS, "
                       "COUNT(F.CD_PROVENTO) AS QTDEEVE, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS TOTAL_PROVENTOS, "
                       "COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_DESPESAS, "
                       "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_LIQUIDO, "
                       "F.ANO_REF, F.MES_REF, CASE F.MES_REF WHEN '01' THEN 'JANEIRO' WHEN '02' THEN 'FEVEREIRO' "
                       "WHEN '03' THEN 'MARÇO' WHEN '04' THEN 'ABRIL' WHEN '05' THEN 'MAIO' WHEN '06' THEN 'JUNHO' "
                       "WHEN '07' THEN 'JULHO' WHEN '08' THEN 'AGOSTO' WHEN '09' THEN 'SETEMBRO' WHEN '10' THEN "
                       "'OUTUBRO' WHEN '11' THEN 'NOVEMBRO' WHEN '12' THEN 'DEZEMBRO' END AS MES")
        + QString::fromLatin1(kTabelas) + QStringLiteral(" WHERE 1 = 1") + f.sql
        + QStringLiteral(" GROUP BY F.CD_LOTA, P.TIPO, L.NOME, F.MES_REF, F.ANO_REF, P.NOME, P.INSS, F.CD_PROVENTO"
                         " ORDER BY F.CD_LOTA, P.TIPO, P.NOME, F.CD_PROVENTO");
    return tabelaResumoAntigo(tx, sql, f.params, comandos);
}

report::DataSource pagamentosResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o,
                                                 int* comandos)
{
    using namespace resumoantigo_impl;
    // The posting's bonds in the competence, whatever their type and level.
    const data::CondicaoFiltro base = filtroResumoLotacaoAntigo(o, false);
    data::CondicaoFiltro f;
    f.sql = QStringLiteral(" AND F.ANO_REF = :RL_ANO AND F.MES_REF = :RL_MES");
    f.params = {base.params[0], base.params[1]};
    if (!o.lotacao.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" AND F.CD_LOTA = :RL_LOTA");
        f.params.emplace_back(QStringLiteral("RL_LOTA"), o.lotacao.trimmed().toLongLong());
    }
    const QString sql =
        QStringLiteral("SELECT F.CD_LOTA, CASE VF.CONTRA_CHEQUE WHEN 'S' THEN 'Pagamento em Contra Cheque' "
                       "WHEN 'N' THEN 'Pagamento em Banco' END AS TIPO_PAG, COUNT(DISTINCT F.MATRICULA) AS QTDE_FUNC, "
                       "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_LIQ "
                       "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                       "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                       "WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")
        + f.sql + QStringLiteral(" GROUP BY F.CD_LOTA, VF.CONTRA_CHEQUE ORDER BY F.CD_LOTA, VF.CONTRA_CHEQUE");
    return tabelaResumoAntigo(tx, sql, f.params, comandos);
}

FigurasResumoLotacaoAntigo::FigurasResumoLotacaoAntigo(db::Transaction& tx, const OpcoesResumoLotacaoAntigo& o,
                                                       const report::DataSource& eventos, int* comandos)
{
    using namespace resumoantigo_impl;
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0) FROM ENTIDADE "
                                       "WHERE ENT_PADRAO = 'S'"));
        q.execute();
        if (comandos)
            ++*comandos;
        if (q.next()) {
            m_taxas.inssEmpresa = q.value(0).toCurrency();
            m_taxas.rat = q.value(1).toCurrency();
        }
    }
    // The credits and debits of the printed event lines.
    const auto dinheiro = [](const report::Value& v) {
        if (const auto* c = std::get_if<Currency>(&v))
            return *c;
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return Currency::fromUnits(*i);
        return Currency();
    };
    for (int r = 0; eventos.hasRow(r); ++r) {
        ValoresGrupo& v = m_lotacoes[report::keyText(eventos.value(r, QStringLiteral("CD_LOTA")))];
        v.somar(QStringLiteral("proventos"), dinheiro(eventos.value(r, QStringLiteral("TOTAL_PROVENTOS"))));
        v.somar(QStringLiteral("descontos"), dinheiro(eventos.value(r, QStringLiteral("TOTAL_DESPESAS"))));
    }

    // Each base over its bond types (the employer-INSS ones, the RAT ones), every event whether
    // it enters the net pay or not: one statement each.
    const data::CondicaoFiltro base = filtroResumoLotacaoAntigo(o, false);
    const auto ler = [&](const char* regime, const char* nome, const char* qtde, bool comDp) {
        data::CondicaoFiltro f = base;
        f.sql += QString::fromLatin1(regime);
        data::FigurasFolha figuras(tx, data::EscopoFiguras{f, {QStringLiteral("F.CD_LOTA")}}, comandos);
        SelecaoFigura s;
        s.sinais = {QStringLiteral("INSS")};
        s.comDp = comDp;
        s.soLiquido = false;
        figuras.somar({{QString::fromLatin1(nome), s, MontanteFigura::Liquido},
                       {QString::fromLatin1(qtde), s, MontanteFigura::Vinculos}});
        figuras.completar([&](const QStringList& chave, ValoresGrupo& v) {
            ValoresGrupo& w = m_lotacoes[chave.value(0)];
            w.definir(QString::fromLatin1(nome), v.valor(QString::fromLatin1(nome)));
            w.definir(QString::fromLatin1(qtde), v.valor(QString::fromLatin1(qtde)));
        });
    };
    ler(" AND V.DESC_PTR = 'S'", "binss", "qtdeInss", true);
    ler(" AND V.DESC_RAT = 'S'", "brat", "qtdeRat", false);

    for (ValoresGrupo& v : m_lotacoes) {
        v.definir(QStringLiteral("liquido"), v.valor(QStringLiteral("proventos")) - v.valor(QStringLiteral("descontos")));
        v.definir(QStringLiteral("patronal"),
                  data::percentualQuatroCasas(v.valor(QStringLiteral("binss")), m_taxas.inssEmpresa + m_taxas.rat));
        v.definir(QStringLiteral("rat"), data::percentualQuatroCasas(v.valor(QStringLiteral("brat")), m_taxas.rat));
    }
}

const data::ValoresGrupo& FigurasResumoLotacaoAntigo::lotacao(const QString& codigo) const
{
    using namespace resumoantigo_impl;
    static const ValoresGrupo nenhum;
    const auto it = m_lotacoes.constFind(codigo);
    return it == m_lotacoes.constEnd() ? nenhum : *it;
}

std::vector<data::LinhaFechamento> FigurasResumoLotacaoAntigo::linhas() const
{
    using namespace resumoantigo_impl;
    const auto linha = [](const char* rotulo, const char* nome) {
        return LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome));
    };
    const auto taxa = [](LinhaFechamento l, const QString& texto, const char* qtde) {
        l.taxa = [texto](const ValoresGrupo&) { return texto; };
        l.qtde = QString::fromLatin1(qtde);
        return l;
    };
    std::vector<LinhaFechamento> l = {linha("Total de Proventos", "proventos"), linha("Total de Descontos", "descontos"),
                                      linha("Total Líquido", "liquido"), linha("Base P/Cálculo do INSS", "binss")};
    l.push_back(taxa(linha("INSS Empresa", "patronal"),
                     QStringLiteral("(") + data::textoTaxa(m_taxas.inssEmpresa + m_taxas.rat) + QStringLiteral("%)"),
                     "qtdeInss"));
    LinhaFechamento rat =
        taxa(linha("Alíquota RAT", "rat"), QStringLiteral("(") + data::textoTaxa(m_taxas.rat) + QStringLiteral("%)"),
             "qtdeRat");
    rat.mascara = QStringLiteral("###,###,###,#00.00");
    l.push_back(rat);
    return l;
}

} // namespace listings
