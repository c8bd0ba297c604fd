// The cadastral qualification: the request file's bytes for a small entity
// and the reading of an answer into findings.

#include "employees/QualificacaoCadastral.h"
#include "platform/system/Cp1252.h"

#include "DependentesDb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

class QualificacaoDb : public deptest::DbTest
{
protected:
    QTemporaryDir dir;
    QByteArray escrever(const QString& ano, const QString& mes)
    {
        const QString path = dir.filePath(QStringLiteral("qualificacao.txt"));
        QString erro;
        EXPECT_TRUE(employees::escreverQualificacao(tx, ano, mes, path, &erro).has_value()) << erro.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(QualificacaoDb, OneLinePerPaidPersonByName)
{
    deptest::pessoa(tx, 7, QStringLiteral("MARIA JOÃO"), QStringLiteral("123"));
    deptest::pessoa(tx, 8, QStringLiteral("ANA"), QStringLiteral("123456789012"));
    deptest::pessoa(tx, 9, QStringLiteral("SEM FOLHA"));
    tx.execute("update FUNCIONARIO set PIS_PASEP = '456' where MATRICULA = 7");
    tx.execute("update FUNCIONARIO set PIS_PASEP = null where MATRICULA = 8");
    deptest::vinculo(tx, 1, QStringLiteral("0000123"), 7);
    deptest::vinculo(tx, 2, QStringLiteral("0000124"), 7);
    deptest::vinculo(tx, 3, QStringLiteral("0000200"), 8);
    for (const char* m : {"0000123", "0000124"})
        deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1), QString::fromLatin1(m), 7);
    deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1), QStringLiteral("0000200"), 8);
    tx.execute("update FOLHA set TIPOFOLHA = 'C' where MATRICULA = '0000200'");

    EXPECT_EQ(escrever("2026", "03"),
              QByteArray("123456789012;00000000000;ANA;01011980\r\n"
                         "00000000123;00000000456;MARIA JO\xc3O;01011980\r\n"));
    EXPECT_EQ(escrever("2026", "04"), QByteArray());
    EXPECT_EQ(escrever("2026", ""), QByteArray());
    QString erro;
    EXPECT_FALSE(employees::escreverQualificacao(tx, "2026", "03", dir.filePath("nao/existe.txt"), &erro));
    EXPECT_EQ(erro, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(dir.filePath("nao/existe.txt")));
    EXPECT_EQ(employees::linhaQualificacao("1", "2", "X", QDate()), "00000000001;00000000002;X;");
}

TEST(QualificacaoRetorno, HeaderTrailerShortLinesAndFlags)
{
    using employees::lerRetornoQualificacao;
    QString erro;
    // Four lines or fewer: nothing.
    EXPECT_TRUE(lerRetornoQualificacao("h0\r\nh1\r\n1;2;A;01011980;1\r\nt1\r\n", &erro).empty());

    const QString texto = QStringLiteral(
        "CABECALHO\r\nCABECALHO\r\n"
        "111;222;ANA;01011980;1\r\n"                                      // exactly five fields: field 4
        "333;444;BIA;01011980;0;2;;0;0;0;0;0;0;0;0;0;0;0;0;1;3;9\r\n"     // 5, 19, 20 (3), 21 (empty)
        "555;666;CAIO;01011980\r\n"                                       // fewer than five
        "777;888;DORA;01011980;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;7\r\n"     // 20 out of 1-3: empty message
        "TRAILER\r\nTRAILER\r\n");
    const auto r = lerRetornoQualificacao(texto, &erro);
    EXPECT_TRUE(erro.isEmpty());
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].erro, "NIS inválido");
    EXPECT_EQ(r[0].cpf, "111");
    EXPECT_EQ(r[0].pisPasep, "222");
    EXPECT_EQ(r[0].nome, "ANA");
    EXPECT_EQ(r[1].erro, "CPF inválido");
    EXPECT_EQ(r[2].erro, "Procurar Conveniadas da RFB: Correios, Banco do Brasil ");
    EXPECT_EQ(r[3].erro, "Atualizar o Cadastro NIS em uma agência do Banco do Brasil.");
    EXPECT_EQ(r[4].erro, "");
    EXPECT_EQ(r[4].nome, "BIA");
    EXPECT_EQ(r[5].nome, "DORA");
    EXPECT_EQ(r[5].erro, "");

    const std::pair<int, const char*> campos[] = {
        {8, "NIS inconsistente"},
        {18, "NOME informado diverge do existente no Cadastro CPF. Obs: Informa o nome que consta no CPF."},
    };
    for (const auto& [c, m] : campos)
        EXPECT_EQ(employees::mensagemQualificacao(c, "1"), QString::fromUtf8(m));
    EXPECT_EQ(employees::mensagemQualificacao(20, "1"),
              "Atualizar NIS no INSS – Ligar 135 para agendar atendimento;");

    // A field 20 that is not a whole number stops, naming the line; earlier findings stay.
    const auto parcial = lerRetornoQualificacao(
        "h\r\nh\r\n111;222;ANA;x;1\r\n333;444;BIA;x;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;A\r\nt\r\nt\r\n", &erro);
    EXPECT_EQ(parcial.size(), 1u);
    EXPECT_EQ(erro, "Linha 4 do retorno: o campo 20 (\"A\") não é um número inteiro.");
}

// Random answers of the characters that matter never crash the reader; every
// finding comes from a line of at least five fields.
TEST(QualificacaoRetorno, FuzzAnswersBounded)
{
    QRandomGenerator rng(4121);
    const QString alfabeto = QStringLiteral("0123;;;;\r\n\nA -É");
    for (int i = 0; i < 3000; ++i) {
        QString texto;
        const int n = int(rng.bounded(300));
        for (int k = 0; k < n; ++k)
            texto += alfabeto.at(int(rng.bounded(int(alfabeto.size()))));
        QString erro;
        const auto r = employees::lerRetornoQualificacao(texto, &erro);
        EXPECT_LE(r.size(), std::size_t(texto.count(QLatin1Char(';'))));
        for (const auto& a : r)
            EXPECT_LE(a.cpf.size(), texto.size());
        // The file's bytes, walked line by line, give the same findings and the same stop.
        QString erroDosBytes;
        const auto b = employees::lerBytesRetornoQualificacao(sys::toCp1252(texto), &erroDosBytes);
        ASSERT_EQ(b.size(), r.size()) << texto.toStdString();
        for (std::size_t k = 0; k < r.size(); ++k)
            EXPECT_TRUE(b[k].cpf == r[k].cpf && b[k].pisPasep == r[k].pisPasep && b[k].nome == r[k].nome
                        && b[k].erro == r[k].erro);
        EXPECT_EQ(erroDosBytes, erro);
    }
}

} // namespace
