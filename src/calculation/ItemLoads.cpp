/*
 * Loads payroll data from the database into the in-memory tables and pay rows that the item
 * calculations read, and finds two reference competences. The registers come first; bonds, grants
 * and pensioners are then added to the same TabelasItens, for everybody or for one person. Pay
 * rows are loaded apart, grouped by registration, put in CODIGO order and indexed last. Columns
 * are read by position, so a SELECT list and the q.value(n) calls that read it must change
 * together.
 */
#include "calculation/ItemLoads.h"

#include "data/FuncaoGeral.h"
#include "data/PayRowStore.h"

#include <QSet>

#include <algorithm>

namespace calculation {

namespace {

// Takes the first character of the trimmed text. The empty test comes first because s.at(0) needs
// at least one character; blank text gives `padrao`.
QChar letra(const db::Value& v, char padrao)
{
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? QChar(padrao) : s.at(0);
}

// Only an exact "S" is true after trimming; "s", "1" and blank text are all false.
bool sim(const db::Value& v) { return v.toString().trimmed() == QLatin1String("S"); }

// Keeps a null column apart from a stored zero, so that a calculation can tell "no value" from 0.
std::optional<sys::Currency> valorOpc(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<sys::Currency>(v.toCurrency());
}

std::optional<std::int64_t> inteiroOpc(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toInt());
}

} // namespace

TabelasItens CargaItens::tabelas()
{
    TabelasItens t = registros();
    vinculosPessoa(t, std::nullopt);
    return t;
}

TabelasItens CargaItens::registros()
{
    TabelasItens t;
    {
        // Only the settings row with the lowest CODIGO counts. Each query has its own block, so it
        // is destroyed before the next one starts; with no row here the settings keep their
        // initial values.
        db::Query q = executar(QStringLiteral("SELECT FIRST 1 TIPOBASE_OUTRA, SALBASE, FALTA, D13_SALARIO, ADIANT_DECIMO, PERC_AD_DEC, LIMITAANUENIO, "
            "QTDEATS, ADCIONAL_NOTURNO, MAX_HORAS_EXTRAS FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        if (q.next()) {
            t.configuracao.tipoBaseOutra = q.value(0).toString().trimmed();
            t.configuracao.salBase = q.value(1).toString().trimmed();
            t.configuracao.falta = q.value(2).toString().trimmed();
            t.configuracao.d13Salario = q.value(3).toString().trimmed();
            t.configuracao.adiantDecimo = q.value(4).toString().trimmed();
            t.configuracao.percAdDec = q.value(5).toCurrency();
            t.configuracao.limitaAnuenio = sim(q.value(6));
            t.configuracao.qtdeAts = q.value(7).toInt();
            t.configuracao.adicionalNoturno = q.value(8).toString().trimmed();
            t.configuracao.maxHorasExtras = inteiroOpc(q.value(9));
        }
    }
    {
        // There is no filter on ATIVO: inactive events are loaded too, with their flag, so pay
        // rows that refer to them still find their event.
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, CPROV, TIPO, OPERACAO, TIPOBASE, BASE_SALMIN, VALOR, VALOR_FIXO, VLR_BASEFIXA, "
            "USAR_FATOR_PERC, FATOR_PERC, INSS, AC_PMSS, IR, ACUM_LIQUIDO, CONSIGNACAO, FALTAS, FIXO, ATIVO, ACUM_13SALARIO, "
            "MEDIA13, AC_ANUENIO, AC_DUENIO, AC_TRIENIO, AC_QUIQUENIO, AC_ADNOTURNO, H_EXTRA, AC_SUPCHORARIA, ORDEM, NOME FROM PROVENTOS"));
        while (q.next()) {
            EventoItem e;
            e.codigo = q.value(0).toInt();
            e.cprov = q.value(1).toString().trimmed();
            e.tipo = letra(q.value(2), ' ');
            e.operacao = letra(q.value(3), ' ');
            e.tipoBase = q.value(4).toString().trimmed();
            e.baseSalmin = letra(q.value(5), ' ');
            e.valor = valorOpc(q.value(6));
            e.valorFixo = sim(q.value(7));
            e.vlrBaseFixa = valorOpc(q.value(8));
            e.usarFatorPerc = sim(q.value(9));
            e.fatorPerc = valorOpc(q.value(10));
            e.inss = sim(q.value(11));
            e.acPmss = sim(q.value(12));
            e.ir = sim(q.value(13));
            e.acumLiquido = sim(q.value(14));
            e.consignacao = sim(q.value(15));
            e.faltas = sim(q.value(16));
            e.fixo = sim(q.value(17));
            e.ativo = sim(q.value(18));
            e.acum13 = sim(q.value(19));
            e.media13 = sim(q.value(20));
            e.acAnuenio = sim(q.value(21));
            e.acDuenio = sim(q.value(22));
            e.acTrienio = sim(q.value(23));
            e.acQuiquenio = sim(q.value(24));
            e.acAdNoturno = sim(q.value(25));
            e.hExtra = sim(q.value(26));
            e.acSupCHoraria = sim(q.value(27));
            // These two are read against the SELECT order: NOME is the last column (29) and ORDEM
            // the one before it (28).
            e.nome = q.value(29).toString().trimmed();
            // Kept untrimmed, unlike the other texts of the event.
            e.ordem = q.value(28).isNull() ? QString() : q.value(28).toString();
            t.eventos.insert(e.codigo, e);
        }
    }
    {
        // The order inside a pair matters: calculations look it up as {event being computed, event
        // of the row that feeds its base}, so (10, 1) does not make 10 feed 1.
        db::Query q = executar(QStringLiteral("SELECT CD_PROV1, CD_PROV2 FROM BASE_DE_CALCULO"));
        while (q.next())
            t.basePares.emplace(q.value(0).toInt(), q.value(1).toInt());
    }
    {
        // The test for CS events sits in the join condition and not in a WHERE, so a level without
        // such events still returns one row, with a null CD_PROVENTO. In a WHERE it would drop
        // those levels and their salaries.
        db::Query q = executar(QStringLiteral(
            "SELECT N.CODIGO, N.SALARIO, N.CARGA_HORARIA, E.CD_PROVENTO, E.PERCENTUAL FROM NIVEL_SALARIO N "
            "LEFT JOIN EVENTOS_NIV_SAL E ON E.CD_NIVSAL = N.CODIGO "
            "AND EXISTS (SELECT 1 FROM PROVENTOS P WHERE P.CODIGO = E.CD_PROVENTO AND P.CPROV = 'CS')"));
        while (q.next()) {
            // A level with several CS events comes back once for each. The salary and hours are
            // simply written again, while the percentages add up by event: rows of 15 and 5 for
            // the same event leave 20.
            NivelItem& n = t.niveis[q.value(0).toInt()];
            n.salario = q.value(1).toCurrency();
            n.cargaHoraria = q.value(2).toInt();
            if (!q.value(3).isNull())
                n.percentualCs[q.value(3).toInt()] += q.value(4).toCurrency();
        }
    }
    {
        db::Query q = executar(QStringLiteral("SELECT CODIGO, SALARIO_BASE FROM CARGOS"));
        while (q.next())
            t.salarioCargo.insert(q.value(0).toInt(), q.value(1).toCurrency());
    }
    {
        // The wage with the latest DAT_VIRG in the register, the lowest CODIGO deciding between
        // equal dates. With no row the field stays unset, which the minimum wage items report with
        // a message.
        db::Query q = executar(QStringLiteral(
            "SELECT FIRST 1 VALOR FROM CAD_SALARIO WHERE DAT_VIRG = (SELECT MAX(DAT_VIRG) FROM CAD_SALARIO) "
            "ORDER BY CODIGO"));
        if (q.next())
            t.salarioMinimo = q.value(0).toCurrency();
    }
    {
        // MAX returns one row even for an empty table, holding null, so next() alone does not
        // prove that there is a value.
        db::Query q = executar(QStringLiteral("SELECT MAX(VALOR) FROM CAD_SALARIO"));
        if (q.next() && !q.value(0).isNull())
            t.maiorSalarioMinimo = q.value(0).toCurrency();
    }
    return t;
}

namespace {

// Shared start of the bond queries; lerVinculosItem depends on this column order. The trailing
// space lets callers append WHERE or ORDER BY directly. The LEFT JOIN keeps a bond whose VINCULO
// is not registered, and its regPrev is then blank.
const char* const kVinculosItem =
    "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.VINCULO, V.REG_PREV, VF.CARGO, VF.CD_NIVSAL, VF.SAL_PROP_CH, "
    "VF.HORAS_TRAB, VF.DAT_ADMISS, VF.ANUENIO, VF.ANUENIOFIM, VF.ATIVO, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, "
    "VF.LOTACAO, VF.FONTE, VF.DEPARTAMENTO, VF.HORAS_DIA, VF.DATA_DESLIG FROM VINCULOS_FUNCIONARIO VF "
    "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO ";

// The first row of a registration wins, so the caller's ORDER BY decides which one is kept, and a
// bond already in `t` is never overwritten.
void lerVinculosItem(db::Query& q, TabelasItens& t)
{
    while (q.next()) {
        VinculoItem v;
        v.matricula = q.value(0).toString();
        v.cdFunciona = q.value(1).toInt();
        v.vinculo = q.value(2).toInt();
        v.regPrev = letra(q.value(3), ' ');
        v.cargo = q.value(4).toInt();
        v.cdNivsal = inteiroOpc(q.value(5));
        // The reverse of sim(): any letter except 'N' is true, and blank counts as 'N'.
        v.salPropCh = letra(q.value(6), 'N') != QLatin1Char('N');
        v.horasTrab = q.value(7).toInt();
        v.datAdmiss = q.value(8).toDate();
        v.anuenio = q.value(9).toDate();
        v.anuenioFim = q.value(10).toDate();
        v.ativo = q.value(11).toString().trimmed();
        v.orgao = q.value(12).toInt();
        v.unidOrc = q.value(13).toInt();
        v.setor = q.value(14).toInt();
        v.lotacao = q.value(15).toInt();
        v.fonte = q.value(16).toInt();
        v.departamento = q.value(17).toInt();
        v.horasDia = q.value(18).toInt();
        v.dataDeslig = q.value(19).isNull() ? QDate() : q.value(19).toDate();
        if (!t.vinculos.contains(v.matricula))
            t.vinculos.insert(v.matricula, v);
    }
}

// emplace ignores a key that is already there, so the query must come ordered by CODIGO. A first
// grant with an empty TIPO_BASE still takes the place; the calculation then falls back to the
// event's own base type.
void lerConcessoes(db::Query& q, TabelasItens& t)
{
    // the first grant of the event (lowest CODIGO), its TIPO_BASE possibly empty
    while (q.next())
        t.tipoBaseConcessao.emplace(std::make_pair(q.value(0).toString(), q.value(1).toInt()),
                                    q.value(2).toString().trimmed());
}

// Grouped by the person who pays (COD_FUNCIO), not by the pensioner. Each list keeps the CODIGO
// order of the query.
void lerPensionistas(db::Query& q, TabelasItens& t)
{
    while (q.next()) {
        PensionistaItem p;
        p.codigo = q.value(0).toInt();
        p.cdDesconto = q.value(2).toInt();
        p.cdProvento = q.value(3).toInt();
        p.matriculaPensionista = q.value(4).toString();
        t.pensionistas[q.value(1).toInt()].push_back(p);
    }
}

} // namespace

// Adds to `t` and clears nothing. Loading the same person twice leaves bonds and grants as they
// were, but appends the pensioners a second time, so call it once per person on a given `t`.
void CargaItens::vinculosPessoa(TabelasItens& t, std::optional<std::int64_t> pessoa)
{
    if (!pessoa) {
        db::Query v = executar(QString::fromLatin1(kVinculosItem) + QStringLiteral("ORDER BY VF.CODIGO"));
        lerVinculosItem(v, t);
        db::Query c = executar(QStringLiteral(
            "SELECT MATRICULA, CONC_CD_PROVENTO, TIPO_BASE FROM CONCESSAO_ITENS ORDER BY CODIGO"));
        lerConcessoes(c, t);
        db::Query p = executar(QStringLiteral(
            "SELECT CODIGO, COD_FUNCIO, CD_DESCONTO, CD_PROVENTO, MATRICULA_PENSIONISTA FROM DEPENDENTES "
            "WHERE CD_DESCONTO IS NOT NULL ORDER BY CODIGO"));
        lerPensionistas(p, t);
        return;
    }
    const std::vector<std::pair<QString, db::Value>> param{{QStringLiteral("P"), *pessoa}};
    // CODIGO + 0 sorts like CODIGO, but an expression cannot be read in order from an index on the
    // plain column, which leaves the server to start from the filter on the person.
    db::Query v = executar(QString::fromLatin1(kVinculosItem) + QStringLiteral("WHERE VF.CD_FUNCIONA = :P ORDER BY VF.CODIGO + 0"),
                           param);
    lerVinculosItem(v, t);
    // Grants carry a registration and no person, so they are reached through the person's bonds.
    // Should a registration repeat there, the repeated grants are ignored by emplace.
    db::Query c = executar(QStringLiteral(
        "SELECT C.MATRICULA, C.CONC_CD_PROVENTO, C.TIPO_BASE FROM VINCULOS_FUNCIONARIO VF "
        "JOIN CONCESSAO_ITENS C ON C.MATRICULA = VF.MATRICULA WHERE VF.CD_FUNCIONA = :P ORDER BY C.CODIGO + 0"), param);
    lerConcessoes(c, t);
    db::Query p = executar(QStringLiteral(
        "SELECT CODIGO, COD_FUNCIO, CD_DESCONTO, CD_PROVENTO, MATRICULA_PENSIONISTA FROM DEPENDENTES "
        "WHERE CD_DESCONTO IS NOT NULL AND COD_FUNCIO = :P ORDER BY CODIGO + 0"), param);
    lerPensionistas(p, t);
}

// A registration that is unknown adds nothing, and one already loaded keeps its first data.
void CargaItens::vinculo(TabelasItens& t, const QString& matricula)
{
    db::Query v = executar(QString::fromLatin1(kVinculosItem) + QStringLiteral("WHERE VF.MATRICULA = :M"),
                           {{QStringLiteral("M"), matricula}});
    lerVinculosItem(v, t);
}

FolhasItens CargaItens::folhas(const QString& ano, const QString& mes)
{
    // Both are "YYYYMM" texts. For 202402, c1 is 202401 and c2 falls in the year before, which is
    // why year and month are bound separately for each.
    const QString c1 = FuncaoGeral::CompAnterior(ano + mes);
    const QString c2 = FuncaoGeral::CompAnterior(c1);
    // One SELECT with ORs returns a row once even when c1 or c2 lies inside `ano`. The CODIGO
    // order matters: the calculations take the first matching row of a list as the one with the
    // lowest CODIGO.
    db::Query q = executar(QStringLiteral("SELECT %1 FROM FOLHA WHERE ANO_REF = :ANO OR (ANO_REF = :A1 AND MES_REF = :M1) "
                                          "OR (ANO_REF = :A2 AND MES_REF = :M2) ORDER BY CODIGO")
                               .arg(payRowSelectList()),
                           {{QStringLiteral("ANO"), ano},
                            {QStringLiteral("A1"), c1.left(4)},
                            {QStringLiteral("M1"), c1.mid(4, 2)},
                            {QStringLiteral("A2"), c2.left(4)},
                            {QStringLiteral("M2"), c2.mid(4, 2)}});
    FolhasItens f;
    while (q.next()) {
        PayRow r = readPayRow(q);
        f.porMatricula[r.matricula].push_back(std::move(r));
    }
    // Each bond's latest competence before those, of any payroll type and of a
    // regular one (the thirteenth salary's "last remuneration"). Each bond's
    // rows are reached by its registration and competence (the key's index):
    // matched against the competence as one text, every row of that
    // competence of every bond was gathered for each bond.
    const QString inicio = std::min(c2, ano + QStringLiteral("01"));
    // UNION, not UNION ALL: when a bond's latest competence of any type is also its latest regular
    // one, the two equal lines merge. Otherwise the join would return each of its pay rows twice.
    db::Query antes = executar(
        QStringLiteral("SELECT %1 FROM FOLHA F JOIN ("
                       "SELECT MATRICULA M, MAX(ANO_REF || MES_REF) C FROM FOLHA WHERE ANO_REF || MES_REF < :I1 "
                       "GROUP BY MATRICULA UNION "
                       "SELECT MATRICULA M, MAX(ANO_REF || MES_REF) C FROM FOLHA WHERE ANO_REF || MES_REF < :I2 "
                       "AND TIPOFOLHA NOT IN ('D', 'A', 'F', 'P') GROUP BY MATRICULA) U "
                       "ON F.MATRICULA = U.M AND F.ANO_REF = SUBSTRING(U.C FROM 1 FOR 4) AND F.MES_REF = SUBSTRING(U.C FROM 5)")
            .arg(payRowSelectList(QStringLiteral("F"))),
        {{QStringLiteral("I1"), inicio}, {QStringLiteral("I2"), inicio}});
    QSet<QString> comAntigas;
    while (antes.next()) {
        PayRow r = readPayRow(antes);
        // Must come before the move below, which may leave r.matricula empty.
        comAntigas.insert(r.matricula);
        f.porMatricula[r.matricula].push_back(std::move(r));
    }
    // The older rows were appended after the newer ones, so only the lists that received some are
    // sorted again by CODIGO.
    for (const QString& m : comAntigas) {
        auto& v = f.porMatricula[m];
        std::sort(v.begin(), v.end(), [](const PayRow& a, const PayRow& b) { return a.codigo < b.codigo; });
    }
    // Comes last, once the lists are complete and in their final order.
    f.indexar();
    return f;
}

QString primeiraFolhaNormal(db::Transaction& tx, int* comandos)
{
    // Down the competence index in its order: the first normal row found ends the walk.
    const db::Value v = db::scalar(tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA WHERE TIPOFOLHA = 'N' "
                                                      "ORDER BY ANO_REF, MES_REF"));
    if (comandos)
        ++*comandos;
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString ultimaCompetenciaAntes(db::Transaction& tx, const QString& competencia, int* comandos)
{
    // A bounded search going down a descending index is not bounded by the
    // server: it walks every row of the later competences first. Equality
    // probes find the usual answer (the month before) in one index look-up.
    const int ano = competencia.left(4).toInt();
    // (Down the index in its order: a plain look-up gathers every row of the competence first.)
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M ORDER BY ANO_REF, MES_REF"));
    // For 202403 the months 13 down to 03 of 2024 are skipped without a query, then 202402,
    // 202401, 202313 and so on are probed, down to 202201.
    for (int a = ano; a >= ano - 2; --a)
        for (int m = 13; m >= 1; --m) {
            // Padding with zeros makes the text comparison with `competencia` follow the calendar:
            // month 3 must be "03" to come before "12".
            const QString ca = QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0'));
            const QString cm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            if (ca + cm >= competencia)
                continue;
            q.bind("A", ca).bind("M", cm);
            q.execute();
            if (comandos)
                ++*comandos;
            const bool achou = q.next();
            // Closed on every pass, found or not, because the same prepared statement is bound and
            // executed again for the next month.
            q.close();
            if (achou)
                return ca + cm;
        }
    // The probes have covered everything from January of ano - 2 on, so the last search looks
    // strictly below it: below 202201 for 202403. MAX gives null when nothing is older, which
    // becomes the empty result.
    const QString limite = QStringLiteral("%1").arg(ano - 2, 4, 10, QLatin1Char('0')) + QStringLiteral("01");
    const db::Value v = db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE ANO_REF || MES_REF < :C"),
                                   {{QStringLiteral("C"), std::min(limite, competencia)}});
    if (comandos)
        ++*comandos;
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace calculation
