// The portal register file's records and the reference texts of its items: each field's
// text as the portal reads it.

#include "integration/ExportaPortal.h"
#include "integration/PortalReferencia.h"
#include "integration/UGeradorRH.h"

#include <gtest/gtest.h>

using namespace integration;

namespace {

sys::Currency c(const char* v) { return *sys::Currency::parse(QString::fromLatin1(v)); }

TEST(PortalFormatos, ValoresNumerosEDatas)
{
    struct Caso { const char* valor; const char* mascara; const char* curto; };
    const Caso casos[] = {
        {"1234.50", "1234,5", "1234,5"}, {"1000.00", "1000", "1000"}, {"0.75", ",75", "0,75"},
        {"0.50", ",5", "0,5"}, {"100.00", "100", "100"}, {"-10", "-10", "-10"}, {"0.005", ",01", "0,005"},
        {"1500", "1500", "1500"}, {"2.5", "2,5", "2,5"}, {"0", "", "0"}, {"-0.50", "-,5", "-0,5"},
        {"-1234.5678", "-1234,57", "-1234,5678"}, {"12.3400", "12,34", "12,34"}, {"0.0001", "", "0,0001"},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(portal::valor(c(k.valor)), QString::fromUtf8(k.mascara)) << k.valor;
        EXPECT_EQ(portal::numero(c(k.valor)), QString::fromUtf8(k.curto)) << k.valor;
    }
    EXPECT_EQ(portal::data(QDate(2024, 3, 7)), u"07032024");
    EXPECT_EQ(portal::data(QDate()), u"30121899");
    EXPECT_EQ(portal::dataTexto(QDate(2024, 3, 7)), u"07/03/2024");
    EXPECT_EQ(portal::dataTexto(QDate()), u"");
}

TEST(PortalFormatos, TabelasDoK050)
{
    const std::pair<std::optional<QString>, const char*> indicadores[] = {
        {QStringLiteral("J"), "3"}, {QStringLiteral("M"), "5"}, {QStringLiteral("E"), "5"}, {QStringLiteral("S"), "5"},
        {QStringLiteral("L"), "7"}, {QStringLiteral("H"), "9"}, {QStringLiteral("V  "), "6"}, {QStringLiteral("V"), "9"},
        {QStringLiteral("X"), "9"}, {std::nullopt, "9"}};
    for (const auto& [v, esperado] : indicadores)
        EXPECT_EQ(portal::indicadorVinculo(v), QLatin1String(esperado)) << v.value_or(QStringLiteral("(nulo)")).toStdString();
    const std::pair<std::optional<QString>, const char*> atos[] = {{QStringLiteral("A"), "1"}, {QStringLiteral("D"), "2"},
        {QStringLiteral("P"), "3"}, {QStringLiteral("C"), "4"}, {QStringLiteral("X"), "9"}, {std::nullopt, "9"}};
    for (const auto& [v, esperado] : atos)
        EXPECT_EQ(portal::tipoAto(v), QLatin1String(esperado));
    EXPECT_EQ(portal::escolaridade(QStringLiteral("01")), u"Analfabeto");
    EXPECT_EQ(portal::escolaridade(QStringLiteral("04")), QString::fromUtf8("Ensino Fundamental Incompleto até 8º Série"));
    EXPECT_EQ(portal::escolaridade(QStringLiteral("11")), u"Doutorado Completo");
    for (const char* vazio : {"", "00", "12", "1", "ab"})
        EXPECT_EQ(portal::escolaridade(QLatin1String(vazio)), u"") << vazio;
}

TEST(PortalRegistros, LinhasDosRegistros)
{
    TGeradorPortalRH g;
    Dados0000 h {QStringLiteral("PREFEITURA | TESTE"), QStringLiteral("12345678000199"), QStringLiteral("RN"),
        QStringLiteral("2408102"), QDate(2024, 6, 3), QDate(2024, 6, 3)};
    g.setReg0000(h);
    EXPECT_EQ(g.Reg0000(), u"0000|PREFEITURA   TESTE|12345678000199||||RN||2408102|||0|03062024|03062024|003|1|2|3.0");
    EXPECT_EQ(g.Reg0000(), g.Reg0000());

    DadosK050 k;
    k.cnpj = QStringLiteral("1");
    k.inclusao = QDate(2024, 6, 3);
    k.matricula = QStringLiteral("0000001");
    k.admissao = QDate(2020, 1, 10);
    k.desligamento = QDate(2020, 1, 9);
    k.grauInstrucao = QStringLiteral("00");
    g.setRegK050(k);
    QStringList campos = g.RegK050().split(u'|');
    ASSERT_EQ(campos.size(), 44);
    EXPECT_EQ(campos[0], u"K050");
    EXPECT_EQ(campos[8], u"30121899");  // birth date absent
    EXPECT_EQ(campos[9], u"10012020");
    EXPECT_EQ(campos[10], u"");          // dismissal before admission
    EXPECT_EQ(campos[11], u"9");         // no court row
    EXPECT_EQ(campos[12], u"9");
    EXPECT_EQ(campos[14], u"30121899");
    EXPECT_EQ(campos[27], u"");          // schooling "00"
    EXPECT_EQ(campos[38], u"");          // work card issue date
    EXPECT_EQ(campos[43], u"");          // spouse's birth date absent
    k.desligamento = k.admissao;
    g.setRegK050(k);
    EXPECT_EQ(g.RegK050().split(u'|')[10], u"10012020");

    g.setRegK100(QDate(2024, 6, 3), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("SAUDE"));
    EXPECT_EQ(g.RegK100(), u"K100|03062024|2|1|SAUDE|");
    // A "|" inside a value would split its field: it is written as a blank.
    g.setRegK100(QDate(2024, 6, 3), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("|SAUDE|BASICA|"));
    EXPECT_EQ(g.RegK100(), u"K100|03062024|2|1| SAUDE BASICA |");
    g.setRegK150(QStringLiteral("1"), QDate(2024, 6, 3), QStringLiteral("7"), QStringLiteral("INSS"), u'-');
    EXPECT_EQ(g.RegK150(), u"K150|1|03062024|7|INSS|D");
    g.setRegK150(QStringLiteral("1"), QDate(2024, 6, 3), QStringLiteral("1"), QStringLiteral("SAL"), u'+');
    EXPECT_EQ(g.RegK150(), u"K150|1|03062024|1|SAL|P");

    DadosK250 m;
    m.depIr = 2;
    m.baseIr = c("0.50");
    m.baseInss = c("-10");
    m.basePm = c("0");
    m.baseFgts = c("1234.56");
    m.salarioBase = c("1000");
    m.pagamento = QDate(2024, 8, 30);
    g.setRegK250(m);
    campos = g.RegK250().split(u'|');
    ASSERT_EQ(campos.size(), 29);
    EXPECT_EQ(campos.mid(19, 7), (QStringList {"2", "0", ",5", "0", "0", "1234,56", "1000"}));
    EXPECT_EQ(campos[9], u"30082024");
    EXPECT_EQ(TGeradorPortalRH::RegI001(), u"I001|1");
    EXPECT_EQ(TGeradorPortalRH::RegL990(), u"L990|2");
}

TEST(PortalRegistros, DataDePagamentoECompetencia)
{
    EXPECT_EQ(dataPagamento(2024, 8), QDate(2024, 8, 30));  // ends on a Saturday
    EXPECT_EQ(dataPagamento(2024, 6), QDate(2024, 6, 28));  // ends on a Sunday
    EXPECT_EQ(dataPagamento(2024, 9), QDate(2024, 9, 30));  // ends on a Monday
    EXPECT_EQ(dataPagamento(2024, 2), QDate(2024, 2, 29));
    EXPECT_EQ(competenciaPortal("2024", "12", "D", "F"), u"132024");
    EXPECT_EQ(competenciaPortal("2024", "12", "D", "A"), u"122024");
    EXPECT_EQ(competenciaPortal("2024", "12", "N", "F"), u"122024");
}

TEST(PortalReferencia, TabelaDeCasos)
{
    struct Caso
    {
        std::optional<QString> ref;
        const char* cprov;
        const char* qtd;
        const char* base;
        const char* esperado;
        const char* operacao = "";
        const char* tipoDecimo = "N";
        int dependentes = 0;
    };
    const std::optional<QString> nulo;
    const Caso casos[] = {
        {QStringLiteral("10"), "EC", "3", "0", "8/10"},
        {QStringLiteral("10"), "EC", "10", "0", "1/10"},
        {QStringLiteral("10"), "EC", "11", "0", "10"},
        {QStringLiteral("3 de 10"), "EC", "1", "0", "3 de 10"},
        {nulo, "EC", "4", "0", "4"},
        {QStringLiteral("  "), "EC", "1", "0", "  "},  // blank: as stored, never a failed conversion
        {nulo, "SB", "30", "0", "30d"},
        {QStringLiteral("30 dias"), "SB", "30", "0", "30 dias"},
        {nulo, "AE", "2", "5", "10%/2 Anos"},
        {nulo, "AE", "1", "5", "5%/1 Ano"},
        {nulo, "QE", "2.5", "1.5", "3,75%/2,5"},
        {nulo, "FE", "30", "0", "30"},
        {nulo, "XX", "1", "0", "1H/60%"},
        {QStringLiteral("  "), "XX", "1", "0", "  "},
        {nulo, "HP", "2", "0", "2H/60%"},
        {nulo, "HE", "10", "0", "10h/50%"},
        {nulo, "FP", "5", "0", "5/12"},
        {nulo, "FI", "2", "0", "2/12"},
        // The vacation due of a whole period: its REF names the period, the reference is its twelfths.
        {QStringLiteral("02/01/2022"), "FI", "24", "0", "24/12"},
        {nulo, "DS", "1", "0", "12/12", "", "F"},
        {nulo, "DS", "1", "0", "1", "", "A"},
        {nulo, "IN", "1", "11", "11%"},
        {nulo, "CS", "1", "0", ""},
        {nulo, "PD", "3", "0", "3", "M"},
        {nulo, "PD", "3", "20", "20%", "P"},
        {nulo, "PD", "3", "20", "3H/60%", "V"},
        {nulo, "IR", "1", "27.5", "27,5%/2", "", "N", 2},
        {nulo, "IR", "1", "27.5", "27,5%", "", "N", 0},
        {nulo, "UT", "1", "0", "1"},
    };
    for (const Caso& k : casos) {
        EntradaReferencia e;
        e.ref = k.ref;
        e.cprov = QLatin1String(k.cprov);
        e.quantidade = c(k.qtd);
        e.base = c(k.base);
        e.operacao = QLatin1String(k.operacao);
        e.tipoDecimo = QLatin1String(k.tipoDecimo);
        e.dependentesIr = k.dependentes;
        EXPECT_EQ(GeraRef(e), QString::fromUtf8(k.esperado)) << k.cprov << " " << k.ref.value_or("(nulo)").toStdString();
    }
}

TEST(PortalReferencia, ConfiguracaoEFerias)
{
    EntradaReferencia e;
    e.cprov = QStringLiteral("AN");
    e.quantidade = c("8");
    const std::pair<const char*, const char*> noturno[] = {
        {"01", "8h/25%"}, {"02", "8h/20%"}, {"03", "8d/25%"}, {"04", "8d/20%"}, {"09", "8H/60%"}};
    for (const auto& [cod, esperado] : noturno) {
        e.adicionalNoturno = QLatin1String(cod);
        EXPECT_EQ(GeraRef(e), QLatin1String(esperado)) << cod;
    }
    e.cprov = QStringLiteral("FA");
    e.tipoFalta = QStringLiteral("D");
    const std::pair<const char*, const char*> faltas[] = {{"01", "8d"}, {"02", "8h"}, {"", "8d"}};
    for (const auto& [cod, esperado] : faltas) {
        e.falta = QLatin1String(cod);
        EXPECT_EQ(GeraRef(e), QLatin1String(esperado)) << cod;
    }
    e.cprov = QStringLiteral("UT");
    e.ferias = std::pair {QDate(2023, 3, 1), QDate(2024, 2, 28)};
    EXPECT_EQ(GeraRef(e), u"Ano 23/24");
}

} // namespace
