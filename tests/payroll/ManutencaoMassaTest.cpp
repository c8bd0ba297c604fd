// The mass payroll maintenance on an embedded database: the selection over a
// table of choices, each operation with its edge cases, and failures and
// cancels that leave every table as it was.

#include "FolhaSintetica.h"

#include "data/AppErrors.h"
#include "payroll/ManutencaoMassa.h"

#include <QRegularExpression>

#include <functional>

using namespace folhasintetica;
using namespace payroll;

namespace {

// Runs mass operations on the synthetic payroll and compares what they report with what the tables
// then hold. A test prepares its rows, builds a list of bonds and an operation, sends both through
// rodar, and reads the result back over the same transaction. Fixture changes are committed before
// the run, because a run that fails or is cancelled rolls back and would otherwise take them
// along. Tests of undoing compare full-text snapshots taken before and after.
class ManutencaoMassaTest : public FolhaSintetica
{
protected:
    // Starts from a filter that is accepted as it stands: normal payroll, operation '4' and all
    // four bond types. An empty set of bond types is refused, so a test that changes one field
    // sees the effect of that field alone.
    FiltroManutencaoMassa filtro(const char* tipo = "N", QChar op = QLatin1Char('4'))
    {
        FiltroManutencaoMassa f;
        f.operacao = op;
        f.tipo = QString::fromLatin1(tipo);
        f.escolhas.vinculos = {1, 2, 3, 4};
        return f;
    }
    // Reads only the first column, trimmed because fixed-width columns come back padded, and sorts
    // the texts so that comparisons don't depend on row order. Duplicates stay, so a row written
    // twice shows up as a longer list, and a NULL becomes an empty text.
    QStringList consulta(const QString& sql, const FuncaoGeral::SqlParams& p = {})
    {
        db::Query q(tx, sql);
        for (const auto& [n, v] : p)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        r.sort();
        return r;
    }
    // Sorted in the same way as consulta, so a selection can be compared directly with a list read
    // by SQL.
    static QStringList matriculas(const SelecaoMassa& s)
    {
        QStringList r;
        for (const auto& v : s.vinculos)
            r << v.matricula;
        r.sort();
        return r;
    }
    // Leaves quantity and value empty, which makes a bond take the operation's common values;
    // tests fill them in afterwards for a bond that should have its own.
    static std::vector<ItemMassa> itens(const QStringList& ms)
    {
        std::vector<ItemMassa> r;
        for (const QString& m : ms)
            r.push_back({m, QString(), std::nullopt, std::nullopt});
        return r;
    }
    // The list comes out in ascending registration order, since consulta sorts it, so lista[0] is
    // the lowest registration. If fewer than n bonds have pay rows, the list is shorter.
    std::vector<ItemMassa> primeiros(int n)
    {
        QStringList ms = consulta("SELECT DISTINCT MATRICULA FROM FOLHA");
        return itens(ms.mid(0, n));
    }
    // The user name matters: rows inserted by a run carry USUARIO = 'ANA', and that is how the
    // tests tell them from the fixture's own rows.
    AmbienteMassa ambiente() { return {"ANA", QDate(2024, 5, 31), calcular()}; }
    // Event 0 means none and leaves op.evento empty, the state that operations '1' and '5' refuse.
    OperacaoMassa operacao(QChar codigo, int evento = 0)
    {
        OperacaoMassa op;
        op.codigo = codigo;
        op.tipo = "N";
        if (evento)
            op.evento = QString::number(evento);
        return op;
    }
    ResultadoMassa rodar(const OperacaoMassa& op, const std::vector<ItemMassa>& l, const RespostasInclusao& r = {},
                         const ProgressoLote& p = {})
    {
        return executarManutencaoMassa(tx, ambiente(), op, l, r, p);
    }
    // Every table a run may change, one text per row.
    QStringList estado()
    {
        // Joining with || gives NULL as soon as one part is NULL, and the whole row would then
        // read as an empty text. FERIAS can be NULL here, hence its COALESCE.
        QStringList r = folha();
        for (const char* sql : {"SELECT CODIGO || '|' || MATRICULA || '|' || COD_AFAST || '|' || COALESCE(FERIAS, '-') "
                                "FROM AFASTAMENTO",
                                "SELECT CODIGO || '|' || MATRICULA FROM FERIAS",
                                "SELECT MATRICULA || '|' || PROCESSA FROM VINCULOS_FUNCIONARIO"})
            r += consulta(QString::fromLatin1(sql));
        return r;
    }
    // The amounts of every row, nulled so that a recomputation shows.
    void apagarValores()
    {
        // Committed, so that NULL is the state any later rollback returns to: an amount found
        // after a rollback can only come from a recomputation that was itself committed.
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = NULL, VL_TOTAL_DSP = NULL");
        tx.commitRetaining();
    }
    int semValor(const QString& m)
    {
        // Each kind of row is checked on its own column, 'P' on VL_TOTAL_PRO and 'D' on
        // VL_TOTAL_DSP, so an earning with no deduction amount is not counted. Zero means that
        // every such row of the bond has its amount.
        return escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND ((TIPOPROV = 'P' AND VL_TOTAL_PRO IS NULL) "
                       "OR (TIPOPROV = 'D' AND VL_TOTAL_DSP IS NULL))",
                       {{"M", m}})
            .toInt();
    }
    // A bond whose recomputation fails: its tax rows, added again, copy an organ that does not exist.
    QString vinculoQueFalha(int k = 10)
    {
        // Moves up from k to the first general-regime profile that is no multiple of 5. The
        // default 10 is itself such a multiple, so the profile found is at least 11, and a start
        // of 20 gives at least 21. Callers choose k so that the bond falls outside the ones they
        // take with primeiros.
        while (entidade::Perfil::tipo(k) != entidade::tvRegimeGeral || k % 5 == 0)
            ++k;
        const QString m = entidade::Perfil::matricula(k);
        tx.execute("DELETE FROM FOLHA WHERE MATRICULA = :M AND CPROV IN ('IN', 'IR')", {{"M", m}});
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = :M", {{"M", m}});
        tx.commitRetaining();
        return m;
    }
    // A row of the bond in March of the same year, normal payroll.
    void linhaEmMarco(const QString& m, int evento, const char* cprov, const char* tipoDecimo)
    {
        // Copies the bond's base salary row and replaces the month, event and amounts, so the
        // organ, unit and post stay valid. A bond without an 'SB' row gets nothing, and one with
        // several gets a copy of each.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
                   "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
                   "SELECT DAT_GERAR, ANO_REF, '03', USUARIO, CD_FUNCIONA, MATRICULA, :E, :C, 'P', 'M', 'N', 1, 100, 100, "
                   "'C', 'N', :TD, '1', CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
                   "FROM FOLHA WHERE CPROV = 'SB' AND MATRICULA = :M",
                   {{"M", m}, {"E", evento}, {"C", QString::fromLatin1(cprov)}, {"TD", QString::fromLatin1(tipoDecimo)}});
    }
    // Deleting the pay rows of one bond is refused by the database.
    void recusarExclusao(const QString& m)
    {
        // The exception is committed before the trigger that names it is created, and the trigger
        // before a run meets it. The registration is spliced into the text because DDL takes no
        // parameters. Both names are fixed, so a second call on the same database would fail.
        tx.executeImmediate("CREATE EXCEPTION E_TESTE_MASSA 'exclusão recusada'");
        tx.commitRetaining();
        tx.executeImmediate("CREATE TRIGGER T_TESTE_MASSA FOR FOLHA BEFORE DELETE AS BEGIN IF (OLD.MATRICULA = '" + m +
                            "') THEN EXCEPTION E_TESTE_MASSA; END");
        tx.commitRetaining();
    }
};

// ---------------------------------------------------------------- selection

TEST_F(ManutencaoMassaTest, SelectionOverATableOfChoices)
{
    // Fixture changes: an inactive bond, a bond without pay rows, a thirteenth
    // payroll marked as an advance, an organ's closing row.
    const QString inativo = entidade::Perfil::matricula(3);
    // Bonds 3 and 4 play opposite parts: the first keeps its pay rows but is inactive, the second
    // stays active but loses its rows. A selection by rows and one by the register therefore give
    // different lists.
    const QString semFolha = entidade::Perfil::matricula(4);
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = :M", {{"M", inativo}});
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA = :M", {{"M", semFolha}});
    // Gives bond 1 and the inactive bond one row each of payroll 'D', marked 'A'. They are the
    // only bonds the 'D' case expects, and the mark is what makes the final instalment refused.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, "
               "MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, 14, 'DS', 'P', 'M', 'N', 1, 100, 'C', 'D', 'A', '1', CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE CPROV = 'SB' "
               "AND MATRICULA IN ('0000001', :I)",
               {{"I", inativo}});
    tx.execute("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, CD_ORGAO) VALUES (1, '2024', '05', 'N', 1)");
    // Three bonds with a net below 1,000.00, one with a negative net.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 600 WHERE CPROV = 'SB' AND MATRICULA IN ('0000005', '0000006', '0000007')");
    // Looks above '0000007' so that the bond with a negative net is none of the three whose salary
    // has just been lowered to 600.
    const QString negativo = escalar("SELECT FIRST 1 MATRICULA FROM FOLHA WHERE CPROV = 'IN' AND MATRICULA > '0000007' "
                                     "ORDER BY MATRICULA");
    // Every earning drops to 0.01 while the 'IN' deduction becomes 50, so a bond with one earning
    // nets at most 0.01 - 50 = -49.99 and falls under the lower limit of the net range.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 0.01 WHERE TIPOPROV = 'P' AND MATRICULA = :M", {{"M", negativo}});
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = 50 WHERE CPROV = 'IN' AND MATRICULA = :M", {{"M", negativo}});
    tx.commitRetaining();

    // The expected lists come from plain SQL over the same rows rather than from fixed
    // registrations, so they follow the synthetic payroll if its profiles change.
    const QStringList ativosN = consulta("SELECT DISTINCT F.MATRICULA FROM FOLHA F JOIN VINCULOS_FUNCIONARIO V ON "
                                         "V.MATRICULA = F.MATRICULA WHERE F.TIPOFOLHA = 'N' AND V.ATIVO = 'S'");
    const QStringList todosN = consulta("SELECT DISTINCT MATRICULA FROM FOLHA WHERE TIPOFOLHA = 'N'");
    ASSERT_TRUE(todosN.contains(inativo));
    ASSERT_FALSE(ativosN.contains(inativo));
    // Net is earnings minus deductions over the events with ACUM_LIQUIDO = 'S', and both limits
    // are included. A bond without rows has a NULL sum, which BETWEEN rejects, so it is not taken
    // as a net of zero.
    const QStringList liquidoAte1000 = consulta(
        "SELECT V.MATRICULA FROM VINCULOS_FUNCIONARIO V WHERE V.ATIVO = 'S' AND (SELECT SUM(COALESCE(F.VL_TOTAL_PRO, 0)) "
        "- SUM(COALESCE(F.VL_TOTAL_DSP, 0)) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE "
        "F.MATRICULA = V.MATRICULA AND F.TIPOFOLHA = 'N' AND P.ACUM_LIQUIDO = 'S') BETWEEN 0 AND 1000");
    // These guards keep the net case meaningful: the range must hold some bonds, leave out the
    // negative one and be smaller than the full list, or a filter that did nothing would pass too.
    ASSERT_GE(liquidoAte1000.size(), 2);
    ASSERT_FALSE(liquidoAte1000.contains(negativo));
    ASSERT_LT(liquidoAte1000.size(), ativosN.size());

    // An empty recusa means that the filter must be accepted and esperadas is compared. A "*" asks
    // for a refusal with whatever text, for the cases where the wording is not fixed.
    struct Caso
    {
        const char* nome;
        std::function<void(FiltroManutencaoMassa&)> ajuste;
        QString recusa;        // the refusal expected, or
        QStringList esperadas; // the bonds expected
    };
    const Caso casos[] = {
        {"payroll N, every bond type", [](auto&) {}, {}, ativosN},
        {"no operation", [](auto& f) { f.operacao = QChar(); }, kMsgSelecioneMovimento, {}},
        {"no payroll type", [](auto& f) { f.tipo.clear(); }, kMsgManutencaoSemTipoFolha, {}},
        {"no bond type", [](auto& f) { f.escolhas.vinculos.clear(); }, "Selecione pelo menos um tipo de vínculo.", {}},
        {"an organ that is no number", [](auto& f) { f.escolhas.orgao = "1 OR 1=1"; }, "*", {}},
        {"an event that is no number", [](auto& f) { f.evento = "2)"; }, "*", {}},
        {"inactive bonds included", [](auto& f) { f.inativos = true; }, {}, todosN},
        {"payroll D takes inactive bonds", [](auto& f) { f.tipo = "D"; f.linhaDecimo = true; }, {},
         QStringList{"0000001", inativo}},
        {"D final against an advance", [](auto& f) { f.tipo = "D"; f.linhaDecimo = true; f.parcelaFinal = true; },
         kMsgParcelaAdiantamento, {}},
        {"bond type 2 of the rows", [](auto& f) { f.escolhas.vinculos = {2}; }, {},
         QStringList()},   // filled below
        {"net 0 to 1000", [](auto& f) { f.tipoSalario = 2; f.salarioMaximo = M("1000"); }, {}, liquidoAte1000},
        {"register-based on the empty dismissal line", [](auto& f) { f.listaDesligamento = true; }, {}, QStringList()},
    };
    // Taken by copy because two cases get their expected list only here, from the prepared tables.
    // They are found by the text of nome, so renaming one in the table leaves its list empty and
    // the case fails.
    for (Caso c : casos) {
        SCOPED_TRACE(c.nome);
        if (QString::fromLatin1(c.nome) == QLatin1String("bond type 2 of the rows"))
            c.esperadas = consulta("SELECT DISTINCT F.MATRICULA FROM FOLHA F JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = "
                                   "F.MATRICULA WHERE F.VINCULO = 2 AND F.TIPOFOLHA = 'N' AND V.ATIVO = 'S'");
        if (QString::fromLatin1(c.nome).startsWith(QLatin1String("register-based")))
            c.esperadas = consulta("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S'");
        FiltroManutencaoMassa f = filtro();
        c.ajuste(f);
        // The refusal is asked for first and a refused filter never reaches the selection, the
        // same order that a caller has to keep.
        const std::optional<QString> recusa = recusaSelecao(tx, f);
        if (!c.recusa.isEmpty()) {
            ASSERT_TRUE(recusa.has_value());
            if (c.recusa != QLatin1String("*"))
                EXPECT_EQ(*recusa, c.recusa);
            continue;
        }
        ASSERT_FALSE(recusa.has_value()) << recusa->toStdString();
        const SelecaoMassa s = selecionarManutencaoMassa(tx, f);
        EXPECT_EQ(s.ano + s.mes, "202405");
        EXPECT_EQ(matriculas(s), c.esperadas);
    }
    // The register-based selection takes the bond without pay rows; the payroll-based one does not.
    EXPECT_FALSE(ativosN.contains(semFolha));

    // The whole-body closing of the latest competence refuses the payroll; an organ's does not (above).
    tx.execute("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES (2, '2024', '05', 'N', 'FECHADA')");
    // The closing row names payroll 'N', so 'N' is refused while 'C' of the same month stays open.
    // It is inserted only after the table of cases, since it would refuse every 'N' case in it.
    EXPECT_EQ(recusaSelecao(tx, filtro()).value_or(QString()), kMsgFolhaFechada);
    EXPECT_FALSE(recusaSelecao(tx, filtro("C")).has_value());
}

// ---------------------------------------------------------------- operations

TEST_F(ManutencaoMassaTest, ChecksBeforeAnyWrite)
{
    EXPECT_EQ(recusaOperacao(tx, operacao('1')).value_or(QString()), kMsgSelecioneEvento);
    EXPECT_EQ(recusaOperacao(tx, operacao('5')).value_or(QString()), kMsgSelecioneEvento);
    EXPECT_TRUE(recusaOperacao(tx, operacao('2', 999)).has_value());
    EXPECT_FALSE(recusaOperacao(tx, operacao('2', entidade::evGratificacao)).has_value());
    EXPECT_FALSE(recusaOperacao(tx, operacao('3')).has_value());
    // All the leave's fields are filled and the operation is accepted; clearing codRet alone then
    // turns it into a refusal, which shows that this one field is required.
    OperacaoMassa op = operacao('6');
    op.afastamento = {QDate(2024, 5, 1), QDate(2024, 6, 30), "08 - LICENÇA MEDICA", "P1", "Z5", "05", "2024", "06", "2024"};
    EXPECT_FALSE(recusaOperacao(tx, op).has_value());
    op.afastamento.codRet.clear();
    EXPECT_EQ(recusaOperacao(tx, op).value_or(QString()), kMsgPreenchaCampos);
    // The second argument counts only when the first is true: (true, true) gives 'F' and (true,
    // false) gives 'A', but (false, true) still gives 'N'.
    EXPECT_EQ(marcaDecimo(true, true), QChar('F'));
    EXPECT_EQ(marcaDecimo(true, false), QChar('A'));
    EXPECT_EQ(marcaDecimo(false, true), QChar('N'));

    // An empty list changes nothing and says nothing was handled.
    const QStringList antes = estado();
    EXPECT_EQ(rodar(operacao('3'), {}).tratados, 0);
    EXPECT_EQ(estado(), antes);
}

// Deletion works bond by bond: of the thirteen bonds given, twelve are handled and the failing one
// is put back on its own, without stopping the run or undoing the others.
TEST_F(ManutencaoMassaTest, DeleteEventRecomputesEveryBondAndUndoesAFailingBondAlone)
{
    apagarValores();
    const std::vector<ItemMassa> lista = primeiros(12);
    const QString falha = vinculoQueFalha(20);
    // This bond has nothing to delete, so the only trace a run can leave on it is its amounts
    // being filled in again. That is why they were set to NULL first.
    const QString semEvento = lista[1].matricula;   // bond 2 has no gratification
    ASSERT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 2", {{"M", semEvento}}), "0");
    ASSERT_GT(semValor(semEvento), 0);
    // A 'C' row of the event stays: only the chosen payroll type is touched.
    tx.execute("UPDATE FOLHA SET TIPOFOLHA = 'C' WHERE MATRICULA = '0000003' AND CD_PROVENTO = 2");
    tx.commitRetaining();
    ASSERT_GE(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 2 AND TIPOFOLHA = 'N' AND MATRICULA <= '0000012'")
                  .toInt(),
              2);
    // Registrations stand between bars in the text of folha(), so the pattern matches whole
    // numbers only. The snapshot is taken after vinculoQueFalha has removed the tax rows, and so
    // describes the bond as the run finds it.
    const QString linhasDaFalha = folha().filter(QRegularExpression("\\|" + falha + "\\|")).join(';');
    std::vector<ItemMassa> comFalha = lista;
    comFalha.push_back({falha, {}, {}, {}});

    const ResultadoMassa r = rodar(operacao('1', entidade::evGratificacao), comFalha);
    EXPECT_EQ(r.tratados, 12);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 2 AND TIPOFOLHA = 'N' AND MATRICULA <= '0000012'"),
              "0");
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000003' AND CD_PROVENTO = 2"), "1");
    EXPECT_EQ(semValor(semEvento), 0);   // recomputed though nothing was deleted
    // The failing bond: its rows as before, named at the end.
    ASSERT_EQ(r.falhas.size(), 1u);
    EXPECT_EQ(r.falhas[0].matricula, falha);
    EXPECT_EQ(folha().filter(QRegularExpression("\\|" + falha + "\\|")).join(';'), linhasDaFalha);
    EXPECT_TRUE(r.mensagem().contains(kPrefixoErroMatricula + falha)) << r.mensagem().toStdString();
    // Drops whatever is still pending. Had the run left its work uncommitted, the NULL amounts
    // committed at the start would be back and the next check would fail.
    tx.rollbackRetaining();   // committed
    EXPECT_EQ(semValor(semEvento), 0);
}

TEST_F(ManutencaoMassaTest, DeleteFromPayrollGoesOnPastARefusedBondAndTouchesTheChosenTypeOnly)
{
    const std::vector<ItemMassa> lista = primeiros(5);
    // Moving the first bond's base salary to payroll 'C' gives it rows of two types, so deleting
    // from 'N' must leave exactly that row behind.
    tx.execute("UPDATE FOLHA SET TIPOFOLHA = 'C' WHERE MATRICULA = :M AND CPROV = 'SB'", {{"M", lista[0].matricula}});
    tx.commitRetaining();
    // The refused bond sits in the middle of the list, third of five, so a count of 4 shows that
    // the run went on to the bonds after it.
    recusarExclusao(lista[2].matricula);
    const QString linhas2 = escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M", {{"M", lista[2].matricula}});

    const ResultadoMassa r = rodar(operacao('3'), lista);
    EXPECT_EQ(r.tratados, 4);
    ASSERT_EQ(r.falhas.size(), 1u);
    EXPECT_EQ(r.falhas[0].matricula, lista[2].matricula);
    EXPECT_TRUE(r.falhas[0].texto.contains("exclusão recusada")) << r.falhas[0].texto.toStdString();
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M", {{"M", lista[2].matricula}}), linhas2);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA IN (:A, :B, :C) AND TIPOFOLHA = 'N'",
                      {{"A", lista[0].matricula}, {"B", lista[1].matricula}, {"C", lista[4].matricula}}),
              "0");
    EXPECT_EQ(escalar("SELECT TIPOFOLHA FROM FOLHA WHERE MATRICULA = :M", {{"M", lista[0].matricula}}), "C");
}

TEST_F(ManutencaoMassaTest, InsertEventWithGridValuesGuardsAndVacationRecords)
{
    const std::vector<ItemMassa> base = primeiros(6);
    std::vector<ItemMassa> lista = base;
    // Only the first bond has values of its own; the other five take the quantity 1 and the value
    // 50 set on the operation below.
    lista[0].quantidade = M("2");
    lista[0].valor = M("123.45");
    // Bond 2 had a vacation third in March (the operator declines it again);
    // bond 5 a thirteenth advance in March of the payroll type (the guard).
    linhaEmMarco(lista[1].matricula, entidade::evTercoFerias, "UT", "N");
    linhaEmMarco(lista[4].matricula, entidade::evDecimo, "DS", "A");
    tx.execute("UPDATE PARAMS_SYSTEM SET FRM_FERIAS_AUTOMATICO = 'S'");
    // Bond 4 has a vacation record of the competence already.
    tx.execute("INSERT INTO FERIAS (MATRICULA, CD_FUNCIONA, GOZOINI, GOZOFIM, INIAQUIS, FIMAQUISI, ANO_REF, MES_REF, "
               "TIPOFOLHA) SELECT MATRICULA, CD_FUNCIONA, '2024-05-01', '2024-05-30', '2023-01-01', '2023-12-31', '2024', "
               "'05', 'N' FROM VINCULOS_FUNCIONARIO "
               "WHERE MATRICULA = :M",
               {{"M", lista[3].matricula}});
    tx.commitRetaining();

    OperacaoMassa op = operacao('2', entidade::evTercoFerias);
    op.tipoDecimo = QLatin1Char('A');   // the guard of an advance, as a thirteenth run marks it
    op.quantidade = M("1");
    op.valor = M("50");
    // The questions are gathered before the run, and the answers go in with it: which bonds to
    // leave out and the vacation periods to record.
    const PerguntasInclusao p = perguntasInclusao(tx, op, lista);
    EXPECT_EQ(p.ano + p.mes, "202405");
    EXPECT_EQ(p.tercoEmOutra, QStringList{lista[1].matricula});
    EXPECT_TRUE(p.perguntarFerias);

    RespostasInclusao resp;
    resp.recusados = {lista[1].matricula};
    resp.ferias = leave::PeriodosFerias{QDate(2024, 5, 1), QDate(2024, 5, 30), QDate(2023, 1, 1), QDate(2023, 12, 31)};
    const ResultadoMassa r = rodar(op, lista, resp);
    EXPECT_EQ(r.recusadosTerco, QStringList{lista[1].matricula});
    EXPECT_EQ(r.puladosDecimo, QStringList{lista[4].matricula});
    // Six bonds, less the one declined for its vacation third in March and the one skipped for its
    // thirteenth advance, leave four written.
    EXPECT_EQ(r.tratados, 4);
    EXPECT_TRUE(r.mensagem().contains(lista[4].matricula));
    // Counts only what this run wrote: the month '05' leaves out the row put in March, and the
    // user 'ANA' the fixture's rows.
    const auto ut = [&](const QString& m) {
        return escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 13 AND MES_REF = '05' AND "
                       "TIPOFOLHA = 'N' AND TIPODECIMO = 'A' AND USUARIO = 'ANA'",
                       {{"M", m}});
    };
    EXPECT_EQ(ut(lista[0].matricula), "1");
    EXPECT_EQ(ut(lista[1].matricula), "0");
    EXPECT_EQ(ut(lista[4].matricula), "0");
    EXPECT_EQ(ut(lista[5].matricula), "1");
    // One vacation record for each bond written that had none.
    EXPECT_EQ(consulta("SELECT MATRICULA FROM FERIAS WHERE ANO_REF = '2024' AND MES_REF = '05'"),
              (QStringList{lista[0].matricula, lista[2].matricula, lista[3].matricula, lista[5].matricula}));
    // The list above keeps duplicates, so the fourth bond appearing once means that its existing
    // record was not doubled. The declined and the skipped bond have no record at all. Here the
    // acquisition period is checked to be the one given in the answers.
    EXPECT_EQ(escalar("SELECT INIAQUIS FROM FERIAS WHERE MATRICULA = :M", {{"M", lista[0].matricula}}), "2023-01-01");

    // Overtime: the grid's quantity for the first bond, the common one for the second.
    std::vector<ItemMassa> horas = itens({lista[0].matricula, lista[5].matricula});
    horas[0].quantidade = M("4");
    OperacaoMassa he = operacao('2', entidade::evHoraExtra);
    he.quantidade = M("3");
    const auto qtde = [&](const QString& m) {
        return consulta("SELECT QUANTIDADE FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 6 AND USUARIO = 'ANA'",
                        {{"M", m}});
    };
    // The earlier count is kept because inserting must add a row, not replace one: the list has to
    // grow by exactly one.
    const QStringList antes0 = qtde(lista[0].matricula);
    EXPECT_EQ(rodar(he, horas).tratados, 2);
    EXPECT_EQ(qtde(lista[0].matricula).size(), antes0.size() + 1);
    EXPECT_TRUE(qtde(lista[0].matricula).contains("4.000") || qtde(lista[0].matricula).contains("4.00"))
        << qtde(lista[0].matricula).join(',').toStdString();
    EXPECT_TRUE(qtde(lista[5].matricula).contains("3.000") || qtde(lista[5].matricula).contains("3.00"))
        << qtde(lista[5].matricula).join(',').toStdString();

}

TEST_F(ManutencaoMassaTest, InsertEventWorksOnTheOpenCompetenceBeforeItHasARow)
{
    // June opened (its open competence recorded) but without a row yet, as a new installation's first month.
    tx.execute("UPDATE PARAMS_SYSTEM SET COMP_ABERTA = '202406'");
    // An active bond taken out of processing separates the two conditions: if the register were
    // read by ATIVO alone, bond 3 would appear in the selection.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = :M",
               {{"M", entidade::Perfil::matricula(3)}});
    tx.commitRetaining();
    EXPECT_EQ(competenciaDaManutencao(tx), (std::pair<QString, QString>{"2024", "06"}));
    const FiltroManutencaoMassa f = filtro("N", QLatin1Char('2'));
    EXPECT_EQ(recusaSelecao(tx, f), std::nullopt);
    // With no row to select by, the active bonds processed in the payroll come from the register.
    const SelecaoMassa sel = selecionarManutencaoMassa(tx, f);
    EXPECT_EQ(sel.ano + sel.mes, "202406");
    EXPECT_EQ(matriculas(sel), consulta("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S' "
                                        "AND PROCESSA = 'S' AND VINCULO IN (1, 2, 3, 4)"));
    EXPECT_FALSE(matriculas(sel).contains(entidade::Perfil::matricula(3)));
    ASSERT_GE(sel.vinculos.size(), 3u);

    // The base salary put into three of them, and computed.
    std::vector<ItemMassa> lista;
    for (int i = 0; i < 3; ++i)
        lista.push_back({sel.vinculos[std::size_t(i)].matricula, QString(), std::nullopt, std::nullopt});
    // The entity keeps the base salary typed on the payroll ("02"): 30 days of a base of 1.500,00,
    // computed (the row is written without an amount).
    OperacaoMassa op = operacao('2', entidade::evSalarioBase);
    op.quantidade = M("30");
    op.valor = M("1500");
    const ResultadoMassa r = rodar(op, lista);
    EXPECT_EQ(r.tratados, 3);
    for (const ItemMassa& i : lista) {
        // LIST joins all the bond's base salary rows, so a second one would show as
        // "SB:1500.00,SB:...". A row without an amount gives NULL, which LIST skips, so a salary
        // that was not computed fails the comparison too.
        EXPECT_EQ(escalar("SELECT LIST(CPROV || ':' || COALESCE(VL_TOTAL_PRO, VL_TOTAL_DSP)) FROM FOLHA WHERE "
                          "MATRICULA = :M AND ANO_REF = '2024' AND MES_REF = '06' AND TIPOFOLHA = 'N' "
                          "AND CPROV = 'SB'",
                          {{"M", i.matricula}}),
                  "SB:1500.00")
            << i.matricula.toStdString();
    }
    // Once the month has rows, it is selected by them as before.
    EXPECT_EQ(competenciaDaManutencao(tx), (std::pair<QString, QString>{"2024", "06"}));
    // Only the three bonds that now have rows in June may come back; any other active bond in the
    // register no longer counts once the month has rows.
    QStringList comLinhas{lista[0].matricula, lista[1].matricula, lista[2].matricula};
    comLinhas.sort();
    EXPECT_EQ(matriculas(selecionarManutencaoMassa(tx, filtro("N", QLatin1Char('4')))), comLinhas);
}

TEST_F(ManutencaoMassaTest, AFailureOrACancelLeavesEveryTableAsBefore)
{
    const std::vector<ItemMassa> lista = primeiros(10);
    std::vector<ItemMassa> comFalha = lista;
    const QString falha = vinculoQueFalha();
    // The failing bond goes in at index 5, so five bonds come before it and the run has work to
    // undo when it stops. The snapshot is taken after the commits that prepared it.
    comFalha.insert(comFalha.begin() + 5, ItemMassa{falha, {}, {}, {}});
    const QStringList antes = estado();

    // Inserting an event stops at the failing bond (its row copies an organ that does not exist).
    EXPECT_THROW(rodar(operacao('2', entidade::evHoraExtra), comFalha), std::exception);
    EXPECT_EQ(estado(), antes);
    // Recomputing stops at the failing bond.
    try {
        rodar(operacao('4'), comFalha);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(falha)) << e.what();
    }
    EXPECT_EQ(estado(), antes);

    // Cancels in the writes and in the recomputation.
    OperacaoMassa afastar = operacao('6');
    afastar.afastamento = {QDate(2024, 5, 1), QDate(2024, 6, 30), "08 - LICENÇA MEDICA", "P1", "Z5", "05", "2024",
                           "06", "2024", false, true};
    int n = 0;
    // The callback answers true five times and false on the sixth call, while ten bonds are still
    // being written. A false answer ends the run with data::Abort.
    EXPECT_THROW(rodar(afastar, lista, {}, [&](int, int) { return ++n < 6; }), data::Abort);
    EXPECT_EQ(estado(), antes);
    // The counter starts again so that the fifteenth call is counted from this run. Progress is
    // reported once per bond in each phase, so with ten bonds it falls past the writes, inside the
    // recomputation.
    n = 0;
    EXPECT_THROW(rodar(operacao('5', entidade::evSalarioBase), lista, {}, [&](int, int) { return ++n < 15; }),
                 data::Abort);
    EXPECT_EQ(n, 15);   // ten bonds written, five recomputed
    EXPECT_EQ(estado(), antes);
}

TEST_F(ManutencaoMassaTest, RecomputeAndAlterLeaveBondsWithoutRowsOrEventAsTheyAre)
{
    apagarValores();
    std::vector<ItemMassa> lista = primeiros(6);
    // All of this bond's rows move to payroll 'C', so it has none of the chosen type: it is not
    // counted, which gives 5 of 6, and its amounts stay NULL.
    const QString semLinhas = lista[2].matricula;
    tx.execute("UPDATE FOLHA SET TIPOFOLHA = 'C' WHERE MATRICULA = :M", {{"M", semLinhas}});
    tx.commitRetaining();
    ResultadoMassa r = rodar(operacao('4'), lista);
    EXPECT_EQ(r.tratados, 5);
    EXPECT_EQ(semValor(lista[0].matricula), 0);
    EXPECT_GT(semValor(semLinhas), 0);

    // Alter the overtime event: bond 1 takes its grid values, the others the common ones; bonds without it untouched.
    const QStringList comHora = consulta("SELECT MATRICULA FROM FOLHA WHERE CD_PROVENTO = 6 AND TIPOFOLHA = 'N'");
    ASSERT_GE(comHora.size(), 2);
    std::vector<ItemMassa> l = itens(comHora.mid(0, 2));
    // Takes a bond with no overtime row in any payroll type, so the run finds nothing to alter in
    // it. Three bonds are given and two are handled.
    const QString sem = consulta("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA NOT IN (SELECT MATRICULA "
                                 "FROM FOLHA WHERE CD_PROVENTO = 6)")
                            .first();
    l.push_back({sem, {}, {}, {}});
    l[0].quantidade = M("7");
    OperacaoMassa op = operacao('5', entidade::evHoraExtra);
    op.quantidade = M("3");
    const QStringList linhasSem = folha().filter(QRegularExpression("\\|" + sem + "\\|"));
    r = rodar(op, l);
    EXPECT_EQ(r.tratados, 2);
    // Compared as a number, so the scale in which the database returns the quantity does not
    // matter.
    const auto qtde = [&](const QString& m) {
        return escalar("SELECT QUANTIDADE FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 6", {{"M", m}}).toDouble();
    };
    EXPECT_EQ(qtde(comHora[0]), 7.0);
    EXPECT_EQ(qtde(comHora[1]), 3.0);
    EXPECT_EQ(folha().filter(QRegularExpression("\\|" + sem + "\\|")), linhasSem);
}

TEST_F(ManutencaoMassaTest, LeaveWritesOnceStopsProcessingAndDeletesEveryTypeWhenAsked)
{
    const std::vector<ItemMassa> lista = primeiros(3);
    // Bond 1 already has a leave meeting the period; bond 2 has a 'C' row.
    tx.execute("INSERT INTO AFASTAMENTO (CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, ANO_INI, MES_INI, "
               "ANO_FIM, MES_FIM) SELECT CD_FUNCIONA, MATRICULA, '05', ' X', '2024-06-01', '2024', '06', '2024', '07' "
               "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M",
               {{"M", lista[0].matricula}});
    // Puts the second bond's salary in another payroll type. A deletion limited to 'N', as
    // operation '3' does it, would leave this row and the final count would not be zero.
    tx.execute("UPDATE FOLHA SET TIPOFOLHA = 'C' WHERE MATRICULA = :M AND CPROV = 'SB'", {{"M", lista[1].matricula}});
    tx.commitRetaining();
    OperacaoMassa op = operacao('6');
    op.afastamento = {QDate(2024, 5, 1), QDate(2024, 6, 30), "08 - LICENÇA MEDICA", "P1", "Z5", "05", "2024", "06",
                      "2024", true, true};
    const ResultadoMassa r = rodar(op, lista);
    // The first bond's existing leave covers June, which meets the period from 1 May to 30 June,
    // so no second leave is written for it. It still counts as handled: its processing stops and
    // its rows are deleted like those of the others.
    EXPECT_EQ(r.tratados, 3);
    EXPECT_EQ(r.comAfastamento, QStringList{lista[0].matricula});
    EXPECT_TRUE(r.mensagem().contains(lista[0].matricula));
    // The text "08 - LICENÇA MEDICA" is split into the code "08" and the description, which loses
    // the dash but keeps its leading space. The rest of the expected text is 'S', the two codes P1
    // and Z5, then 2024 05 and 2024 06.
    EXPECT_EQ(consulta("SELECT MATRICULA || COD_AFAST || T_AFAST || FERIAS || COD_MOV_SEFIP || COD_RET_SEFIP || ANO_INI "
                       "|| MES_INI || ANO_FIM || MES_FIM FROM AFASTAMENTO WHERE COD_AFAST = '08'"),
              (QStringList{lista[1].matricula + "08 LICENÇA MEDICASP1Z5202405202406",
                           lista[2].matricula + "08 LICENÇA MEDICASP1Z5202405202406"}));
    EXPECT_EQ(consulta("SELECT DISTINCT PROCESSA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IN (:A, :B, :C)",
                       {{"A", lista[0].matricula}, {"B", lista[1].matricula}, {"C", lista[2].matricula}}),
              QStringList{"N"});
    // "Excluir Eventos" takes the rows of every payroll type of the competence.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA IN (:A, :B, :C)",
                      {{"A", lista[0].matricula}, {"B", lista[1].matricula}, {"C", lista[2].matricula}}),
              "0");
    // Rows of other bonds must remain, or the zero above could come from an emptied table.
    EXPECT_NE(escalar("SELECT COUNT(*) FROM FOLHA"), "0");
}

} // namespace
