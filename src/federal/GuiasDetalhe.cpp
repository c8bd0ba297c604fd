/*
 * Computes the amounts behind the GPS and GPM guides from the pay rows, and gathers the entity's
 * data for the guide. The selection is turned once into SQL conditions, which the statements
 * share, so the figures of one guide come from the same rows. The competence's rate is read before
 * any sum, and a missing one ends the calculation with an operator's message. The database does
 * the conditional summing; the percentages, the retirees' excess and the totals are worked out
 * here in Currency. The GPS has one calculation for both the whole selection and the split by
 * organ and sector.
 */
#include "federal/GuiasDetalhe.h"

#include "data/PatronalRegimeProprio.h"
#include "platform/report/Format.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/TabelasImpostos.h"
#include "data/FigurasFolha.h"
#include "data/FuncaoGeralSql.h"

#include <functional>

namespace federal {

namespace {
namespace guiasdetalhe_impl {

using sys::Currency;

// A null total counts as zero, which also keeps the difference in kLiq from turning null: earnings
// of 100 with null deductions give 100. These three need FOLHA itself under the alias F.
const QString kPro = QStringLiteral("COALESCE(F.VL_TOTAL_PRO, 0)");
const QString kDsp = QStringLiteral("COALESCE(F.VL_TOTAL_DSP, 0)");
const QString kLiq = QStringLiteral("(COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0))");

// Rows that fail the condition add 0, so one pass over the rows can fill several columns. The
// outer COALESCE covers a selection with no rows, where SUM is null. The alias in `nome` is the
// column name moeda() later reads.
QString soma(const QString& condicao, const QString& valor, const QString& nome)
{
    return QStringLiteral("COALESCE(SUM(IIF(%1, %2, 0)), 0) AS %3").arg(condicao, valor, nome);
}

// The common conditions of the pay rows: net-pay events, the choices, the level.
data::CondicaoFiltro comuns(const EntradaDetalhe& e, bool comEvento = true)
{
    // The text is a run of " AND ..." pieces, so it must follow an existing WHERE, and that
    // statement must have FOLHA as F and VINCULOS_FUNCIONARIO as VF. Pass `comEvento` false where
    // PROVENTOS is not joined as P, as in the inner select of lerGps.
    data::CondicaoFiltro c;
    if (comEvento)
        c.sql = QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'");
    c.append(data::filtroBase(e.escolhas, data::FiltroSobre::Folha, true));
    if (e.nivel == data::NivelEnsino::Medio)
        c.sql += QStringLiteral(" AND VF.NIVEL = 'N'");
    else if (e.nivel == data::NivelEnsino::Superior)
        c.sql += QStringLiteral(" AND VF.NIVEL = 'S'");
    return c;
}

// Ends in WHERE 1 = 1 so that callers can add their " AND ..." conditions in any number, even
// none. The joins are inner: a pay row without its event, bond type or register is in no sum built
// on this.
const QString kTabelas = QStringLiteral(
    " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1");

Currency moeda(const FuncaoGeral::QryTemp& q, const QString& coluna)
{
    return q.isNull(coluna) ? Currency() : q.value(coluna).toCurrency();
}

// A rate of the competence's FAP_COMPETENCIA row; nullopt when the row or the value is missing.
std::optional<Currency> taxaCompetencia(db::Transaction& tx, const QString& coluna, const QString& ano,
                                        const QString& mes)
{
    // The column name goes into the text because a name cannot be a bound parameter; pass only
    // literals from the code. Year and month are bound. A stored zero comes back as a rate of
    // zero, distinct from nullopt, which callers refuse.
    FuncaoGeral::QryTemp q(tx);
    q.open(QStringLiteral("SELECT %1 FROM FAP_COMPETENCIA WHERE ANO = :A AND MES = :M").arg(coluna),
           {{QStringLiteral("A"), db::Value(ano)}, {QStringLiteral("M"), db::Value(mes)}});
    if (!q.next() || q.isNull(coluna))
        return std::nullopt;
    return q.value(coluna).toCurrency();
}

// `oque` carries its own article, as in "o FAP", since the sentence puts nothing before it. The
// competence is printed month first, such as 03/2024.
QString semTaxa(const QString& oque, const QString& ano, const QString& mes)
{
    return QStringLiteral("A competência %1/%2 não tem %3 informado nas alíquotas patronais da competência.\n"
                          "Informe-o em %4.")
        .arg(mes, ano, oque, data::kMenuAliquotasPatronais);
}

} // namespace guiasdetalhe_impl
} // namespace

namespace {
namespace guiasdetalhe_impl {

// The GPS amounts of the selection, or of every organ and sector at once (`porSetor`): one
// statement of conditional sums. `cada` receives each group's organ, sector and amounts.
void lerGps(db::Transaction& tx, const EntradaDetalhe& entrada, bool porSetor,
            const std::function<void(const QString&, const QString&, const ValoresGpsDetalhe&)>& cada)
{
    EntradaDetalhe e = entrada;
    if (porSetor && e.escolhas.avancado) {
        // By sector the advanced lists do not apply, nor do the basic fields behind them.
        const data::FiltroBaseEscolhas x = e.escolhas;
        // The choices are cleared and only the period, payroll type and bond types put back, so a
        // filter later added to the structure is dropped here unless it is copied too. The
        // teaching level sits outside the choices and still applies.
        e.escolhas = {};
        e.escolhas.ano = x.ano;
        e.escolhas.mes = x.mes;
        e.escolhas.tipoFolha = x.tipoFolha;
        e.escolhas.vinculos = x.vinculos;
        e.escolhas.filtrarVinculos = x.filtrarVinculos;
    }
    const auto fap = taxaCompetencia(tx, QStringLiteral("FAP"), e.escolhas.ano, e.escolhas.mes);
    if (!fap)
        throw data::FiltroBaseErro(semTaxa(QStringLiteral("o FAP"), e.escolhas.ano, e.escolhas.mes));

    Currency inssEmpresa, rat;
    bool descontos13 = false;
    {
        FuncaoGeral::QryTemp q(tx);
        // With no default entity both rates stay zero, so the employer share and RAT come out as
        // zero while the employees' share is still summed.
        q.open(QStringLiteral("SELECT FIRST 1 E.INSS_EMPRESA, E.RAT FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' "
                              "ORDER BY E.CODIGO"));
        if (q.next()) {
            inssEmpresa = moeda(q, QStringLiteral("INSS_EMPRESA"));
            rat = moeda(q, QStringLiteral("RAT"));
        }
        q.open(QStringLiteral("SELECT FIRST 1 DESCONTOS_13_PARC1 FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        descontos13 = q.next() && q.value(0).toString().trimmed() == QLatin1String("S");
    }

    // The pay rows' own conditions (the event's net-pay flag is applied on the sums).
    const data::CondicaoFiltro c = comuns(e, false);
    // The pay rows are first summed on their own columns, grouped by what the conditions below
    // read (event, bond type, structure, category, thirteenth kind); the events, bond types and
    // registers are joined to those few sums, not to every row.
    // The thirteenth deduction, the employees' share and the base leave out rows whose
    // organ, sector or posting no longer exists; RAT, family allowance and maternity pay keep them.
    const QString estrutura = QStringLiteral("EO.CODIGO IS NOT NULL AND ES.CODIGO IS NOT NULL AND EL.CODIGO IS NOT NULL");
    const QString geralPtr = QStringLiteral("V.REG_PREV = '1' AND V.DESC_PTR = 'S'");
    // In the outer select F is the derived table, not FOLHA, so its amounts are the already summed
    // PRO and DSP. kPro and kDsp fit only the inner select.
    const QString pro = QStringLiteral("F.PRO");
    const QString dsp = QStringLiteral("F.DSP");
    const QString liq = QStringLiteral("(F.PRO - F.DSP)");
    const QString sql =
        QStringLiteral("SELECT ") + (porSetor ? QStringLiteral("F.CD_ORGAO, F.CD_SETOR, ") : QString())
        + soma(QStringLiteral("F.CPROV = 'DT' AND F.TIPODECIMO = 'F' AND ") + geralPtr + QStringLiteral(" AND ") + estrutura,
               dsp, QStringLiteral("DED13"))
        // The employees' INSS with the thirteenth's, as the guide's view counts it.
        + QStringLiteral(", ")
        + soma(QStringLiteral("F.CPROV IN (%1) AND ").arg(data::listaCategoriasSql(data::categoriasInssEmpregados()))
                   + estrutura,
               dsp, QStringLiteral("EMP"))
        + QStringLiteral(", ")
        + soma(QStringLiteral("P.INSS = 'S' AND ") + geralPtr + QStringLiteral(" AND ") + estrutura, liq,
               QStringLiteral("BASE"))
        + QStringLiteral(", ")
        + soma(QStringLiteral("P.INSS = 'S' AND V.REG_PREV = '1' AND V.DESC_RAT = 'S'"), liq, QStringLiteral("BASE_RAT"))
        + QStringLiteral(", ") + soma(QStringLiteral("F.CPROV = 'SF' AND V.REG_PREV = '1'"), pro, QStringLiteral("SF"))
        + QStringLiteral(", ") + soma(QStringLiteral("F.CPROV = 'LM' AND V.REG_PREV = '1'"), pro, QStringLiteral("LM"))
        + QStringLiteral(" FROM (SELECT F.CD_PROVENTO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CPROV, F.TIPODECIMO, "
                         "SUM(") + kPro + QStringLiteral(") AS PRO, SUM(") + kDsp
        + QStringLiteral(") AS DSP FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
        + c.sql
        + QStringLiteral(" GROUP BY F.CD_PROVENTO, F.VINCULO, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CPROV, F.TIPODECIMO) F "
                         "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                         "LEFT JOIN ORGAO EO ON EO.CODIGO = F.CD_ORGAO LEFT JOIN SETOR ES ON ES.CODIGO = F.CD_SETOR "
                         "LEFT JOIN LOTACAO EL ON EL.CODIGO = F.CD_LOTA WHERE P.ACUM_LIQUIDO = 'S'")
        + (porSetor ? QStringLiteral(" GROUP BY F.CD_ORGAO, F.CD_SETOR") : QString());
    FuncaoGeral::QryTemp q(tx);
    q.open(sql, c.params);
    // Without GROUP BY the statement gives exactly one row, even for an empty selection. By sector
    // it gives one row per organ and sector pair found, and none when nothing matches.
    while (q.next()) {
        ValoresGpsDetalhe v;
        // The deduction applies only to the whole selection, for payroll type "D" and with the
        // system parameter at "S". Otherwise it stays zero and the bases below are not reduced.
        if (!porSetor && e.escolhas.tipoFolha == QLatin1String("D") && descontos13)
            v.deducao13 = moeda(q, QStringLiteral("DED13"));
        v.empregados = moeda(q, QStringLiteral("EMP"));
        // The deduction leaves this base and the RAT base alike. With BASE 10000, DED13 1000 and a
        // company rate of 20, the base is 9000 and the employer share 1800.
        v.base = (moeda(q, QStringLiteral("BASE")) - v.deducao13).roundedTo(2);
        v.patronal = v.base * inssEmpresa / 100;
        const Currency baseRat = (moeda(q, QStringLiteral("BASE_RAT")) - v.deducao13).roundedTo(2);
        // The factor is rounded before the test, so 0.004 counts as zero and RAT is then charged
        // without it. For a base of 9000 and a rate of 2, a factor of 1.5 gives 270; a zero factor
        // gives 180.
        const Currency fap2 = fap->roundedTo(2);
        v.rat = fap2 > Currency() ? baseRat * rat * fap2 / 100 : baseRat * rat / 100;
        v.salarioFamilia = moeda(q, QStringLiteral("SF"));
        v.licencaMaternidade = moeda(q, QStringLiteral("LM"));
        // Family allowance and maternity pay are taken off what is due: 1800 + 270 + 700 - (200 +
        // 50) = 2520.
        v.total = v.patronal + v.rat + v.empregados - (v.licencaMaternidade + v.salarioFamilia);
        cada(porSetor ? q.value(0).toString() : QString(), porSetor ? q.value(1).toString() : QString(), v);
    }
}

} // namespace guiasdetalhe_impl
} // namespace

ValoresGpsDetalhe valoresGpsDetalhe(db::Transaction& tx, const EntradaDetalhe& entrada)
{
    ValoresGpsDetalhe v;
    guiasdetalhe_impl::lerGps(tx, entrada, false,
                              [&v](const QString&, const QString&, const ValoresGpsDetalhe& x) { v = x; });
    return v;
}

std::map<std::pair<QString, QString>, ValoresGpsDetalhe> valoresGpsPorSetor(db::Transaction& tx,
                                                                            const EntradaDetalhe& entrada)
{
    // A pair without pay rows has no entry, so callers must handle a missing key. The thirteenth
    // deduction is zero in these values.
    std::map<std::pair<QString, QString>, ValoresGpsDetalhe> m;
    guiasdetalhe_impl::lerGps(tx, entrada, true,
                              [&m](const QString& orgao, const QString& setor, const ValoresGpsDetalhe& x) {
                                  m[{orgao, setor}] = x;
                              });
    return m;
}

sys::Currency tetoAposentados(db::Transaction& tx, const QString& ano, const QString& mes)
{
    // Takes the table's figure as 11 percent of the ceiling and scales it back up: 110 gives 1000.
    // The 11 is fixed here and does not follow the competence.
    calculation::CargaImpostos carga(tx);
    return calculation::TetoMaximoINSS(carga.registros().tabelas, ano, mes) * 100 / 11;
}

ValoresGpmDetalhe valoresGpmDetalhe(db::Transaction& tx, const EntradaDetalhe& e, const data::CondicaoFiltro& condicao)
{
    using namespace guiasdetalhe_impl;
    const auto perc = taxaCompetencia(tx, QStringLiteral("PERC_PMSS"), e.escolhas.ano, e.escolhas.mes);
    if (!perc)
        throw data::FiltroBaseErro(
            semTaxa(QStringLiteral("o percentual da previdência municipal"), e.escolhas.ano, e.escolhas.mes));
    // The caller's extra condition joins the shared ones, so it narrows the sums, the fixed bases,
    // the retirees and the notice together. It must use the aliases of kTabelas.
    data::CondicaoFiltro c = comuns(e);
    c.append(condicao);

    ValoresGpmDetalhe v;
    v.aliquota = *perc;
    v.foraDaPatronal = data::avisoForaDaPatronal(data::tiposForaDaPatronal(tx, c));
    const QString proprio = QStringLiteral("V.REG_PREV = '2'");
    const QString eventos = proprio + QStringLiteral(" AND P.AC_PMSS = 'S'");
    FuncaoGeral::QryTemp q(tx);
    // The employees' own-scheme contribution with the thirteenth's, as the guide's view counts it.
    const QString empregados =
        QStringLiteral("F.CPROV IN (%1)").arg(data::listaCategoriasSql(data::categoriasPrevidenciaPropriaEmpregados()));
    // BASE leaves out retirees and bonds with a fixed base, because the two statements further
    // down count them their own way; loosening these conditions would count such bonds twice.
    q.open(QStringLiteral("SELECT ") + soma(empregados, kDsp, QStringLiteral("EMP"))
               + QStringLiteral(", ")
               + soma(eventos + QStringLiteral(" AND COALESCE(VF.APOSENTADO, 'N') = 'N' AND COALESCE(VF.FIXAR_BASE_PM, 'N') IN "
                                               "('N', '') AND V.DESC_PTR = 'S'"),
                      kLiq, QStringLiteral("BASE"))
               + QStringLiteral(", ") + soma(proprio + QStringLiteral(" AND F.CPROV = 'LM'"), kPro, QStringLiteral("LM"))
               + QStringLiteral(", ") + soma(proprio + QStringLiteral(" AND F.CPROV = 'SF'"), kPro, QStringLiteral("SF"))
               + QStringLiteral(", ") + soma(proprio + QStringLiteral(" AND F.CPROV = 'XD'"), kPro, QStringLiteral("XD"))
               + kTabelas + c.sql,
           c.params);
    if (q.next()) {
        v.empregados = moeda(q, QStringLiteral("EMP"));
        v.base = moeda(q, QStringLiteral("BASE"));
        v.licencaMaternidade = moeda(q, QStringLiteral("LM"));
        v.salarioFamilia = moeda(q, QStringLiteral("SF"));
        v.auxilioDoenca = moeda(q, QStringLiteral("XD"));
    }
    // The fixed bases of the active bonds that have such rows. A bond whose retirement
    // mark is empty counts as active (it would otherwise be in no share at all).
    q.open(QStringLiteral("SELECT COALESCE(SUM(B.BASE_PM), 0) AS FIXAS FROM VINCULOS_FUNCIONARIO B WHERE "
                          "B.FIXAR_BASE_PM = 'S' AND COALESCE(B.APOSENTADO, 'N') = 'N' AND B.MATRICULA IN (SELECT F.MATRICULA")
               + kTabelas + QStringLiteral(" AND ") + eventos + c.sql + QStringLiteral(")"),
           c.params);
    // The IN test takes a register's BASE_PM once however many pay rows it has; a join to the pay
    // rows would multiply it.
    if (q.next())
        v.basesFixas = moeda(q, QStringLiteral("FIXAS"));
    // The retirees' excess over the ceiling, bond by bond.
    const Currency teto = tetoAposentados(tx, e.escolhas.ano, e.escolhas.mes);
    q.open(QStringLiteral("SELECT F.MATRICULA, COALESCE(SUM(") + kLiq + QStringLiteral("), 0) AS LIQ") + kTabelas
               + QStringLiteral(" AND ") + eventos + QStringLiteral(" AND VF.APOSENTADO = 'S'") + c.sql
               + QStringLiteral(" GROUP BY F.MATRICULA"),
           c.params);
    // The ceiling is compared per register, not on the sum. With a ceiling of 7000, retirees at
    // 8000 and 5000 give an excess of 1000; the one below the ceiling offsets nothing.
    while (q.next()) {
        const Currency liq = moeda(q, QStringLiteral("LIQ"));
        if (liq > teto)
            v.excedente = v.excedente + (liq - teto);
    }
    q.open(QStringLiteral("SELECT FIRST 1 VALOR FROM PROVENTOS WHERE CPROV = 'PM' ORDER BY CODIGO"));
    if (q.next())
        v.aliquotaEmpregado = moeda(q, QStringLiteral("VALOR"));
    // The excess enters the employer share twice: once in the base, once on its own.
    v.patronal = v.aliquota * v.baseCalculo() / 100 + v.aliquota * v.excedente / 100;
    // Unlike the GPS, sickness pay is deducted as well: 2000 + 1100 - (300 + 50 + 150) = 2600.
    v.total = v.patronal + v.empregados - (v.licencaMaternidade + v.salarioFamilia + v.auxilioDoenca);
    return v;
}

EntidadeGuia entidadeGuia(db::Transaction& tx)
{
    EntidadeGuia g;
    FuncaoGeral::QryTemp q(tx);
    q.open(QStringLiteral("SELECT FIRST 1 E.RAZAO_SOCIAL, E.TELEFONE, E.ENDERECO, E.NRUA, E.BAIRRO, E.CEP, E.GPS, "
                          "E.INSCRICAO, E.INST_PREV, E.SIGLA, M.NOME_MUNICIPIO, M.COD_UF FROM ENTIDADE E LEFT JOIN "
                          "MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO"));
    // Without a default entity the texts stay as constructed, and no error is raised. A missing
    // municipality does not lead here, since its join is a left one.
    if (!q.next())
        return g;
    auto t = [&q](const char* c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    // Cut by position, so the number is expected as bare digits, area code first: 1122223333
    // prints as (11)2222-3333.
    const QString tel = t("TELEFONE");
    g.razaoSocial = t("RAZAO_SOCIAL") + QStringLiteral(" Tel.: (") + tel.left(2) + u')' + tel.mid(2, 4) + u'-'
                  + tel.mid(6, 4);
    g.endereco = t("ENDERECO") + u',' + t("NRUA");
    g.bairroMunicipio = t("BAIRRO") + u'/' + t("NOME_MUNICIPIO") + u'-' + t("COD_UF");
    g.cep = report::formatCep(t("CEP")); // none typed prints none, not a lone "-"
    g.gps = t("GPS");
    g.inscricao = t("INSCRICAO");
    g.instituto = t("INST_PREV").left(30) + QStringLiteral(" - ") + t("SIGLA");
    return g;
}

} // namespace federal
