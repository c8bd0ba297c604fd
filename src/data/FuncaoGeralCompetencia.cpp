/*
 * Answers questions about payroll state and a bond's pay figures by running select statements over
 * the pay rows (folha), the closings (fp_gerada) and related tables. Text arguments are turned
 * into bound parameters, then fgdb::Primeiro fetches a single value or fgdb::Abrir a cursor to
 * walk. Several functions gather only the inputs here and hand them to an overload of the same
 * name that does the arithmetic. Nothing is cached between calls, but RetornaBases and
 * BaseCalculoPMSSColetiva work on datasets that belong to the data module, so they can change what
 * other users of those datasets see.
 */
#include "data/FuncaoGeralCompetencia.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace FuncaoGeral {

namespace {
namespace cpimpl {

// These names must match the :NAME placeholders written inside the statements below; renaming one
// here without the other breaks the binding.
const QString kAno = QStringLiteral("ANO");
const QString kMes = QStringLiteral("MES");
const QString kTipo = QStringLiteral("TIPO");
const QString kMatricula = QStringLiteral("MATRICULA");
const QString kOrgao = QStringLiteral("CD_ORGAO");

// The last two are compared with fp_gerada.tipo_fechamento as well as returned to callers; the
// first two are only returned.
const QString kAberta = QStringLiteral("ABERTA");
const QString kFechada = QStringLiteral("FECHADA");
const QString kEnquadrada = QStringLiteral("ENQUADRADA");
const QString kContabilizada = QStringLiteral("CONTABILIZADA");

// Year and month of a "YYYYMM" competence; nullopt for any other text (such a
// competence has no pay rows and no closing).
std::optional<std::pair<QString, QString>> partes(const QString& competencia)
{
    const QString t = competencia.trimmed();
    if (t.size() != 6)
        return std::nullopt;
    // QChar::isDigit also accepts digits of other scripts, so the bound of 128 keeps ASCII digits
    // alone.
    for (QChar ch : t) {
        if (!(ch.isDigit() && ch.unicode() < 128))
            return std::nullopt;
    }
    // "202403" gives ("2024", "03"). The month's range is not checked: "202413" gives month "13",
    // for which a query simply finds no rows unless some carry that month.
    return std::make_pair(t.left(4), t.mid(4, 2));
}

// Fixed-width CHAR columns can come back padded with blanks, which would make an equality test
// against a literal fail.
QString semBrancos(const QString& text)
{
    return text.trimmed();
}

// Signs are accepted and no range is checked; empty text fails like any other non-number. `oque`
// names the expected thing in the error message.
int numeroOuErro(const QString& text, const QString& oque)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Both texts go into one arg call, so a "%2" typed inside `text` is not taken for a
    // placeholder.
    if (!ok)
        throw data::ConversionError(QStringLiteral("'%1' não é um %2 válido.").arg(text, oque).toStdString());
    return v;
}

// The payroll's parameters: competence and type.
SqlParams folhaParams(const std::pair<QString, QString>& comp, const QString& tipo)
{
    // Year and month are bound as they stand because partes has already fixed their lengths at
    // four and two digits.
    return {{kAno, comp.first}, {kMes, comp.second}, {kTipo, ParamTexto(tipo, 1)}};
}

// The smallest one-character payroll type after `tipo` in the column's order (by code
// point): on the one-character column, `tipofolha >= next` holds exactly where
// `tipofolha > tipo` does. nullopt when nothing can follow (or `tipo` is no
// one-character type, which no row can hold).
std::optional<QString> tipoSeguinte(const QString& tipo)
{
    // Counting code points rather than QChars lets a character stored as a surrogate pair still
    // count as one.
    const QList<uint> pontos = tipo.toUcs4();
    if (pontos.size() > 1)
        return std::nullopt;
    char32_t p = pontos.isEmpty() ? U' ' : char32_t(pontos.first());   // a blank CHAR(1) may come back empty
    ++p;
    // Surrogates are not characters, so the step after U+D7FF lands on U+E000. In the ordinary
    // case "D" gives "E", and an empty type counts as a blank and gives "!".
    if (p >= 0xD800 && p <= 0xDFFF)
        p = 0xE000;
    if (p > 0x10FFFF)
        return std::nullopt;
    return QString::fromUcs4(&p, 1);
}

// A closing for the whole entity is a row whose cd_orgao is null; closings of single organs do not
// count here.
bool existeFechamentoGeral(const DbCtx& c, const std::pair<QString, QString>& comp, const QString& tipo)
{
    return fgdb::Primeiro(c,
        QStringLiteral("select CODIGO from fp_gerada where ano = :ANO and mes = :MES "
                       "and tipofolha = :TIPO and cd_orgao is null"),
        folhaParams(comp, tipo), QStringLiteral("CODIGO"))
        .has_value();
}

// `orgao` must not be null: in SQL `cd_orgao = null` is never true, so an entity-wide closing
// cannot be found this way.
bool existeFechamentoOrgao(
    const DbCtx& c, const std::pair<QString, QString>& comp, const QString& tipo, const db::Value& orgao)
{
    SqlParams p = folhaParams(comp, tipo);
    p.emplace_back(kOrgao, orgao);
    return fgdb::Primeiro(c,
        QStringLiteral("select CODIGO from fp_gerada where ano = :ANO and mes = :MES "
                       "and tipofolha = :TIPO and cd_orgao = :CD_ORGAO"),
        p, QStringLiteral("CODIGO"))
        .has_value();
}

bool existeFolha(const DbCtx& c, const std::pair<QString, QString>& comp, const QString& tipo)
{
    return fgdb::Primeiro(c,
        QStringLiteral("select first 1 CODIGO from folha where ano_ref = :ANO and mes_ref = :MES "
                       "and tipofolha = :TIPO"),
        folhaParams(comp, tipo), QStringLiteral("CODIGO"))
        .has_value();
}

// Credits minus debits of the bond's rows whose event is flagged in the
// payroll's copy of the event flags (the copy with the least key when there
// are several); `regime` narrows to the bond types of that pension regime.
sys::Currency baseSinalizada(const DbCtx& c, const QString& flag, const QString& regime, const SqlParams& params)
{
    // A sum without group by yields one row even when nothing matches, and coalesce turns its
    // nulls into 0. Credits of 1000 and 200 with a debit of 50 give 1150.
    QString sql
        = QStringLiteral("select coalesce(sum(f.vl_total_pro),0) - coalesce(sum(f.vl_total_dsp),0) BASE from folha f ");
    if (!regime.isEmpty())
        sql += QStringLiteral("join vinculos v on v.codigo = f.vinculo ");
    // Using exists instead of a join keeps a pay row from being summed once per matching copy of
    // its event. The flag test sits inside the min subquery, so one flagged copy is enough; with
    // none, min is null and the row is left out. `flag` is a column name, which cannot be a bound
    // parameter, so callers must pass a fixed name.
    sql += QStringLiteral(
        "where f.matricula = :MATRICULA and f.ano_ref = :ANO and f.mes_ref = :MES and f.tipofolha = :TIPO "
        "and exists (select 1 from proventos_historicos ph where ph.codigo = "
        "(select min(h.codigo) from proventos_historicos h where h.cd_provento = f.cd_provento "
        "and h.ano_ref = f.ano_ref and h.mes_ref = f.mes_ref and h.tipofolha = f.tipofolha and h.%1 = 'S'))")
               .arg(flag);
    // This condition uses the alias v, so it must be added under the same test as the join above.
    // `regime` is spliced in as a ready-quoted list such as '2','3'.
    if (!regime.isEmpty())
        sql += QStringLiteral(" and v.reg_prev in (%1)").arg(regime);
    const auto v = fgdb::Primeiro(c, sql, params, QStringLiteral("BASE"));
    return v ? v->toCurrency() : sys::Currency();
}

} // namespace cpimpl
} // namespace

// ------------------------------------------------------------- state of payrolls

QString SituacaoCompetencia(const DbCtx& c, const QString& competencia)
{
    const auto comp = cpimpl::partes(competencia);
    if (!comp)
        return cpimpl::kAberta;
    // The month's payroll types, each found as the first row at or past the type after the
    // one before in the competence index: a few index probes instead of a read of every pay
    // row of the month. (A walk that starts at the type before and skips its keys reads all
    // of that type's rows: the bound is the next possible type, not the last one found.)
    QStringList tipos;
    // With types D and N in the month, the first probe has no bound and finds D, the second asks
    // from E and finds N, and the third asks from O and finds nothing. The loop ends because each
    // bound lies past the last type found.
    for (;;) {
        std::optional<QString> desde;
        if (!tipos.isEmpty()) {
            desde = cpimpl::tipoSeguinte(tipos.last());
            if (!desde)
                break;
        }
        // TIPO is supplied only when the statement below contains its placeholder; the two
        // conditions on `desde` must stay in step.
        const SqlParams params = desde ? cpimpl::folhaParams(*comp, *desde)
                                       : SqlParams{{cpimpl::kAno, comp->first}, {cpimpl::kMes, comp->second}};
        auto q = fgdb::Abrir(c,
            QStringLiteral("select first 1 tipofolha from folha where ano_ref = :ANO and mes_ref = :MES")
                + (desde ? QStringLiteral(" and tipofolha >= :") + cpimpl::kTipo : QString())
                + QStringLiteral(" order by ano_ref, mes_ref, tipofolha"),
            params);
        if (!q->next())
            break;
        tipos << q->value(0).toString();
    }
    if (tipos.isEmpty())
        return cpimpl::kAberta;

    // Both flags start true and can only fall. CONTABILIZADA with ENQUADRADA gives ENQUADRADA; any
    // other state among the closings gives FECHADA.
    bool todasContabilizadas = true;
    bool todasEnquadradas = true;
    for (const QString& tipo : tipos) {
        auto q = fgdb::Abrir(c,
            QStringLiteral("select tipo_fechamento from fp_gerada where ano = :ANO and mes = :MES "
                           "and tipofolha = :TIPO and cd_orgao is null"),
            cpimpl::folhaParams(*comp, tipo));
        bool fechada = false;
        while (q->next()) {
            fechada = true;
            const QString estado = cpimpl::semBrancos(q->value(0).toString());
            if (estado != cpimpl::kContabilizada)
                todasContabilizadas = false;
            if (estado != cpimpl::kContabilizada && estado != cpimpl::kEnquadrada)
                todasEnquadradas = false;
        }
        // One type without an entity-wide closing settles the answer, whatever the types before it
        // showed. Closings of single organs do not help, unlike in VerificaFolhaFechada.
        if (!fechada)
            return cpimpl::kAberta;
    }
    // This test must come first: when every closing is CONTABILIZADA, todasEnquadradas is true as
    // well.
    if (todasContabilizadas)
        return cpimpl::kContabilizada;
    return todasEnquadradas ? cpimpl::kEnquadrada : cpimpl::kFechada;
}

bool VerificaFolhaFechada(const DbCtx& c, const QString& competencia, const QString& tipoFolha, const QString& orgao)
{
    const auto comp = cpimpl::partes(competencia);
    if (!comp)
        return false;
    // The entity-wide closing covers every organ and is looked up before any pay rows, so a
    // payroll with such a closing counts as closed even if it has no rows.
    if (cpimpl::existeFechamentoGeral(c, *comp, tipoFolha))
        return true;
    if (!orgao.trimmed().isEmpty())
        return cpimpl::existeFechamentoOrgao(c, *comp, tipoFolha, ParamInteiro(orgao));

    // The organs are collected first, and the inner block ends the cursor before the loop below
    // runs its own statement for each of them. The group by gives each organ once, with rows
    // lacking an organ gathered under a single null.
    std::vector<db::Value> orgaos;
    {
        auto q = fgdb::Abrir(c,
            QStringLiteral("select cd_orgao from folha where ano_ref = :ANO and mes_ref = :MES "
                           "and tipofolha = :TIPO group by cd_orgao"),
            cpimpl::folhaParams(*comp, tipoFolha));
        while (q->next())
            orgaos.push_back(q->value(0));
    }
    // A payroll that has no pay rows is not closed; pay rows without an organ
    // can only be closed for the whole entity.
    if (orgaos.empty())
        return false;
    // With pay rows in organs 1 and 2 and a closing only for organ 1, the result is false.
    for (const db::Value& o : orgaos) {
        if (o.isNull() || !cpimpl::existeFechamentoOrgao(c, *comp, tipoFolha, o))
            return false;
    }
    return true;
}

QString FolhasAbertas(const DbCtx& c, const QString& competencia, const QString& excluir)
{
    const auto comp = cpimpl::partes(competencia);
    if (!comp)
        return {};
    // The order by codigo of this list sets the order of the names in the result. Type codes are
    // trimmed on both sides of the comparison so that padding does not defeat `excluir`.
    std::vector<std::pair<QString, QString>> tipos;
    {
        auto q = fgdb::Abrir(c, QStringLiteral("select cod_tipo,nome from tipos_folha order by codigo"), {});
        while (q->next()) {
            const QString tipo = cpimpl::semBrancos(q->value(0).toString());
            if (tipo != excluir.trimmed())
                tipos.emplace_back(tipo, q->value(1).toString());
        }
    }
    QStringList abertas;
    for (const auto& [tipo, nome] : tipos) {
        // The check for pay rows is needed because VerificaFolhaFechada also answers false for a
        // payroll with neither rows nor closing, which would otherwise be listed as open.
        if (cpimpl::existeFolha(c, *comp, tipo) && !VerificaFolhaFechada(c, competencia, tipo))
            abertas << nome;
    }
    // An empty result means either that nothing is open or that the competence was malformed;
    // callers cannot tell the two apart.
    return abertas.join(u',');
}

bool AnoValido(const DbCtx& c, const QString& ano)
{
    return fgdb::Primeiro(c, QStringLiteral("select first 1 ano_ref from folha where ano_ref = :ANO"),
        {{cpimpl::kAno, ParamTexto(ano, 4)}}, QStringLiteral("ANO_REF"))
        .has_value();
}

// ------------------------------------------------------------- figures of a bond

sys::Currency SalBruto(
    const DbCtx& c, const QString& ano, const QString& mes, const QString& tipoFolha, const QString& matricula)
{
    const auto v = fgdb::Primeiro(c,
        QStringLiteral("select coalesce(sum(vl_total_pro),0) bruto from folha where ano_ref = :ANO and "
                       "mes_ref = :MES and tipofolha = :TIPO and matricula = :MATRICULA"),
        {{cpimpl::kAno, ParamTexto(ano, 4)}, {cpimpl::kMes, ParamTexto(mes, 2)},
            {cpimpl::kTipo, ParamTexto(tipoFolha, 1)}, {cpimpl::kMatricula, ParamTexto(matricula, 8)}},
        QStringLiteral("BRUTO"));
    return v ? v->toCurrency() : sys::Currency();
}

sys::Currency FuncionarioRemuneracao(
    const DbCtx& c, const QString& matricula, const QString& ano, const QString& mes, const QString& tipoFolha)
{
    // This is a plain row lookup, not a sum, so no row may come back; the fallback below then
    // gives 0, and coalesce covers a row whose value is null.
    const auto v = fgdb::Primeiro(c,
        QStringLiteral("select coalesce(r.remuneracao,0) rem from remuneracao r where matricula = :MATRICULA "
                       "and mes = :MES and ano = :ANO and tipofolha = :TIPO"),
        {{cpimpl::kMatricula, ParamTexto(matricula, 8)}, {cpimpl::kMes, ParamTexto(mes, 2)},
            {cpimpl::kAno, ParamTexto(ano, 4)}, {cpimpl::kTipo, ParamTexto(tipoFolha, 1)}},
        QStringLiteral("REM"));
    return v ? v->toCurrency() : sys::Currency();
}

// Fetches two sums with the same parameters and leaves the percentage and the subtraction to the
// three-argument overload.
sys::Currency MargemConsig(const DbCtx& c, const QString& matricula, const QString& mes, const QString& ano,
    const QString& tipoFolha, sys::Currency percentual)
{
    const SqlParams p {{cpimpl::kAno, ParamTexto(ano, 4)}, {cpimpl::kMes, ParamTexto(mes, 2)},
        {cpimpl::kTipo, ParamTexto(tipoFolha, 1)}, {cpimpl::kMatricula, ParamTexto(matricula, 8)}};
    // Events with cprov 'EC' are kept out of this base because their debits form the second sum;
    // counting them here too would subtract them twice. A null cprov fails both tests, so such an
    // event enters neither sum.
    const auto base = fgdb::Primeiro(c,
        QStringLiteral("select coalesce(sum(vl_total_pro),0) - coalesce(sum(vl_total_dsp),0) salmargem "
                       "from folha f, proventos p where p.codigo = f.cd_provento and mes_ref = :MES and "
                       "ano_ref = :ANO and tipofolha = :TIPO and matricula = :MATRICULA and p.cprov <> 'EC' "
                       "AND p.AC_MARGEM_CONS = 'S'"),
        p, QStringLiteral("SALMARGEM"));
    const auto comprometido = fgdb::Primeiro(c,
        QStringLiteral("select coalesce(sum(vl_total_dsp),0) vlComprometido from folha f, proventos p "
                       "where p.codigo = f.cd_provento and mes_ref = :MES and ano_ref = :ANO and "
                       "tipofolha = :TIPO and matricula = :MATRICULA and p.cprov = 'EC'"),
        p, QStringLiteral("VLCOMPROMETIDO"));
    return MargemConsig(base ? base->toCurrency() : sys::Currency(), percentual,
        comprometido ? comprometido->toCurrency() : sys::Currency());
}

// The match is case-sensitive after trimming: " F " gives 2, while "f" gives 0.
int CodigoTipoDecimo(const QString& tipoDecimo)
{
    const QString t = tipoDecimo.trimmed();
    if (t == u"A")
        return 1;
    if (t == u"F")
        return 2;
    if (t == u"R")
        return 3;
    return 0;
}

// Fills the bases from the pay rows, except for the income-tax deductions, which `motor` works
// out. The INSS base must be ready before the FGTS step, which copies it.
BasesFolha RetornaBases(const DbCtx& c, MotorBases& motor, const QString& pessoa, const QString& matricula,
    const QString& ano, const QString& mes, const QString& tipoFolha)
{
    BasesFolha b;
    const SqlParams p {{cpimpl::kAno, ParamTexto(ano, 4)}, {cpimpl::kMes, ParamTexto(mes, 2)},
        {cpimpl::kTipo, ParamTexto(tipoFolha, 1)}, {cpimpl::kMatricula, ParamTexto(matricula, 8)}};
    // The regime lists split the bonds: '2' and '3' feed the `pm` base and '1' the INSS base, so a
    // bond of one regime gets 0 in the other. The income-tax base below passes no regime and takes
    // any bond.
    b.pm = cpimpl::baseSinalizada(c, QStringLiteral("ac_pmss"), QStringLiteral("'2','3'"), p);
    b.inss = cpimpl::baseSinalizada(c, QStringLiteral("inss"), QStringLiteral("'1'"), p);

    ds::Dataset& entidade = fgdb::DatasetDm(c, QStringLiteral("tblEntidade"));
    if (fgdb::Reabrir(c, entidade, QStringLiteral("SELECT * FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {})) {
        // The FGTS column serves only as a switch: when it is null, zero or negative, b.fgts keeps
        // its initial value.
        const db::Value fgts = entidade.fieldByName(QStringLiteral("FGTS")).value();
        if (!fgts.isNull() && fgts.toCurrency() > sys::Currency())
            b.fgts = b.inss;
    }

    // The engine takes month, payroll type and then year, unlike this function's own order; since
    // they are all QString, a swap would still compile. A base of 1000 with deductions of 1200
    // gives -200, which the next test raises to 0.
    b.irrf = cpimpl::baseSinalizada(c, QStringLiteral("ir"), QString(), p)
        - motor.DeducoesIRRF(pessoa, matricula, mes, tipoFolha, ano);
    if (b.irrf < sys::Currency())
        b.irrf = sys::Currency();

    // One row's credit is read, not a sum; without an 'SB' row salarioBase keeps its initial
    // value.
    const auto sb = fgdb::Primeiro(c,
        QStringLiteral("SELECT COALESCE(VL_TOTAL_PRO,0) TOTAL_PRO FROM FOLHA WHERE MATRICULA = :MATRICULA AND "
                       "MES_REF = :MES AND ANO_REF = :ANO AND TIPOFOLHA = :TIPO AND CPROV = 'SB'"),
        p, QStringLiteral("TOTAL_PRO"));
    if (sb)
        b.salarioBase = sb->toCurrency();
    return b;
}

// Rewinds `folha`, then adds a base from `motor` for each row. A bond that appears on two rows is
// counted twice, so the caller should supply one row per bond.
sys::Currency BaseCalculoPMSSColetiva(const DbCtx& c, MotorBases& motor, ds::Dataset& folha, bool rescisaoPelo13)
{
    folha.first();
    if (folha.isEmpty())
        return {};
    // Year, month, type and kind are read from the first row and applied to the whole set, so the
    // rows must belong to one payroll. Within the loop only MATRICULA and, for the rescission
    // test, TIPODECIMO are read again.
    const QString ano = fgdb::TextoCampo(folha, QStringLiteral("ANO_REF"));
    const QString mes = fgdb::TextoCampo(folha, QStringLiteral("MES_REF"));
    const QString tipo = cpimpl::semBrancos(fgdb::TextoCampo(folha, QStringLiteral("TIPOFOLHA")));
    const QString decimo = cpimpl::semBrancos(fgdb::TextoCampo(folha, QStringLiteral("TIPODECIMO")));
    const int codigoDecimo = CodigoTipoDecimo(decimo);

    // The configuration dataset is shared through the data module, so it is opened only when
    // inactive and is left open afterwards.
    ds::Dataset& config = fgdb::DatasetDm(c, QStringLiteral("tblCOnfig"));
    if (!config.isActive())
        c.dm->openConfig();
    const bool base13
        = !config.isEmpty() && cpimpl::semBrancos(fgdb::TextoCampo(config, QStringLiteral("BASE_PMSS13"))) == u"S";

    sys::Currency total;
    for (; !folha.eof(); folha.next()) {
        const QString matricula = fgdb::TextoCampo(folha, QStringLiteral("MATRICULA"));
        const bool rescisao
            = rescisaoPelo13 && tipo == u"D" && cpimpl::semBrancos(fgdb::TextoCampo(folha, QStringLiteral("TIPODECIMO"))) == u"R";
        // Two separate ways lead to the thirteenth's base: payroll D of kind F when BASE_PMSS13 is
        // "S", or a rescission row, which ignores that setting. Payroll D of kind F with the
        // setting at "N" uses the month's routine.
        const bool usa13 = (base13 && tipo == u"D" && decimo == u"F") || rescisao;
        total += usa13 ? motor.BaseCalculoPMSS13(matricula, mes, ano, tipo, codigoDecimo)
                       : motor.BaseCalculoPMSS(matricula, mes, ano, tipo, codigoDecimo);
        // Payroll D is the thirteenth itself, so the proportional part ('DP') is added only for
        // the other types.
        if (tipo != u"D") {
            const auto dp = fgdb::Primeiro(c,
                QStringLiteral("select coalesce(vl_total_pro,0) decimo_prop from folha where cprov = 'DP' and "
                               "ano_ref = :ANO and mes_ref = :MES and tipofolha = :TIPO and matricula = :MATRICULA"),
                {{cpimpl::kAno, ParamTexto(ano, 4)}, {cpimpl::kMes, ParamTexto(mes, 2)},
                    {cpimpl::kTipo, ParamTexto(tipo, 1)}, {cpimpl::kMatricula, ParamTexto(matricula, 8)}},
                QStringLiteral("DECIMO_PROP"));
            if (dp)
                total += dp->toCurrency();
        }
    }
    return total;
}

// Collects three inputs for the overload that applies the rule: the months with qualifying events,
// the last month of type N payrolls, and whether the bond has pay in that month.
int QtdeMesesDecimo(const DbCtx& c, const QString& ano, const QString& mes, const QString& matricula)
{
    const db::Value pAno = ParamTexto(ano, 4);
    const db::Value pMatricula = ParamTexto(matricula, 8);
    int meses = 0;
    {
        // Grouping by year and month returns one row per month, however many events or payroll
        // types it holds: two events in "01" and one in "02" count as 2. The `<=` compares texts,
        // which works because months have two digits.
        auto q = fgdb::Abrir(c,
            QStringLiteral("select matricula from folha f, proventos p where p.codigo = f.cd_provento "
                           "and p.acum_13salario = 'S' and ano_ref = :ANO and mes_ref <= :MES and "
                           "matricula = :MATRICULA group by ano_ref,mes_ref,matricula"),
            {{cpimpl::kAno, pAno}, {cpimpl::kMes, ParamTexto(mes, 2)}, {cpimpl::kMatricula, pMatricula}});
        while (q->next())
            ++meses;
    }
    // This looks at the whole entity, not the bond, and is not limited by `mes`.
    const auto ultimo = fgdb::Primeiro(c,
        QStringLiteral("SELECT MAX(MES_REF) LAST_MES FROM FOLHA WHERE ANO_REF = :ANO and tipofolha = 'N'"),
        {{cpimpl::kAno, pAno}}, QStringLiteral("LAST_MES"));
    // MAX over no rows still returns a row, holding null, so both cases must be tested before the
    // month is converted to a number.
    if (!ultimo || ultimo->isNull())
        return QtdeMesesDecimo(meses, 0, false);
    const QString ultimoMes = ultimo->toString();
    const bool temFolha = fgdb::Primeiro(c,
        QStringLiteral("select first 1 CODIGO from folha where mes_ref = :MES and "
                       "ano_ref = :ANO and tipofolha = 'N' and matricula = :MATRICULA"),
        {{cpimpl::kMes, ultimoMes}, {cpimpl::kAno, pAno}, {cpimpl::kMatricula, pMatricula}}, QStringLiteral("CODIGO"))
                              .has_value();
    return QtdeMesesDecimo(meses, cpimpl::numeroOuErro(ultimoMes, QStringLiteral("mês")), temFolha);
}

int AnosAnuenio(const DbCtx& c, const QString& matricula, const QString& ano, const QString& mes)
{
    // Both conversions come before the query, so bad text throws even for a bond that does not
    // exist.
    const int nAno = cpimpl::numeroOuErro(ano, QStringLiteral("ano"));
    const int nMes = cpimpl::numeroOuErro(mes, QStringLiteral("mês"));
    auto q = fgdb::Abrir(c,
        QStringLiteral("SELECT ANUENIO, ANUENIOFIM, DAT_ADMISS FROM VINCULOS_FUNCIONARIO "
                       "WHERE MATRICULA = :MATRICULA"),
        {{cpimpl::kMatricula, ParamTexto(matricula, 8)}});
    if (!q->next())
        return 0;
    const db::Value anuenio = q->value(QStringLiteral("ANUENIO"));
    // The bonus counts from ANUENIO when that date is filled in, otherwise from the admission
    // date.
    const QDate inicio = anuenio.isNull() ? q->value(QStringLiteral("DAT_ADMISS")).toDate() : anuenio.toDate();
    return AnosAnuenio(inicio, q->value(QStringLiteral("ANUENIOFIM")).toDate(), nAno, nMes);
}

int DiasFaltasAnoPorMatric(const DbCtx& c, const QString& matricula, const QString& ano)
{
    // Sums the 'FA' rows of the year across its months and payroll types. The join means a
    // matricula absent from VINCULOS_FUNCIONARIO gives 0.
    const auto v = fgdb::Primeiro(c,
        QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE),0) FALTAS FROM FOLHA F, VINCULOS_FUNCIONARIO VF "
                       "WHERE VF.MATRICULA = F.MATRICULA AND VF.MATRICULA = :MATRICULA AND CPROV = 'FA' "
                       "AND ANO_REF = :ANO"),
        {{cpimpl::kMatricula, ParamTexto(matricula, 8)}, {cpimpl::kAno, ParamTexto(ano, 4)}}, QStringLiteral("FALTAS"));
    return v ? int(v->toInt()) : 0;
}

int DiasLicencaAnoPorMatric(const DbCtx& c, const QString& matricula, const QString& ano)
{
    const int nAno = cpimpl::numeroOuErro(ano, QStringLiteral("ano"));
    // The year is bound as a number here because EXTRACT returns one. The two tests select leaves
    // that overlap the year: one from 20 December 2023 to 10 January 2024 is found for 2023 and
    // for 2024. A leave with no end date fails the second test and is left out.
    auto q = fgdb::Abrir(c,
        QStringLiteral("select DATA_INICIAL, DATA_FINAL, COD_AFAST, AF.CODIGO from AFASTAMENTO AF, "
                       "VINCULOS_FUNCIONARIO VF where VF.MATRICULA = AF.MATRICULA AND "
                       "EXTRACT(YEAR FROM DATA_INICIAL) <= :ANO AND EXTRACT(YEAR FROM DATA_FINAL) >= :ANO "
                       "AND VF.MATRICULA = :MATRICULA ORDER BY DATA_INICIAL"),
        {{cpimpl::kAno, nAno}, {cpimpl::kMatricula, ParamTexto(matricula, 8)}});
    std::vector<Afastamento> afastamentos;
    while (q->next())
        afastamentos.push_back({q->value(QStringLiteral("DATA_INICIAL")).toDate(),
            q->value(QStringLiteral("DATA_FINAL")).toDate(), q->value(QStringLiteral("CODIGO")).toInt()});
    // The leaves go over with their full dates, so limiting them to the year is left to
    // DiasLicencaAno.
    return DiasLicencaAno(afastamentos, nAno);
}

QString RetornaSQLVlrAgenteNocivo()
{
    const QString colunas = QStringLiteral(
        "f.MATRICULA, f.CD_FUNCIONA, f.ANO_REF, f.MES_REF, f.TIPOFOLHA, f.cd_orgao, f.cd_setor, f.cd_unid_orc, f.cd_depto, "
        "f.cd_lota, f.cd_fonte, f.cd_cargo, f.vinculo, f.codigo_mod_siope, F.VL_TOTAL_PRO, F.vl_total_dsp");
    const QString liquido = QStringLiteral("(COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0))");
    // A net of 1000 with agent_nociv '03' gives 90. There is no ELSE, so other codes yield a null
    // `valor` rather than 0. The single arg call replaces every %1 in the expression.
    const QString valor = QStringLiteral("CASE WHEN VF.agent_nociv IN ('02','06') THEN %1 * 0.06 "
                                         "WHEN VF.agent_nociv IN ('03','07') THEN %1 * 0.09 "
                                         "WHEN VF.agent_nociv IN ('04','08') THEN %1 * 0.12 END valor")
                              .arg(liquido);
    // The column list fills both SELECT and GROUP BY, so a column added to `colunas` stays valid
    // in both. Since the two amounts are grouped as well, rows that agree in every column merge:
    // two credits of 1000 under '03' give one row with 180.
    const QString select
        = QStringLiteral("SELECT %1, %2 FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                         "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.vinculo "
                         "WHERE V.reg_prev = '1' AND %3 GROUP BY %1, VF.agent_nociv");
    // UNION ALL does not remove duplicates, so an event that meets both conditions appears in each
    // half.
    return select.arg(colunas, valor, QStringLiteral("P.INSS = 'S'")) + QStringLiteral(" UNION ALL ")
        + select.arg(colunas, valor, QStringLiteral("P.CPROV = 'DP'"));
}

bool VerificaAlertaOcorrencia(const DbCtx& c, const QString& codigo, const QString& tipo)
{
    QString sql = QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF_OCO.TITULO, VF_OCO.ALERTA FROM "
                                 "VINCULOS_FUNCIONARIO VF, vinc_func_ocorrencias VF_OCO WHERE "
                                 "VF.MATRICULA = VF_OCO.MATRICULA AND ");
    // The kind decides both the column and the parameter's type: a number for the person, text for
    // the bond. Any other kind throws before a statement is run.
    db::Value param;
    if (tipo == u"1") {
        sql += QStringLiteral("VF.CD_FUNCIONA = :CODIGO");
        param = ParamInteiro(codigo);
    } else if (tipo == u"2") {
        sql += QStringLiteral("VF_OCO.MATRICULA = :CODIGO");
        param = ParamTexto(codigo, 7);
    } else {
        throw std::invalid_argument(
            QStringLiteral("Tipo de código inválido para o alerta de ocorrência: \"%1\".").arg(tipo).toStdString());
    }
    sql += QStringLiteral(" AND VF_OCO.ALERTA = 'S'");
    const auto alerta = fgdb::Primeiro(c, sql, {{QStringLiteral("CODIGO"), param}}, QStringLiteral("ALERTA"));
    if (!alerta || cpimpl::semBrancos(alerta->toString()) != u"S")
        return false;
    // Without a message sink nothing is displayed, yet the result is still true: it tells that a
    // marked occurrence was found.
    if (c.env.mensagens)
        c.env.mensagens->show(QStringLiteral("Alerta"),
            QStringLiteral("Funcionário com pendência junto à Entidade. Para maiores detalhes "
                           "acesse o cadastro do Funcionário, e localize a aba Vínculos dos "
                           "Funcionários\\Ocorrências."),
            data::MessageSink::Icon::Warning);
    return true;
}

} // namespace FuncaoGeral
