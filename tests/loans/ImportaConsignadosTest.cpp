// The movement import on a throwaway database: what a clean file writes, what a refused one
// leaves, the undo of a failed run, Banco do Pará rows and the recalculation of percentage events.
#include "ConsignadosDb.h"

#include "data/AppErrors.h"
#include "loans/ImportaConsignados.h"

using namespace loans;
using consigtest::cpf;
using consigtest::matricula;

namespace importa_teste {

// Plays the operator's part for the importer: each question is kept in perguntas and answered with
// resposta.
class ImportaConsignados : public consigtest::Base
{
protected:
    QStringList perguntas;
    // Read at the moment a question is asked, so a test sets it before importar(). It starts as
    // yes in every test, since each one gets its own fixture object.
    bool resposta = true;

    ResultadoImportacao importar(LayoutMovimento layout, const QString& caminho, OpcoesImportacao o = {})
    {
        // User and date are fixed here, in the by-value copy of the options, because the expected
        // rows contain them as "MARIA" and 2024-05-20. Values a caller puts in these two fields
        // are overwritten.
        o.usuario = QStringLiteral("MARIA");
        o.hoje = QDate(2024, 5, 20);
        PassosImportacao passos;
        passos.perguntar = [this](const QString& p) {
            perguntas << p;
            return resposta;
        };
        // The import runs in the fixture's own transaction, so the test's later queries read its
        // result without a second connection.
        return importarMovimento(ctx(), layout, caminho, o, passos, mensagens);
    }

    // A pay row of event 599 on bond 7 and two outcomes of an earlier import: the 599 ones go.
    void anteriores()
    {
        // Copies date, period and placement from a pay row bond 7 already has, so the new row is
        // consistent with the entity. If the bond had no row, the SELECT would return nothing and
        // nothing would be inserted.
        tx.execute(QStringLiteral(
            "INSERT INTO FOLHA (CODIGO, USUARIO, DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
            "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT FIRST 1 GEN_ID(GEN_FOLHA, 1), "
            "'ANTERIOR', DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, 599, 'PD', 'D', 'M', 'N', 1, 80, 80, 'C', 'N', 'N', '0', "
            "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE MATRICULA = :M"),
                   {{"M", matricula(7)}});
        tx.execute(QStringLiteral("INSERT INTO RETORNO_MARGEM (COMPETENCIA, PROVENTO, MATRICULA, VALOR, STATUS) VALUES "
                                  "('202405', 599, :M, 80, 'S')"),
                   {{"M", matricula(7)}});
        // An outcome of event 4, which the movement files do not name. It has to survive an import
        // of event 599.
        tx.execute(QStringLiteral("INSERT INTO RETORNO_MARGEM (COMPETENCIA, PROVENTO, MATRICULA, VALOR, STATUS) VALUES "
                                  "('202405', 4, :M, 33, 'S')"),
                   {{"M", matricula(8)}});
        // Committed, so that undoing a failed import cannot take these rows along with the
        // import's own changes.
        tx.commitRetaining();
    }
};

TEST_F(ImportaConsignados, ACleanZetraFileReplacesTheEventsRows)
{
    anteriores();
    // Bond 5 stays registered but loses its pay rows, which gives the "FORA DE FOLHA" case below.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M"), {{"M", matricula(5)}});
    tx.commitRetaining();
    // Six instalments between a header and a trailer: three good ones, two of them on bond 2, then
    // bond 5 without pay rows, a CPF that does not match its registration, and an unknown
    // registration.
    const QString caminho = arquivo("zetra.txt", {
        consigtest::zetraCabecalho("202405"),
        consigtest::zetra(matricula(1), cpf(1), 599, "150,00"),
        consigtest::zetra(matricula(2), cpf(2), 599, "1.234,56", "000", "000"),
        consigtest::zetra(matricula(2), cpf(2), 599, "10,00", "002", "005"),
        consigtest::zetra(matricula(5), cpf(5), 599, "20,00"),
        consigtest::zetra(matricula(3), cpf(4), 599, "30,00"),     // CPF of another person
        consigtest::zetra("9999999", cpf(1), 599, "40,00"),
        QStringLiteral("T000006"),
    });
    const ResultadoImportacao r = importar(LayoutMovimento::Zetra, caminho);
    // Stops the test here on a refusal and prints the messages shown, since they tell why the file
    // was not taken.
    ASSERT_EQ(r.fim, ResultadoImportacao::Fim::Importado) << mensagens.textos.join(" / ").toStdString();
    // Comparing the whole list also proves that the question was asked exactly once. Its month is
    // the open payroll, 2024/05.
    EXPECT_EQ(perguntas, QStringList{"Os eventos exibidos na tela serão excluídos da folha Normal de Maio de 2024 antes "
                                     "da importação caso estejam em folha, deseja continuar ?"});
    // The three counters account for all six instalments: 3 + 1 + 2.
    EXPECT_EQ(r.gravacao.importadas, 3);
    EXPECT_EQ(r.gravacao.foraDeFolha, 1);
    EXPECT_EQ(r.gravacao.semCadastro, 2);
    QStringList motivos;
    // The situation letter is put before the reason, so "I" plus "IMPORTADO" reads "IIMPORTADO".
    // The list follows the order of the lines in the file.
    for (const ParcelaConsignada& p : r.leitura.parcelas)
        motivos << QString(p.situacao) + p.motivo;
    EXPECT_EQ(motivos, (QStringList{"IIMPORTADO", "IIMPORTADO", "IIMPORTADO", "RFORA DE FOLHA",
                                    "RSEM CADASTRO NO SISTEMA", "RSEM CADASTRO NO SISTEMA"}));

    // The pay rows: the earlier one of bond 7 is gone, one per imported instalment.
    db::Query f(tx, QStringLiteral(
        "SELECT F.MATRICULA, F.VL_TOTAL_DSP, F.BASE_CALCULO, F.QUANTIDADE, F.REF, F.TIPO_CALCULO, F.OPERACAO, F.CPROV, "
        "F.DEP_IR, F.TIPOPROV, F.ACAO, F.TIPODECIMO, F.USUARIO, F.DAT_GERAR, F.CD_FUNCIONA = VF.CD_FUNCIONA, "
        "F.CD_ORGAO = VF.ORGAO AND F.CD_SETOR = VF.SETOR AND F.CD_CARGO = VF.CARGO AND F.VINCULO = VF.VINCULO "
        "AND F.CD_LOTA = VF.LOTACAO AND F.CD_FONTE = VF.FONTE AND F.CD_DEPTO = VF.DEPARTAMENTO "
        "AND F.CD_UNID_ORC = VF.CD_UNID_ORC, F.FIXO "
        "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "WHERE F.CD_PROVENTO = 599 ORDER BY F.CODIGO"));
    // The comparisons in the SELECT come back as true only if the pay row carries the same person
    // and the same placement as the bond's registration. One differing column among the placement
    // ones turns the whole expression false.
    f.execute();
    QStringList linhas;
    while (f.next()) {
        QStringList l;
        // Must equal the number of columns selected above, counting each comparison as one column.
        for (int i = 0; i < 17; ++i)
            l << f.value(i).toString();
        linhas << l.join(u'|');
    }
    // REF is the current number over the total: "003" and "012" give 003/012. With both at "000"
    // it stays blank, and 005/002 shows that a number above the total is written as it came.
    // "1.234,56" is stored as 1234.56.
    EXPECT_EQ(linhas.join("\n").toStdString(), (QStringList{
        matricula(1) + "|150.00|150.00|1.00|003/012|0|M|PD|0|D|C|N|MARIA|2024-05-20|true|true|N",
        matricula(2) + "|1234.56|1234.56|1.00||0|M|PD|0|D|C|N|MARIA|2024-05-20|true|true|N",
        matricula(2) + "|10.00|10.00|1.00|005/002|0|M|PD|0|D|C|N|MARIA|2024-05-20|true|true|N"}).join("\n").toStdString());

    // The outcomes: the event's earlier ones replaced, other events' kept.
    db::Query m(tx, QStringLiteral(
        "SELECT R.MATRICULA, R.CPF, R.STATUS, R.MOTIVO, R.VALOR, R.PARCELAATUAL, R.PARCELATOTAL, R.VALOR_TOTAL_PAGAR, "
        "R.ORGAO = VF.ORGAO, R.CD_FUNCIONA = VF.CD_FUNCIONA, R.NOME, R.COMPETENCIA FROM RETORNO_MARGEM R "
        "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = R.MATRICULA WHERE R.PROVENTO = 599 ORDER BY R.ID"));
    // The LEFT JOIN keeps outcomes whose registration does not exist, so a row written for 9999999
    // would show up here instead of being dropped from the result.
    m.execute();
    QStringList retornos;
    while (m.next()) {
        QStringList l;
        for (int i = 0; i < 12; ++i)
            l << m.value(i).toString();
        retornos << l.join(u'|');
    }
    // Four outcomes for six instalments: the two without a matching registration leave none under
    // this event. Bond 5 gets status N with its own code and text, and the outcome keeps "000" for
    // both instalment numbers although REF is blank in the pay row.
    EXPECT_EQ(retornos.join("\n").toStdString(), (QStringList{
        matricula(1) + "|" + cpf(1) + "|S|H0IMPORTADO|150.00|003|012|0.00|true|true|SERVIDOR " + matricula(1) + "|202405",
        matricula(2) + "|" + cpf(2) + "|S|H0IMPORTADO|1234.56|000|000|0.00|true|true|SERVIDOR " + matricula(2) + "|202405",
        matricula(2) + "|" + cpf(2) + "|S|H0IMPORTADO|10.00|005|002|0.00|true|true|SERVIDOR " + matricula(2) + "|202405",
        matricula(5) + "|" + cpf(5) + "|N|H8SERVIDOR NAO ENCONTRADO|20.00|003|012|0.00|true|true|SERVIDOR " + matricula(5)
            + "|202405"}).join("\n").toStdString());
    // The replacement is limited to the events in the file, so the outcome planted for event 4 is
    // still there.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RETORNO_MARGEM WHERE PROVENTO = 4"), 1);
}

TEST_F(ImportaConsignados, RefusedFilesWriteNothing)
{
    anteriores();
    // One refused file: fechar closes the payroll beforehand, nao answers the question with no,
    // and mensagem is the first message expected. fim is last so that the cases ending in Parado
    // can leave it out.
    struct Caso
    {
        const char* nome;
        LayoutMovimento layout;
        QStringList linhas;
        bool fechar = false;
        bool nao = false;
        QString mensagem;
        ResultadoImportacao::Fim fim = ResultadoImportacao::Fim::Parado;
    };
    // Each case has one reason to be refused. Event 600 fails in the Zetra layout because it is a
    // percentage event with VALOR_FIXO 'N'. An unreadable period is quoted as written, "2024XY",
    // where a readable one is spelled out as month and year. The last value uses a point where
    // this layout has a comma, and its message quotes the full ten-character field with the
    // blanks.
    const Caso casos[] = {
        {"evento inexistente", LayoutMovimento::Zetra, {consigtest::zetra(matricula(1), cpf(1), 777, "10,00")}, false,
         false, kMsgInconsistencias, ResultadoImportacao::Fim::Inconsistente},
        {"evento percentual sem valor fixo", LayoutMovimento::Zetra,
         {consigtest::zetra(matricula(1), cpf(1), 600, "1,00")}, false, false, kMsgInconsistencias,
         ResultadoImportacao::Fim::Inconsistente},
        {"competência divergente", LayoutMovimento::Zetra,
         {consigtest::zetraCabecalho("202404"), consigtest::zetra(matricula(1), cpf(1), 599, "10,00")}, false, false,
         "Competências divergentes, a competência aberta atualmente é Maio de 2024 e a competência do arquivo é Abril "
         "de 2024.Não foi possível iniciar a importação."},
        {"competência ilegível", LayoutMovimento::QuantumWeb, {consigtest::linha(82, {{1, "H"}, {77, "2024XY"}})}, false,
         false, "Competências divergentes, a competência aberta atualmente é Maio de 2024 e a competência do arquivo é "
                "2024XY.Não foi possível iniciar a importação."},
        {"resposta não", LayoutMovimento::Zetra, {consigtest::zetra(matricula(1), cpf(1), 599, "10,00")}, false, true,
         kMsgCancelada, ResultadoImportacao::Fim::Cancelado},
        {"folha fechada", LayoutMovimento::Zetra, {consigtest::zetra(matricula(1), cpf(1), 599, "10,00")}, true, false,
         kMsgFolhaFechada},
        {"nenhuma parcela", LayoutMovimento::Zetra, {consigtest::zetraCabecalho("202405"), "T0000"}, false, false,
         kMsgSemParcelas},
        {"nenhum layout", LayoutMovimento::Nenhum, {consigtest::zetra(matricula(1), cpf(1), 599, "10,00")}, false, false,
         kMsgEscolhaLayout},
        {"valor ilegível", LayoutMovimento::Zetra, {consigtest::zetra(matricula(1), cpf(1), 599, "10.00")}, false, false,
         "O arquivo não pode ser importado:\rLinha 1: valor do desconto \"     10.00\" (posições 82 a 91) não é um "
         "valor válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The closing row is not committed, but the import sees it because it runs in the same
        // transaction.
        if (c.fechar)
            tx.execute(QStringLiteral("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES "
                                      "(GEN_ID(GEN_FP_GERADA_ID, 1), '2024', '05', 'N', 'FECHADA')"));
        // Taken after the setup of the case and just before the import, so any difference found
        // afterwards comes from the import.
        const QStringList antes = tabelas();
        mensagens.textos.clear();
        // Set in every round, so the one case that answers no does not affect those after it.
        resposta = !c.nao;
        const ResultadoImportacao r = importar(c.layout, arquivo("recusado.txt", c.linhas));
        EXPECT_EQ(r.fim, c.fim);
        // value(0) yields an empty string when no message was shown, so the comparison fails
        // instead of reading past the end of the list.
        EXPECT_EQ(mensagens.textos.value(0), c.mensagem);
        EXPECT_EQ(tabelas(), antes);
        // Reopens the payroll, as the following cases would otherwise be refused for being closed.
        // The checks above are EXPECTs, so this line is reached even when one of them fails.
        if (c.fechar)
            tx.execute(QStringLiteral("DELETE FROM FP_GERADA"));
    }
    // An empty path and a path to a missing file both stop the import, each with its own message.
    EXPECT_EQ(importar(LayoutMovimento::Zetra, QString()).fim, ResultadoImportacao::Fim::Parado);
    EXPECT_EQ(importar(LayoutMovimento::Zetra, pasta.filePath("nao-existe.txt")).fim, ResultadoImportacao::Fim::Parado);
    // The list still holds what the last case of the loop showed, so only the final two entries
    // are compared.
    EXPECT_EQ(mensagens.textos.mid(mensagens.textos.size() - 2), (QStringList{kMsgInformeArquivo, kMsgArquivoInexistente}));
}

TEST_F(ImportaConsignados, AFailureOrACancelLeavesEveryTableAsBefore)
{
    anteriores();
    // Three instalments, so that both interruptions below come after the import has begun its
    // work.
    const QString caminho = arquivo("zetra.txt", {consigtest::zetra(matricula(1), cpf(1), 599, "150,00"),
                                                  consigtest::zetra(matricula(2), cpf(2), 599, "15,00"),
                                                  consigtest::zetra(matricula(3), cpf(3), 599, "16,00")});
    const QStringList antes = tabelas();
    OpcoesImportacao falha;
    // Throws from inside the import when the hook receives 2, with part of the file already
    // handled.
    falha.aposParcela = [](int k) {
        if (k == 2)
            throw std::runtime_error("disco cheio");
    };
    // The exception has to reach the caller and not be turned into a result. The import undoes its
    // own changes, as the test does no rollback before comparing the tables.
    EXPECT_THROW(importar(LayoutMovimento::Zetra, caminho, falha), std::runtime_error);
    EXPECT_EQ(tabelas(), antes); // the deleted rows of bond 7 are back

    OpcoesImportacao cancela;
    // Returning false asks the import to stop, here when n reaches 3. This second run uses the
    // same tx, so it also shows that the transaction is still usable after the exception.
    cancela.progresso = [](int n, int) { return n < 3; };
    mensagens.textos.clear();
    EXPECT_EQ(importar(LayoutMovimento::Zetra, caminho, cancela).fim, ResultadoImportacao::Fim::Cancelado);
    // A cancel shows its one message and nothing else.
    EXPECT_EQ(mensagens.textos, QStringList{kMsgCancelada});
    EXPECT_EQ(tabelas(), antes);
}

TEST_F(ImportaConsignados, BancoDoParaRowsAreStoredAndReplacedByTheNextImport)
{
    // The second line has a registration that does not exist. It does not stop the file: the
    // result is still Importado, with one instalment counted.
    const ResultadoImportacao r = importar(
        LayoutMovimento::BancoPara,
        arquivo("banpara.txt", {consigtest::banPara(matricula(1), 599, "12345"), consigtest::banPara("7777777", 599, "500")}));
    ASSERT_EQ(r.fim, ResultadoImportacao::Fim::Importado) << mensagens.textos.join(" / ").toStdString();
    EXPECT_EQ(r.gravacao.importadas, 1); // by registration alone: the line carries no CPF
    // Reads the stored rows in the order they were written. Each value is trimmed so that blank
    // padding from the database does not affect the comparison.
    const auto consig = [this] {
        QStringList l;
        db::Query q(tx, QStringLiteral("SELECT NOME, MATRICULA, VALOR, ANO_REF, MES_REF, CD_PROVENTO, EMPCONSIG, MOTIVO, "
                                       "TIPOFOLHA, NO_PARC, QTDE_PARC FROM CONSIG_REG ORDER BY CODIGO"));
        q.execute();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 11; ++i)
                c << q.value(i).toString().trimmed();
            l << c.join(u'|');
        }
        return l;
    };
    EXPECT_EQ(consig(), (QStringList{"BANPARA|" + matricula(1) + "|123.45|2024|05|599|BANPARA|I|N|4|0",
                                     "BANPARA|7777777|5.00|2024|05|599|BANPARA|R|N|4|0"}));
    // REF keeps the three digits of the file for the current number, while the total is written as
    // a plain 0.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 599 AND REF = '004/0'"), 1);

    // A second file for the same event and month, naming only bond 2, so anything left of bond 1
    // must come from the first import.
    ASSERT_EQ(importar(LayoutMovimento::BancoPara,
                       arquivo("banpara2.txt", {consigtest::banPara(matricula(2), 599, "100", "005")})).fim,
              ResultadoImportacao::Fim::Importado);
    // Both earlier rows are gone, including the refused one for 7777777, whose registration the
    // second file does not name.
    EXPECT_EQ(consig(), QStringList{"BANPARA|" + matricula(2) + "|1.00|2024|05|599|BANPARA|I|N|5|0"});
    // One pay row in all: bond 1's was deleted before bond 2's was written.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 599"), 1);
}

TEST_F(ImportaConsignados, TheOlderGenpTestMovementRecordsOutcomesWithoutPayRows)
{
    anteriores();
    // Bond 5 is taken out of the payroll to get a refused outcome next to the accepted one.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M"), {{"M", matricula(5)}});
    tx.commitRetaining();
    // Counted after the deletion above, so the later comparison measures the import alone.
    const qint64 folhaAntes = contar("SELECT COUNT(*) FROM FOLHA");
    // Here the total starts at 155, one position before the one genp() writes, and the line ends
    // at 176 with the number of instalments, without the dates.
    const QString l1 = consigtest::linha(176, {{1, "D"}, {2, "SERVIDOR UM"}, {42, cpf(1)}, {61, matricula(1)},
                                               {76, "000599"}, {140, "           25.00"}, {155, "          300.00"},
                                               {170, "0"}, {171, "002"}, {174, "012"}});
    QString l5 = l1;
    // Offsets count from 0, so 41 and 60 are positions 42 and 61. Each replacement is as long as
    // what it replaces, which keeps the other fields in place.
    l5.replace(41, 11, cpf(5)).replace(60, 7, matricula(5));
    OpcoesImportacao o;
    // Turns off the writing of pay rows and also the removal of the earlier ones.
    o.gravarFolha = false;
    const ResultadoImportacao r = importar(LayoutMovimento::GenpAntigo, arquivo("genp_antigo.txt", {l1, l5}), o);
    ASSERT_EQ(r.fim, ResultadoImportacao::Fim::Importado) << mensagens.textos.join(" / ").toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA"), folhaAntes); // bond 7's earlier 599 row stays too
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, STATUS, MOTIVO, VALOR, VALOR_TOTAL_PAGAR FROM RETORNO_MARGEM "
                                   "WHERE PROVENTO = 599 ORDER BY ID"));
    q.execute();
    QStringList linhas;
    while (q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString()}.join(u'|');
    // The outcomes are replaced even so: bond 7's earlier one for event 599 is no longer listed.
    // Bond 5 is refused for having no pay rows although none would be written.
    EXPECT_EQ(linhas.join("\n").toStdString(),
              (QStringList{matricula(1) + "|S|H0IMPORTADO|25.00|300.00", matricula(5) + "|N|H8SERVIDOR NAO ENCONTRADO|25.00|300.00"})
                  .join("\n")
                  .toStdString());
}

// The percentage rows of the bonds in the file, and every row of those bonds, as text.
QStringList folhaDe(db::Transaction& tx, const QStringList& matriculas)
{
    QStringList r;
    for (const QString& m : matriculas) {
        // CODIGO is neither selected nor used for sorting, since the two runs compared may number
        // or order their rows differently. The sort uses values only, so equal contents give equal
        // lists.
        db::Query q(tx, QStringLiteral("SELECT CD_PROVENTO, TIPOPROV, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
                                       "REF, ACAO, OPERACAO FROM FOLHA WHERE MATRICULA = :M AND TIPOFOLHA = 'N' ORDER BY "
                                       "CD_PROVENTO, VL_TOTAL_DSP, VL_TOTAL_PRO, REF"));
        q.bind("M", m);
        q.execute();
        while (q.next()) {
            // The registration leads each line, which makes the event the second field; the filter
            // on "|600|" below relies on it being enclosed in bars.
            QStringList l{m};
            for (int i = 0; i < 9; ++i)
                l << q.value(i).toString();
            r << l.join(u'|');
        }
    }
    return r;
}

TEST_F(ImportaConsignados, PercentageBondsRecalculatedOnceLeaveWhatAPerInstalmentRunLeaves)
{
    // Bond 1 has two percentage instalments, bond 3 one, and bond 2 only a fixed amount. That
    // makes three percentage instalments on two bonds, which separates the two ways of counting
    // below.
    const QStringList linhas = {consigtest::genp(matricula(1), cpf(1), 600, "1.50", "001", "010"),
                                consigtest::genp(matricula(1), cpf(1), 600, "1.00", "002", "010"),
                                consigtest::genp(matricula(2), cpf(2), 599, "75.00"),
                                consigtest::genp(matricula(3), cpf(3), 600, "2.00")};
    const QString caminho = arquivo("genp.txt", linhas);

    // The same entity on a second database, imported with a recalculation after each instalment.
    testsupport::TestDatabase outra{testsupport::Eventos::DoTeste};
    db::ConnectParams cp;
    cp.database = outra.mainPath();
    db::Attachment att2 = db::Attachment::attach(cp);
    {
        // Copy this database's file as it stands (entity and events written, nothing imported).
        tx.commit();
        // Both databases are detached before their files are touched, so that the copy is a
        // complete database and no connection is left on the file being removed. The commit before
        // this ends tx, as it cannot outlive its attachment.
        att.detach();
        att2.detach();
        ASSERT_TRUE(QFile::remove(outra.mainPath()));
        ASSERT_TRUE(QFile::copy(files.mainPath(), outra.mainPath()));
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        // The fixture's tx has to be started again on the new attachment, because importar(),
        // contar() and ctx() go on using it.
        tx.start(att);
        cp.database = outra.mainPath();
        att2 = db::Attachment::attach(cp);
    }
    // Declared after att2 and outra, so it is destroyed before them. The context below shares env,
    // and with it the folder and the message list, with the fixture.
    db::Transaction tx2(att2);
    FuncaoGeral::DbCtx c2{tx2, env};
    OpcoesImportacao porParcela;
    // This run does not go through importar(), so the same user and date are set by hand to keep
    // both runs alike.
    porParcela.usuario = QStringLiteral("MARIA");
    porParcela.hoje = QDate(2024, 5, 20);
    porParcela.recalculo = RecalculoPercentual::PorParcela;
    const ResultadoImportacao r2 = importarMovimento(c2, LayoutMovimento::Genp, caminho, porParcela,
                                                     {[](const QString&) { return true; }, {}}, mensagens);
    ASSERT_EQ(r2.fim, ResultadoImportacao::Fim::Importado) << mensagens.textos.join(" / ").toStdString();
    // One recalculation for each percentage instalment: two for bond 1 and one for bond 3. The
    // fixed amount of bond 2 causes none.
    EXPECT_EQ(r2.gravacao.recalculados, 3);

    const ResultadoImportacao r = importar(LayoutMovimento::Genp, caminho);
    ASSERT_EQ(r.fim, ResultadoImportacao::Fim::Importado) << mensagens.textos.join(" / ").toStdString();
    // With the default option each bond is recalculated once, so the two instalments of bond 1
    // count as one: 1 + 1 = 2.
    EXPECT_EQ(r.gravacao.recalculados, 2);

    const QStringList mats{matricula(1), matricula(2), matricula(3)};
    const QStringList uma = folhaDe(tx, mats);
    // Fewer recalculations must not change the result: every normal payroll row of the three bonds
    // has to match, not just those of event 600.
    EXPECT_EQ(uma, folhaDe(tx2, mats));
    // The bonds were computed: the base salary rows carry amounts now.
    EXPECT_GT(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '" + matricula(1) + "' AND VL_TOTAL_PRO > 0"), 0);
    // Recalculating once per bond must not merge instalments: bond 1 keeps its two rows and bond 3
    // its one.
    EXPECT_EQ(uma.filter("|600|").size(), 3);
    // GENP dates and product travel to the outcome.
    EXPECT_EQ(db::scalar(tx, "SELECT FIRST 1 PRIMEIRO_DESCONTO_FOLHA || DATA_VENC_PRIMEIRA_PARCELA || DATA_AVERBACAO || "
                             "LINHA || IDENTIFICADOR FROM RETORNO_MARGEM WHERE PROVENTO = 599")
                  .toString()
                  .toStdString(),
              ("2024051005202401042024EMPRESTIMO " + matricula(2) + "CT000EMPRESTIMO 0000").toStdString());
}

} // namespace importa_teste
