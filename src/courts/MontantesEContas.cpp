/*
 * Turns pay rows of FOLHA into amounts per registration, month and payment type, along two paths
 * that follow the same rules. geraDadosMonetariosRegistro41 asks the database for one payment;
 * MontantesPeriodo loads the rules, reads the period's rows in one pass and answers from memory.
 * The SQL conditions of the first path are mirrored in RegrasMontantes and its Acumulador, so a
 * rule changed in one must be changed in the other. Both hand their details to the same free
 * function adiciona. geraDadosMonetariosRegistro42 stands apart with a query of its own.
 */
#include "courts/MontantesEContas.h"

#include "calculation/ImpostosLoads.h"
#include "data/FuncaoGeralSql.h"

#include <map>

namespace courts::econtas {

using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace montantes_econtas {

// The court types a pay row of each payment type must have, beside its own TIPODECIMO.
QString condicaoTipo(const QString& tipo)
{
    // Types 2 and 3 fix f.TIPODECIMO to 'A' or 'F', so a rescission row ('R') can satisfy just
    // type 1. An unknown type gets a condition that is false for every row, which keeps the
    // statement valid and its result empty.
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


// The pay rows of the period, each with its payment type TIPO (a row of several types once in each).
QString linhasDoPeriodo(const QString& filtro, const QStringList& tipos)
{
    // The arms are joined by union all because two pay rows can be equal in each selected column,
    // and a plain union would merge them and lose an amount. The arms repeat the same parameter
    // names, so one parameter list serves them. At least one type is needed: with none, the
    // callers' "with L as ()" is no valid SQL.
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
    // Adds one parameter per month to the caller's list and names it in the text: "05" and "06"
    // give "f.MES_REF in (:M0, :M1)". The caller must not use the names M0, M1 and so on itself.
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

// The base uses exists, not a join, so that an event with two rows in PROVENTOS_SAGRESPA is still
// added once. The test on p.CODIGO keeps out discounts whose event is not in PROVENTOS.
// PREVIDENCIA and IRRF are parts of DESCONTOS: discounts of 110 with 'IN', 50 with 'IR' and 20
// with another code give DESCONTOS 180, PREVIDENCIA 110 and IRRF 50. A sum that no row meets is
// null, which colunaMoeda reads as zero.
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
    // Calls cada once per registration, month and type found, with the four sums filled and q
    // still on that row, so that the callback can read the keys. No row means no call.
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
        // Here cdProvento carries the type number; the rows are summed over events, so there is no
        // single event code to give.
        d.cdProvento = colunaTexto(q, "NUMERO");
        cada(q, d, grat);
    }
}

// Adds a detail row to the payment, with what identifies it.
void adiciona(MontantesPagamento& m, DetalheGratificacao d, bool grat, const QString& matricula, const QString& ano,
              const QString& mes, const QString& tipo, const UnidadesPagamento& u)
{
    // Takes d by value, since it completes the copy and moves it into the list. Details should
    // enter a payment through here: this is what keeps gratificacoes and outrasRemuneracoes equal
    // to the sums of their details.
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
    // Must come before grupos: the callback replaces m as a whole and would wipe out details
    // already added. Registration, month and type are fixed, so there is at most one group; with
    // none, m keeps its initial values.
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

RegrasMontantes::RegrasMontantes(const DbCtx& c, const QString& ano, const QStringList& meses)
    : m_ano(ano), m_meses(meses)
{
    // How each event counts: sent to the court (INF_TCM), a base event, its bonus and
    // other-remuneration types (one per classification row, as the per-call join counts them).
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, QStringLiteral("select CODIGO, INF_TCM from PROVENTOS"), {}, false, c.env);
    while (q.next()) {
        Evento& e = m_eventos[q.value(0).toInt()];
        // Set from PROVENTOS alone. The next query may add an event that is missing there; it
        // keeps its bonuses but counts in no base or discount, as with the left join in somas.
        e.existe = true;
        e.infTcm = q.value(1).toString() == QLatin1String("S");
    }
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("select ps.CD_PROVENTO, ps.REM_BASE, g.NUMERO as GN, g.DESCRICAO as GD, "
                                          "o.NUMERO as ONUM, o.DESCRICAO as OD, g.CODIGO as GC, o.CODIGO as OC "
                                          "from PROVENTOS_SAGRESPA ps "
                                          "left join TP_GRAT_FUNC_SAGRESPA g on g.CODIGO = ps.CD_GRATFUNCSAGRESPA "
                                          "left join TP_GRAT_OUTRAREM_SAGRESPA o on o.CODIGO = ps.CD_OUTGRATSAGRESPA "
                                          "where ps.CD_PROVENTO is not null"),
                           {}, false, c.env);
    while (q.next()) {
        // Rows of one event add up: a single 'S' makes it a base event, like the exists in kSomas,
        // while its types are listed once per row. Two rows that name the same type put a payment
        // of 100 into it as 200, just as the join in kGrupos does.
        Evento& e = m_eventos[q.value(0).toInt()];
        if (q.value(1).toString() == QLatin1String("S"))
            e.base = true;
        if (!q.isNull(QStringLiteral("GC")))
            e.gratificacoes.emplace_back(colunaTexto(q, "GN"), colunaTexto(q, "GD"));
        if (!q.isNull(QStringLiteral("OC")))
            e.outras.emplace_back(colunaTexto(q, "ONUM"), colunaTexto(q, "OD"));
    }

    // The payment types of a payroll type and TIPODECIMO: "1" for the court types 'N' and 'C' (a
    // rescission row 'R' of any of them too), "2" and "3" for 'D' with 'A' and with 'F'; each once.
    FuncaoGeral::SelectSQL(q, QStringLiteral("select COD_TIPO, TIPO_DECIMO, COD_TIPO_TCM from TIPOS_FOLHA"), {}, false,
                           c.env);
    // One key can collect several types: rows of payroll type X with TIPO_DECIMO 'A' and court
    // types 'N' and 'D' give "X|A" the text "12", and a pay row then counts in both payments. The
    // contains test does the work of the exists in condicaoTipo: 'N' and 'C' together still yield
    // a single "1".
    const auto marca = [this](const QString& tipoFolha, const QString& decimo, QChar tipo) {
        QString& t = m_tipos[tipoFolha + u'|' + decimo];
        if (!t.contains(tipo))
            t += tipo;
    };
    while (q.next()) {
        if (q.value(0).isNull() || q.value(2).isNull())
            continue;
        // Trimmed here and in Acumulador::adiciona alike, as CHAR values can come padded with
        // blanks that SQL comparison ignores; both sides must build the key the same way.
        const QString cod = q.value(0).toString().trimmed();
        const QString tcm = q.value(2).toString().trimmed();
        const bool semDecimo = q.value(1).isNull();
        const QString decimo = q.value(1).toString().trimmed();
        if (tcm == u"N" || tcm == u"C") {
            // A null TIPO_DECIMO matches no value of its own, but a rescission row is accepted
            // whatever this column holds, hence the "R" key in either case.
            if (!semDecimo)
                marca(cod, decimo, u'1');
            marca(cod, QStringLiteral("R"), u'1');
        } else if (tcm == u"D" && !semDecimo && (decimo == u"A" || decimo == u"F")) {
            marca(cod, decimo, decimo == u"A" ? u'2' : u'3');
        }
    }

    // Every person's IR dependants in each month of the period.
    calculation::CargaImpostos(c.tx).dependentesPorPessoa(
        std::nullopt, [&](std::int64_t pessoa, const std::vector<calculation::DependenteImposto>& d) {
            // One count per month, in the order of m_meses, because dependentesIR finds a count by
            // the month's position. People with zero in each month are not stored, and the lookup
            // answers 0 for them.
            std::vector<int> n;
            n.reserve(std::size_t(meses.size()));
            bool algum = false;
            for (const QString& mes : meses) {
                n.push_back(calculation::NumDepend(d, mes, ano, QStringLiteral("S")));
                algum = algum || n.back() != 0;
            }
            if (algum)
                m_dependentes.insert(pessoa, std::move(n));
        });
}

int RegrasMontantes::dependentesIR(qint64 pessoa, const QString& mes) const
{
    const auto it = m_dependentes.constFind(pessoa);
    const qsizetype i = m_meses.indexOf(mes);
    return it == m_dependentes.cend() || i < 0 ? 0 : (*it)[std::size_t(i)];
}

void RegrasMontantes::Acumulador::adiciona(const Linha& l)
{
    if (l.tipoFolha.isNull() || l.tipoDecimo.isNull())
        return;
    const auto itTipos =
        m_regras->m_tipos.constFind(l.tipoFolha.toString().trimmed() + u'|' + l.tipoDecimo.toString().trimmed());
    // The row belongs to no payment type and is dropped without creating a payment, so chaves
    // lists just payments that have rows.
    if (itTipos == m_regras->m_tipos.cend())
        return;
    static const Evento nenhum;
    // An event that is null or unknown falls back to the blank one: the row still opens its
    // payment, with nothing added, as its group would appear in the SQL. The -1 must match no
    // registered event.
    const auto it = m_regras->m_eventos.constFind(l.provento.isNull() ? -1 : l.provento.toInt());
    const Evento& e = it == m_regras->m_eventos.cend() ? nenhum : *it;
    const sys::Currency provento = l.valorProvento.isNull() ? sys::Currency() : l.valorProvento.toCurrency();
    const bool desconto = e.existe && l.tipoProv.toString() == QLatin1String("D");
    const sys::Currency valorDesconto =
        desconto && !l.valorDesconto.isNull() ? l.valorDesconto.toCurrency() : sys::Currency();
    const QString cprov = desconto ? l.cprov.toString() : QString();
    for (QChar tipo : *itTipos) {
        // The first row of a payment creates it. The full amounts go to each type of the row; they
        // are not divided among them.
        Pagamento& p = m_pagamentos[{l.mes, QString(tipo)}];
        MontantesPagamento& m = p.somas;
        if (e.infTcm && e.base)
            m.remuneracaoBase += provento;
        // Bonuses and other remunerations ask neither for INF_TCM nor for a certain TIPOPROV, as
        // in kGrupos.
        for (const auto& g : e.gratificacoes)
            p.gratificacoes[g] += provento;
        for (const auto& o : e.outras)
            p.outras[o] += provento;
        if (desconto) {
            m.descontos += valorDesconto;
            if (cprov == QLatin1String("IN") || cprov == QLatin1String("PM"))
                m.previdencia += valorDesconto;
            else if (cprov == QLatin1String("IR"))
                m.irrf += valorDesconto;
        }
    }
}

MontantesPagamento RegrasMontantes::Acumulador::pagamento(const QString& matricula, qint64 pessoa, const QString& mes,
                                                         const QString& tipo, const UnidadesPagamento& unidades) const
{
    // Works on a copy of the sums, so repeated calls give the same result. The totals of bonuses
    // and other remunerations are formed here, as each detail is added, and not while rows are
    // accumulated. Without rows the payment still gets its dependants.
    MontantesPagamento m;
    const auto it = m_pagamentos.find({mes, tipo});
    if (it != m_pagamentos.end()) {
        m = it->second.somas;
        for (const auto& [t, valor] : it->second.gratificacoes) {
            DetalheGratificacao d;
            d.tpGratFunc = d.cdProvento = t.first;
            d.descTpGratFunc = t.second;
            d.gratFunc = valor;
            // Qualified, because inside the class the plain name finds the member adiciona, which
            // hides the free function.
            montantes_econtas::adiciona(m, d, true, matricula, m_regras->m_ano, mes, tipo, unidades);
        }
        for (const auto& [t, valor] : it->second.outras) {
            DetalheGratificacao d;
            d.tpOutRem = d.cdProvento = t.first;
            d.descTpOutRem = t.second;
            d.outrasRem = valor;
            montantes_econtas::adiciona(m, d, false, matricula, m_regras->m_ano, mes, tipo, unidades);
        }
    }
    m.dependentesIR = m_regras->dependentesIR(pessoa, mes);
    return m;
}

std::vector<std::pair<QString, QString>> RegrasMontantes::Acumulador::chaves() const
{
    std::vector<std::pair<QString, QString>> r;
    for (const auto& [k, p] : m_pagamentos)
        r.push_back(k);
    return r;
}

MontantesPeriodo::MontantesPeriodo(const DbCtx& c, const QString& ano, const QStringList& meses)
    : m_regras(c, ano, meses)
{
    SqlParams params{{QStringLiteral("ANO"), ano}};
    const QString filtro = QStringLiteral("f.ANO_REF = :ANO and ") + filtroMeses(meses, params);
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("select f.MATRICULA, f.MES_REF, f.TIPOFOLHA, f.TIPODECIMO, f.CD_PROVENTO, "
                                          "f.VL_TOTAL_PRO, f.VL_TOTAL_DSP, f.TIPOPROV, f.CPROV from FOLHA f where ")
                               + filtro,
                           params, false, c.env);
    while (q.next()) {
        const QString matricula = q.value(0).toString();
        // Rows may come in any order: each registration keeps its own accumulator, which refers
        // back to m_regras. The rules must therefore be loaded first and outlive the accumulators.
        auto it = m_vinculos.find(matricula);
        if (it == m_vinculos.end())
            it = m_vinculos.insert(matricula, RegrasMontantes::Acumulador(m_regras));
        // Filled by position, so the order of the selected columns and that of the fields of Linha
        // go together.
        it->adiciona({q.value(1).toString(), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7),
                      q.value(8)});
    }
}

std::size_t MontantesPeriodo::quantidade() const
{
    // Counts payments, not registrations: one with type 1 in months 05 and 06 and type 2 in 06
    // counts three, and one whose rows were all dropped counts zero.
    std::size_t n = 0;
    for (const RegrasMontantes::Acumulador& a : m_vinculos)
        n += a.chaves().size();
    return n;
}

MontantesPagamento MontantesPeriodo::pagamento(const QString& matricula, qint64 pessoa, const QString& mes,
                                               const QString& tipoPagamento, const UnidadesPagamento& unidades) const
{
    const auto it = m_vinculos.constFind(matricula);
    if (it == m_vinculos.cend()) {
        MontantesPagamento m;
        m.dependentesIR = m_regras.dependentesIR(pessoa, mes);
        return m;
    }
    return it->pagamento(matricula, pessoa, mes, tipoPagamento, unidades);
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
    // Gives the first group by type number, then event, and ignores the rest. The sum is per event
    // within a type: type 2 with event 30 at 100 and event 31 at 50 gives type 2, event 30 and
    // 100. Unlike the details of geraDadosMonetariosRegistro41, the event must have INF_TCM = 'S'.
    // Table and column are spliced into the text because SQL parameters cannot stand for names;
    // they come from the literals in the return below.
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
