// Closing and reopening a payroll on an embedded database: the closing rows
// and the packed snapshot, organs and the whole body, inconsistencies, and a
// failure or a cancel that leaves everything as it was.

#include "FolhaSintetica.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "payroll/Fechamento.h"
#include "platform/dataset/ClientDataset.h"

#include <QDir>
#include <QTemporaryDir>

using namespace folhasintetica;

namespace {

// Runs closings against the synthetic month that the base fixture computes and commits for 40
// bonds before each test, and reads the outcome back as plain text through the same transaction. A
// test prepares rows, builds a new closing for each step, asks whether it is refused or executes
// it, then compares the tables with what it expects. Where a failure or a cancel is expected, the
// preparation is committed first, so that undoing the closing cannot undo it too. The last three
// tests skip the closing itself and check the functions that read its bonds and items against
// direct SQL.
class FechamentoTest : public FolhaSintetica
{
protected:
    QTemporaryDir temp;

    // An empty `orgao` asks for the closing of the whole body. An empty `c` is replaced by the
    // fixture's batch calculation, so a closing that has to recompute can do so. Each call gives a
    // new object, which lets a test ask for a refusal or a run after the database has changed.
    payroll::Fechamento fechamento(std::optional<std::int64_t> orgao = {}, payroll::CalcularLote c = {})
    {
        payroll::ParametrosFechamento p{"2024", "05", "N", orgao, true, temp.path()};
        return payroll::Fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, p, c ? c : calcular());
    }
    // FP_GERADA as "CD_ORGAO/TIPO_FECHAMENTO" rows.
    QStringList fechamentos()
    {
        // A null organ or type becomes '-', so an organ's closing reads "1/-" and the whole body's
        // reads "-/FECHADA". NULLS LAST keeps the whole-body row at the end, which the expected
        // lists rely on.
        db::Query q(tx, "SELECT COALESCE(CAST(CD_ORGAO AS VARCHAR(10)), '-') || '/' || COALESCE(TIPO_FECHAMENTO, '-') "
                        "FROM FP_GERADA WHERE ANO = '2024' AND MES = '05' AND TIPOFOLHA = 'N' ORDER BY CD_ORGAO NULLS LAST");
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // A table name cannot be a bound parameter, so it is put into the text; the callers pass
    // literals.
    QString contar(const char* tabela) { return escalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))); }
    // Everything a closing may write.
    QStringList estado()
    {
        // The pay rows come with their keys, so a row deleted and written again under another key
        // counts as a change. The log and provision tables enter by their number of rows only.
        QStringList r = folha();
        r << fechamentos() << contar("LOG_FECHAMENTOS") << contar("CAB_APR") << contar("APR");
        return r;
    }
};

TEST_F(FechamentoTest, WholeBodyClosingWritesItsRowAndPackedSnapshotOfThatPayroll)
{
    // A complementary payroll of the month with a null amount: neither blocks
    // the normal payroll's closing nor enters its snapshot.
    tx.execute("INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT FIRST 1 GEN_ID(GEN_FOLHA, 1), DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
               "CD_PROVENTO, CPROV, 'P', OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, NULL, ACAO, 'C', TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA");
    tx.execute("UPDATE PARAMS_SYSTEM SET HAB_APR = 'S'");
    tx.commitRetaining();
    auto f = fechamento();
    // A refusal tests false when the closing may go ahead and otherwise equals the message that
    // explains it.
    ASSERT_FALSE(f.recusa());
    const auto r = f.executar({});
    ASSERT_TRUE(r.fechada) << (r.inconsistencias.empty() ? "" : qPrintable(r.inconsistencias[0].inconsistencia));
    // All 40 bonds of the fixture must have been gone through.
    EXPECT_EQ(r.vinculos, vinculos);
    EXPECT_EQ(fechamentos(), QStringList{"-/FECHADA"});
    EXPECT_NE(contar("CAB_APR"), "0");

    // The stored pack holds fp_file.xml with one row per item of the normal payroll.
    const QByteArray pack = db::scalar(tx, "SELECT FP_FILE FROM LOG_FECHAMENTOS WHERE ANO = '2024' AND MES = '05' "
                                           "AND TIPOFOLHA = 'N' AND CD_ORGAO IS NULL").toBytes();
    // A folder apart from `temp`, so the unpacked file cannot be mistaken for one the closing left
    // behind.
    QTemporaryDir fora;
    const QString arquivo = QDir(fora.path()).filePath("lido.fp");
    {
        // The inner block ends the life of `out`, which flushes and closes the file before it is
        // unpacked by name.
        QFile out(arquivo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pack);
    }
    EXPECT_EQ(FuncaoGeral::Descomprimir(arquivo, fora.path(), FuncaoGeral::kMaxBytesPacoteBackup), QStringList{"fp_file.xml"});
    ds::ClientDataset cds;
    cds.loadFromFile(QDir(fora.path()).filePath("fp_file.xml"));
    // The expected count filters on type 'N'. Had the complementary row inserted above entered the
    // snapshot, the count would be one too high.
    EXPECT_EQ(QString::number(cds.recordCount()),
              escalar("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N'"));
    EXPECT_EQ(cds.fieldByName("MATRICULA").size(), 8);
    // Field names and their order are part of the snapshot's format; adding, dropping or moving a
    // column fails here.
    EXPECT_EQ(cds.fieldNames().join(','),
              "MATRICULA,CD_PROVENTO,CD_ORGAO,CD_SETOR,CD_FONTE,CD_DEPTO,CD_LOTA,CD_CARGO,CD_VINCULO,VALOR");

    // The whole-body row refuses a second whole-body closing and also organ 1's, although organ 1
    // has no row of its own.
    EXPECT_EQ(fechamento().recusa(), payroll::kMsgJaFechada);
    EXPECT_EQ(fechamento(1).recusa(), payroll::kMsgJaFechada);
    // Only May was calculated, so June has no payroll to close. The calculation may stay empty
    // because the object is only asked for its refusal and never executed.
    payroll::ParametrosFechamento junho{"2024", "06", "N", {}, false, temp.path()};
    EXPECT_EQ(payroll::Fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, junho, {}).recusa(),
              payroll::kMsgNaoAberta);
}

// The snapshot's files hold the whole payroll: the closing writes them in a
// folder only its owner may enter and removes them when it ends, closed or
// failed after writing them.
TEST_F(FechamentoTest, TheSnapshotFilesGoWhenTheClosingEnds)
{
    // Neither level of this path exists yet, so the permissions read below are not those
    // QTemporaryDir gave to its own folder.
    const QString pasta = temp.filePath("raiz/temp");
    auto naPasta = [&](std::optional<std::int64_t> orgao) {
        payroll::ParametrosFechamento p{"2024", "05", "N", orgao, true, pasta};
        return payroll::Fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, p, calcular());
    };
    ASSERT_TRUE(naPasta(1).executar({}).fechada);
    // Hidden files are listed too, so a leftover whose name starts with a dot would also fail the
    // test.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The mask keeps three bits, reading by the group and reading or entering by others, and each
    // must be off.
    EXPECT_EQ(QFile::permissions(pasta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(contar("LOG_FECHAMENTOS"), "1");

    // The log row cannot be written: the closing fails after the files were written.
    tx.execute("ALTER TABLE LOG_FECHAMENTOS ADD CONSTRAINT CK_TESTE_FALHA CHECK (CD_ORGAO IS NOT NULL)");
    // The constraint has to be in force before the next closing. Organ 1's log row meets it; a
    // whole-body closing logs a null organ and breaks it.
    tx.commitRetaining();
    EXPECT_THROW(naPasta({}).executar({}), db::Error);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Organ 1's earlier closing stands, and the failed one left no "-/FECHADA" row.
    EXPECT_EQ(fechamentos(), QStringList{"1/-"});
}

// Follows the closing rows through a full cycle: an organ's closing blocks that organ but not the
// whole body, and each reopening is judged by the rows it removes as well as by its return value.
TEST_F(FechamentoTest, OrgansThenWholeBodyAndBothReopenings)
{
    ASSERT_TRUE(fechamento(1).executar({}).fechada);
    EXPECT_EQ(fechamentos(), QStringList{"1/-"});
    EXPECT_EQ(fechamento(1).recusa(), payroll::kMsgJaFechada);
    EXPECT_FALSE(fechamento().recusa());   // other organs still open
    ASSERT_TRUE(fechamento(2).executar({}).fechada);
    ASSERT_TRUE(fechamento().executar({}).fechada);
    // The list needs its own parentheses, because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(fechamentos(), (QStringList{"1/-", "2/-", "-/FECHADA"}));
    EXPECT_EQ(contar("LOG_FECHAMENTOS"), "3");

    // Reopening one organ also reopens the whole body.
    EXPECT_TRUE(payroll::reabrirFolha(tx, "2024", "05", "N", 1));
    // Organ 1's row and the whole-body row are gone, while organ 2 stays closed.
    EXPECT_EQ(fechamentos(), QStringList{"2/-"});
    EXPECT_FALSE(payroll::reabrirFolha(tx, "2024", "05", "N", 1));
    // Without the whole-body row there is nothing to reopen for the whole body.
    EXPECT_FALSE(payroll::reabrirFolha(tx, "2024", "05", "N", {}));
    ASSERT_TRUE(fechamento().executar({}).fechada);
    // Reopening the whole body also takes away organ 2's row, which was still there, so the list
    // ends up empty.
    EXPECT_TRUE(payroll::reabrirFolha(tx, "2024", "05", "N", {}));
    EXPECT_TRUE(fechamentos().isEmpty());
    // A rollback would bring the deleted rows back if the reopening had left them uncommitted.
    tx.rollbackRetaining();   // the reopening committed
    EXPECT_TRUE(fechamentos().isEmpty());
}

TEST_F(FechamentoTest, InconsistenciesWriteNoClosing)
{
    // The bond must have a deduction row, or its net pay could not fall below zero. With credits
    // at 0 and each deduction at 0.01, two deductions give a net of -0.02.
    const QString mat = escalar("SELECT FIRST 1 MATRICULA FROM FOLHA WHERE TIPOPROV = 'D' ORDER BY MATRICULA");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 0 WHERE MATRICULA = :M AND TIPOPROV = 'P'", {{"M", mat}});
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = 0.01 WHERE MATRICULA = :M AND TIPOPROV = 'D'", {{"M", mat}});
    tx.commitRetaining();
    auto f = fechamento();
    const auto r = f.executar({});
    EXPECT_FALSE(r.fechada);
    // Exactly one entry, so the other 39 bonds must pass and the bad one must not be reported
    // twice.
    ASSERT_EQ(r.inconsistencias.size(), 1u);
    EXPECT_EQ(r.inconsistencias[0].matricula, mat);
    EXPECT_EQ(r.inconsistencias[0].inconsistencia, payroll::msg::kLiquidoNegativo);
    EXPECT_FALSE(r.inconsistencias[0].nome.isEmpty());
    EXPECT_TRUE(fechamentos().isEmpty());
    EXPECT_EQ(contar("LOG_FECHAMENTOS"), "0");
}

// Three whole-body runs over the same data: one that fails in the recomputation, one cancelled
// later on, and one that completes. The first two must leave the state they found, and the last
// shows that the preparation did leave work to do.
TEST_F(FechamentoTest, FailureOrCancelLeavesRowsProvisionsAndClosingsAsBefore)
{
    // Rows the recomputation would change, provisions on, and a closed organ.
    tx.execute("UPDATE PARAMS_SYSTEM SET HAB_APR = 'S', CALC_FOL_FECHAMENTO = 'S'");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1 WHERE CPROV = 'SB'");
    tx.commitRetaining();
    ASSERT_TRUE(fechamento(3).executar({}).fechada);
    // Set again because organ 3's closing ran with recomputation on and may have restored its
    // amounts. Without rows left to change, an unchanged state would prove nothing.
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1 WHERE CPROV = 'SB'");
    tx.commitRetaining();
    // A failure on a taxed bond's recomputation (its tax rows, added again,
    // copy an organ that does not exist) names it.
    int k = 10;
    // Steps to the first number from 10 up that is of the general regime and not a multiple of 5;
    // 10 itself is passed over, so 11 is the earliest possible. The bond found must be one of the
    // 40 generated, since its rows are changed below.
    while (entidade::Perfil::tipo(k) != entidade::tvRegimeGeral || k % 5 == 0)
        ++k;
    const QString falha = entidade::Perfil::matricula(k);
    // Kept so that the bond can get its real organ back once the failure has been checked.
    const QString orgao = escalar("SELECT ORGAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M", {{"M", falha}});
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA = :M AND CPROV IN ('IN', 'IR')", {{"M", falha}});
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = :M", {{"M", falha}});
    tx.commitRetaining();
    const QStringList antes = estado();
    try {
        fechamento().executar({});
        // FAIL() records the failure and returns from the test; it throws nothing, so the handler
        // below does not catch it.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Erro no cálculo da matrícula " + falha)) << e.what();
    }
    EXPECT_EQ(estado(), antes);
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = :O WHERE MATRICULA = :M", {{"M", falha}, {"O", orgao.toInt()}});
    tx.commitRetaining();
    // Taken again after the repair is committed, so the cancel is measured against the state its
    // own run starts from.
    const QStringList antesDoCancel = estado();

    // A cancel while appropriating, after every recomputation.
    int perguntas = 0;
    // The callback answers true 59 times and false on the 60th. The number is above the 40 bonds
    // so that the cancel falls beyond a first pass over them.
    EXPECT_THROW(fechamento().executar([&](int, int, const payroll::VinculoFechamento&) { return ++perguntas < 60; }),
                 data::Abort);
    // The count stops at 60, so nothing is asked again after the refusal.
    EXPECT_EQ(perguntas, 60);
    EXPECT_EQ(estado(), antesDoCancel);

    // The same run, not cancelled, recomputes and closes.
    ASSERT_TRUE(fechamento().executar({}).fechada);
    EXPECT_NE(folha(), antes.mid(0, folha().size()));
}

} // namespace

// Items must be grouped by bond and sorted by key however the table stores them. The same check
// therefore runs on rows written in order, on rows as the calculation left them, and on a bond
// whose rows are split. Nothing is committed here, as the readers use the same transaction and see
// its changes.
TEST_F(FechamentoTest, EachBondGetsItsOwnItemsInKeyOrderWhereverTheRowsLie)
{
    // Two persons with one CPF; every other CPF is one person's.
    tx.execute("UPDATE FUNCIONARIO SET CPF = '12345678909' WHERE MATRICULA IN (SELECT FIRST 2 CD_FUNCIONA FROM "
               "VINCULOS_FUNCIONARIO ORDER BY MATRICULA)");
    // An ASSERT inside this lambda leaves only the lambda, so the test would still go on to the
    // next month.
    const auto conferir = [this](const QString& mes) {
        db::Query q(tx, "SELECT MATRICULA, CODIGO FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = :M AND "
                        "TIPOFOLHA = 'N' ORDER BY MATRICULA, CODIGO");
        q.bind("M", mes).execute();
        QMap<QString, QList<qint64>> doBanco;
        long linhas = 0;
        while (q.next()) {
            // The query sorts by key within each bond, so each list holds the expected order as
            // well as the expected rows; comparing the maps checks both.
            doBanco[q.value(0).toString().trimmed()] << q.value(1).toInt();
            ++linhas;
        }
        // Guards against two empty maps comparing equal.
        ASSERT_GT(doBanco.size(), 10);
        std::vector<payroll::PessoaNaFolha> pessoas;
        payroll::lerVinculosFechamento(tx, "2024", mes, "N", std::nullopt, &pessoas);
        // The persons may be handed over or left for the function to obtain; both ways must give
        // the same items and the same CPF groups.
        for (const bool lidas : {true, false}) {
            const payroll::CompetenciaFechamento c =
                payroll::lerCompetenciaFechamento(tx, "2024", mes, "N", lidas ? &pessoas : nullptr);
            QMap<QString, QList<qint64>> lidos;
            for (auto it = c.itens.begin(); it != c.itens.end(); ++it)
                for (const payroll::ItemFechamento& i : it.value())
                    lidos[it.key()] << i.codigo;
            EXPECT_EQ(lidos, doBanco);
            EXPECT_EQ(c.totalItens(), std::size_t(linhas));
            EXPECT_EQ(c.pessoasPorCpf.value("12345678909").size(), 2u);
            // A CPF may be listed only when it joins to more than one bond, so a count of 1 means
            // that an unshared CPF got in.
            for (auto it = c.pessoasPorCpf.begin(); it != c.pessoasPorCpf.end(); ++it)
                EXPECT_NE(escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON FU.MATRICULA = "
                                  "VF.CD_FUNCIONA WHERE FU.CPF = :C",
                                  {{"C", it.key()}}),
                          "1")
                    << qPrintable(it.key());
        }
    };
    // June: the rows written bond by bond, each bond's together and in key order.
    tx.execute("INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT GEN_ID(GEN_FOLHA, 1), DAT_GERAR, ANO_REF, '06', USUARIO, CD_FUNCIONA, MATRICULA, "
               "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
               "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
               "FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' ORDER BY MATRICULA, CODIGO");
    conferir("06");
    conferir("05");   // May: the rows as the month's calculation left them
    // A row of the first bond stored after every other bond's, with the lowest
    // key: that bond's rows no longer come together nor in key order.
    tx.execute("INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT FIRST 1 -1, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
               "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
               "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
               "FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N' ORDER BY CODIGO");
    // Makes sure the row is there. As -1 is below the generated keys, it must come first in its
    // bond although it was written last.
    ASSERT_EQ(escalar("SELECT MIN(CODIGO) FROM FOLHA"), "-1");
    conferir("05");
}

TEST_F(FechamentoTest, BondsComeInTheDatabasesOrderOfOrganSectorNameRegistration)
{
    // Names that tell code-point order from others (accent, case, blanks).
    const char* nomes[] = {"ÁLVARO", "ALVARO", "alvaro", "ALVARO  ", " ZÉ", "BRUNO", "Ωmega", "ALVARO"};
    // Renames eight persons with consecutive numbers, starting from the person of the lowest
    // registration. The second and the last name are equal, so between bonds of the same organ and
    // sector only the registration can decide.
    for (int i = 0; i < 8; ++i)
        tx.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = (SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO "
                   "WHERE MATRICULA = (SELECT MIN(MATRICULA) FROM VINCULOS_FUNCIONARIO) ) + :I",
                   {{"N", QString::fromUtf8(nomes[i])}, {"I", i}});
    // The database's own ORDER BY is the reference, collation included, so a reader that sorts in
    // memory has to give the same sequence.
    db::Query q(tx, "SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON FU.MATRICULA = "
                    "VF.CD_FUNCIONA ORDER BY VF.ORGAO, VF.SETOR, FU.NOME, VF.MATRICULA");
    q.execute();
    QStringList doBanco;
    while (q.next())
        doBanco << q.value(0).toString().trimmed();

    // The call yields two lists: the return value holds the bonds the closing goes through, and
    // `pessoas` the bonds with their persons. Both must follow the same order.
    std::vector<payroll::PessoaNaFolha> pessoas;
    const auto vinculos = payroll::lerVinculosFechamento(tx, "2024", "05", "N", std::nullopt, &pessoas);
    QStringList lidos, incluidos;
    for (const auto& p : pessoas)
        lidos << p.matricula;
    for (const auto& v : vinculos)
        incluidos << v.matricula;
    EXPECT_EQ(lidos, doBanco);
    EXPECT_EQ(incluidos, doBanco);   // every bond is active or has items
}

// Compares the reader with one direct query over bonds that qualify by being active, by having
// items, by both or by neither.
TEST_F(FechamentoTest, TheClosingGoesThroughTheActiveBondsAndThoseWithItems)
{
    // Inactive bonds, half of them without items; a bond without a person; a
    // bond of organ 3 with one item under organ 1; a complementary payroll of
    // three bonds, one inactive without normal items.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MOD(CODIGO, 7) = 0");
    // Multiples of 14 are also multiples of 7: among codes up to 40, bonds 7, 21 and 35 are
    // inactive with items, while 14 and 28 are inactive without any.
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA IN (SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE MOD(CODIGO, 14) = 0)");
    // No person has this number, so the join drops the bond even though it is active.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 999999 WHERE CODIGO = 11");
    // Organ 1's closing must now include this bond through the item, and organ 3's still through
    // the bond itself.
    tx.execute("UPDATE FOLHA SET CD_ORGAO = 1 WHERE CODIGO = (SELECT MIN(CODIGO) FROM FOLHA WHERE MATRICULA = '0000002')");
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, MES_REF, "
               "USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, "
               "VL_TOTAL_PRO, ACAO, 'C', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
               "CD_CARGO, VINCULO FROM FOLHA WHERE MATRICULA IN ('0000003', '0000007') AND CPROV = 'SB'");
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
               "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT '2024-05-31', '2024', '05', "
               "'ANA', CD_FUNCIONA, MATRICULA, 1, 'SB', 'P', 'M', 'S', 30, 1000, 1000, 'C', 'C', '1', ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, FONTE, DEPARTAMENTO, CARGO, VINCULO FROM VINCULOS_FUNCIONARIO WHERE CODIGO = 14");
    tx.commitRetaining();
    // The straightforward reading: the bonds joined to their persons, active
    // (normal payroll) or with items in the payroll, of the organ when given.
    const auto esperado = [this](const char* tipo, const char* orgao) {
        // The organ filters two different columns: the bond's organ for active bonds and the
        // item's organ for pay rows. One filter for both would lose the bond whose item lies under
        // another organ.
        const QString doOrgao = orgao ? QStringLiteral(" AND VF.ORGAO = %1").arg(QLatin1String(orgao)) : QString();
        const QString itensDoOrgao = orgao ? QStringLiteral(" AND F.CD_ORGAO = %1").arg(QLatin1String(orgao)) : QString();
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON "
                                       "FU.MATRICULA = VF.CD_FUNCIONA WHERE (VF.ATIVO = 'S' AND :T = 'N'%1) OR EXISTS "
                                       "(SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = '2024' AND "
                                       "F.MES_REF = '05' AND F.TIPOFOLHA = :T%2) "
                                       "ORDER BY VF.ORGAO, VF.SETOR, FU.NOME, VF.MATRICULA")
                            .arg(doOrgao, itensDoOrgao));
        // One bind serves both uses of :T. With 'C' the active branch is false, so only bonds with
        // complementary items remain.
        q.bind("T", QString::fromLatin1(tipo)).execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r;
    };
    // A null organ stands for the whole body. The organ cases cover both ways in, by the bond's
    // organ and by the item's.
    const struct { const char* tipo; const char* orgao; } casos[] = {
        {"N", nullptr}, {"N", "1"}, {"N", "3"}, {"C", nullptr}, {"C", "4"}};
    for (const auto& c : casos) {
        const std::optional<std::int64_t> orgao =
            c.orgao ? std::optional<std::int64_t>(QByteArray(c.orgao).toInt()) : std::nullopt;
        // Must come back with 39 entries in each case, the 40 bonds less the one without a person,
        // whatever the organ or type asked for.
        std::vector<payroll::PessoaNaFolha> pessoas;
        QStringList lidos;
        for (const auto& v : payroll::lerVinculosFechamento(tx, "2024", "05", c.tipo, orgao, &pessoas))
            lidos << v.matricula;
        const QStringList e = esperado(c.tipo, c.orgao);
        // An empty expectation would let a reader that returns nothing pass.
        ASSERT_FALSE(e.isEmpty());
        EXPECT_EQ(lidos, e) << c.tipo << " " << (c.orgao ? c.orgao : "-");
        // Every bond with its person, for the same-CPF rule.
        EXPECT_EQ(int(pessoas.size()), vinculos - 1);
    }
}
