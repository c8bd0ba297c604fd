// On the small Banco do Brasil entity (payroll 2024/05 'N'): the effectuation answer to the bank's
// consignment contracts, the plain-text payslip file of the consignment form, and the return rows
// of the bank that are left for a reason.

#include "loans/ConsigMotivo.h"
#include "loans/ContraChequeConsig.h"
#include "loans/EfetivacaoConsigBB.h"

#include "../bank/RemessaDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace consignacao_arquivos_test {

using remessatest::montar;

// Runs the consignment code against a small payroll database and real files in a temporary folder.
// Each test starts from the payroll that SetUp commits, then adds the loan event, deductions or
// changed rows it needs and commits again before calling the code under test. Results are checked
// from outside: the bytes of the written file, the collected messages, or the rows read back
// through the same transaction. Contracts and deductions are matched by worker and amount, so the
// amounts in a test decide which rows pair up.
class ConsignacaoArquivos : public ::testing::Test
{
protected:
    // The declaration order matters: members are destroyed in reverse, so the transaction goes
    // before its attachment, and the attachment before the database it is connected to.
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    remessatest::Mensagens sink;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        remessatest::folha(tx);
        // Makes the seeded payroll permanent while keeping the transaction open, so the tests go
        // on using tx without starting it again.
        tx.commitRetaining();
    }

    void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {}) { tx.execute(sql, p); }

    // A deduction of the loan event (599) for the person's bond.
    void desconto(int pessoa, const char* valor, const char* tipo = "N")
    {
        // The bond number is the person's number zero-filled to seven digits, so person 2 becomes
        // 0000002. CODIGO is passed as null, which is why a test that needs the row's key has to
        // query for it afterwards.
        exec("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values "
             "(null, '2024-05-31', '2024', '05', 'maria', :P, :M, 599, 'EC', 'D', 'V', 'N', 1, 0, :V, 'C', :T, 'N', '1', "
             "1, 1, 1, 1, 1, 0, 1, 1)",
             {{"P", pessoa}, {"M", QStringLiteral("%1").arg(pessoa, 7, 10, QLatin1Char('0'))}, {"V", valor}, {"T", tipo}});
    }

    // Creates event 599, the one the rows of desconto refer to; the tests call it before adding
    // any deduction.
    void eventoConsignado()
    {
        exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
             "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
             "ORDEM) values (599, 'CONSIGNADO BB', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'EC', 'S', 'N', 'N', "
             "'S', 'N', 'O', '599')");
    }

    // Returns the full path for use as an input file. The QFile closes when the function returns,
    // so the content is flushed before the code under test opens it.
    QString escrever(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(remessatest::arquivoDe(linhas));
        return caminho;
    }
};

// A contract of the bank's file: record type "3" at 8, the name at 16, the CPF at 52, cents at 144.
QString contrato(int seq, const char* nome, const char* cpf, const char* centavos)
{
    // Positions are counted from 1, and the amount is nine digits of cents: "000005000" is 50.00.
    // The XX at 231 stands where the answer writes its two-character mark, and the text at 233
    // shows that the rest of the line is copied unchanged.
    return montar(240, {{1, "0010001"}, {8, "3"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "H"},
                        {16, QString::fromLatin1(nome)}, {52, QString::fromLatin1(cpf)}, {144, QString::fromLatin1(centavos)},
                        {231, "XX"}, {233, "RESTO"}});
}

// Five contracts meet three normal deductions. A contract is effected only if its worker has an
// unused deduction of exactly that amount, so ANA's 30.00 and CARLA's 20.00 pass, while ANA's
// 50.00, the unknown worker and BRUNO's 80.00 against 75.00 do not.
TEST_F(ConsignacaoArquivos, EffectuationMarksEachContractAndCountsTheLot)
{
    eventoConsignado();
    desconto(1, "30.00");  // ANA: one deduction for two contracts
    desconto(2, "75.00");  // BRUNO: the bank asks 80.00
    desconto(3, "20.00");  // CARLA: as asked
    desconto(3, "99.00", "C"); // another payroll type: not the normal payroll
    tx.commitRetaining();
    // Position 8 tells the records apart: 0 here for the file header, 1 for the lot header, 3 for
    // a contract, 5 for the lot trailer and 9 for the file trailer.
    const QString cab = montar(240, {{1, "00100000"}, {9, "CABECALHO"}});
    const QString lote = montar(240, {{1, "0010001"}, {8, "1"}, {9, "LOTE"}});
    // A record of type 2 is left out of the answer, so the expected list jumps from banco[4] to
    // banco[6].
    const QString outro = montar(240, {{1, "0010001"}, {8, "2"}});
    // The forty nines from 42 to 81 must be replaced entirely by the new totals, while the FIM at
    // 82 has to survive.
    const QString trailerLote = montar(240, {{1, "0010001"}, {8, "5"}, {42, QString(40, u'9')}, {82, "FIM"}});
    const QString trailer = montar(240, {{1, "00199999"}, {9, "TRAILER"}});
    const QStringList banco = {cab,
                               lote,
                               contrato(1, "ANA MARIA", "11111111111", "000005000"),
                               contrato(2, "ANA MARIA", "11111111111", "000003000"),
                               contrato(3, "DESCONHECIDO", "99999999999", "000001000"),
                               outro,
                               contrato(4, "BRUNO LIMA", "22222222222", "000008000"),
                               contrato(5, "CARLA SOUZA", "33333333333", "000002000"),
                               trailerLote,
                               trailer};
    loans::EfetivacaoConsigBB e;
    e.tx = &tx;
    e.mensagens = &sink;
    e.origem = escrever(QStringLiteral("banco.txt"), banco);
    // The folder "saida" does not exist yet, so the run has to create it.
    e.destino = dir.filePath(QStringLiteral("saida/retorno.txt"));
    e.evento = QStringLiteral("599");
    e.ano = QStringLiteral("2024");
    e.mes = QStringLiteral("05");
    const loans::ResultadoEfetivacao r = loans::gerarEfetivacaoConsigBB(e);
    ASSERT_TRUE(r.gerado) << sink.textos.join(u'\n').toStdString();
    EXPECT_EQ(r.efetivados, 2);
    EXPECT_EQ(r.naoEfetivados, 3);
    // Takes the line by value, so the entries of banco stay as they were. Index 230 is position
    // 231 counted from 1.
    const auto marcado = [](QString l, const char* m) { return l.replace(230, 2, QString::fromLatin1(m)); };
    // The lower of ANA's contracts takes her deduction; "00": 30.00 + 20.00; "H3": 50.00 + 10.00 + 80.00.
    const QStringList esperado = {cab,
                                  lote,
                                  marcado(banco[2], "H3"),
                                  marcado(banco[3], "00"),
                                  marcado(banco[4], "H3"),
                                  marcado(banco[6], "H3"),
                                  marcado(banco[7], "00"),
                                  QString(trailerLote).replace(41, 40, QStringLiteral("00002") + QStringLiteral("5000").rightJustified(15, u'0')
                                                                     + QStringLiteral("00003")
                                                                     + QStringLiteral("14000").rightJustified(15, u'0')),
                                  trailer};
    // Compares the whole file byte by byte, so line ends and padding count too.
    EXPECT_EQ(remessatest::ler(e.destino), remessatest::arquivoDe(esperado));
}

// One object is reused and corrected a step at a time. The sink keeps its messages across the
// calls, so each refusal is found at the next index, 0 to 2, and an extra message from an earlier
// call would shift the later checks.
TEST_F(ConsignacaoArquivos, EffectuationRefusesABadFileAndMissingInputs)
{
    loans::EfetivacaoConsigBB e;
    e.tx = &tx;
    e.mensagens = &sink;
    e.destino = dir.filePath(QStringLiteral("retorno.txt"));
    e.evento = QStringLiteral("599");
    e.ano = QStringLiteral("2024");
    e.mes = QStringLiteral("05");
    EXPECT_FALSE(loans::gerarEfetivacaoConsigBB(e).gerado);
    EXPECT_EQ(sink.textos.value(0), QStringLiteral("Informe o arquivo enviado pelo banco."));
    // The file already has an X among its cents, yet the next call must complain about the event:
    // the inputs are checked before a bad line is reported.
    e.origem = escrever(QStringLiteral("banco.txt"), {contrato(1, "ANA", "11111111111", "00000X000")});
    e.evento = QStringLiteral("abc");
    EXPECT_FALSE(loans::gerarEfetivacaoConsigBB(e).gerado);
    EXPECT_EQ(sink.textos.value(1), QStringLiteral("Informe o evento dos descontos de consignação."));
    e.evento = QStringLiteral("599");
    EXPECT_FALSE(loans::gerarEfetivacaoConsigBB(e).gerado);
    EXPECT_TRUE(sink.textos.value(2).contains(QStringLiteral("Linha 1"))) << sink.textos.value(2).toStdString();
    // Checked after the last refusal, so none of the three calls may have left an output file
    // behind.
    EXPECT_FALSE(QFile::exists(e.destino));
}

TEST_F(ConsignacaoArquivos, PayslipTextBlockReadBackLineByLine)
{
    // BRUNO: salary (FGTS base), social security with no REF, and a credit outside net pay.
    exec("UPDATE FOLHA SET CPROV = 'IN' WHERE CD_PROVENTO = 2");
    exec("UPDATE FOLHA SET CPROV = 'PD' WHERE CD_PROVENTO = 3");
    // Flags the salary for INSS. The payslip's bottom row then shows 2500 as the base, without the
    // 100 of event 3, and an FGTS of 200, which is 8% of 2500.
    exec("UPDATE PROVENTOS SET INSS = 'S' WHERE CODIGO = 1");
    // CARLA's sector row is gone; DANIEL's bond is inactive.
    exec("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 99 WHERE MATRICULA = '0000003'");
    // Of the four workers only three payslips remain, which is the count returned and the total
    // given to the progress callback.
    exec("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000004'");
    // The name is longer than its column of 39 characters, so it must be cut after "LINHA", with
    // the reference following directly.
    exec("UPDATE PROVENTOS SET NOME = 'EVENTO DE NOME MUITO LONGO PARA A LINHA DO CONTRACHEQUE' WHERE CODIGO = 3");
    tx.commitRetaining();
    const QString arquivo = dir.filePath(QStringLiteral("novas/pastas/cc.txt"));
    std::vector<std::pair<qint64, qint64>> passos;
    EXPECT_EQ(loans::gerarContraChequeConsig(tx, arquivo, [&](qint64 n, qint64 t) { passos.push_back({n, t}); }), 3);
    EXPECT_EQ(passos.back(), (std::pair<qint64, qint64>{3, 3}));
    // The file ends with a line break, so the split yields one empty piece after the last line;
    // that is the extra 1 in the expected size.
    const QStringList linhas = QString::fromLatin1(remessatest::ler(arquivo)).split(QStringLiteral("\r\n"));
    // ANA (2 rows), BRUNO (3), CARLA (1): 16 + 17 + 15 lines, and the empty tail.
    ASSERT_EQ(linhas.size(), 16 + 17 + 15 + 1);
    // A payslip takes 14 lines plus one for each payroll row. ANA's two rows fill indexes 0 to 15,
    // so BRUNO's 17 lines start at 16 and CARLA's at 33.
    const QStringList bruno = linhas.mid(16, 17);
    // Fills the credit column on a row that has only a debit, so the debit lands in its own
    // column.
    const QString b13(13, u' ');
    // Amounts use a decimal comma and drop trailing zeros, as in 275,5. The credits add up to 2500
    // + 100 = 2600, and less 275,5 the net is 2324,5.
    const QStringList esperado = {
        QStringLiteral(" "),
        QStringLiteral("  ") + QStringLiteral("PREFEITURA MUNICIPAL DE TESTE").leftJustified(37) + QStringLiteral("    12345678000195"),
        QStringLiteral("  ") + QStringLiteral("RUA DAS FLORES100").leftJustified(50) + QString(19, u' ') + u' ' + QString(10, u' '),
        QStringLiteral("  0000000000000001") + QStringLiteral("PESSOAL").leftJustified(42) + QStringLiteral("FINAL 05/2024 "),
        QStringLiteral(" "),
        QStringLiteral("  0000002 ") + QStringLiteral("BRUNO LIMA").leftJustified(45) + QStringLiteral("AUXILIAR").leftJustified(30),
        QStringLiteral("  0001 ") + QStringLiteral("EVENTO 1").leftJustified(39) + QStringLiteral("1      ")
            + QStringLiteral("2500").rightJustified(13) + QString(16, u' '),
        QStringLiteral("  0002 ") + QStringLiteral("EVENTO 2").leftJustified(39) + QStringLiteral("0      ") + b13
            + QStringLiteral("275,5").rightJustified(16),
        QStringLiteral("  0003 EVENTO DE NOME MUITO LONGO PARA A LINHA1      ") + QStringLiteral("100").rightJustified(13)
            + QString(16, u' '),
        QStringLiteral(" "),
        QStringLiteral("  ") + QString(50, u' ') + QStringLiteral("2600").rightJustified(16) + QStringLiteral("275,5").rightJustified(15),
        QStringLiteral("  ") + QString(21, u' ') + QStringLiteral(" ADM 01/01/2020"),
        QString(),
        QStringLiteral("2324,5").rightJustified(83),
        QString(),
        QStringLiteral("  ") + QStringLiteral("2500").rightJustified(13) + QStringLiteral("275,5").rightJustified(17)
            + QStringLiteral("2500").rightJustified(17) + QStringLiteral("200").rightJustified(17)
            + QStringLiteral("0").rightJustified(17),
        QString(),
    };
    // Reading with value gives an empty string past the end, so a short payslip shows up as failed
    // comparisons and not as an index out of range.
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(bruno.value(i), esperado[i]) << "linha " << i + 1;
    // CARLA without a sector row: code zero-filled, name blank.
    EXPECT_EQ(linhas.value(33 + 3), QStringLiteral("  0000000000000000") + QString(42, u' ') + QStringLiteral("FINAL 05/2024 "));
}

// A return row is listed when no unclaimed deduction of the same worker and amount exists. Row 1
// finds its 30.00 and row 2 is already deducted, which leaves 3, 4 and 5.
TEST_F(ConsignacaoArquivos, ReasonsListTheReturnRowsWithNoFreeMatchingDeduction)
{
    eventoConsignado();
    desconto(1, "30.00");
    desconto(2, "75.00");
    // The deduction's key is needed so that row 2 can point to it through ID_FOLHA; that link is
    // what makes BRUNO's 75.00 unavailable to row 3.
    const qint64 claimed = db::scalar(tx, "SELECT CODIGO FROM FOLHA WHERE MATRICULA = '0000002' AND CD_PROVENTO = 599").toInt();
    int id = 0;
    // The ID grows with each call, so the order of the calls below fixes the numbers the checks
    // use. An empty value for idFolha leaves the row without a linked deduction.
    const auto retorno = [&](const char* mat, const char* cpf, const char* valor, const char* status, db::Value idFolha) {
        exec("insert into RETORNO_MARGEM (ID, CPF, STATUS, COMPETENCIA, VALOR, MATRICULA, NOME, PROVENTO, ID_FOLHA, MOTIVO) "
             "values (:I, :C, :S, '202405', :V, :M, 'X', 599, :F, 'H8')",
             {{"I", ++id}, {"C", cpf}, {"S", status}, {"V", valor}, {"M", mat}, {"F", idFolha}});
    };
    retorno("0000001", "11111111111", "30.00", "N", {});      // 1: its deduction is there: not listed
    retorno("0000002", "22222222222", "75.00", "S", claimed);  // 2: deducted
    retorno("0000002", "22222222222", "75.00", "N", {});      // 3: the deduction is claimed by row 2
    retorno("0000003", "33333333333", "20.00", "N", {});      // 4: no deduction
    retorno("0000001", "11111111111", "31.00", "N", {});      // 5: another value
    tx.commitRetaining();
    const std::vector<loans::MotivoConsig> m = loans::motivosSemDesconto(tx);
    ASSERT_EQ(m.size(), 3u);
    // The list does not follow the IDs: ANA's row 5 comes first, then BRUNO's 3 and CARLA's 4, in
    // the order of the workers' numbers.
    EXPECT_EQ(m[0].id, 5);
    EXPECT_EQ(m[1].id, 3);
    EXPECT_EQ(m[1].valor, *sys::Currency::parse(QStringLiteral("75")));
    EXPECT_EQ(m[2].id, 4);
    EXPECT_EQ(m[2].motivo, QStringLiteral("H8"));

    // Saving replaces the reason but leaves the status alone, hence the N in front of the new
    // text. Row 5 must keep its H8, and an ID that does not exist returns false.
    EXPECT_TRUE(loans::salvarMotivo(tx, 4, QStringLiteral("FORA DA FOLHA")));
    EXPECT_EQ(db::scalar(tx, "SELECT STATUS || MOTIVO FROM RETORNO_MARGEM WHERE ID = 4").toString(),
              QStringLiteral("NFORA DA FOLHA"));
    EXPECT_EQ(db::scalar(tx, "SELECT MOTIVO FROM RETORNO_MARGEM WHERE ID = 5").toString(), QStringLiteral("H8"));
    EXPECT_FALSE(loans::salvarMotivo(tx, 77, QStringLiteral("X")));
}

} // namespace consignacao_arquivos_test
} // namespace
