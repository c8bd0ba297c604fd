/*
 * Decodes rows of the bond, person, dependant, settings and tax tables into DadosImpostos. The
 * whole load, the load in blocks and the forward-only dependant reader share the same row
 * decoders, so a bond or dependant comes out alike whichever way it was fetched. Settings and
 * tables are read first, bonds and dependants are added, and indexar() must follow before the
 * result is handed on. Columns are read by position, so a change to a column list in the header
 * must be matched in its decoder.
 */
#include "calculation/ImpostosLoads.h"

#include <algorithm>

namespace calculation {

namespace impostos_carga {

// Only an upper-case S, blanks around it ignored, counts as yes; "s", "1" and "N" all give false.
bool simImp(const db::Value& v) { return v.toString().trimmed() == QLatin1String("S"); }

// Keeps null apart from zero: a null column gives nullopt, a stored 0 gives an amount of 0.
std::optional<sys::Currency> valorOpcImp(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<sys::Currency>(v.toCurrency());
}

QString textoImp(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

} // namespace impostos_carga

using namespace impostos_carga;

void lerVinculoImposto(const db::Query& q, int primeira, DadosImpostos& d)
{
    // Shifts the column numbers: with `primeira` 3, column 0 of the bond is column 3 of the
    // caller's row.
    lerVinculoImposto([&](int i) { return q.value(primeira + i); }, d);
}

void lerVinculoImposto(const std::function<db::Value(int)>& c, DadosImpostos& d)
{
    VinculoImposto v;
    // The registration is the key of d.vinculos and is taken as stored, without the trimming the
    // other texts get; a lookup has to use the same text.
    v.matricula = c(0).toString();
    v.cdFunciona = c(1).toInt();
    const QString reg = textoImp(c(2));
    // A bond whose type is not found has a null REG_PREV through the left join. Taking at(0) of an
    // empty text would be out of range, so it becomes a blank.
    v.regPrev = reg.isEmpty() ? QChar(' ') : reg.at(0);
    v.autonomo = simImp(c(3));
    v.inssBruto2Vinculos = textoImp(c(4));
    v.deduzirInssOutroVinc = simImp(c(5));
    v.inssOutro = valorOpcImp(c(6));
    v.irrfBruto2Vinculos = textoImp(c(7));
    v.deduzirIrOutroVinc = textoImp(c(8));
    v.aposentado = simImp(c(9));
    v.dataNasc = c(10).isNull() ? QDate() : c(10).toDate();
    v.pinss = simImp(c(11));
    v.fixarBasePm = simImp(c(12));
    v.basePm = valorOpcImp(c(13));
    v.tipoVinculo = textoImp(c(14));
    // insert() would replace the bond already held under this key, so this test is what makes the
    // first row win; which row that is depends on the statement's order.
    if (!d.vinculos.contains(v.matricula))
        d.vinculos.insert(v.matricula, v);
}

DependenteImposto dependenteImpostoDaLinha(const db::Query& q, int primeira)
{
    // Column 0, the person's code, is not decoded here: the result does not carry it, so the
    // caller must read it to know whose dependant this is.
    const auto c = [&](int i) { return q.value(primeira + i); };
    DependenteImposto dep;
    dep.datNasc = c(1).toDate();
    dep.depSf = simImp(c(2));
    dep.dtaVencSf = c(3).isNull() ? QDate() : c(3).toDate();
    dep.tipoDep = textoImp(c(4));
    dep.irrf = simImp(c(5));
    // A null age leaves the default of DependenteImposto in place instead of turning it into 0.
    if (!c(6).isNull())
        dep.idadeIrrf = static_cast<int>(c(6).toInt());
    return dep;
}

db::Query CargaImpostos::executar(const QString& sql, std::optional<std::int64_t> pessoa)
{
    // The text must name :P exactly when a person is given, since nothing is bound otherwise.
    if (!pessoa)
        return CargaContada::executar(sql);
    return CargaContada::executar(sql, {{QStringLiteral("P"), db::Value(*pessoa)}});
}

DadosImpostos CargaImpostos::dados()
{
    DadosImpostos d = registros();
    vinculosPessoa(d, std::nullopt);
    return d;
}

namespace {

// The left joins keep a bond whose type or person row is missing, with those columns null. The
// text ends in a blank because callers append WHERE or ORDER BY directly.
const QString kVinculosImposto = QStringLiteral("SELECT ") + QLatin1String(kColunasVinculoImposto)
    + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                     "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA ");

// The current row of a kVinculosImposto statement; a registration already held keeps its first row.
void lerVinculoImposto(const db::Query& q, DadosImpostos& d) { lerVinculoImposto(q, 0, d); }

void lerVinculosImposto(db::Query& q, DadosImpostos& d)
{
    while (q.next())
        lerVinculoImposto(q, d);
}

const QString kDependentes = QStringLiteral("SELECT ") + QLatin1String(kColunasDependenteImposto)
    + QStringLiteral(" FROM DEPENDENTES ");

// Every person's dependants (or one person's, bound to :P) in person order, by the person index.
QString dependentesEmOrdem(bool umaPessoa)
{
    // Sorted by person only: the order among one person's dependants is left open, unlike in
    // vinculosPessoa, which also sorts by CODIGO.
    return kDependentes + (umaPessoa ? QStringLiteral("WHERE COD_FUNCIO = :P ") : QString())
        + QStringLiteral("ORDER BY COD_FUNCIO");
}

// The current row of a kDependentes statement.
DependenteImposto lerDependente(const db::Query& q) { return dependenteImpostoDaLinha(q, 0); }

void lerDependentes(db::Query& q, DadosImpostos& d)
{
    // The list is created by a person's first dependant, so a person without any has no entry in
    // the map.
    while (q.next())
        d.dependentes[q.value(0).toInt()].push_back(lerDependente(q));
}

} // namespace

void CargaImpostos::vinculosPessoa(DadosImpostos& d, std::optional<std::int64_t> pessoa)
{
    if (!pessoa) {
        db::Query v = executar(kVinculosImposto + QStringLiteral("ORDER BY VF.CODIGO"));
        lerVinculosImposto(v, d);
        db::Query dep = executar(kDependentes + QStringLiteral("ORDER BY COD_FUNCIO, CODIGO"));
        lerDependentes(dep, d);
    } else {
        // The + 0 turns the sort key into an expression, so the database cannot walk an index on
        // CODIGO for the order and is left to find the few rows by person and sort them.
        db::Query v = executar(kVinculosImposto + QStringLiteral("WHERE VF.CD_FUNCIONA = :P ORDER BY VF.CODIGO + 0"),
                               *pessoa);
        lerVinculosImposto(v, d);
        db::Query dep = executar(kDependentes + QStringLiteral("WHERE COD_FUNCIO = :P ORDER BY CODIGO + 0"),
                                 *pessoa);
        lerDependentes(dep, d);
    }
    d.indexar();
}

void CargaImpostos::vinculosEmBlocos(const DadosImpostos& base, std::optional<std::int64_t> pessoa,
                                     int pessoasPorBloco, const std::function<void(const DadosImpostos&)>& cada,
                                     bool comDependentes)
{
    const QString soPessoa = pessoa ? QStringLiteral("WHERE VF.CD_FUNCIONA = :P ") : QString();
    db::Query v = executar(kVinculosImposto + soPessoa
                               + QStringLiteral("ORDER BY VF.CD_FUNCIONA"),
                           pessoa);
    std::optional<db::Query> dep;
    // Without dependants the statement is never run; haDependente then stays false and the inner
    // loop below does nothing.
    if (comDependentes)
        dep.emplace(executar(dependentesEmOrdem(pessoa.has_value()), pessoa));
    DadosImpostos bloco;
    bloco.configuracao = base.configuracao;
    bloco.tabelas = base.tabelas;
    bloco.eventosAcumFamilia = base.eventosAcumFamilia;
    // Both statements come in person order (an unknown person, null, first, read as 0
    // as vinculosPessoa reads it): a block takes whole persons of the bonds, then the
    // dependants up to its last person.
    bool haVinculo = v.next();
    bool haDependente = dep && dep->next();
    // At least one person per block: with a limit of 0 the first row would break out before being
    // read, and the outer loop would never advance.
    const int limite = std::max(pessoasPorBloco, 1);
    while (haVinculo) {
        int pessoas = 0;
        std::int64_t ultima = 0;
        while (haVinculo) {
            const std::int64_t p = v.value(1).toInt();
            // The count is tested as well as the code because `ultima` starts at 0, which is also
            // the code an unknown person reads as; comparing codes alone would leave that person
            // uncounted.
            if (pessoas == 0 || p != ultima) {
                // The row that would exceed the limit stays current and opens the next block. With
                // a limit of 2 and bonds of persons 5, 5, 7, 9, the first block takes 5, 5, 7 and
                // the second starts at 9.
                if (pessoas == limite)
                    break;
                ++pessoas;
                ultima = p;
            }
            lerVinculoImposto(v, bloco);
            haVinculo = v.next();
        }
        for (; haDependente; haDependente = dep->next()) {
            // Stops at the first dependant beyond the block and keeps that row for the next one.
            // With bonds of 5 and 7 and dependants of 5, 6 and 9, this block takes 5 and 6 (6 has
            // no bond here) and 9 waits. Dependants beyond the last bond's person are not
            // delivered.
            const std::int64_t p = dep->value(0).toInt();
            if (p > ultima)
                break;
            bloco.dependentes[p].push_back(lerDependente(*dep));
        }
        bloco.indexar();
        // The same object is emptied and refilled for the next block, so `cada` must copy whatever
        // it needs afterwards. Settings, tables and events are not cleared and serve all blocks.
        cada(bloco);
        bloco.vinculos.clear();
        bloco.porPessoa.clear();
        bloco.dependentes.clear();
    }
}

void CargaImpostos::dependentesPorPessoa(
    std::optional<std::int64_t> pessoa,
    const std::function<void(std::int64_t, const std::vector<DependenteImposto>&)>& cada)
{
    db::Query q = executar(dependentesEmOrdem(pessoa.has_value()), pessoa);
    std::vector<DependenteImposto> deps;
    std::int64_t atual = 0;
    while (q.next()) {
        const std::int64_t p = q.value(0).toInt();
        // A change of person closes the group gathered so far; the empty test keeps the first row
        // from reporting a group that does not exist.
        if (!deps.empty() && p != atual) {
            cada(atual, deps);
            deps.clear();
        }
        atual = p;
        deps.push_back(lerDependente(q));
    }
    // No later row closes the last person's group, so it is handed over here; with no rows at all
    // `cada` is not called.
    if (!deps.empty())
        cada(atual, deps);
}

void CargaImpostos::vinculo(DadosImpostos& d, const QString& matricula)
{
    // An unknown registration adds nothing and raises no error; the caller has to look the bond up
    // afterwards.
    db::Query q = executar(kVinculosImposto + QStringLiteral("WHERE VF.MATRICULA = :M"),
                           {{QStringLiteral("M"), db::Value(matricula)}});
    lerVinculosImposto(q, d);
    d.indexar();
}

DadosImpostos CargaImpostos::registros()
{
    DadosImpostos d;
    {
        // Of several settings rows the one with the lowest CODIGO counts; with none, the defaults
        // of the configuration stay.
        db::Query q = executar(QStringLiteral(
            "SELECT FIRST 1 CALC_INSS_INDIV, CALC_IRRF_INDIV, NOT_DESC_IRRF_MENOS_10, SALARIO_FAMILIA, "
            "CALC_SF_PROPORCIONAL, BASE_PMSS13 FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        if (q.next()) {
            d.configuracao.calcInssIndiv = simImp(q.value(0));
            d.configuracao.calcIrrfIndiv = textoImp(q.value(1));
            d.configuracao.notDescIrrfMenos10 = simImp(q.value(2));
            d.configuracao.salarioFamilia = textoImp(q.value(3)).left(2);
            d.configuracao.calcSfProporcional = simImp(q.value(4));
            d.configuracao.basePmss13 = simImp(q.value(5));
        }
    }
    {
        db::Query q = executar(QStringLiteral(
            "SELECT FIRST 1 TABINSS_SFPM, TETOPM, PISO_PM_SM FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        if (q.next()) {
            d.configuracao.tabInssSfPm = simImp(q.value(0));
            d.configuracao.tetoPm = simImp(q.value(1));
            d.configuracao.pisoPmSm = simImp(q.value(2));
        }
    }
    {
        // The rows fill LinhaInss by position, so the SELECT order must follow its fields. No
        // order is asked for, so the versions arrive in any sequence; a null TETOMAX stays
        // distinct from a ceiling of 0.
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, SERV_PERC, TETOMAX FROM INSS_DESC_PREV"));
        while (q.next())
            d.tabelas.inss.push_back(LinhaInss{q.value(0).toInt(), textoImp(q.value(1)), textoImp(q.value(2)),
                                               q.value(3).toCurrency(), q.value(4).toCurrency(),
                                               q.value(5).toCurrency(), valorOpcImp(q.value(6))});
    }
    {
        db::Query q = executar(QStringLiteral("SELECT COD_TAB, ANO_VIRG, MES_VIRG, DED_DEP, DEP_APON FROM PIRRF"));
        while (q.next())
            d.tabelas.irrf.push_back(VersaoIrrf{q.value(0).toInt(), textoImp(q.value(1)), textoImp(q.value(2)),
                                                q.value(3).toCurrency(), q.value(4).toCurrency()});
    }
    {
        // Brackets are loaded apart from their versions, with no join; each keeps its COD_TAB, the
        // column PIRRF is also read with.
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO FROM ITENS_IRRF"));
        while (q.next())
            d.tabelas.itensIrrf.push_back(FaixaIrrf{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toCurrency(),
                                                    q.value(3).toCurrency(), q.value(4).toCurrency(),
                                                    q.value(5).toCurrency()});
    }
    {
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, ANO_VIRG, MES_VIRG, LIMITE_ISENCAO, REDUCAO_MAXIMA, PARCELA_FIXA, PERC_RENDIMENTO, "
            "LIMITE_SUPERIOR FROM IRRF_REDUCAO"));
        while (q.next())
            d.tabelas.reducaoIrrf.push_back(VersaoReducaoIrrf{q.value(0).toInt(), textoImp(q.value(1)),
                                                              textoImp(q.value(2)), q.value(3).toCurrency(),
                                                              q.value(4).toCurrency(), q.value(5).toCurrency(),
                                                              q.value(6).toCurrency(), q.value(7).toCurrency()});
    }
    {
        db::Query q = executar(QStringLiteral(
            "SELECT CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR FROM INSS_SAL_FAMILIA"));
        while (q.next())
            d.tabelas.salarioFamilia.push_back(LinhaSalarioFamilia{q.value(0).toInt(), textoImp(q.value(1)),
                                                                   textoImp(q.value(2)), q.value(3).toCurrency(),
                                                                   q.value(4).toCurrency(), valorOpcImp(q.value(5))});
    }
    {
        db::Query q = executar(QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE ACUM_FAMILIA = 'S'"));
        while (q.next())
            d.eventosAcumFamilia.insert(q.value(0).toInt());
    }
    return d;
}

DependentesEmOrdem::DependentesEmOrdem(db::Transaction& tx) : m_q(tx, dependentesEmOrdem(false))
{
    // Stands on the first row at once, so daPessoa can compare before it advances; an empty table
    // leaves m_ha false.
    m_q.execute();
    m_ha = m_q.next();
}

const std::vector<DependenteImposto>& DependentesEmOrdem::daPessoa(std::int64_t pessoa)
{
    // m_inicio matters when the first person asked for is 0: m_pessoa also starts at 0, and
    // without the flag the still empty list would be returned unread.
    if (!m_inicio && pessoa == m_pessoa)
        return m_deps;
    m_inicio = false;
    m_pessoa = pessoa;
    // The returned reference is to this list, so asking for another person overwrites what the
    // caller holds.
    m_deps.clear();
    // An unknown person, null, comes first and is read as 0, as dados() reads it.
    while (m_ha && m_q.value(0).toInt() < pessoa)
        m_ha = m_q.next();
    // The cursor only moves forward. With rows of 3, 3 and 8, asking for 5 skips both 3s and gives
    // an empty list, and 8 then gets its row; asking for 3 after that would find nothing, hence
    // the ascending order.
    while (m_ha && m_q.value(0).toInt() == pessoa) {
        m_deps.push_back(lerDependente(m_q));
        m_ha = m_q.next();
    }
    return m_deps;
}

} // namespace calculation
