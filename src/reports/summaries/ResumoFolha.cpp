/*
 * Builds the payroll summary in its four variants: the statement of its detail rows, the figures
 * of each group's closing block and the lines that print them. A variant's descriptor settles the
 * grouping columns, the labels and which rules apply, and the functions below branch on it.
 * FigurasResumo registers its figures on one shared reading of the pay rows, runs it, then merges
 * the results by group key and derives the rate-based amounts. ContribuicaoOutras works out the
 * other entities' amounts bond by bond, from that same reading or from its own statement. Figures
 * travel by text name, so a name must match where it is summed, merged and printed by
 * linhasResumo.
 */
#include "reports/summaries/ResumoFolha.h"
#include "reports/summaries/ResumoFolhaLinhas.h"

#include "data/ChaveMatricula.h"
#include "data/ContribuicoesFolha.h"
#include "data/OrdemBanco.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace summaries {

namespace {
namespace resumo_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

// The four descriptors are initialised by position, so a field added or moved in DescricaoVariante
// must be moved in each of them. The remarks on the flags here give the order that the unlabelled
// flags of kFonte and kLotacao follow.
const DescricaoVariante kSetor{
    Variante::Setor, QStringLiteral("RESUMO DA GERAL DA FOLHA DE PAGAMENTO"), QStringLiteral("F.CD_SETOR"),
    QStringLiteral("SCODIGO"), QStringLiteral("SNOME"), QStringLiteral("Setor:"),
    /*quebraPorOrgao*/ true, /*usuario*/ true, /*rotuloDataHora*/ true, /*outrasAposRat*/ false,
    /*outrasSoSelecao*/ false, /*maternidadeDaLinha*/ true, /*agenteSemCompetencia*/ false,
    /*parcialEIntervalo*/ true, /*quarentaPorCento*/ false,
    QStringLiteral("Bruto menos SF, LM e FA"), /*liquidoMenos*/ false, QStringLiteral("Total Orçamentário"),
    QStringLiteral("Total Extra-Orçamentário"), /*vinculosSelecionados*/ false, /*vinculosAntesFiltros*/ false,
    /*numeroSetor*/ true, /*dotacao*/ true};
// Flags in order: other entities after the RAT line and as one total of the whole selection,
// harmful agent without the competence, and the extra net line (liquidoMenos) that the other three
// variants leave off.
const DescricaoVariante kFonte{
    Variante::Fonte, QStringLiteral("RESUMO DA GERAL DA FOLHA DE PAGAMENTO"), QStringLiteral("F.CD_FONTE"),
    QStringLiteral("FOCODIGO"), QStringLiteral("FONOME"), QStringLiteral("Fonte:"),
    false, false, false, true, true, false, true, false, true,
    QStringLiteral("Total Proventos menos Sal. Fam , Lic Mat e Faltas"), true, QStringLiteral("Valor Orçamentário"),
    QStringLiteral("Valor Extra Orçamentário"), false, false, false, false};
// Differs from kFonte in what it reads as well as in labels: the harmful agent keeps the
// competence restriction here, because agenteSemCompetencia is false.
const DescricaoVariante kLotacao{
    Variante::Lotacao, QStringLiteral("RESUMO DA GERAL DA FOLHA DE PAGAMENTO"), QStringLiteral("F.CD_LOTA"),
    QStringLiteral("LCODIGO"), QStringLiteral("LNOME"), QStringLiteral("Lotação:"),
    false, true, false, true, true, false, false, false, true,
    QStringLiteral("Total Proventos menos Sal. Fam , Lic Mat e Faltas"), false, QStringLiteral("Total Orçamentário"),
    QStringLiteral("Total Extra-Orçamentário"), true, true, false, false};
// The empty group column means that the organ itself is the group, so the figures' keys have one
// part instead of two.
const DescricaoVariante kOrgao{
    Variante::Orgao, QStringLiteral("RESUMO DA GERAL DA FOLHA DE PAGAMENTO"), QString(), QString(), QString(),
    QString(), /*quebraPorOrgao*/ false, /*usuario*/ true, /*rotuloDataHora*/ false, /*outrasAposRat*/ true,
    /*outrasSoSelecao*/ true, /*maternidadeDaLinha*/ false, /*agenteSemCompetencia*/ true,
    /*parcialEIntervalo*/ false, /*quarentaPorCento*/ true,
    QStringLiteral("Total Proventos menos Sal. Fam , Lic Mat e Faltas"), /*liquidoMenos*/ false,
    QStringLiteral("Valor Orçamentário"), QStringLiteral("Valor Extra-Orçamentário"), /*vinculosSelecionados*/ false,
    /*vinculosAntesFiltros*/ false, /*numeroSetor*/ false, /*dotacao*/ false};

// Clears soLiquido, which a bare SelecaoFigura leaves at its default; the bank and payslip figures
// are built bare for that reason. An empty category list adds no category condition of its own.
SelecaoFigura selecao(QStringList categorias, RegimeFigura regime)
{
    SelecaoFigura s;
    s.categorias = std::move(categorias);
    s.regime = regime;
    s.soLiquido = false;
    return s;
}

// Starts with its own AND, as every condition here must, because the parts are joined by plain
// concatenation after an existing WHERE.
data::CondicaoFiltro competencia(const ParametrosResumo& p)
{
    return {QStringLiteral(" AND F.MES_REF = :RS_MES AND F.ANO_REF = :RS_ANO"),
            {{QStringLiteral("RS_MES"), p.mes}, {QStringLiteral("RS_ANO"), p.ano}}};
}

data::CondicaoFiltro tiposVinculo(const ParametrosResumo& p)
{
    // An empty list is refused instead of being read as "all types". FigurasResumo calls this
    // before it registers any figure, so the error comes up before the pay rows are read.
    if (p.vinculos.isEmpty())
        throw data::FiltroBaseErro(QStringLiteral("Seleciona pelo menos um vínculo."));
    data::FiltroLista l;
    for (std::int64_t c : p.vinculos)
        l.codigos << QString::number(c);
    l.excluir = false;
    return data::condicaoLista(QStringLiteral("F.VINCULO"), l, QStringLiteral("RS_V"), false);
}

// Parameters are gathered along with the text, so the parts need distinct parameter names; hence
// the separate RS_V, RS_MES/RS_ANO and RS_INI/RS_FIM.
data::CondicaoFiltro juntas(std::initializer_list<data::CondicaoFiltro> partes)
{
    data::CondicaoFiltro c;
    for (const auto& x : partes)
        c.append(x);
    return c;
}

// value × factor (a percentage) for the partial report; the value itself when off.
Currency parcial(Currency v, Currency percentual)
{
    // Zero means "no partial report", not "zero percent": 1,000.00 with 40 gives 400.00, with 0 it
    // stays 1,000.00. The qualifier is needed because the parameter hides the function of the same
    // name.
    return percentual.isZero() ? v : summaries::percentual(v, percentual);
}

// Labels carry accents and are decoded as UTF-8, while figure names and masks are plain Latin-1. A
// null qtde leaves the line without a count figure.
LinhaFechamento linha(const char* rotulo, const char* nome, ExibirLinha exibir, const char* qtde = nullptr,
                      const char* mascara = "###,###,##0.00")
{
    LinhaFechamento l = LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome), exibir);
    l.mascara = QString::fromLatin1(mascara);
    if (qtde)
        l.qtde = QString::fromLatin1(qtde);
    return l;
}

LinhaFechamento comTaxa(LinhaFechamento l, QString texto)
{
    // The text is fixed when the line is built and ignores the group: the rates belong to the
    // competence and are the same for every group.
    l.taxa = [texto = std::move(texto)](const ValoresGrupo&) { return texto; };
    return l;
}

// Ties a line to the INSS base instead of to its own amount. With a base of 5,000.00 and an
// employer rate of zero, the employer line still prints, showing zero; with no base it disappears.
LinhaFechamento seBaseInss(LinhaFechamento l)
{
    l.tambem = [](const ValoresGrupo& g) { return !g.valor(QStringLiteral("baseInss")).isZero(); };
    l.exibir = ExibirLinha::Sempre;
    return l;
}

} // namespace resumo_impl
} // namespace

using namespace resumo_impl;

const DescricaoVariante& descricao(Variante v)
{
    switch (v) {
    case Variante::Setor: return kSetor;
    case Variante::Fonte: return kFonte;
    case Variante::Lotacao: return kLotacao;
    case Variante::Orgao: return kOrgao;
    }
    // Reached just by a value outside the enumeration, which is then treated as the sector
    // summary.
    return kSetor;
}

// Returns the complete statement with the parameters of filtro1. The text ends in GROUP BY and
// ORDER BY, so no further condition can be appended to the result.
data::CondicaoFiltro sqlResumo(Variante v, const ParametrosResumo& p)
{
    // Nulls count as zero on each side, so a group with credits and no debits still gets a net
    // value; without COALESCE the whole difference would be null.
    const QString liquido = QStringLiteral(
        "COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0) TOTAL_LIQUIDO, ");
    const QString comum = QStringLiteral(
        "SELECT COUNT(DISTINCT(F.MATRICULA)) QTDE_VINC, SUM(F.VL_TOTAL_PRO) TOTAL_PROVENTOS, "
        "SUM(F.VL_TOTAL_DSP) TOTAL_DESPESAS, ") + liquido;
    // Has no trailing comma, so a variant that needs one more column (S.REF, P.INSS) adds it with
    // a leading comma. COMP is year then month as text, for example 202403.
    const QString evento = QStringLiteral(
        " P.NOME NPROV, F.ANO_REF, F.MES_REF, F.CD_PROVENTO, P.TIPO, F.ANO_REF||F.MES_REF COMP ");
    const QString quantidade = QStringLiteral(" COALESCE(CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10,2)),0) QTDE,");
    QString sql;
    // Each variant puts its own group's code and name in the select list, under the aliases its
    // descriptor names, such as SCODIGO and SNOME. SETOR is joined by the sector and lotação
    // variants alone.
    switch (v) {
    case Variante::Setor:
        sql = comum + QStringLiteral(" F.CD_SETOR SCODIGO, O.CODIGO OCODIGO, S.NUM_SETOR, O.NUM_ORGAO, S.NOME SNOME, "
                                     "O.NOME ONOME,") + quantidade + evento + QStringLiteral(", S.REF")
              + QStringLiteral(" FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR");
        break;
    case Variante::Fonte:
        sql = comum + QStringLiteral(" F.CD_FONTE FOCODIGO, FO.NOME FONOME, O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO,")
              + quantidade + evento + QStringLiteral(" FROM FOLHA F");
        break;
    case Variante::Lotacao:
        sql = comum + QStringLiteral(" F.CD_LOTA LCODIGO, L.NOME LNOME, O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO,")
              + quantidade + evento + QStringLiteral(" FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR");
        break;
    case Variante::Orgao:
        sql = comum + QStringLiteral(" O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO,") + quantidade + evento
              + QStringLiteral(", P.INSS FROM FOLHA F");
        break;
    }
    // These are inner joins, so a pay row without its lotação, organ, source, post, bond or event
    // drops out of the summary. The closing WHERE also gives filtro1 something to attach its AND
    // to.
    sql += QStringLiteral(" JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                          " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                          " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                          " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_LIQUIDO = 'S'");
    data::CondicaoFiltro c{sql, {}};
    c.append(p.filtro1);
    // The grouping must list every plain column selected above, plus P.ORDEM, which is there for
    // the sort. Rows come organ by organ, then group by group, then by event type and order, so a
    // reader can detect breaks by comparing neighbouring rows.
    switch (v) {
    case Variante::Setor:
        c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.NUM_ORGAO, S.NUM_SETOR, O.CODIGO, F.CD_SETOR, S.NOME, "
                                "O.NOME, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, S.REF "
                                "ORDER BY O.CODIGO, F.CD_SETOR, P.TIPO, P.ORDEM, S.REF, F.CD_PROVENTO, F.ANO_REF, F.MES_REF");
        break;
    case Variante::Fonte:
        c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.CODIGO, F.CD_FONTE, FO.NOME, O.NOME, O.NUM_ORGAO, "
                                "P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO ORDER BY O.CODIGO, F.CD_FONTE, P.TIPO, P.ORDEM, F.CD_PROVENTO, "
                                "F.ANO_REF, F.MES_REF");
        break;
    case Variante::Lotacao:
        c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, F.CD_LOTA, L.NOME, O.NOME, "
                                "P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO ORDER BY O.CODIGO, F.CD_LOTA, P.TIPO, P.ORDEM, F.CD_PROVENTO, "
                                "F.ANO_REF, F.MES_REF");
        break;
    case Variante::Orgao:
        c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, O.NUM_ORGAO, O.CODIGO, O.NOME, P.TIPO, P.ORDEM, P.NOME, "
                                "F.CD_PROVENTO, P.INSS ORDER BY O.CODIGO, P.TIPO, P.ORDEM, F.CD_PROVENTO, F.ANO_REF, F.MES_REF");
        break;
    }
    return c;
}

// Runs sql followed by the condition's text and returns the query already executed, so the caller
// starts with next(). The counter goes up after execution, and a null counter switches counting
// off.
db::Query executarContando(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& condicao,
                           int* comandos)
{
    db::Query q(tx, sql + condicao.sql);
    for (const auto& [nome, valor] : condicao.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    return q;
}

QSet<std::int64_t> codigosDe(db::Transaction& tx, const QString& tabela, int* comandos)
{
    // A table name cannot be a bound parameter, so it becomes part of the statement's text;
    // callers must pass a fixed table name.
    db::Query q = executarContando(tx, QStringLiteral("SELECT CODIGO FROM ") + tabela, {}, comandos);
    QSet<std::int64_t> c;
    while (q.next())
        c.insert(q.value(0).toInt());
    return c;
}

// Takes the employer, RAT and FAP rates from the default entity and the other three from the
// competence's row. Null columns become zero, and a missing row leaves the fields as TaxasResumo
// initialises them.
TaxasResumo lerTaxasResumo(db::Transaction& tx, const QString& ano, const QString& mes, int* comandos)
{
    TaxasResumo t;
    db::Query e(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0), COALESCE(FAP, 0) "
                                   "FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
    e.execute();
    if (comandos)
        ++*comandos;
    if (e.next()) {
        t.inssEmpresa = e.value(0).toCurrency();
        t.rat = e.value(1).toCurrency();
        t.fap = e.value(2).toCurrency();
    }
    db::Query f(tx, QStringLiteral("SELECT COALESCE(PERC_OUTRAS_INSS, 0), COALESCE(PERC_PMSS, 0), "
                                   "COALESCE(PM_FUND_RESERVA, 0) FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"));
    f.bind(QStringLiteral("ANO"), ano);
    f.bind(QStringLiteral("MES"), mes);
    f.execute();
    if (comandos)
        ++*comandos;
    if (f.next()) {
        t.percOutras = f.value(0).toCurrency();
        t.percPmss = f.value(1).toCurrency();
        t.fundoReserva = f.value(2).toCurrency();
    }
    return t;
}

QString rotuloRatResumo(const TaxasResumo& t)
{
    // The test must stay the same as the one that computes "rat" in FigurasResumo, or the label
    // would state another rate than the one applied. With RAT 2 and FAP 1.5 the figure after the
    // equals sign is 2 × 150 / 100 = 3.
    if (t.fap > Currency())
        return QStringLiteral("(RAT X FAP ") + data::textoTaxa(t.rat) + QStringLiteral("% X ") + data::textoTaxa(t.fap)
               + u'=' + data::textoTaxa(percentual(t.rat, t.fap * 100)) + u')';
    return QStringLiteral("(RAT ") + data::textoTaxa(t.rat) + QStringLiteral("%  )");
}

// The rate is in percent, which is why a FAP, being a multiplier, is passed as fap * 100. Amounts
// and the RAT label share this one function, so they are rounded alike.
Currency percentual(Currency valor, Currency taxa) { return data::percentualQuatroCasas(valor, taxa); }

// The rates are read in the initialiser list, before the body checks the bond types. The body then
// follows a strict order: register figures and listeners, run the reading, merge the results into
// m_grupos, add the other entities, and last apply the partial factor and the rates.
FigurasResumo::FigurasResumo(db::Transaction& tx, Variante v, const ParametrosResumo& p,
                             FuncaoGeral::MotorBases& motor, int* comandos, LinhasResumo* linhas)
    : m_taxas(lerTaxasResumo(tx, p.ano, p.mes, comandos))
{
    const DescricaoVariante& d = descricao(v);
    // Every figure set below uses this same key, organ first and then the group's code. That is
    // what lets juntar bring their results together under one entry.
    const QStringList grupo = d.colunaGrupo.isEmpty() ? QStringList{QStringLiteral("F.CD_ORGAO")}
                                                      : QStringList{QStringLiteral("F.CD_ORGAO"), d.colunaGrupo};
    const data::CondicaoFiltro b = tiposVinculo(p);
    const data::CondicaoFiltro c = competencia(p);
    // Stays zero for a variant without the partial report, whatever the parameters hold, so
    // parcial() then returns the amounts unchanged.
    const Currency fator = d.parcialEIntervalo ? p.parcial : Currency();
    // The interval replaces C in the count of the group's bonds only (sector summary).
    const bool intervalo = d.parcialEIntervalo && !p.intervaloInicio.isEmpty();
    // Kept apart because it has two possible sources: the shared reading for a single competence,
    // or its own statement when an interval is given.
    const Figura vinculos{QStringLiteral("vinculos"), selecao({}, RegimeFigura::Todos), MontanteFigura::Vinculos};

    // ---- the figures over the pay rows, in one pass over the v_filtro selection: T under B
    // and C, the budgetary credits under v_filtro and G only, the harmful agent with or
    // without C (B and C met per row)
    const QString comp = p.ano + p.mes;
    // Calls on leitura before ler() register what is wanted; the rows are read in ler(). The
    // figure sets f, orcamento and agente are therefore declared at the level of the body and not
    // inside the inner blocks, since they must outlive that call.
    data::LeituraFiguras leitura(motor);
    data::FigurasFolha f(tx, data::EscopoFiguras{p.filtro1, grupo}, comandos);
    // Competence and bond types are checked row by row for f alone. They cannot go into the shared
    // selection, because orcamento and, in some variants, agente need the rows that this
    // restriction leaves out.
    leitura.restringir(f, data::RestricaoLinhas{comp, comp, p.vinculos});
    {
        SelecaoFigura inss = selecao({}, RegimeFigura::PatronalGeral);
        inss.sinais = {QStringLiteral("INSS")};
        inss.comDp = true;
        SelecaoFigura rat = inss;
        rat.regime = RegimeFigura::RatGeral;
        // Both payment selections keep the default soLiquido and differ in the payslip mark: N for
        // bank, S for payslip.
        SelecaoFigura banco;
        banco.contraCheque = QStringLiteral("N");
        SelecaoFigura cc;
        cc.contraCheque = QStringLiteral("S");
        // An amount and its count share one selection, so the count covers the same rows as the
        // amount. A name added here must also go into the juntar list below, otherwise the figure
        // never reaches m_grupos.
        std::vector<Figura> somas = {
            {QStringLiteral("baseInss"), inss, MontanteFigura::Liquido},
            {QStringLiteral("qtdeInss"), inss, MontanteFigura::Vinculos},
            {QStringLiteral("baseRat"), rat, MontanteFigura::Liquido},
            {QStringLiteral("qtdeRat"), rat, MontanteFigura::Vinculos},
            {QStringLiteral("salfam"), selecao({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalfam"), selecao({QStringLiteral("SF")}, RegimeFigura::RegimeGeral), MontanteFigura::Vinculos},
            {QStringLiteral("salfamPm"), selecao({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalfamPm"), selecao({QStringLiteral("SF")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
            {QStringLiteral("salmatPm"), selecao({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Creditos},
            {QStringLiteral("qtdeSalmatPm"), selecao({QStringLiteral("LM")}, RegimeFigura::Proprio), MontanteFigura::Vinculos},
            {QStringLiteral("faltas"), selecao({QStringLiteral("FA")}, RegimeFigura::Todos), MontanteFigura::Debitos},
            {QStringLiteral("banco"), banco, MontanteFigura::Liquido},
            {QStringLiteral("qtdeBanco"), banco, MontanteFigura::Vinculos},
            {QStringLiteral("contraCheque"), cc, MontanteFigura::Liquido},
            {QStringLiteral("qtdeContraCheque"), cc, MontanteFigura::Vinculos},
        };
        // Over the single competence the bonds of the group come with the other sums.
        if (!intervalo)
            somas.push_back(vinculos);
        leitura.somar(f, somas);
        leitura.lerFgts(f, QStringLiteral("fgts"), QStringLiteral("qtdeFgts"));
        SelecaoFigura pm = selecao({}, RegimeFigura::ProprioPatronal);
        pm.sinais = {QStringLiteral("AC_PMSS")};
        leitura.lerBasePropria(f, QStringLiteral("basePm"), data::DecimoRescisao::ComoNormal, pm);
    }

    // ---- budgetary credits: v_filtro and G only
    data::FigurasFolha orcamento(tx, data::EscopoFiguras{p.filtro1, grupo}, comandos);
    {
        bool abaterDt = false;
        {
            db::Query q(tx, QStringLiteral("SELECT FIRST 1 ABATER_DT FROM PARAMS_SYSTEM"));
            q.execute();
            if (comandos)
                ++*comandos;
            // A parameter table with no row counts as "off", since next() is tested before the
            // value is read.
            abaterDt = q.next() && q.value(0).toString().trimmed() == u"S";
        }
        // With the switch on, the DT debits are summed under the name "dt" and taken off after the
        // reading; an empty name leaves that figure out.
        leitura.somar(orcamento, figurasOrcamento(abaterDt ? QStringLiteral("dt") : QString()));
    }

    // ---- harmful agent
    data::FigurasFolha agente(tx, data::EscopoFiguras{p.filtro1, grupo}, comandos);
    // The missing bond list means that every bond type counts for the harmful agent; with
    // agenteSemCompetencia set, the competence is not checked either.
    if (!d.agenteSemCompetencia)
        leitura.restringir(agente, data::RestricaoLinhas{comp, comp, std::nullopt});
    leitura.lerAgenteNocivo(agente, QStringLiteral("agente"));

    // Listeners must be attached before ler(), or they would miss the rows.
    if (linhas)
        linhas->ouvir(leitura);
    // The other entities' amounts take the pass's rows when its selection names the pay row alone.
    ContribuicaoOutras outrasEntidades(tx, comp, comp,
                                       d.outrasSoSelecao ? QStringList()
                                                         : QStringList{QStringLiteral("CD_ORGAO"), d.colunaGrupo.mid(2)},
                                       comandos);
    // When the selection cannot be matched this way nothing is attached, and somar() below reads
    // the rows with its own statement.
    if (LinhasResumo::somavel(p.filtro1))
        outrasEntidades.ouvir(leitura);
    // The one point where the shared reading runs. Figures of f, orcamento and agente have no
    // values before it, and registering more after it would have no effect on this run.
    leitura.ler();

    // ---- maternity pay under B and C (its own statement: the twelfths stay the database's)
    {
        data::FigurasFolha m(tx, data::EscopoFiguras{juntas({b, c, p.filtro1}), grupo}, comandos);
        // Chooses how maternity pay is read: Decimo when the switch is S, PrimeiroGrupo otherwise,
        // including when the table has no row.
        bool abaterLm13 = false;
        {
            db::Query q(tx, QStringLiteral("SELECT FIRST 1 ABATER_LM13 FROM PARAMS_SYSTEM"));
            q.execute();
            if (comandos)
                ++*comandos;
            abaterLm13 = q.next() && q.value(0).toString().trimmed() == u"S";
        }
        SelecaoFigura lm = selecao({}, RegimeFigura::RegimeGeral);
        // The sector summary reads the category the pay row carries, the others the event's.
        (d.maternidadeDaLinha ? lm.categoriasLinha : lm.categorias) = QStringList{QStringLiteral("LM")};
        m.lerMaternidade(QStringLiteral("salmat"),
                         abaterLm13 ? data::MaternidadeGeral::Decimo : data::MaternidadeGeral::PrimeiroGrupo, lm,
                         QStringLiteral("qtdeSalmat"));
        juntar(m, {QStringLiteral("salmat"), QStringLiteral("qtdeSalmat")});
    }
    // "vinculos" is listed even when an interval is used; juntar skips a name the figure set does
    // not hold, and the interval's own statement supplies it further down.
    juntar(f, {QStringLiteral("baseInss"), QStringLiteral("qtdeInss"), QStringLiteral("baseRat"),
               QStringLiteral("qtdeRat"), QStringLiteral("salfam"), QStringLiteral("qtdeSalfam"),
               QStringLiteral("salfamPm"), QStringLiteral("qtdeSalfamPm"), QStringLiteral("salmatPm"),
               QStringLiteral("qtdeSalmatPm"), QStringLiteral("faltas"), QStringLiteral("banco"),
               QStringLiteral("qtdeBanco"), QStringLiteral("contraCheque"), QStringLiteral("qtdeContraCheque"),
               QStringLiteral("fgts"), QStringLiteral("qtdeFgts"), QStringLiteral("basePm"), QStringLiteral("vinculos")});
    // Has to come before the merge below, which copies the net value. For example, 10,000.00 of
    // budgetary credits with 300.00 of DT goes on as 9,700.00.
    orcamento.completar([](const QStringList&, ValoresGrupo& g) {
        g.definir(QStringLiteral("orcamentario"), g.valor(QStringLiteral("orcamentario")) - g.valor(QStringLiteral("dt")));
    });
    juntar(orcamento, {QStringLiteral("orcamentario"), QStringLiteral("extraorcamentario")});
    juntar(agente, {QStringLiteral("agente")});

    // ---- bonds of the group over the interval, in place of C
    if (intervalo) {
        // Year and month are compared as one six-character text, which sorts in date order across
        // years: 202311 to 202402 covers four months. An empty end makes the interval a single
        // month.
        const data::CondicaoFiltro quando{
            QStringLiteral(" AND F.ANO_REF||F.MES_REF BETWEEN :RS_INI AND :RS_FIM"),
            {{QStringLiteral("RS_INI"), p.intervaloInicio},
             {QStringLiteral("RS_FIM"), p.intervaloFim.isEmpty() ? p.intervaloInicio : p.intervaloFim}}};
        data::FigurasFolha fi(tx, data::EscopoFiguras{juntas({b, quando, p.filtro1}), grupo}, comandos);
        fi.somar({vinculos});
        juntar(fi, {QStringLiteral("vinculos")});
    }

    // ---- other entities (VIEW_DADOS_GPS), under the mode "2" selection
    {
        // Must follow all the merges, because the whole-selection case below writes into the
        // groups that exist by then.
        const auto outras = outrasEntidades.somar(p.tipoFolha.left(1), p.filtro2);
        for (auto o = outras.cbegin(); o != outras.cend(); ++o) {
            const Currency qtde = Currency::fromUnits(o->vinculos);
            // The single total is copied into every group, not shared out: with 500.00 and two
            // organs, both show 500.00, so these values must not be added up across groups. In the
            // other case each group gets its own amount, and a group not yet present is created.
            if (d.outrasSoSelecao) {
                for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it) {
                    it->definir(QStringLiteral("outras"), o->valor);
                    it->definir(QStringLiteral("qtdeOutras"), qtde);
                }
            } else {
                ValoresGrupo& g = m_grupos[o.key()];
                g.definir(QStringLiteral("outras"), o->valor);
                g.definir(QStringLiteral("qtdeOutras"), qtde);
            }
        }
    }

    // ---- rates, the partial report's factor
    const TaxasResumo t = m_taxas;
    for (auto it = m_grupos.begin(); it != m_grupos.end(); ++it) {
        ValoresGrupo& g = *it;
        // Scales amounts and leaves counts alone. Employer and RAT amounts are missing from the
        // list because they are computed from the scaled bases: with a factor of 40, a base of
        // 10,000.00 becomes 4,000.00, and a 20% employer rate then gives 800.00. Scaling them
        // again would apply the factor twice.
        for (const char* nome : {"baseInss", "baseRat", "salfam", "salfamPm", "salmatPm", "fgts", "banco", "contraCheque"})
            g.definir(QString::fromLatin1(nome), parcial(g.valor(QString::fromLatin1(nome)), fator));
        const Currency base = g.valor(QStringLiteral("baseInss"));
        const Currency baseRat = g.valor(QStringLiteral("baseRat"));
        g.definir(QStringLiteral("patronal"), percentual(base, t.inssEmpresa));
        // A FAP of zero means that the RAT applies alone, instead of wiping the amount out. With
        // RAT 2 and FAP 1.5, a base of 10,000.00 gives 3%, or 300.00.
        g.definir(QStringLiteral("rat"), t.fap > Currency() ? percentual(baseRat, percentual(t.rat, t.fap * 100))
                                                            : percentual(baseRat, t.rat));
        // basePm is not in the scaled list, so the own scheme's employer amount and reserve fund
        // come from the full base even in a partial report.
        const Currency pm = g.valor(QStringLiteral("basePm"));
        g.definir(QStringLiteral("ptrPm"), percentual(pm, t.percPmss));
        g.definir(QStringLiteral("reservaPm"), percentual(pm, t.fundoReserva));
    }
}

// Copies the named figures into the group with the same key, creating the group when needed. A
// later call overwrites a figure of the same name, and names the source lacks leave the existing
// value untouched.
void FigurasResumo::juntar(data::FigurasFolha& f, const QStringList& nomes)
{
    f.completar([&](const QStringList& chave, ValoresGrupo& v) {
        ValoresGrupo& g = m_grupos[chave];
        for (const QString& n : nomes)
            if (v.tem(n))
                g.definir(n, v.valor(n));
    });
}

// Looks up without inserting: an unknown key yields a shared empty set of values. The key must
// have the parts and order used in the constructor, organ first.
const data::ValoresGrupo& FigurasResumo::grupo(const QStringList& chave) const
{
    static const ValoresGrupo vazio;
    const auto it = m_grupos.constFind(chave);
    return it == m_grupos.cend() ? vazio : *it;
}

// Accumulators of the other entities' calculation, plus a cursor on the last payroll and bond
// seen. The cursor saves lookups while rows of the same bond follow one another; the totals
// themselves are kept per payroll and per bond.
struct ContribuicaoOutras::Dados
{
    explicit Dados(db::Transaction& tx, const QString& de, const QString& ate, int* comandos)
        : regras(tx, de, ate, comandos)
    {
    }
    // A bond's payroll: its sums and the group of the row that stands for it.
    struct Vinculo
    {
        data::SomasOutrasVinculo somas;
        // An index into chavesGrupo, set by linha() when a row is found to stand for the bond; -1
        // until then.
        int grupo = -1;
    };
    // Owns the rules that regrasDasFolhas and regrasFolha point to, so it must live as long as
    // they do.
    data::ContribuicoesFolha regras;
    QString de, ate;
    QStringList colunasGrupo;
    QStringList colunas; // the rows' columns, over FOLHA F
    data::CondicaoFiltro competencias;
    // Turns registrations into numeric keys. The pay rows and the selection's bonds go through
    // this same table, which is what makes their keys comparable.
    data::ChavesMatricula matriculas;
    // Of each payroll, by its place: its bonds by their registrations' keys, its type, its rules.
    std::vector<data::PorChave<Vinculo>> vinculos;
    // Runs parallel to vinculos, regrasDasFolhas and folhas: one index means one payroll in all
    // four, so an entry must be added to each of them together.
    std::vector<QString> tiposFolha;
    std::vector<const data::FolhaContribuicoes*> regrasDasFolhas;
    // Maps a group's key to its index, while chavesGrupo maps the index back; a bond then stores
    // one integer instead of a list of texts.
    QHash<QStringList, int> grupos;
    QList<QStringList> chavesGrupo;
    bool daPassagem = false;
    // The last row's payroll and bond (rows come payroll by payroll, a bond's together).
    db::Value ano, mes, folhaLida, matricula;
    bool temFolha = false, dentro = false;
    QString competencia, folha;
    std::uint32_t indiceFolha = 0;
    std::vector<QString> folhas; // "YYYYMM|TIPOFOLHA" of each place
    data::FolhaContribuicoes* regrasFolha = nullptr;
    // Points into the current payroll's bonds. It is cleared when the payroll changes and set
    // again when the registration changes, which are the moments when those containers can grow.
    Vinculo* vinculo = nullptr;
};

ContribuicaoOutras::ContribuicaoOutras(db::Transaction& tx, const QString& de, const QString& ate,
                                       QStringList colunasGrupo, int* comandos)
    : m_tx(tx), m_comandos(comandos), m_d(std::make_unique<Dados>(tx, de, ate, comandos))
{
    Dados& d = *m_d;
    d.de = de;
    d.ate = ate;
    d.colunasGrupo = std::move(colunasGrupo);
    // The bounds are year and month as one text: 202403 splits into 2024 and 03. A single
    // competence is tested by equality on the two columns, a range on their concatenation.
    d.competencias = de == ate ? data::CondicaoFiltro{QStringLiteral(" AND F.ANO_REF = :SO_ANO AND F.MES_REF = :SO_MES"),
                                                      {{QStringLiteral("SO_ANO"), de.left(4)},
                                                       {QStringLiteral("SO_MES"), de.mid(4)}}}
                               : data::CondicaoFiltro{QStringLiteral(" AND F.ANO_REF || F.MES_REF BETWEEN :SO_DE AND :SO_ATE"),
                                                      {{QStringLiteral("SO_DE"), de}, {QStringLiteral("SO_ATE"), ate}}};
    // The order is a contract with linha(), which reads these columns by position, 0 to 10; the
    // group columns follow from 11. Insert or move one here and every index there must change.
    d.colunas = {QStringLiteral("F.ANO_REF"), QStringLiteral("F.MES_REF"), QStringLiteral("F.TIPOFOLHA"),
                 QStringLiteral("F.MATRICULA"), QStringLiteral("F.CODIGO"), QStringLiteral("F.CPROV"),
                 QStringLiteral("F.CD_PROVENTO"), QStringLiteral("F.VL_TOTAL_PRO"), QStringLiteral("F.VL_TOTAL_DSP"),
                 QStringLiteral("F.VINCULO"), QStringLiteral("F.TIPODECIMO")};
    for (const QString& c : d.colunasGrupo)
        d.colunas << QStringLiteral("F.") + c;
}

// Defined here, where Dados is complete, because unique_ptr needs the full type to destroy it.
ContribuicaoOutras::~ContribuicaoOutras() = default;

bool ContribuicaoOutras::ouvir(data::LeituraFiguras& leitura)
{
    // The callback holds this object, so it must stay alive and in place until the reading has
    // run. The result says whether the reading accepted the columns and competences; if it did
    // not, somar() fetches the rows itself.
    m_d->daPassagem = leitura.aCadaLinhaAmpliada(
        m_d->colunas, m_d->competencias,
        [this](const data::LeituraFiguras::LinhaLida& r, const std::vector<int>& l, bool) {
            linha([&r](int i) -> const db::Value& { return r.valor(i); }, l);
        });
    return m_d->daPassagem;
}

// Handles one pay row from either source. `valor` fetches a field by the source's own index, and
// `l` translates the positions of Dados::colunas into those indexes.
template <class Valor>
void ContribuicaoOutras::linha(const Valor& valor, const std::vector<int>& l)
{
    Dados& d = *m_d;
    db::Value ano = valor(l[0]), mes = valor(l[1]), folha = valor(l[2]);
    if (!d.temFolha || !(ano == d.ano) || !(mes == d.mes) || !(folha == d.folhaLida)) {
        const QString a = ano.toString(), m = mes.toString(), t = folha.toString();
        d.competencia = a + m;
        // Trailing blanks are dropped here and in somar(), so a type padded by a fixed-width
        // column still matches the requested one.
        d.folha = data::semBrancosFinais(t).toString();
        d.dentro = d.competencia >= d.de && d.competencia <= d.ate; // the pass's rows of other competences stay out
        // A payroll outside the competences gets no rules. It still takes a place in the parallel
        // lists, but its rows stop at the check below, so it holds no bonds and its null rules are
        // not used.
        d.regrasFolha = d.dentro ? &d.regras.folha(a, m, t) : nullptr;
        const QString nomeFolha = d.competencia + u'|' + d.folha;
        // A payroll that comes up again gets its earlier place back, so its sums continue even if
        // the rows are not contiguous.
        const auto lugar = std::find(d.folhas.cbegin(), d.folhas.cend(), nomeFolha);
        d.indiceFolha = std::uint32_t(lugar - d.folhas.cbegin());
        if (lugar == d.folhas.cend()) {
            d.folhas.push_back(nomeFolha);
            d.tiposFolha.push_back(d.folha);
            d.regrasDasFolhas.push_back(d.regrasFolha);
            d.vinculos.emplace_back();
        }
        d.ano = std::move(ano);
        d.mes = std::move(mes);
        d.folhaLida = std::move(folha);
        d.temFolha = true;
        // The same registration may open the next payroll, where it needs a separate accumulator;
        // without this reset its rows would go on adding to the previous one.
        d.vinculo = nullptr;
    }
    if (!d.dentro)
        return;
    // Rows whose event has no contribution rule leave before the bond lookup, so a bond with
    // nothing but such rows gets no entry.
    const data::EventoContribuicao* e = d.regrasFolha->evento(valor(l[6]));
    if (!e)
        return;
    if (db::Value m = valor(l[3]); !d.vinculo || !(m == d.matricula)) {
        d.vinculo = &d.vinculos[d.indiceFolha][d.matriculas.chave(m.toString())];
        d.matricula = std::move(m);
    }
    Dados::Vinculo& v = *d.vinculo;
    // The row alone, then added to the bond's payroll (null as zero).
    data::SomasFolhaVinculo somasLinha;
    // The two amounts are passed as callables, so they are converted from the row when somar asks
    // for them.
    somasLinha.somar(
        *e, valor(l[4]).toInt(), valor(l[5]).toString(), [&] { return valor(l[7]).toCurrency(); },
        [&] { return valor(l[8]).toCurrency(); }, [] { return db::Value(); });
    // True when this row now stands for the bond. Its bond type, thirteenth-salary type and group
    // are then taken over, so the bond's whole amount goes to that one group even if its rows span
    // several.
    if (v.somas.juntar(somasLinha)) {
        v.somas.representar(valor(l[9]), valor(l[10]));
        QStringList grupo;
        for (int i = 0; i < d.colunasGrupo.size(); ++i)
            grupo << valor(l[size_t(11 + i)]).toString();
        auto g = d.grupos.constFind(grupo);
        if (g == d.grupos.cend()) {
            g = d.grupos.insert(grupo, int(d.chavesGrupo.size()));
            d.chavesGrupo << grupo;
        }
        v.grupo = *g;
    }
}

// Gives each group's amount and number of bonds for one payroll type. If the rows come from the
// shared reading, call it after that reading has run. Otherwise the call itself reads the rows
// into the accumulators, so a second call on the same object would add them again; somarOutras
// builds a new object each time.
QHash<QStringList, SomaOutras> ContribuicaoOutras::somar(const QString& tipoFolha, const data::CondicaoFiltro& filtro2)
{
    Dados& d = *m_d;
    // The payrolls' rows, when the pass did not read them.
    if (!d.daPassagem) {
        // The statement selects the columns in their own order, so each position maps to itself.
        std::vector<int> lugares(size_t(d.colunas.size()));
        for (int i = 0; i < d.colunas.size(); ++i)
            lugares[size_t(i)] = i;
        // No sort is requested: linha() finds payroll and bond by key, and consecutive rows of one
        // bond just make it faster.
        db::Query q(m_tx, QStringLiteral("SELECT ") + d.colunas.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM FOLHA F WHERE 1 = 1") + d.competencias.sql);
        for (const auto& [nome, valor] : d.competencias.params)
            q.bind(nome, valor);
        q.execute();
        if (m_comandos)
            ++*m_comandos;
        while (q.next())
            linha([&q](int i) { return q.value(i); }, lugares);
    }
    // The bonds of the selection.
    std::vector<std::uint64_t> selecao; // sorted
    {
        db::Query q(m_tx, QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE 1 = 1") + filtro2.sql);
        for (const auto& [nome, valor] : filtro2.params)
            q.bind(nome, valor);
        q.execute();
        if (m_comandos)
            ++*m_comandos;
        // procurar looks a registration up without adding it, unlike chave, so the table does not
        // grow with bonds that have no pay rows here.
        while (q.next())
            if (const auto c = d.matriculas.procurar(q.value(0).toString()))
                selecao.push_back(*c); // else no payroll of the run has it
        // The binary search below needs the keys in order.
        std::sort(selecao.begin(), selecao.end());
    }
    QHash<QStringList, SomaOutras> grupos;
    // Without group columns the result has its one entry even when no bond qualifies, so the
    // caller still receives a zero amount and count.
    if (d.colunasGrupo.isEmpty())
        grupos.insert(QStringList(), SomaOutras{});
    const QString folha = data::semBrancosFinais(tipoFolha).toString();
    for (size_t f = 0; f < d.vinculos.size(); ++f) {
        if (d.tiposFolha[f] != folha)
            continue;
        d.vinculos[f].paraCada([&](std::uint64_t matricula, const Dados::Vinculo& v) {
            const data::SomasFolhaVinculo s = v.somas.somas();
            if (!s.naVista())
                return;
            const sys::Currency outras = d.regrasDasFolhas[f]->outras(s);
            // A bond with a zero amount is left out of the count as well, so qtdeOutras counts the
            // bonds that contribute to the value.
            if (outras.isZero() || !std::binary_search(selecao.cbegin(), selecao.cend(), matricula))
                return;
            SomaOutras& g = grupos[d.chavesGrupo[v.grupo]];
            g.valor += outras;
            // Counted per payroll: over a range of competences, a bond that contributes in two
            // months adds 2.
            ++g.vinculos;
        });
    }
    return grupos;
}

QHash<QStringList, SomaOutras> somarOutras(db::Transaction& tx, const QString& de, const QString& ate,
                                           const QString& tipoFolha, const data::CondicaoFiltro& filtro2,
                                           const QStringList& colunasGrupo, int* comandos)
{
    ContribuicaoOutras c(tx, de, ate, colunasGrupo, comandos);
    return c.somar(tipoFolha, filtro2);
}

// Describes the budgetary (O) and extra-budgetary (E) credits, with the DT debits as a third
// figure when a name is given. It does not subtract them; the caller does that once the sums are
// read.
std::vector<data::Figura> figurasOrcamento(const QString& nomeDt)
{
    SelecaoFigura orc;
    orc.classificacao = QStringLiteral("O");
    orc.soCreditoPositivo = true;
    SelecaoFigura extra = orc;
    extra.classificacao = QStringLiteral("E");
    std::vector<Figura> figuras = {{QStringLiteral("orcamentario"), orc, MontanteFigura::Creditos},
                                   {QStringLiteral("extraorcamentario"), extra, MontanteFigura::Creditos}};
    if (!nomeDt.isEmpty()) {
        SelecaoFigura dt;
        dt.categoriasLinha = {QStringLiteral("DT")};
        dt.soLiquido = false;
        figuras.push_back({nomeDt, dt, MontanteFigura::Debitos});
    }
    return figuras;
}

// The order of the pushes is the printing order. Rates are written into the labels now, while each
// line's visibility and value depend on the group it is printed for.
std::vector<data::LinhaFechamento> linhasResumo(Variante v, const TaxasResumo& t)
{
    const DescricaoVariante& d = descricao(v);
    const char* kTotais = "###,###,##0.00;-###,###,##0.00";
    const char* kForcado = "###,###,###,#00.00";
    std::vector<LinhaFechamento> l;
    l.push_back(linha("Total de Proventos", "proventos", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(linha("Total de Descontos", "descontos", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(linha("Total Líquido", "liquido", ExibirLinha::Sempre, nullptr, kTotais));
    l.push_back(seBaseInss(linha("Base de Cálculo p/ Inss", "baseInss", ExibirLinha::Sempre, nullptr,
                                 "###,###,###,#0.00")));
    l.push_back(linha("Total Sal. Família INSS", "salfam", ExibirLinha::DiferenteDeZero, "qtdeSalfam"));
    // Built once and placed before the maternity line or after the RAT line, as the variant asks.
    // When the amount is the whole selection's it prints even at zero; a group's own amount prints
    // when positive.
    LinhaFechamento outras = comTaxa(linha("Total Outras Entidades", "outras",
                                           d.outrasSoSelecao ? ExibirLinha::Sempre : ExibirLinha::MaiorQueZero,
                                           "qtdeOutras", "###,##0.00"),
                                     u'(' + data::textoTaxa(t.percOutras) + QStringLiteral("%)"));
    if (!d.outrasAposRat)
        l.push_back(outras);
    l.push_back(linha("Total Sal. Maternidade INSS", "salmat", ExibirLinha::DiferenteDeZero, "qtdeSalmat"));
    l.push_back(seBaseInss(comTaxa(linha("INSS Empresa", "patronal", ExibirLinha::Sempre, "qtdeInss", kForcado),
                                   u'(' + data::textoTaxa(t.inssEmpresa) + QStringLiteral("%)"))));
    // The sector summary also shows a negative amount here; the other variants need a positive
    // one.
    l.push_back(linha("Agente Nocivo", "agente",
                      v == Variante::Setor ? ExibirLinha::DiferenteDeZero : ExibirLinha::MaiorQueZero));
    l.push_back(seBaseInss(comTaxa(linha("Alíquota RAT", "rat", ExibirLinha::Sempre, "qtdeRat", kForcado),
                                   rotuloRatResumo(t))));
    if (d.outrasAposRat)
        l.push_back(outras);
    l.push_back(linha("Base p/ Prev. Municipal", "basePm", ExibirLinha::DiferenteDeZero));
    l.push_back(linha("Total Sal. Fam. Prev. Mun.", "salfamPm", ExibirLinha::DiferenteDeZero, "qtdeSalfamPm"));
    l.push_back(linha("Total Sal. Mat. Prev. Mun.", "salmatPm", ExibirLinha::DiferenteDeZero, "qtdeSalmatPm"));
    l.push_back(comTaxa(linha("Valor Patronal Prev. Municipal", "ptrPm", ExibirLinha::MaiorQueZero),
                        QStringLiteral("( ") + data::textoTaxa(t.percPmss) + QStringLiteral("% )")));
    LinhaFechamento reserva = comTaxa(linha("Fundo Reserva Prev. Municipal", "reservaPm", ExibirLinha::Sempre),
                                      u'(' + data::textoTaxa(t.fundoReserva) + QStringLiteral("%)"));
    // The reserve line follows the employer amount: if the employer rate is zero, it stays hidden
    // even when the reserve itself has a value.
    reserva.tambem = [](const ValoresGrupo& g) { return g.valor(QStringLiteral("ptrPm")) > Currency(); };
    l.push_back(reserva);
    // Credits less family and maternity pay of both schemes and less absences. For example
    // 10,000.00 with 100.00 and 200.00 of the own scheme, 50.00 and 300.00 of the general one and
    // 150.00 of absences gives 9,200.00.
    l.push_back(LinhaFechamento::formula(d.rotuloBruto, [](const ValoresGrupo& g) {
        return g.valor(QStringLiteral("proventos")) - g.valor(QStringLiteral("salfamPm"))
               - g.valor(QStringLiteral("salmatPm")) - g.valor(QStringLiteral("salfam"))
               - g.valor(QStringLiteral("salmat")) - g.valor(QStringLiteral("faltas"));
    }));
    l.push_back(linha("Total FGTS", "fgts", ExibirLinha::DiferenteDeZero, "qtdeFgts"));
    if (d.liquidoMenos)
        l.push_back(LinhaFechamento::formula(QStringLiteral("Total Líquido menos Sal Fam, Lic. Mat e Faltas"),
                                             [](const ValoresGrupo& g) {
                                                 return g.valor(QStringLiteral("liquido"))
                                                        - g.valor(QStringLiteral("salfamPm"))
                                                        - g.valor(QStringLiteral("salmatPm"))
                                                        - g.valor(QStringLiteral("salfam"))
                                                        - g.valor(QStringLiteral("salmat"));
                                             }));
    // The label is set afterwards because the descriptor holds it as a QString, while linha()
    // takes a plain character literal.
    LinhaFechamento orc = linha("", "orcamentario", ExibirLinha::Sempre);
    orc.rotulo = d.rotuloOrcamentario;
    l.push_back(orc);
    LinhaFechamento extra = linha("", "extraorcamentario", ExibirLinha::Sempre);
    extra.rotulo = d.rotuloExtraOrcamentario;
    l.push_back(extra);
    const LinhaFechamento vinculos = linha("Total de Vínculos:", "vinculos", ExibirLinha::Sempre, nullptr, "0");
    // The summary by organ opens its last block with the bonds, the others close with them.
    if (v == Variante::Orgao)
        l.push_back(vinculos);
    l.push_back(linha("Pagamento em Banco:", "banco", ExibirLinha::DiferenteDeZero, "qtdeBanco", kForcado));
    l.push_back(linha("Pagamento em Contra Cheque:", "contraCheque", ExibirLinha::DiferenteDeZero, "qtdeContraCheque",
                      kForcado));
    if (v != Variante::Orgao)
        l.push_back(vinculos);
    return l;
}

} // namespace summaries
