// The pure rules of the payroll operations: the loans' competence proposal,
// the per diems' days, value and date checks, the import's field splitter
// (with a bounded fuzz loop) and its amounts.

#include "payroll/Diarias.h"
#include "payroll/Emprestimos.h"
#include "payroll/ImportaAutonomos.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace regras_test {

using namespace payroll;
using sys::Currency;

namespace {

Currency c(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

} // namespace

TEST(Emprestimos, CompetencesProposedFromTheDateAndTheInstalments)
{
    struct Caso { QDate data; int qtde; CompetenciasEmprestimo esperado; };
    const Caso casos[] = {
        {QDate(2020, 1, 15), 10, {"2020", "01", "2020", "11"}},
        {QDate(2019, 5, 20), 12, {"2019", "05", "2020", "05"}},
        {QDate(2023, 12, 1), 1, {"2023", "12", "2024", "01"}},
        {QDate(2024, 3, 31), 0, {"2024", "03", "2024", "03"}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(propostaCompetencias(k.data, k.qtde), k.esperado) << k.data.toString().toStdString();
}

TEST(Emprestimos, BalanceOwedMayBeNegative)
{
    EXPECT_EQ(saldoDevedor(c("1000"), 3, c("150")), c("550"));
    EXPECT_EQ(saldoDevedor(c("1000"), 9, c("125.50")), c("-129.50"));
}

TEST(Diarias, DaysAndValue)
{
    const QDate d10(2024, 3, 10), d12(2024, 3, 12);
    EXPECT_EQ(diasDaDiaria(d10, d12), c("3"));
    EXPECT_EQ(diasDaDiaria(d10, d10), c("1"));
    EXPECT_FALSE(diasDaDiaria(QDate(), d12));
    EXPECT_EQ(valorDaDiaria(c("100"), c("3")), c("300"));
    EXPECT_EQ(meiaDiaria(c("3"), true), c("2.5"));
    EXPECT_EQ(meiaDiaria(c("2.5"), false), c("3"));
    EXPECT_EQ(valorDaDiaria(c("100"), c("2.5")), c("250"));
    EXPECT_EQ(valorDaDiaria(c("33.33"), c("2.5")), c("83.33"));   // 83,325 to the cent
    EXPECT_FALSE(valorDaDiaria(std::nullopt, c("3")));
}

TEST(Diarias, DateChecksInOrder)
{
    struct Caso { QDate ato, inicio, fim; QString msg; };
    const Caso casos[] = {
        {QDate(2023, 12, 15), QDate(2024, 1, 10), QDate(2024, 1, 12), kMsgDataAto},   // another year
        {QDate(2024, 1, 11), QDate(2024, 1, 10), QDate(2024, 1, 12), kMsgDataAto},    // after the start
        {QDate(2024, 1, 11), QDate(2024, 1, 10), QDate(2024, 1, 9), kMsgDataAto},     // the act first
        {QDate(2024, 1, 2), QDate(2024, 1, 10), QDate(2024, 1, 9), kMsgInicioFim},
        {QDate(2024, 1, 10), QDate(2024, 1, 10), QDate(2024, 1, 10), QString()},      // one day
    };
    for (const Caso& k : casos)
        EXPECT_EQ(validarDatasDiaria(k.ato, k.inicio, k.fim), k.msg) << k.ato.toString().toStdString();
}

TEST(ImportaAutonomos, FieldSplitter)
{
    struct Caso { QString linha; QStringList campos; };
    const Caso casos[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a , b ,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b", ""}},
        {"JOSE SILVA,1", {"JOSE", "SILVA", "1"}},                 // a blank ends an unquoted field
        {"1000,00,x", {"1000", "00", "x"}},                         // so does the decimal comma
        {"\"SILVA, JOSE\",\"1000,00\"", {"SILVA, JOSE", "1000,00"}},
        {"\"diz \"\"oi\"\"\",2", {"diz \"oi\"", "2"}},
        {"\"aberto", {"aberto"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\t x \t", {"x"}},
        {"", {}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(separarCamposAutonomo(k.linha), k.campos) << k.linha.toStdString();
}

TEST(ImportaAutonomos, AmountsInTheSystemNotation)
{
    EXPECT_EQ(valorNotacaoSistema("1000,50"), c("1000.50"));
    EXPECT_EQ(valorNotacaoSistema("-3"), c("-3"));
    for (const char* ruim : {"1.000,50", "1000.50", "1.0a0", "", ",5", "1,"})
        EXPECT_FALSE(valorNotacaoSistema(QString::fromLatin1(ruim))) << ruim;
}

TEST(ImportaAutonomos, FileNameChecks)
{
    EXPECT_EQ(validarArquivoAutonomos(""), kMsgInformeArquivo);
    EXPECT_EQ(validarArquivoAutonomos("/tmp/a.TXT"), kMsgFormatoInvalido);
    EXPECT_EQ(validarArquivoAutonomos("/tmp/a.csv"), kMsgFormatoInvalido);
    EXPECT_EQ(validarArquivoAutonomos("/tmp/a.txt"), QString());
    EXPECT_FALSE(lerArquivoAutonomos("/nao/existe/a.txt"));
}

// Random lines built from the characters that matter to the splitter: every
// line splits without a crash, no field keeps an outer blank, and a line
// without quotes or blanks splits exactly at its commas.
TEST(ImportaAutonomos, SplitterFuzz)
{
    QRandomGenerator rng(20240311);
    const QString alfabeto = QStringLiteral("ab,\" \t\r1;\x01\xc9");
    for (int n = 0; n < 20000; ++n) {
        QString linha;
        const int tam = int(rng.bounded(40));
        for (int i = 0; i < tam; ++i)
            linha += alfabeto.at(int(rng.bounded(alfabeto.size())));
        const QStringList campos = separarCamposAutonomo(linha);
        for (const QString& f : campos)
            ASSERT_EQ(f, f.trimmed()) << linha.toStdString();
        if (!linha.contains(QLatin1Char('"')) && !linha.contains(QRegularExpression(QStringLiteral("[\\x01- ]")))
            && !linha.isEmpty()) {
            ASSERT_EQ(campos, linha.split(QLatin1Char(','))) << linha.toStdString();
        }
    }
}

} // namespace regras_test
