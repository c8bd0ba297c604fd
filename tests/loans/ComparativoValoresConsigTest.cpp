// The comparison of a partner's consignment list with a bank's consignment details: reading both
// files (refused lines named, reading goes on), the pairing of the n-th list row of a CPF with
// the n-th bank row, the zeroing of instalments the list did not take, and the pairs that differ.

#include "loans/ComparativoValoresConsig.h"

#include <gtest/gtest.h>

namespace {
namespace comparativo_consig_test {

using loans::LinhaCsvConsig;
using loans::LinhaTxtConsig;
using sys::Currency;

Currency reais(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// A bank detail: name at 16, CPF at 52, cents at 144.
QByteArray detalhe(const char* nome, const char* cpf, const char* centavos)
{
    QByteArray l(240, ' ');
    l.replace(7, 1, "3");
    l.replace(15, qsizetype(strlen(nome)), nome);
    l.replace(51, 11, cpf);
    l.replace(143, 9, centavos);
    return l;
}

TEST(ComparativoValoresConsig, ReadsTheListSkippingItsHeaderAndNamingRefusedLines)
{
    textfile::Reader r = textfile::Reader::fromBytes(
        "MATRICULA;NOME;CPF;REF;VALOR;OCORRENCIA\r\n"
        "0000002;\"BRUNO LIMA\";22222222222;01/10;150,5;\"DESCONTADO\"\r\n"
        "0000001;ANA;11111111111;02/10;0;NAO\r\n"
        // An unquoted name with a blank splits the line: the fields shift and "03/10" is read as the value.
        "0000003;CARLOS DIAS;33333333333;03/10;10,00;OK\r\n"
        "0000004;\"DORA\";44444444444;04/10;1.234,00;OK\r\n"
        "0000005;\"ELIS\";55555555555\r\n"
        "0000006;\"ANA\";11111111111;05/10;-2,5;OK\r\n");
    qint64 ultimo = 0;
    const auto lido = loans::lerCsvConsig(r, [&](qint64 n) { ultimo = n; });
    EXPECT_EQ(ultimo, 6); // data lines only
    ASSERT_EQ(lido.linhas.size(), 3u);
    // Ordered by name and value.
    EXPECT_EQ(lido.linhas[0].matricula, QStringLiteral("0000006"));
    EXPECT_EQ(lido.linhas[0].valor, reais("-2.5"));
    EXPECT_EQ(lido.linhas[1].matricula, QStringLiteral("0000001"));
    EXPECT_EQ(lido.linhas[2].nome, QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(lido.linhas[2].ref, QStringLiteral("01/10"));
    EXPECT_EQ(lido.linhas[2].ocorrencia, QStringLiteral("DESCONTADO"));
    EXPECT_EQ(lido.linhas[2].valor, reais("150.50"));
    EXPECT_EQ(lido.recusadas.messages(), (QStringList{QStringLiteral("Linha 4: 0000003 - CARLOS"), QStringLiteral("Linha 5: 0000004 - DORA"),
                                           QStringLiteral("Linha 6: 0000005 - ELIS")}));
}

// Each refused line says why (a value that is no amount in cents, a line too short to hold it)
// and whose it is when it says; blank lines are skipped, as in the list.
TEST(ComparativoValoresConsig, ReadsTheBankDetailsAndRefusesHeaderAndTrailerLinesSayingWhy)
{
    QByteArray cabecalho(240, ' ');
    cabecalho.replace(0, 8, "00100000");
    cabecalho.replace(143, 9, "ARQUIVO X");
    textfile::Reader r = textfile::Reader::fromBytes(
        cabecalho + "\r\n" + detalhe("ZECA", "99999999999", "000001050") + "\r\n\r\n   \r\n"
        + detalhe("ANA", "11111111111", "000012345") + "\r\n" + "curta\r\n" + detalhe("CAIO", "33333333333", "00000A050")
        + "\r\n\n");
    qint64 ultimo = 0;
    const auto lido = loans::lerTxtConsig(r, [&](qint64 n) { ultimo = n; });
    EXPECT_EQ(ultimo, 5); // the blank lines are no detail
    ASSERT_EQ(lido.linhas.size(), 2u);
    EXPECT_EQ(lido.linhas[0].nome, QStringLiteral("ANA"));
    EXPECT_EQ(lido.linhas[0].cpf, QStringLiteral("11111111111"));
    EXPECT_EQ(lido.linhas[0].valor, reais("123.45"));
    EXPECT_EQ(lido.linhas[1].valor, reais("10.50"));
    EXPECT_EQ(lido.recusadas.messages(),
              (QStringList{
                  QStringLiteral("Linha 1: o valor das posições 144 a 152 (\"ARQUIVO X\") não é um valor em centavos"),
                  QStringLiteral("Linha 6: a linha tem 5 caracteres e o valor ocupa as posições 144 a 152"),
                  QStringLiteral("Linha 7: o valor das posições 144 a 152 (\"00000A050\") não é um valor em centavos "
                                 "(33333333333 - CAIO)")}));
}

TEST(ComparativoValoresConsig, PairsTheNthRowOfACpfAndComparesTheValues)
{
    // ANA twice in the list, once in the bank; BRUNO in the list only; CAIO in the bank only;
    // DORA equal on both sides; EVA with a shortened CPF (leading zeros lost) found by its digits.
    std::vector<LinhaCsvConsig> lista = {
        {"0000001", "ANA", "11111111111", "", "", reais("100")},
        {"0000001", "ANA", "11111111111", "", "", reais("200")},
        {"0000002", "BRUNO", "22222222222", "", "", reais("50")},
        {"0000004", "DORA", "44444444444", "", "", reais("70.004")},
        {"0000005", "EVA", "5555555555", "", "", reais("30")},
        {"0000006", "FABIO", "", "", "", reais("1")},
    };
    std::vector<LinhaTxtConsig> banco = {
        {"ANA", "11111111111", reais("150")},
        {"CAIO", "33333333333", reais("10")},
        {"DORA", "44444444444", reais("70")},
        {"EVA", "05555555555", reais("31")},
    };
    const auto pares = loans::parear(lista, {0, 1, 2, 3, 4, 5}, banco);
    const std::vector<std::optional<std::size_t>> esperado = {0, 0, std::nullopt, 2, 3, std::nullopt};
    EXPECT_EQ(pares, esperado);

    const auto dif = loans::compararValores(lista, banco);
    ASSERT_EQ(dif.size(), 3u);
    EXPECT_EQ(dif[0].matricula, QStringLiteral("0000001"));
    EXPECT_EQ(dif[0].valorCsv, reais("100"));
    EXPECT_EQ(dif[0].valorTxt, reais("150"));
    // The second ANA row is compared with the same bank row again.
    EXPECT_EQ(dif[1].valorCsv, reais("200"));
    EXPECT_EQ(dif[1].valorTxt, reais("150"));
    EXPECT_EQ(dif[2].cpf, QStringLiteral("05555555555"));
    EXPECT_EQ(dif[2].valorTxt, reais("31"));
}

TEST(ComparativoValoresConsig, ZeroesTheBankInstalmentsTheListDidNotTake)
{
    // ANA's list: 0 and 80; the bank: 80 and 90. The zero row is ANA's first (lowest value) and
    // takes the bank's first row; the bank's rows are ordered again afterwards.
    std::vector<LinhaCsvConsig> lista = {
        {"0000001", "ANA", "11111111111", "", "", reais("0")},
        {"0000001", "ANA", "11111111111", "", "", reais("90")},
        {"0000002", "BIA", "22222222222", "", "", reais("0")},
    };
    std::vector<LinhaTxtConsig> banco = {
        {"ANA", "11111111111", reais("80")},
        {"ANA", "11111111111", reais("90")},
        {"BIA", "22222222222", reais("0")},
    };
    qint64 passos = 0;
    EXPECT_EQ(loans::zerarNaoImportados(lista, banco, [&](qint64 n, qint64 total) {
                  passos = n;
                  EXPECT_EQ(total, 2);
              }),
              1);
    EXPECT_EQ(passos, 2);
    EXPECT_EQ(banco[0].valor, Currency());
    EXPECT_EQ(banco[1].valor, reais("90"));
    EXPECT_TRUE(loans::compararValores(lista, banco).empty());
}

TEST(ComparativoValoresConsig, NameSearchIgnoresCase)
{
    const std::vector<LinhaTxtConsig> banco = {{"Ana Maria", "1", {}}, {"BRUNO", "2", {}}, {"MARIANA", "3", {}}};
    EXPECT_EQ(loans::filtrarPorNome(banco, QStringLiteral("mari")), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(loans::filtrarPorNome(banco, QString()).size(), 3u);
}

} // namespace comparativo_consig_test
} // namespace

namespace {
namespace comparativo_consig_mutacao_test {

// A bounded mutation test of both readers (run under AddressSanitizer by scripts/fuzz): a list
// and a bank file with characters replaced, lines cut and lengthened, read without failing, every
// line stored or named, and the comparison over what was read kept within the lists.
TEST(ComparativoValoresConsig, MutatedFilesAreReadWithoutFailing)
{
    QByteArray detalhe(240, ' ');
    detalhe.replace(7, 1, "3");
    detalhe.replace(15, 9, "ANA MARIA");
    detalhe.replace(51, 11, "11111111111");
    detalhe.replace(143, 9, "000012345");
    const QByteArray sementes[] = {
        "MATRICULA;NOME;CPF;REF;VALOR;OCORRENCIA\r\n0000001;\"ANA MARIA\";11111111111;01/10;100,50;OK\r\n"
        "0000002;BRUNO;22222222222;02/10;0;\"NAO \"\"X\"\"\"\r\n",
        detalhe + "\r\n" + detalhe + "\n" + detalhe.left(150) + "\r\n",
    };
    const QByteArray alfabeto("0123456789;,.\" -\r\n\t\xe9\xff");
    quint32 semente = 4242;
    auto proximo = [&semente] { return semente = semente * 1103515245u + 12345u; };
    int guardadas = 0;
    for (const QByteArray& s : sementes)
        for (int i = 0; i < 1500; ++i) {
            QByteArray b = s;
            const int mudancas = int(proximo() % 8);
            for (int k = 0; k < mudancas && !b.isEmpty(); ++k)
                b[qsizetype(proximo() % quint32(b.size()))] = alfabeto.at(qsizetype(proximo() % quint32(alfabeto.size())));
            if (proximo() % 4 == 0)
                b.truncate(qsizetype(proximo() % quint32(b.size() + 1)));
            if (proximo() % 5 == 0)
                b += b.mid(qsizetype(proximo() % quint32(b.size() + 1)));
            textfile::Reader rc = textfile::Reader::fromBytes(b);
            const auto csv = loans::lerCsvConsig(rc);
            textfile::Reader rt = textfile::Reader::fromBytes(b);
            qint64 linhas = 0;
            auto txt = loans::lerTxtConsig(rt, [&](qint64 n) { linhas = n; });
            ASSERT_EQ(qint64(txt.linhas.size()) + txt.recusadas.count(), linhas);
            for (const auto& c : csv.linhas)
                ASSERT_TRUE(c.matricula.size() <= 7 && c.cpf.size() <= 11 && c.ocorrencia.size() <= 30);
            guardadas += int(csv.linhas.size() + txt.linhas.size());
            ASSERT_LE(loans::compararValores(csv.linhas, txt.linhas).size(), csv.linhas.size());
            loans::zerarNaoImportados(csv.linhas, txt.linhas);
        }
    EXPECT_GT(guardadas, 1000); // many mutated lines stay readable: the readers' paths were walked
}

} // namespace comparativo_consig_mutacao_test
} // namespace
