/*
 * Turns the operator's choices for the payroll reports into SQL text with its bound values, one
 * statement shape per mode. The choices are validated first, then adapted to the mode's rules and
 * handed to the shared payroll filter, whose condition is spliced into the mode's own joins,
 * grouping and order. The listing by sector is delegated to its own builder with translated
 * options. The statements are assembled from shared fragments that fit together only in a fixed
 * order, since some open the WHERE and others continue it. Refused choices surface either as a
 * returned message or as a thrown data::FiltroBaseErro carrying the same text.
 */
#include "reports/listings/FolhaCentral.h"

#include <array>
#include <utility>

namespace listings {

namespace {
namespace folhacentral_impl {

// Read in both directions, by modoFolhaCentral and textoModo, so each mode and each text may
// appear once. Nenhum has no entry: it is the answer for an unknown text, and its own text is
// empty. The array size must grow with the entries; a size larger than the list would leave a pair
// with a null name.
constexpr std::array<std::pair<ModoFolhaCentral, const char*>, 11> kModos{{
    {ModoFolhaCentral::ContraCheque, "CONTRA_CHEQUE"},
    {ModoFolhaCentral::FolhaLotacao, "FOLHA_LOTACAO"},
    {ModoFolhaCentral::FolhaSetor, "FOLHA_SETOR"},
    {ModoFolhaCentral::ResFolha, "RESFOLHA"},
    {ModoFolhaCentral::ResFolhaSetor, "RESFOLHASETOR"},
    {ModoFolhaCentral::ResFolhaLota, "RESFOLHALOTA"},
    {ModoFolhaCentral::ResFolhaFonte, "RESFOLHAFONTE"},
    {ModoFolhaCentral::Gps, "GPS"},
    {ModoFolhaCentral::GpsSetor, "GPS_SETOR"},
    {ModoFolhaCentral::Gpm, "GPM"},
    {ModoFolhaCentral::Inconsistencia, "INCONSISTENCIA"},
}};

const QString kSemVinculo = QStringLiteral("Selecione pelo menos um tipo de vínculo.");

// The pay rows' join of the listings and of the negative-net list.
const QString kTabelasListagem = QStringLiteral(
    " FROM FOLHA F, LOTACAO L, SETOR S, DEPARTAMENTO D, PROVENTOS P, FONTE FO, FUNCIONARIO FUNC, "
    "VINCULOS_FUNCIONARIO VF, CARGOS C, ORGAO O, VINCULOS V");
// Opens the WHERE, so extra tables go between kTabelasListagem and this text, and whatever follows
// it must start with AND.
const QString kJuncaoListagem = QStringLiteral(
    " WHERE F.CD_LOTA = L.CODIGO AND F.CD_SETOR = S.CODIGO AND F.CD_DEPTO = D.CODIGO AND F.CD_PROVENTO = P.CODIGO"
    " AND F.CD_FONTE = FO.CODIGO AND F.CD_FUNCIONA = FUNC.MATRICULA AND F.CD_CARGO = C.CODIGO"
    " AND F.MATRICULA = VF.MATRICULA AND F.CD_ORGAO = O.CODIGO AND F.VINCULO = V.CODIGO");

// The pay row's columns the payslips and the listing by posting share.
const QString kColunasContraCheque = QStringLiteral(
    "SELECT F.ANO_REF||F.MES_REF COMP, F.TIPOFOLHA, F.TIPOFALTA, F.MATRICULA||FUNC.NOME MATRICULA_NOME, "
    "F.CD_PROVENTO COD_PROV, F.MES_REF MES, F.ANO_REF ANO, F.CD_FUNCIONA, F.MATRICULA, F.CD_SETOR, F.CD_DEPTO, "
    "F.CD_ORGAO, F.CD_LOTA, F.CD_FONTE, F.QUANTIDADE, F.BASE_CALCULO, F.VL_TOTAL_PRO TOTAL_PRO, "
    "F.VL_TOTAL_DSP TOTAL_DSP, F.CD_CARGO, (COALESCE(F.VL_TOTAL_PRO,0) - COALESCE(F.VL_TOTAL_DSP,0)) VALOR_LIQUIDO, "
    "F.TIPOPROV, F.CPROV, F.REF, L.NOME LNOME, S.NOME NSETOR, D.NOME NDEPTO, P.NOME NPROV, P.TIPO, P.OPERACAO, "
    "FO.NOME NFONTE, FUNC.NOME NFUNC, FUNC.RG, VF.*, C.NOME CNOME, O.NOME ONOME, V.NOME VNOME, FUNC.CEP, "
    "MUN.NOME_MUNICIPIO, MUN.COD_UF, FUNC.NRUA, FUNC.RUA, FUNC.BAIRRO, F.TIPODECIMO");

// The summaries' join; the summary by source leaves the sector out.
QString tabelasResumo(bool setor)
{
    // Both forms stop where kJuncaoResumo has to continue, one after "AND " and the other after
    // "WHERE ". With the sector, pay rows whose CD_SETOR has no SETOR row drop out of the sums.
    return setor ? QStringLiteral(" FROM FOLHA F, SETOR S, LOTACAO L, ORGAO O, FONTE FO, CARGOS C, "
                                  "VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE F.CD_SETOR = S.CODIGO AND ")
                 : QStringLiteral(" FROM FOLHA F, LOTACAO L, ORGAO O, FONTE FO, CARGOS C, VINCULOS_FUNCIONARIO VF, "
                                  "PROVENTOS P WHERE ");
}
// Starts without AND because tabelasResumo already ends ready for a first condition; conditions
// appended after it need their own AND.
const QString kJuncaoResumo = QStringLiteral(
    "F.CD_FONTE = FO.CODIGO AND F.CD_LOTA = L.CODIGO AND F.CD_ORGAO = O.CODIGO AND F.CD_CARGO = C.CODIGO"
    " AND F.MATRICULA = VF.MATRICULA AND F.CD_PROVENTO = P.CODIGO");

// A sum scaled by the factor of the summaries: the percentage over 100 kept to two
// places (33.33 % acts as 0.33), the product in cents.
QString parcialDaSoma(const QString& soma)
{
    // The inner casts fix the factor before it multiplies: at 33.33 a sum of 1000.00 gives 330.00,
    // not 333.30, and at 0.40 the factor is 0.00. Each use writes :FC_PARCIAL into the statement,
    // so the caller must also bind a value under that name.
    return QStringLiteral("CAST(%1 * CAST(CAST(:FC_PARCIAL AS NUMERIC(10,2)) / 100 AS NUMERIC(10,2)) AS NUMERIC(10,2))")
        .arg(soma);
}

// Which of the shared conditions a mode's statement carries.
struct Regras
{
    // When false, montarCondicao passes an empty event to the filter whatever the operator typed.
    bool evento = true;
    // The same for the typed bank.
    bool banco = true;
    bool zerosPelaCaixa = true; // false: rows with both amounts zero always left out
    bool soBasicos = false;     // the basic codes but the source, never the advanced lists
};

// The braces below fill Regras by position, so reordering its fields would silently change every
// mode's conditions.
Regras regrasDo(ModoFolhaCentral m)
{
    switch (m) {
    case ModoFolhaCentral::ContraCheque:
        // Event and bank apply, but rows with both amounts zero stay out even when the operator
        // asks for them.
        return {true, true, false, false};
    case ModoFolhaCentral::Inconsistencia:
        // The net is summed per bond and compared with zero, so a filter on one event would test
        // only a part of the pay.
        return {false, false, false, false};
    case ModoFolhaCentral::GpsSetor:
        return {false, false, true, true};
    default:
        // The defaults of Regras: event and bank apply, the operator decides about zero rows, and
        // the advanced lists are accepted.
        return {};
    }
}

QString resumoMeses()
{
    static const char* nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                  "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    QString s = QStringLiteral(" CASE F.MES_REF");
    // Months are compared as two-digit texts, the number padded with a zero: i = 0 gives '01' for
    // Janeiro, i = 11 gives '12' for Dezembro.
    for (int i = 0; i < 12; ++i)
        s += QStringLiteral(" WHEN '%1' THEN '%2'").arg(i + 1, 2, 10, QChar(u'0')).arg(QString::fromUtf8(nomes[i]));
    // Without an ELSE, a MES_REF outside '01' to '12' yields a null MES.
    return s + QStringLiteral(" END AS MES ");
}

} // namespace folhacentral_impl
} // namespace

ModoFolhaCentral modoFolhaCentral(const QString& texto)
{
    // The comparison is exact, case included: "GPS" is found, while "gps" falls through to Nenhum,
    // for which consultaFolhaCentral gives an empty statement.
    for (const auto& [modo, nome] : folhacentral_impl::kModos)
        if (texto == QLatin1String(nome))
            return modo;
    return ModoFolhaCentral::Nenhum;
}

QString textoModo(ModoFolhaCentral modo)
{
    for (const auto& [m, nome] : folhacentral_impl::kModos)
        if (m == modo)
            return QString::fromLatin1(nome);
    return {};
}

QString EscolhasFolhaCentral::vinculosTexto() const
{
    // Every code takes exactly two characters, padded on the right with a space: bonds 1 and 10
    // give "1 ,10". No bonds give an empty text.
    QStringList partes;
    for (const std::int64_t v : escolhas.vinculos)
        partes << QString::number(v).leftJustified(2, u' ', true);
    return partes.join(u',');
}

// Returns the message to show, or an empty text when the choices are accepted. The functions below
// that throw use this same check.
QString validarFolhaCentral(const EscolhasFolhaCentral& e)
{
    if (e.escolhas.vinculos.isEmpty())
        return folhacentral_impl::kSemVinculo;
    // Event and bank are checked as typed, before the mode's rules apply, so a refused code also
    // stops a mode that would have ignored it.
    data::OpcoesFiltroFolha o;
    o.evento = e.evento;
    o.banco = e.banco;
    return data::validarFiltroFolha(e.escolhas, o);
}

namespace {
namespace folhacentral_impl {

// Common path of the two public conditions. The caller's choices are validated untouched and the
// mode's adjustments are made on a copy, so the same choices can serve another mode afterwards.
data::CondicaoFiltro montarCondicao(const EscolhasFolhaCentral& e, bool soLiquido, data::FiltroSobre sobre)
{
    const QString erro = validarFolhaCentral(e);
    if (!erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    const Regras r = regrasDo(e.modo);
    data::FiltroBaseEscolhas escolhas = e.escolhas;
    // The chosen bonds restrict the rows even if the caller left this switch off; validation has
    // already ensured there is at least one.
    escolhas.filtrarVinculos = true;
    // The bank can come only from the typed field, set further down, not from a list.
    escolhas.listaBanco = {};
    if (r.soBasicos) {
        // The advanced lists are switched off and the source emptied together, leaving the
        // remaining basic codes to restrict the rows.
        escolhas.avancado = false;
        escolhas.fonte.clear();
    }
    data::OpcoesFiltroFolha o;
    o.nivel = e.nivel;
    o.conta = e.conta;
    o.evento = r.evento ? e.evento : QString();
    o.banco = r.banco ? e.banco : QString();
    o.bancoDigitado = data::BancoDigitado::Sempre;
    // Both must agree: with ContraCheque the rule is false, so the operator's true still ends as
    // false.
    o.eventosZerados = r.zerosPelaCaixa && e.eventosZerados;
    o.soLiquido = soLiquido;
    return data::filtroFolha(escolhas, o, sobre);
}

} // namespace folhacentral_impl
} // namespace

// Unlike condicaoFolhaCentral, this does not ask for net-pay events only, and the caller chooses
// which rows the condition is about.
data::CondicaoFiltro filtroResumoFolhaCentral(const EscolhasFolhaCentral& e, data::FiltroSobre sobre)
{
    return folhacentral_impl::montarCondicao(e, false, sobre);
}

data::CondicaoFiltro condicaoFolhaCentral(const EscolhasFolhaCentral& e)
{
    // Net-pay events only, over the pay rows; this is the condition consultaFolhaCentral puts into
    // its statements.
    return folhacentral_impl::montarCondicao(e, true, data::FiltroSobre::Folha);
}

Consulta consultaFolhaCentral(const EscolhasFolhaCentral& e, bool numerado)
{
    using namespace folhacentral_impl;
    Consulta q;
    // These modes have no statement here and get an empty one. The return comes before validation,
    // so choices that would be refused do not throw for them.
    if (e.modo == ModoFolhaCentral::Nenhum || e.modo == ModoFolhaCentral::Gps || e.modo == ModoFolhaCentral::Gpm)
        return q;
    // Throws data::FiltroBaseErro on refused choices. Its text continues a WHERE, so each case
    // below must have opened one before appending it.
    const data::CondicaoFiltro c = condicaoFolhaCentral(e);
    q.params = c.params;
    // Decides both whether the sums carry the :FC_PARCIAL placeholder and whether bindParcial adds
    // its value, keeping text and parameters in step. One value, rounded to two places like the
    // cast in the SQL, serves all three sums.
    const bool parcial = e.parcialLigado();
    auto bindParcial = [&] {
        if (parcial)
            q.params.emplace_back(QStringLiteral("FC_PARCIAL"), db::Value(e.parcial.roundedTo(2)));
    };

    switch (e.modo) {
    case ModoFolhaCentral::FolhaLotacao:
        // kColunasContraCheque reads MUN columns, which kTabelasListagem does not supply, so
        // MUNICIPIO and its join must be added here.
        q.sql = kColunasContraCheque + kTabelasListagem + QStringLiteral(", MUNICIPIO MUN") + kJuncaoListagem
              + QStringLiteral(" AND FUNC.COD_IBGE = MUN.COD_IBGE") + c.sql
              + QStringLiteral(" ORDER BY F.CD_ORGAO, F.CD_LOTA, FUNC.NOME, F.CD_SETOR, F.CD_DEPTO, F.CD_FONTE, "
                               "F.MATRICULA, P.TIPO, P.ORDEM, ")
              + data::ordemPeriodosVencidos();
        break;
    case ModoFolhaCentral::ContraCheque: {
        // Joining PROVENTOS_HISTORICOS on year, month, payroll type and event keeps only events
        // marked 'S' in ACUM_LIQUIDO for that same competence, rather than by a current setting.
        q.sql = kColunasContraCheque + kTabelasListagem
              + QStringLiteral(", MUNICIPIO MUN, PROVENTOS_HISTORICOS PH") + kJuncaoListagem
              + QStringLiteral(" AND FUNC.COD_IBGE = MUN.COD_IBGE AND PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF"
                               " AND PH.TIPOFOLHA = F.TIPOFOLHA AND PH.CD_PROVENTO = F.CD_PROVENTO"
                               " AND PH.ACUM_LIQUIDO = 'S'")
              + c.sql;
        static const char* colunas[] = {"F.CD_ORGAO", "F.CD_LOTA", "F.CD_DEPTO", "F.CD_SETOR", "F.CD_CARGO", "F.CD_FONTE"};
        // Only the first character counts. '1' sorts by name; '2' to '7' index the columns above,
        // so '4' gives position 2, F.CD_DEPTO. An empty or different choice leaves the statement
        // without ORDER BY.
        const QChar n = e.ordem.isEmpty() ? QChar() : e.ordem.at(0);
        if (n == u'1')
            q.sql += QStringLiteral(" ORDER BY FUNC.NOME, MATRICULA_NOME, P.TIPO, P.ORDEM, ") + data::ordemPeriodosVencidos();
        else if (n >= u'2' && n <= u'7')
            q.sql += QStringLiteral(" ORDER BY %1, MATRICULA_NOME, P.TIPO, P.ORDEM, ")
                         .arg(QString::fromLatin1(colunas[n.unicode() - u'2']))
                   + data::ordemPeriodosVencidos();
        break;
    }
    // The condition and parameters gathered above are dropped for this mode, and it is the only
    // one that uses numerado.
    case ModoFolhaCentral::FolhaSetor:
        // The listing by sector's own statement, its amounts scaled by the partial percentage.
        return consultaFolhaSetor(opcoesFolhaSetor(e), numerado);
    case ModoFolhaCentral::ResFolha: {
        // The two totals are left null when an event has no amount on that side, while the net
        // treats a null side as zero.
        const QString pro = QStringLiteral("SUM(F.VL_TOTAL_PRO)");
        const QString dsp = QStringLiteral("SUM(F.VL_TOTAL_DSP)");
        const QString liq = QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0))");
        // Counts a bond once per group, whereas QTDE below counts pay lines: two bonds with three
        // lines of an event give 2 and 3.
        q.sql = QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) QTDE_VINC, ");
        if (parcial)
            q.sql += parcialDaSoma(pro) + QStringLiteral(" TOTAL_PROVENTOS, ") + parcialDaSoma(dsp)
                   + QStringLiteral(" TOTAL_DESPESAS, ") + parcialDaSoma(liq) + QStringLiteral(" TOTAL_LIQUIDO, ");
        else
            q.sql += pro + QStringLiteral(" TOTAL_PROVENTOS, ") + dsp + QStringLiteral(" TOTAL_DESPESAS, ") + liq
                   + QStringLiteral(" TOTAL_LIQUIDO, ");
        // Grouping also by CPROV, TIPOFOLHA and TIPODECIMO lets one event appear on several rows.
        q.sql += QStringLiteral("CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10,2)) QTDE, P.NOME NPROV, F.ANO_REF, F.MES_REF, "
                                "F.CD_PROVENTO, P.TIPO, F.CPROV, F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF||F.MES_REF COMP,")
               + resumoMeses() + tabelasResumo(true) + kJuncaoResumo + c.sql
               + QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, F.CPROV, "
                                "F.TIPOFOLHA, F.TIPODECIMO");
        bindParcial();
        break;
    }
    case ModoFolhaCentral::ResFolhaSetor:
    case ModoFolhaCentral::ResFolhaLota:
    case ModoFolhaCentral::ResFolhaFonte: {
        // Here a side without amounts comes out as zero, not null as in ResFolha.
        const QString pro = QStringLiteral("COALESCE(SUM(F.VL_TOTAL_PRO),0)");
        const QString dsp = QStringLiteral("COALESCE(SUM(F.VL_TOTAL_DSP),0)");
        const QString liq = QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0))");
        q.sql = QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) QTDE_VINC, ");
        if (parcial)
            q.sql += parcialDaSoma(pro) + QStringLiteral(" TOTAL_PROVENTOS, ") + parcialDaSoma(dsp)
                   + QStringLiteral(" TOTAL_DESPESAS, ") + parcialDaSoma(liq) + QStringLiteral(" TOTAL_LIQUIDO, ");
        else
            q.sql += pro + QStringLiteral(" TOTAL_PROVENTOS, ") + dsp + QStringLiteral(" TOTAL_DESPESAS, ") + liq
                   + QStringLiteral(" TOTAL_LIQUIDO, ");
        // The three texts change together: each plain column selected through grupo, and each one
        // in ordem, must also be in agrupar, or the database refuses the grouped statement.
        QString grupo, agrupar, ordem;
        bool setor = true;
        if (e.modo == ModoFolhaCentral::ResFolhaSetor) {
            grupo = QStringLiteral("F.CD_SETOR SCODIGO, S.NOME SNOME, O.CODIGO OCODIGO, O.NOME ONOME, S.NUM_SETOR, "
                                   "O.NUM_ORGAO, ");
            agrupar = QStringLiteral("F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, S.NUM_SETOR, F.CD_SETOR, S.NOME, "
                                     "O.NOME, P.TIPO, P.ORDEM, P.NOME, F.CD_PROVENTO, S.REF");
            ordem = QStringLiteral("O.CODIGO, F.CD_SETOR, P.TIPO, P.ORDEM, S.REF");
        } else if (e.modo == ModoFolhaCentral::ResFolhaLota) {
            // No sector column is selected, yet setor stays true, so SETOR remains joined.
            grupo = QStringLiteral("F.CD_LOTA LCODIGO, L.NOME LNOME, O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO, ");
            agrupar = QStringLiteral("F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, F.CD_LOTA, L.NOME, O.NOME, P.TIPO, "
                                     "P.ORDEM, P.NOME, F.CD_PROVENTO");
            ordem = QStringLiteral("O.CODIGO, F.CD_LOTA, P.TIPO, P.ORDEM");
        } else {
            grupo = QStringLiteral("F.CD_FONTE FOCODIGO, FO.NOME FONOME, O.CODIGO OCODIGO, O.NOME ONOME, O.NUM_ORGAO, ");
            agrupar = QStringLiteral("F.ANO_REF, F.MES_REF, O.CODIGO, O.NUM_ORGAO, F.CD_FONTE, FO.NOME, O.NOME, P.TIPO, "
                                     "P.ORDEM, P.NOME, F.CD_PROVENTO");
            ordem = QStringLiteral("O.CODIGO, F.CD_FONTE, P.TIPO, P.ORDEM");
            // Takes SETOR out of the FROM, so nothing in this branch's texts may refer to S.
            setor = false;
        }
        // QTDE of these three summaries is the sum of the debits.
        q.sql += grupo + QStringLiteral("COALESCE(SUM(F.VL_TOTAL_DSP),0) QTDE, P.NOME NPROV, F.ANO_REF, F.MES_REF, "
                                        "F.CD_PROVENTO, P.TIPO, ")
               + (setor && e.modo == ModoFolhaCentral::ResFolhaSetor ? QStringLiteral("S.REF, ") : QString())
               + QStringLiteral("F.ANO_REF||F.MES_REF COMP, F.MES_REF MES_REF") + tabelasResumo(setor) + kJuncaoResumo
               + c.sql + QStringLiteral(" GROUP BY ") + agrupar + QStringLiteral(" ORDER BY ") + ordem;
        bindParcial();
        break;
    }
    case ModoFolhaCentral::GpsSetor:
        // Grouping serves to list each organ and sector pair once, if at least one pay row meets
        // the INSS, bond and filter conditions; no amounts are read. Organ 3 with sector 12 gives
        // CODIGO 3.12.
        q.sql = QStringLiteral("SELECT O.CODIGO||'.'||S.CODIGO AS CODIGO, S.CODIGO AS SCODIGO, O.NOME AS NOME_ORG, "
                               "S.NOME AS NOME_SET, O.CODIGO AS CD_ORGAO, S.CODIGO AS CD_SETOR "
                               "FROM FOLHA F, VINCULOS_FUNCIONARIO VF, VINCULOS V, PROVENTOS P, SETOR S, ORGAO O "
                               "WHERE V.CODIGO = F.VINCULO AND O.CODIGO = F.CD_ORGAO AND S.CODIGO = F.CD_SETOR "
                               "AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA AND P.INSS = 'S' "
                               "AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'")
              + c.sql + QStringLiteral(" GROUP BY O.CODIGO, S.CODIGO, O.NOME, S.NOME ORDER BY O.CODIGO, S.CODIGO");
        break;
    case ModoFolhaCentral::Inconsistencia:
        // One row per bond whose debits exceed its credits: 900.00 against 1000.00 gives LIQ
        // -100.00, while a net of exactly zero is not listed. Null sums count as zero.
        q.sql = QStringLiteral("SELECT F.MATRICULA, FUNC.NOME, (COALESCE(SUM(F.VL_TOTAL_PRO),0) - "
                               "COALESCE(SUM(F.VL_TOTAL_DSP),0)) LIQ")
              + kTabelasListagem + kJuncaoListagem + c.sql
              + QStringLiteral(" GROUP BY FUNC.NOME, F.MATRICULA HAVING (COALESCE(SUM(F.VL_TOTAL_PRO),0) - "
                               "COALESCE(SUM(F.VL_TOTAL_DSP),0)) < 0");
        break;
    default:
        break;
    }
    return q;
}

// Validates on its own, so it can be called directly as well as through consultaFolhaCentral, and
// throws the same error for the same choices.
OpcoesFolhaSetor opcoesFolhaSetor(const EscolhasFolhaCentral& e)
{
    const QString erro = validarFolhaCentral(e);
    if (!erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    OpcoesFolhaSetor o;
    o.escolhas = e.escolhas;
    // Repeats the adjustments of montarCondicao, which this path does not use for the final
    // statement; a change to either should be weighed for both.
    o.escolhas.filtrarVinculos = true;
    o.escolhas.listaBanco = {};
    o.filtro.nivel = e.nivel;
    o.filtro.conta = e.conta;
    o.filtro.evento = e.evento;
    o.filtro.eventosZerados = e.eventosZerados;
    o.tipoFolhaTexto = e.tipoFolhaTexto;
    o.emissao = e.emissao;
    o.parcial = e.parcial;
    o.dataHora = e.dataHora;
    return o;
}

std::optional<sys::Currency> lerPercentualParcial(const QString& texto)
{
    const auto v = sys::Currency::parse(texto);
    // Unreadable and negative texts give no value. Zero is accepted and there is no upper limit,
    // so 150 passes too.
    if (!v || *v < sys::Currency())
        return std::nullopt;
    return v;
}

} // namespace listings
