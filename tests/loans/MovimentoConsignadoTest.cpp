// The four movement layouts read line by line, and the validation of their events.
#include "loans/MovimentoConsignado.h"

#include <gtest/gtest.h>

#include <map>

using namespace loans;

namespace movimento_teste {

// A line of `largura` blanks with each text written at its 1-based position (later ones win).
QString linha(int largura, std::initializer_list<std::pair<int, const char*>> campos)
{
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos) {
        const QString t = QString::fromUtf8(texto);
        if (l.size() < pos - 1 + t.size())
            l.resize(pos - 1 + t.size(), u' ');
        l.replace(pos - 1, t.size(), t);
    }
    return l;
}

sys::Currency reais(const char* s) { return *sys::Currency::parse(QString::fromLatin1(s)); }

} // namespace movimento_teste

using movimento_teste::linha;
using movimento_teste::reais;

TEST(MovimentoConsignado, AmountsInTheirLayoutsForm)
{
    struct Caso { const char* texto; std::optional<const char*> brasileiro; std::optional<const char*> ponto; };
    const Caso casos[] = {
        {"1.234,56", "1234.56", std::nullopt},
        {"1234,56", "1234.56", std::nullopt},
        {"1234.56", std::nullopt, "1234.56"},
        {"  12,5 ", "12.5", std::nullopt},
        {"1.234.567,01", "1234567.01", std::nullopt},
        {"12", "12", "12"},
        {"1,234.56", std::nullopt, std::nullopt},
        {"12.34,5", std::nullopt, std::nullopt},
        {"0,12345", std::nullopt, std::nullopt},
        {"-5,00", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto b = valorBrasileiro(QString::fromUtf8(c.texto));
        const auto p = valorComPonto(QString::fromUtf8(c.texto));
        EXPECT_EQ(b.has_value(), c.brasileiro.has_value()) << c.texto;
        EXPECT_EQ(p.has_value(), c.ponto.has_value()) << c.texto;
        if (b && c.brasileiro)
            EXPECT_EQ(*b, reais(*c.brasileiro)) << c.texto;
        if (p && c.ponto)
            EXPECT_EQ(*p, reais(*c.ponto)) << c.texto;
    }
}

TEST(MovimentoConsignado, QuantumWebLines)
{
    const QString d = linha(108, {{1, "D"}, {8, "000000000012345"}, {23, "003"}, {26, "012"}, {29, "000599"},
                                  {38, "12345678901"}, {49, "12345"}, {74, "MARIA DA SILVA"}});
    const LinhaMovimento m = lerLinhaMovimento(LayoutMovimento::QuantumWeb, d, 2);
    ASSERT_EQ(m.tipo, LinhaMovimento::Tipo::Parcela) << m.erro.toStdString();
    EXPECT_EQ(m.parcela.valorDescto, reais("123.45"));
    EXPECT_EQ(m.parcela.nrParcela, "003");
    EXPECT_EQ(m.parcela.parcelas, "012");
    EXPECT_EQ(m.parcela.cdProvento, 599);
    EXPECT_EQ(m.parcela.eventoChecado, 599);
    EXPECT_EQ(m.parcela.cpf, "12345678901");
    EXPECT_EQ(m.parcela.matricula, "0012345"); // padded to 7
    EXPECT_EQ(m.parcela.nome, "MARIA DA SILVA");
    EXPECT_EQ(m.parcela.ref(), QStringLiteral("003/012"));
    EXPECT_EQ(m.parcela.linha, 2);

    // A line that ends inside the CPF: the rest reads empty.
    const LinhaMovimento curta = lerLinhaMovimento(LayoutMovimento::QuantumWeb, d.left(41), 3);
    ASSERT_EQ(curta.tipo, LinhaMovimento::Tipo::Parcela);
    EXPECT_EQ(curta.parcela.cpf, "1234");
    EXPECT_EQ(curta.parcela.matricula, "0000000");
    EXPECT_EQ(curta.parcela.nome, "");

    const LinhaMovimento h = lerLinhaMovimento(LayoutMovimento::QuantumWeb, linha(90, {{1, "H"}, {77, "202405"}}), 1);
    EXPECT_EQ(h.tipo, LinhaMovimento::Tipo::Cabecalho);
    EXPECT_EQ(h.competencia, "202405");
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::QuantumWeb, QStringLiteral("T0001"), 9).tipo,
              LinhaMovimento::Tipo::Ignorada);
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::QuantumWeb, QString(), 9).tipo, LinhaMovimento::Tipo::Ignorada);

    // Cents that are no number, an event that is none: errors naming the positions.
    const LinhaMovimento semValor = lerLinhaMovimento(LayoutMovimento::QuantumWeb, linha(40, {{1, "D"}, {8, "12,50"}}), 4);
    EXPECT_EQ(semValor.tipo, LinhaMovimento::Tipo::Erro);
    EXPECT_TRUE(semValor.erro.contains(QStringLiteral("posições 8 a 22"))) << semValor.erro.toStdString();
    const LinhaMovimento semEvento = lerLinhaMovimento(
        LayoutMovimento::QuantumWeb, linha(40, {{1, "D"}, {8, "000000000000100"}, {29, "05X9"}}), 4);
    EXPECT_EQ(semEvento.tipo, LinhaMovimento::Tipo::Erro);
    EXPECT_TRUE(semEvento.erro.contains(QStringLiteral("posições 29 a 34")));
}

TEST(MovimentoConsignado, ZetraLines)
{
    struct Caso { const char* valor; std::optional<const char*> esperado; };
    const Caso casos[] = {{"  1.234,56", "1234.56"}, {"    150,00", "150"}, {"   1234.56", std::nullopt},
                          {"          ", std::nullopt}};
    for (const Caso& c : casos) {
        const QString d = linha(97, {{1, "D"}, {4, "  12345"}, {11, "98765432100"}, {22, "JOSE DE SOUZA"},
                                     {78, "0599"}, {82, c.valor}, {92, "024"}, {95, "007"}});
        const LinhaMovimento m = lerLinhaMovimento(LayoutMovimento::Zetra, d, 5);
        if (!c.esperado) {
            EXPECT_EQ(m.tipo, LinhaMovimento::Tipo::Erro) << c.valor;
            continue;
        }
        ASSERT_EQ(m.tipo, LinhaMovimento::Tipo::Parcela) << c.valor << m.erro.toStdString();
        EXPECT_EQ(m.parcela.valorDescto, reais(*c.esperado));
        EXPECT_EQ(m.parcela.matricula, "12345"); // as it stands, not padded
        EXPECT_EQ(m.parcela.cpf, "98765432100");
        EXPECT_EQ(m.parcela.nome, "JOSE DE SOUZA");
        EXPECT_EQ(m.parcela.cdProvento, 599);
        EXPECT_EQ(m.parcela.parcelas, "024");
        EXPECT_EQ(m.parcela.nrParcela, "007");
        EXPECT_EQ(m.parcela.ref(), QStringLiteral("007/024"));
    }
}

TEST(MovimentoConsignado, GenpLinesWithOverlappingFields)
{
    // 156-171 (total) and 170-172 (marker) and 171-173 (instalment) share characters.
    const QString base = linha(198, {{1, "D"}, {2, "ANA PAULA"}, {42, "11122233344"}, {61, "4321"},
                                     {76, "000599"}, {90, "CTR123456789"}, {95, "EMPRESTIMO PESSOAL"},
                                     {140, "         1234.56"}, {156, "        25000.00"}, {170, "0"},
                                     {171, "005"}, {174, "060"}, {177, "202401"}, {183, "10022024"}, {191, "15012024"}});
    const LinhaMovimento m = lerLinhaMovimento(LayoutMovimento::Genp, base, 1);
    ASSERT_EQ(m.tipo, LinhaMovimento::Tipo::Parcela) << m.erro.toStdString();
    const ParcelaConsignada& p = m.parcela;
    EXPECT_EQ(p.nome, "ANA PAULA");
    EXPECT_EQ(p.cpf, "11122233344");
    EXPECT_EQ(p.matricula, "0004321");
    EXPECT_EQ(p.cdProvento, 599);
    EXPECT_EQ(p.eventoChecado, 599);
    EXPECT_EQ(p.contrato, "CTR12EMPRESTIMO PESS"); // 90-109 runs into the product at 95
    EXPECT_EQ(p.produto, "EMPRESTIMO PESSOAL");
    EXPECT_EQ(p.valorDescto, reais("1234.56"));
    EXPECT_EQ(p.valorTotal, reais("25000.00")); // its last character is the instalment's first
    EXPECT_EQ(p.nrParcela, "005");
    EXPECT_EQ(p.parcelas, "060");
    EXPECT_EQ(p.primeiroDescontoFolha, "202401");
    EXPECT_EQ(p.dataVencPrimeiraParcela, "10022024");
    EXPECT_EQ(p.dataAverbacao, "15012024");

    // "999" at 170-172: no instalment numbers, REF "/"; the total's last two characters are the
    // marker's first two.
    QString semParcelas = base;
    semParcelas.replace(169, 3, QStringLiteral("999"));
    const LinhaMovimento s = lerLinhaMovimento(LayoutMovimento::Genp, semParcelas, 1);
    ASSERT_EQ(s.tipo, LinhaMovimento::Tipo::Parcela) << s.erro.toStdString();
    EXPECT_EQ(s.parcela.valorTotal, reais("25000.99"));
    EXPECT_EQ(s.parcela.nrParcela, "");
    EXPECT_EQ(s.parcela.parcelas, "");
    EXPECT_EQ(s.parcela.ref(), QStringLiteral("/"));

    // The code stored is the one checked, also when 76-77 are not zeros.
    QString outroEvento = base;
    outroEvento.replace(75, 6, QStringLiteral("010599"));
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::Genp, outroEvento, 1).parcela.eventoChecado, 10599);

    // Only "D" lines; an amount with a decimal comma is an error.
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::Genp, QStringLiteral("H202405"), 1).tipo,
              LinhaMovimento::Tipo::Ignorada);
    QString virgula = base;
    virgula.replace(139, 16, QStringLiteral("         1234,56"));
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::Genp, virgula, 1).tipo, LinhaMovimento::Tipo::Erro);

    // The older columns: name up to 43, total at 155-170, no product and no dates.
    const QString antiga = linha(176, {{1, "D"}, {2, "ANA PAULA DE OLIVEIRA E SOUZA MARTINS LIMA"}, {42, "11122233344"},
                                       {61, "4321"}, {76, "000599"}, {140, "          100.00"},
                                       {155, "         1200.00"}, {170, "0"}, {171, "001"}, {174, "012"}});
    const LinhaMovimento a = lerLinhaMovimento(LayoutMovimento::GenpAntigo, antiga, 1);
    ASSERT_EQ(a.tipo, LinhaMovimento::Tipo::Parcela) << a.erro.toStdString();
    EXPECT_EQ(a.parcela.nome, "ANA PAULA DE OLIVEIRA E SOUZA MARTINS LI11");
    EXPECT_EQ(a.parcela.valorTotal, reais("1200"));
    EXPECT_EQ(a.parcela.produto, "");
    EXPECT_EQ(a.parcela.primeiroDescontoFolha, "");
}

TEST(MovimentoConsignado, BancoDoParaLines)
{
    const QString base = linha(97, {{8, "000000000050000"}, {23, "0004321"}, {32, "00599"}, {67, "005"}, {78, "0599"},
                                    {95, "001"}});
    const LinhaMovimento m = lerLinhaMovimento(LayoutMovimento::BancoPara, base, 1);
    ASSERT_EQ(m.tipo, LinhaMovimento::Tipo::Parcela) << m.erro.toStdString();
    EXPECT_EQ(m.parcela.valorDescto, reais("500"));
    EXPECT_EQ(m.parcela.matricula, "0004321");
    EXPECT_EQ(m.parcela.cdProvento, 599);
    EXPECT_EQ(m.parcela.eventoChecado, 599);
    EXPECT_EQ(m.parcela.cpf, "");
    EXPECT_EQ(m.parcela.ref(), QStringLiteral("005/0"));

    QString marca = base;
    marca.replace(94, 3, QStringLiteral("999"));
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::BancoPara, marca, 1).parcela.ref(), QStringLiteral("/"));
    // Every line is an instalment: a header-looking line fails on its amount.
    EXPECT_EQ(lerLinhaMovimento(LayoutMovimento::BancoPara, QStringLiteral("H202405"), 1).tipo,
              LinhaMovimento::Tipo::Erro);
}

TEST(MovimentoConsignado, RefOnlyWithoutZeroNumbers)
{
    struct Caso { const char* nr; const char* total; std::optional<const char*> ref; };
    const Caso casos[] = {{"003", "012", "003/012"}, {"000", "012", std::nullopt}, {"003", "000", std::nullopt},
                          {"", "", "/"}, {"5", "0", "5/0"}};
    for (const Caso& c : casos) {
        ParcelaConsignada p;
        p.nrParcela = QString::fromLatin1(c.nr);
        p.parcelas = QString::fromLatin1(c.total);
        EXPECT_EQ(p.ref(), c.ref ? std::optional<QString>(QString::fromLatin1(*c.ref)) : std::nullopt) << c.nr;
    }
}

TEST(MovimentoConsignado, EventsValidatedOncePerEventWithTheTwoPercentRuleOnEveryRow)
{
    std::map<std::int64_t, EventoCadastro> cadastro;
    cadastro[599] = {599, QStringLiteral("CONSIGNADO BANCO DO POVO E CREDITO"), "PD", "M", "-", "N", "N"};
    cadastro[600] = {600, QStringLiteral("CONSIGNADO PERCENTUAL"), "PD", "P", "-", "N", "N"};
    cadastro[601] = {601, QStringLiteral("SALARIO"), "SB", "P", "+", "S", "S"};
    int consultas = 0;
    auto buscar = [&](std::int64_t c) -> std::optional<EventoCadastro> {
        ++consultas;
        const auto it = cadastro.find(c);
        return it == cadastro.end() ? std::nullopt : std::optional<EventoCadastro>(it->second);
    };
    auto parcela = [](std::int64_t evento, const char* valor) {
        ParcelaConsignada p;
        p.cdProvento = p.eventoChecado = evento;
        p.valorDescto = reais(valor);
        return p;
    };
    std::vector<ParcelaConsignada> ps = {parcela(599, "10"), parcela(600, "1.5"), parcela(600, "2.5"),
                                         parcela(600, "3"),  parcela(777, "1"),   parcela(777, "1"),
                                         parcela(601, "1")};
    const std::vector<EventoArquivo> ev = validarEventos(LayoutMovimento::Genp, ps, buscar);
    EXPECT_EQ(consultas, 4); // 599, 600, 777, 601: each once
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].erroValidacao, "");
    EXPECT_EQ(ev[1].erroValidacao, kMsgPercentualDoisPorCento + u'\r'); // judged beyond the first row, said once
    EXPECT_EQ(ev[2].erroValidacao,
              kMsgEventoCategoria + u'\r' + kMsgPercentualValorFixoNao + u'\r' + kMsgEventoDesconto + u'\r');
    EXPECT_EQ(ps[4].erroValidacao, "Evento inexistente 777\r");
    EXPECT_EQ(ps[5].erroValidacao, "Evento inexistente 777\r");
    EXPECT_EQ(ps[0].nomeEve, "CONSIGNADO BANCO DO "); // 20 characters
    EXPECT_EQ(itemEvento(ev[0]), "00599 - CONSIGNADO BANCO DO POVO E CREDITO");
    EXPECT_TRUE(temInconsistencias(ps, ev));

    // Quantum Web and Zetra: a percentage event must be a fixed amount; no 2 % rule.
    std::vector<ParcelaConsignada> qw = {parcela(600, "50")};
    const std::vector<EventoArquivo> evQw = validarEventos(LayoutMovimento::Zetra, qw, buscar);
    EXPECT_EQ(evQw[0].erroValidacao, kMsgPercentualValorFixoSim + u'\r');

    std::vector<ParcelaConsignada> limpo = {parcela(599, "10")};
    EXPECT_FALSE(temInconsistencias(limpo, validarEventos(LayoutMovimento::QuantumWeb, limpo, buscar)));
}

// A bounded mutation test of the line readers (run under AddressSanitizer by scripts/fuzz):
// lines of every layout with characters replaced, cut and lengthened, read without failing.
TEST(MovimentoConsignado, MutatedLinesAreReadWithoutFailing)
{
    const QString sementes[] = {
        linha(108, {{1, "D"}, {8, "000000000012345"}, {23, "003"}, {26, "012"}, {29, "000599"}, {38, "12345678901"}}),
        linha(97, {{1, "D"}, {4, "1234567"}, {78, "0599"}, {82, "  1.234,56"}, {92, "024"}, {95, "007"}}),
        linha(198, {{1, "D"}, {76, "000599"}, {140, "         1234.56"}, {156, "        25000.00"}, {170, "999"}}),
        linha(97, {{8, "000000000050000"}, {23, "0004321"}, {32, "00599"}, {67, "005"}, {78, "0599"}, {95, "999"}}),
        linha(90, {{1, "H"}, {77, "202405"}}),
    };
    const QString alfabeto = QStringLiteral("D H0123456789.,- \t\x00e9\x00ff");
    quint32 semente = 12345;
    auto proximo = [&semente] { return semente = semente * 1103515245u + 12345u; };
    int lidas = 0;
    for (const QString& s : sementes)
        for (int i = 0; i < 3000; ++i) {
            QString l = s;
            const int mudancas = int(proximo() % 6);
            for (int k = 0; k < mudancas && !l.isEmpty(); ++k)
                l[int(proximo() % quint32(l.size()))] = alfabeto.at(int(proximo() % quint32(alfabeto.size())));
            if (proximo() % 4 == 0)
                l.truncate(int(proximo() % quint32(l.size() + 1)));
            for (LayoutMovimento layout : {LayoutMovimento::Zetra, LayoutMovimento::QuantumWeb, LayoutMovimento::Genp,
                                           LayoutMovimento::GenpAntigo, LayoutMovimento::BancoPara}) {
                const LinhaMovimento m = lerLinhaMovimento(layout, l, i + 1);
                ASSERT_EQ(m.tipo == LinhaMovimento::Tipo::Erro, !m.erro.isEmpty());
                if (m.tipo == LinhaMovimento::Tipo::Parcela) {
                    ASSERT_EQ(m.parcela.linha, i + 1);
                    ++lidas;
                }
                const EventoDaLinha e = eventoDaLinha(layout, l);
                ASSERT_FALSE(e.codigo && !e.erro.isEmpty());
            }
        }
    EXPECT_GT(lidas, 1000); // mutations keep many lines readable: the readers' paths were walked
}
