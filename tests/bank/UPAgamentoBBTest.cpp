// The Banco do Brasil records on their own: the places of their fields and the values that
// print differently from how they are held.

#include "bank/UPAgamentoBB.h"

#include <gtest/gtest.h>

namespace {

using namespace bank::bb;

QString em(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

TEST(UPAgamentoBB, FieldsStandWhereTheLayoutsPutThem)
{
    struct Posicao
    {
        const char* campo;
        int inicio;
        int largura;
    };
    const auto conferir = [](const auto& layout, std::initializer_list<Posicao> posicoes) {
        for (const Posicao& p : posicoes) {
            const textfile::FieldSpec& f = layout.field(QString::fromUtf8(p.campo));
            EXPECT_EQ(f.start, p.inicio) << p.campo;
            EXPECT_EQ(f.width, p.largura) << p.campo;
        }
    };
    conferir(layoutHeaderArquivo(), {{"CNPJ da entidade", 19, 14}, {"Convênio", 33, 9}, {"Código de movimento", 42, 11},
                                     {"Agência", 53, 5}, {"Conta", 59, 12}, {"Nome da entidade", 73, 30},
                                     {"Data de geração", 144, 8},
                                     {"Hora de geração", 152, 6}, {"Sequência do arquivo", 158, 6}, {"Ocorrências", 231, 10}});
    conferir(layoutHeaderLote(), {{"Tipo de serviço", 10, 2}, {"Forma de lançamento", 12, 2}, {"Mensagem", 103, 40},
                                  {"Logradouro da entidade", 143, 30}, {"Número do endereço da entidade", 173, 5},
                                  {"Cidade da entidade", 193, 20}, {"CEP da entidade", 213, 8}, {"UF da entidade", 221, 2}});
    conferir(layoutSegmentoA(), {{"Número sequencial do registro no lote", 9, 5}, {"Tipo de movimento", 15, 1},
                                 {"Agência do favorecido", 24, 5}, {"Conta do favorecido", 30, 12},
                                 {"Nome do favorecido", 44, 30}, {"Data do pagamento", 94, 8},
                                 {"Quantidade de moeda", 105, 15}, {"Valor do pagamento", 120, 15},
                                 {"Outras informações", 178, 40}, {"Aviso ao favorecido", 230, 1}});
    conferir(layoutSegmentoB(), {{"CPF do favorecido", 19, 14}, {"Logradouro do favorecido", 33, 30},
                                 {"Número do endereço do favorecido", 63, 5}, {"Bairro do favorecido", 83, 15},
                                 {"Cidade do favorecido", 98, 20}, {"CEP do favorecido", 118, 8}, {"UF do favorecido", 126, 2},
                                 {"Data do pagamento", 128, 8}});
    conferir(layoutTrailerLote(), {{"Quantidade de registros do lote", 18, 6}, {"Somatória dos valores", 24, 18},
                                   {"Somatória de quantidade de moedas", 42, 18}});
    conferir(layoutTrailerArquivo(), {{"Quantidade de lotes do arquivo", 18, 6}, {"Quantidade de registros do arquivo", 24, 6},
                                      {"Quantidade de contas", 30, 6}});
}

TEST(UPAgamentoBB, ValuesThatPrintOtherwiseThanHeld)
{
    bank::bb::SegmentoA a;
    a.sequencia = QStringLiteral("1");
    a.valor = *sys::Currency::parse(QStringLiteral("0.0190"));
    a.dataPagamento = QDate(2024, 5, 31);
    EXPECT_EQ(em(detalhe(a), 120, 15), QStringLiteral("000000000000001")); // cut to the cent
    EXPECT_EQ(em(detalhe(a), 94, 8), QStringLiteral("31052024"));

    for (const char* numero : {"S/N", "10A", " 12", "1 2", ""}) {
        SegmentoB b;
        b.numero = QString::fromLatin1(numero);
        b.cep = QStringLiteral("60123");
        EXPECT_EQ(em(detalhe2(b), 63, 5), QStringLiteral("00000")) << numero;
        EXPECT_EQ(em(detalhe2(b), 118, 8), QStringLiteral("60123000"));
        HeaderLote h;
        h.numero = QString::fromLatin1(numero);
        EXPECT_EQ(em(header_lote(h), 173, 5), QStringLiteral("00000")) << numero;
    }
    SegmentoB b;
    b.numero = QStringLiteral("12");
    EXPECT_EQ(em(detalhe2(b), 63, 5), QStringLiteral("00012"));

    // The remittance number reaches no record: the file's sequence is always 1.
    HeaderArquivo h;
    h.geracao = QDateTime(QDate(2024, 5, 30), QTime(14, 25, 36));
    EXPECT_EQ(em(header_arquivo(h), 158, 6), QStringLiteral("000001"));
    EXPECT_EQ(em(headerDEB473(h), 195, 6), QStringLiteral("000001"));

    // An overflowing value of a field that is not cut is refused, naming it.
    a.sequencia = QStringLiteral("100000");
    try {
        detalhe(a);
        FAIL();
    } catch (const textfile::FieldError& e) {
        EXPECT_EQ(e.field(), QStringLiteral("Número sequencial do registro no lote"));
    }
}

TEST(UPAgamentoBB, Deb473WithAndWithoutAnAccount)
{
    HeaderArquivo h;
    h.agencia = QStringLiteral("1234");
    h.dvAgencia = QStringLiteral("X");
    h.conta = QStringLiteral("00000123456");
    h.dvConta = QStringLiteral("7");
    h.convenio = QStringLiteral("123456789");
    h.codigoMovimento = QStringLiteral("0126");
    // The paying account: characters 3-12 of the account and its digit.
    EXPECT_EQ(em(headerDEB473(h), 32, 10), QStringLiteral("0001234567"));
    EXPECT_EQ(em(headerDEB473(h), 80, 6), QStringLiteral("456789"));

    bank::bb::SegmentoA a;
    a.agencia = QStringLiteral("4321");
    a.dvAgencia = QStringLiteral("5");
    a.conta = QStringLiteral("00000098765");
    a.dvConta = QStringLiteral("4");
    a.valor = sys::Currency::fromCents(98010);
    a.dataPagamento = QDate(2024, 5, 31);
    SegmentoB b;
    b.cpf = QStringLiteral("44444444444");
    ASSERT_TRUE(temConta(a));
    QString l = detalheDEB473(h, a, b, 2);
    EXPECT_EQ(em(l, 3, 1), QStringLiteral("1"));
    EXPECT_EQ(em(l, 7, 11), QStringLiteral("000000000  "));
    EXPECT_EQ(em(l, 63, 5), QStringLiteral("43215"));
    EXPECT_EQ(em(l, 68, 13), QStringLiteral("0000000987654"));
    EXPECT_EQ(em(l, 123, 6), QStringLiteral("310524"));
    EXPECT_EQ(em(l, 142, 3), QStringLiteral("001"));
    EXPECT_EQ(em(l, 195, 6), QStringLiteral("000002"));

    for (const char* semConta : {"00000000000", "           "}) {
        a.conta = QString::fromLatin1(semConta);
        a.dvConta = semConta[0] == '0' ? QStringLiteral("0") : QStringLiteral(" ");
        ASSERT_FALSE(temConta(a)) << semConta;
        l = detalheDEB473(h, a, b, 3);
        EXPECT_EQ(em(l, 3, 1), QStringLiteral("8"));
        EXPECT_EQ(em(l, 7, 11), QStringLiteral("44444444444"));
        EXPECT_EQ(em(l, 18, 15), QStringLiteral("00000000000000 "));
        EXPECT_EQ(em(l, 63, 5), QStringLiteral("1234X")); // the paying agency
        EXPECT_EQ(em(l, 142, 3), QStringLiteral("036"));
    }
    EXPECT_EQ(trailerDEB473(9), QStringLiteral("9") + QString(193, u' ') + QStringLiteral("000009"));
}

} // namespace
