// The payment answers of Banco do Brasil and Caixa: segment A records read by position, the
// outcome of each occurrence code, the listing lines and the totals, and the listing's pages.

#include "bank/RetornoListagem.h"
#include "bank/returns/LeituraRetornos.h"

#include <gtest/gtest.h>

namespace {
namespace retorno_pagamento_test {

using namespace bank::returns;

// A 240-character CNAB line with the given texts at their positions (from 1).
QString linha240(std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(240, u' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

QString segmentoA(const QString& nome, const QString& cents, const QString& ocorrencia)
{
    return linha240({{1, QStringLiteral("0010001300001")},
                     {14, QStringLiteral("A")},
                     {24, QStringLiteral("12345X")},
                     {30, QStringLiteral("0000000987654")},
                     {44, nome},
                     {94, QStringLiteral("31052024")},
                     {120, cents},
                     {231, ocorrencia}});
}

std::vector<SegmentoA> ler(const QStringList& linhas, textfile::LineErrors& erros)
{
    textfile::Reader r = textfile::Reader::fromBytes(linhas.join(QStringLiteral("\r\n")).toLatin1());
    std::vector<SegmentoA> s;
    for (textfile::LineBytes l; r.next(l);)
        if (auto a = lerSegmentoA(l, erros))
            s.push_back(*a);
    return s;
}

} // namespace retorno_pagamento_test
} // namespace

using namespace retorno_pagamento_test;

TEST(RetornoPagamento, OutcomeOfEachCodeByBank)
{
    struct Caso
    {
        BancoPagamento banco;
        const char* codigo;
        const char* texto;
        bool aceito;
    };
    const Caso casos[] = {
        {BancoPagamento::BancoDoBrasil, "00", "EFETUADO", true},
        {BancoPagamento::BancoDoBrasil, "BD", "AGENDADO", true},
        {BancoPagamento::BancoDoBrasil, "03", "RECUSADO", false},
        {BancoPagamento::BancoDoBrasil, "ZZ", "RECUSADO", false},
        {BancoPagamento::BancoDoBrasil, "0", "RECUSADO", false},
        {BancoPagamento::Caixa, "00", "SIM", true},
        {BancoPagamento::Caixa, "BD", "Inclusão efetuada com sucesso ", true},
        {BancoPagamento::Caixa, "03", "Débito Autorizado pela Agência - Efetuado ", false},
        {BancoPagamento::Caixa, "AR", "Valor do lançamento inválido AS = Aviso ao favorecido - identificação inválida ", false},
        {BancoPagamento::Caixa, "AS", "AS", false},
        {BancoPagamento::Caixa, "ZA", "tem caráter informativo para o cliente  OU Agência/conta do favorecido substituída ",
         false},
        {BancoPagamento::Caixa, "ZZ", "ZZ", false},
        {BancoPagamento::Caixa, "0", "0", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const DesfechoPagamento d = desfechoPagamento(c.banco, QString::fromLatin1(c.codigo));
        EXPECT_EQ(d.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(d.aceito, c.aceito);
    }
}

TEST(RetornoPagamento, ListsSegmentARecordsOnlyAndTotalsEveryListedAmount)
{
    const QStringList arquivo = {
        linha240({{1, QStringLiteral("00100000")}}), // file header
        segmentoA(QStringLiteral("ANA MARIA"), QStringLiteral("000000000123456"), QStringLiteral("00")),
        linha240({{14, QStringLiteral("B")}, {231, QStringLiteral("00")}}),
        segmentoA(QStringLiteral("BRUNO LIMA"), QStringLiteral("000000000010000"), QStringLiteral("BD")),
        segmentoA(QStringLiteral("CARLA SOUZA ÇÃ"), QStringLiteral("000000000000550"), QStringLiteral(" 0")),
        segmentoA(QStringLiteral("DANIEL"), QStringLiteral("000000000000001"), QStringLiteral("XY")),
        linha240({{1, QStringLiteral("00199999")}}),
    };
    textfile::LineErrors erros;
    const std::vector<SegmentoA> registros = ler(arquivo, erros);
    ASSERT_TRUE(erros.isEmpty());
    ASSERT_EQ(registros.size(), 4u);
    EXPECT_EQ(registros[0].conta, QStringLiteral("000000987654"));
    EXPECT_EQ(registros[2].ocorrencia, QStringLiteral("0"));

    const bank::ListagemRetorno bb = bank::listagemPagamento(BancoPagamento::BancoDoBrasil, registros);
    EXPECT_EQ(bb.relatorio, QStringLiteral("RELATÓRIO  : Retorno do Pagamento BB"));
    ASSERT_EQ(bb.linhas.size(), 8);
    EXPECT_EQ(bb.linhas.at(0), QStringLiteral("ANA MARIA").leftJustified(31) + QStringLiteral("12345X ")
                                   + QStringLiteral("000000987654 ") + QStringLiteral("31/05/2024 ")
                                   + QStringLiteral("       1.234,56") + QStringLiteral(" EFETUADO"));
    EXPECT_TRUE(bb.linhas.at(1).endsWith(QStringLiteral("         100,00 AGENDADO")));
    EXPECT_TRUE(bb.linhas.at(2).endsWith(QStringLiteral("           5,50 RECUSADO")));
    EXPECT_TRUE(bb.linhas.at(2).startsWith(QStringLiteral("CARLA SOUZA ÇÃ ")));
    EXPECT_EQ(bb.linhas.at(4), QString());
    EXPECT_EQ(bb.linhas.at(5), QStringLiteral("Total Registros Aceitos  : 000002 Valor Total Aceitos      :        1.334,56"));
    EXPECT_EQ(bb.linhas.at(6), QStringLiteral("Total Registros Recusados: 000002 Valor Total Não Aceitos  :            5,51"));
    EXPECT_EQ(bb.linhas.at(7), QStringLiteral("Total da Remessa:        1.340,07"));

    // Caixa: "BD" accepted too; codes outside the bank's table show the code and count as refused.
    const bank::ListagemRetorno cx = bank::listagemPagamento(BancoPagamento::Caixa, registros);
    EXPECT_EQ(cx.relatorio, QStringLiteral("RELATÓRIO  : Retorno do Pagamento CAIXA"));
    EXPECT_TRUE(cx.linhas.at(0).endsWith(QStringLiteral(" SIM     ")));
    EXPECT_TRUE(cx.linhas.at(1).endsWith(QStringLiteral(" Inclusão efetuada com sucesso ")));
    EXPECT_TRUE(cx.linhas.at(3).endsWith(QStringLiteral("           0,01 XY      ")));
    EXPECT_EQ(cx.linhas.at(7), QStringLiteral("Total da Remessa:        1.340,07"));
}

TEST(RetornoPagamento, AFileWithoutSegmentAPrintsHeadingsAndZeroTotals)
{
    textfile::LineErrors erros;
    const auto registros = ler({linha240({{14, QStringLiteral("B")}}), QStringLiteral("lixo")}, erros);
    EXPECT_TRUE(registros.empty());
    const bank::ListagemRetorno l = bank::listagemPagamento(BancoPagamento::BancoDoBrasil, registros);
    const textprint::TextDocument doc = bank::documentoRetorno(QStringLiteral("PREFEITURA DE TESTE"), l);
    ASSERT_EQ(doc.pages().size(), 1u);
    EXPECT_EQ(doc.pageText(0),
              (QStringList{QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"),
                           QStringLiteral("CLIENTE    : PREFEITURA DE TESTE"),
                           QStringLiteral("RELATÓRIO  : Retorno do Pagamento BB"), QString(90, u'-'),
                           QStringLiteral("Nome                           Ag.    Conta        Dta. Cred.      Valor      Crédito"),
                           QStringLiteral("------------------------------ ------ ------------ ---------- --------------- -------"),
                           QString(),
                           QStringLiteral("Total Registros Aceitos  : 000000 Valor Total Aceitos      :            0,00"),
                           QStringLiteral("Total Registros Recusados: 000000 Valor Total Não Aceitos  :            0,00"),
                           QStringLiteral("Total da Remessa:            0,00")}));
}

TEST(RetornoPagamento, ContinuationPagesTakeTheShortHeading)
{
    std::vector<SegmentoA> registros(50);
    for (size_t i = 0; i < registros.size(); ++i) {
        registros[i].nome = QStringLiteral("PESSOA %1").arg(i + 1);
        registros[i].ocorrencia = QStringLiteral("00");
    }
    const textprint::TextDocument doc =
        bank::documentoRetorno(QStringLiteral("X"), bank::listagemPagamento(BancoPagamento::BancoDoBrasil, registros));
    ASSERT_EQ(doc.pages().size(), 2u);
    const QStringList p1 = doc.pageText(0);
    const QStringList p2 = doc.pageText(1);
    EXPECT_EQ(p1.size(), 6 + 48 + 1);
    EXPECT_EQ(p1.constLast(), QStringLiteral("Pag.    1"));
    EXPECT_EQ(p2.at(4), QStringLiteral("Nome                           Conta        Crédito"));
    EXPECT_EQ(p2.at(5), QStringLiteral("------------------------------ ------------ -------"));
    EXPECT_TRUE(p2.at(6).startsWith(QStringLiteral("PESSOA 49 ")));
    // 50 records, the blank line and three totals: 6 on page 2.
    EXPECT_EQ(p2.size(), 6 + 6);
}

TEST(RetornoPagamento, AnAmountThatIsNoNumberIsALineError)
{
    textfile::LineErrors erros;
    const auto registros = ler({segmentoA(QStringLiteral("ANA"), QStringLiteral("000000000012345"), QStringLiteral("00")),
                                segmentoA(QStringLiteral("BRUNO"), QStringLiteral("0000000000123X5"), QStringLiteral("00"))},
                               erros);
    EXPECT_EQ(registros.size(), 1u);
    ASSERT_EQ(erros.count(), 1);
    EXPECT_TRUE(erros.messages().at(0).startsWith(QStringLiteral("Linha 2: valor do pagamento")));
}
