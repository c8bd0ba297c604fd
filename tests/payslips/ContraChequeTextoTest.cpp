// Text-mode payslips (models 4 and 5) read back from the printer's bytes, line by
// line and column by column.

#include "payslips/reports/ContraChequeTexto.h"

#include <QLocale>

#include "Printers.h"

#include <gtest/gtest.h>

namespace contra_cheque_texto_test {

namespace {

using payslips::reports::LeiturasTexto;
using payslips::reports::ModeloTexto;
using payslips::reports::OpcoesTexto;
using sys::Currency;

Currency M(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

struct Ev
{
    int codigo;
    const char* nome;
    const char* cprov;
    const char* ref; // nullptr: null
    const char* q;
    const char* b;
    const char* valor;
    bool credito = true;
};

class Linhas
{
public:
    Linhas() : d(payslips::reports::colunasTexto()) {}

    // A payslip: the bond, its person and competence, and its rows.
    void contracheque(const char* matricula, std::int64_t pessoa, const char* nome, const std::vector<Ev>& eventos,
                      const char* ano = "2026", const char* mes = "03")
    {
        for (const Ev& e : eventos)
            d.appendRow({{QStringLiteral("MATRICULA"), QString::fromLatin1(matricula)},
                         {QStringLiteral("CD_FUNCIONA"), pessoa},
                         {QStringLiteral("ANO"), QString::fromLatin1(ano)},
                         {QStringLiteral("MES"), QString::fromLatin1(mes)},
                         {QStringLiteral("TIPOFOLHA"), QStringLiteral("N")},
                         {QStringLiteral("TIPODECIMO"), QStringLiteral("N")},
                         {QStringLiteral("CD_ORGAO"), std::int64_t(12)},
                         {QStringLiteral("DAT_ADMISS"), QDate(2020, 1, 2)},
                         {QStringLiteral("NFUNC"), QString::fromUtf8(nome)},
                         {QStringLiteral("RG"), QStringLiteral("2001234567890123")},
                         {QStringLiteral("LNOME"), QStringLiteral("SECRETARIA DE EDUCACAO E CULTURA DO MUNICIPIO")},
                         {QStringLiteral("NSETOR"), QStringLiteral("ESCOLA MUNICIPAL JOAO DE DEUS NOVA")},
                         {QStringLiteral("VNOME"), QStringLiteral("ESTATUTARIO EFETIVO")},
                         {QStringLiteral("AGENCIA"), QStringLiteral("1234-5")},
                         {QStringLiteral("CONTA"), QStringLiteral("12345678901234567890123")},
                         {QStringLiteral("CNOME"), QStringLiteral("PROFESSOR NIVEL SUPERIOR A")},
                         {QStringLiteral("ONOME"), QStringLiteral("SECRETARIA DA EDUCACAO BASICA")},
                         {QStringLiteral("COD_PROV"), std::int64_t(e.codigo)},
                         {QStringLiteral("NPROV"), QString::fromUtf8(e.nome)},
                         {QStringLiteral("CPROV"), QString::fromLatin1(e.cprov)},
                         {QStringLiteral("REF"), e.ref ? report::Value(QString::fromLatin1(e.ref)) : report::Value()},
                         {QStringLiteral("QUANTIDADE"), M(e.q)},
                         {QStringLiteral("BASE_CALCULO"), M(e.b)},
                         {QStringLiteral("TIPOFALTA"), QString()},
                         {QStringLiteral("OPERACAO"), QStringLiteral("M")},
                         {QStringLiteral("TIPOPROV"), e.credito ? QStringLiteral("P") : QStringLiteral("D")},
                         {QStringLiteral("TOTAL_PRO"), e.credito ? report::Value(M(e.valor)) : report::Value()},
                         {QStringLiteral("TOTAL_DSP"), e.credito ? report::Value() : report::Value(M(e.valor))}});
    }
    // A bond whose payslip has only its base salary line.
    void simples(const char* matricula, std::int64_t pessoa, const char* nome, const char* mes = "03")
    {
        contracheque(matricula, pessoa, nome, {{1, "SALARIO BASE", "SB", nullptr, "30", "0", "1000"}}, "2026", mes);
    }

    report::DataSource d;
};

// What the run reads besides the rows: birth dates, vacations and messages.
LeiturasTexto leituras()
{
    LeiturasTexto l;
    l.nascimento = [](std::int64_t p) { return p == 7 ? QDate(1990, 3, 15) : QDate(1985, 6, 1); };
    l.ferias = [](const QString&, const QString&, const QString& m) -> std::optional<std::pair<QDate, QDate>> {
        if (m == u"0000001")
            return std::pair{QDate(2023, 2, 1), QDate(2024, 1, 31)};
        return std::nullopt;
    };
    l.mensagem = [](const QString& ano, const QString& mes, const QString& tipo) {
        return QStringLiteral("MENSAGEM %1/%2 %3").arg(mes, ano, tipo);
    };
    return l;
}

// The printer's bytes split into pages and lines (CR LF), in code page 850.
struct Impresso
{
    QByteArray bytes;
    std::vector<QList<QByteArray>> paginas;
    int contracheques = 0;

    // Line n (from 1) of page p (from 0), decoded; empty past the end.
    QString linha(size_t p, int n) const
    {
        if (p >= paginas.size() || n < 1 || n > paginas[p].size())
            return {};
        // Code page 850 back to text for the characters the payslips use.
        QString s;
        for (char c : paginas[p][n - 1]) {
            const unsigned char u = static_cast<unsigned char>(c);
            s += u == 0xA2 ? u'ó' : u == 0xA0 ? u'á' : u == 0x87 ? u'ç' : u == 0xC6 ? u'ã' : QChar(u);
        }
        return s;
    }
};

Impresso imprimir(const report::DataSource& d, OpcoesTexto o)
{
    textprint::TextDocument doc;
    payslips::reports::prepararDocumentoTexto(doc);
    const LeiturasTexto l = leituras();
    Impresso r;
    r.contracheques = payslips::reports::imprimirContraChequesTexto(doc, d, l, o);
    r.bytes = textprint::rawStream(doc, textprint::CodePage::Cp850);
    // ESC @, ESC 0 (8 lines per inch), ESC C 64 (form length), ESC P (10 cpi).
    const QByteArray inicio("\x1b@\x1b" "0\x1b" "C\x40\x1bP", 9);
    EXPECT_TRUE(r.bytes.startsWith(inicio));
    for (const QByteArray& pagina : r.bytes.mid(inicio.size()).split('\f')) {
        QList<QByteArray> linhas = pagina.split('\n');
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        for (QByteArray& x : linhas) {
            EXPECT_TRUE(x.endsWith('\r'));
            x.chop(1);
        }
        r.paginas.push_back(linhas);
    }
    return r;
}

OpcoesTexto modelo(ModeloTexto m, int aPartirDe = 0, bool porCompetencia = false)
{
    OpcoesTexto o;
    o.modelo = m;
    o.aPartirDe = aPartirDe;
    o.porCompetencia = porCompetencia;
    return o;
}

const std::vector<Ev> kTres = {
    {1, "SALARIO BASE DO SERVIDOR PUBLICO", "SB", nullptr, "30", "0", "3000"},
    {10, "TERCO DE FERIAS", "UT", "", "1", "0", "1000"},
    {9, "EMPRESTIMO", "EC", "12", "13", "0", "150.5", false},
};

TEST(ContraChequeTexto, Modelo4LinesAndColumns)
{
    Linhas rows;
    rows.contracheque("0000001", 1, "ANA MARIA DOS SANTOS PEREIRA DA SILVA", kTres);
    const Impresso p = imprimir(rows.d, modelo(ModeloTexto::Modelo4));
    ASSERT_EQ(p.paginas.size(), 1u);
    EXPECT_EQ(p.contracheques, 1);
    const auto& pg = p.paginas[0];
    ASSERT_EQ(pg.size(), 61);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23, 24, 55, 57, 60, 61})
        EXPECT_EQ(p.linha(0, n), QString()) << "line " << n;
    //                  1234567890123456789012345678901234567890123456
    EXPECT_EQ(p.linha(0, 9), QStringLiteral("      12      0000001   03/2026    02/01/20"));
    EXPECT_EQ(p.linha(0, 12), QStringLiteral("ANA MARIA DOS SANTOS PEREIRA D 2001234567890"));
    EXPECT_EQ(p.linha(0, 14), QStringLiteral("SECRETARIA DE EDUCACAO E CULTU ESTATUTARIO E"));
    EXPECT_EQ(p.linha(0, 17), QStringLiteral("1234-5                         1234567890123"));
    EXPECT_EQ(p.linha(0, 19), QStringLiteral("PROFESSOR NIVEL SUPER SECRETARIA DA EDUCACA"));
    EXPECT_EQ(p.linha(0, 25), QStringLiteral("1     SALARIO BASE DO SERV 30d    3.000,00+"));
    EXPECT_EQ(p.linha(0, 26), QStringLiteral("10    TERCO DE FERIAS      23/24  1.000,00+"));
    EXPECT_EQ(p.linha(0, 27), QStringLiteral("9     EMPRESTIMO           12       150,50-")) << "EC 12 of 13: k = 0";
    for (int n = 28; n <= 54; ++n)
        EXPECT_EQ(p.linha(0, n), QString()) << "line " << n;
    //                                          1-12        14-28          30-43
    EXPECT_EQ(p.linha(0, 56), QStringLiteral("    4.000,00          150,50       3.849,50"));
    EXPECT_EQ(p.linha(0, 58), QStringLiteral("MENSAGEM 03/2026 N"));
    EXPECT_EQ(p.linha(0, 59), QString()) << "born in June";
    EXPECT_FALSE(p.bytes.contains('\f'));
}

TEST(ContraChequeTexto, Modelo5LinesAndColumns)
{
    Linhas rows;
    rows.contracheque("0000001", 1, "ANA", {{1, "SALARIO BASE DO SERVIDOR", "SB", nullptr, "30", "0", "3000"},
                                            {9, "EMPRESTIMO", "EC", "12", "3", "0", "150.5", false},
                                            {20, "GRATIFICACAO", "PD", "24", "20", "0", "10"},
                                            {21, "OUTRO", "XX", nullptr, "1", "0", "5"}});
    const Impresso p = imprimir(rows.d, modelo(ModeloTexto::Modelo5));
    ASSERT_EQ(p.paginas.size(), 1u);
    const auto& pg = p.paginas[0];
    ASSERT_EQ(pg.size(), 62);
    EXPECT_EQ(p.linha(0, 9), QStringLiteral("             12      0000001   03/2026    02/01/20"));
    EXPECT_EQ(p.linha(0, 12), QStringLiteral("ANA                            2001234567890"));
    EXPECT_EQ(p.linha(0, 14), QStringLiteral("ESCOLA MUNICIPAL JOAO DE DEU   ESTATUTARIO E"));
    EXPECT_EQ(p.linha(0, 17), QStringLiteral("1234-5                         12345678901234567890"));
    EXPECT_EQ(p.linha(0, 19), QString());
    EXPECT_EQ(p.linha(0, 20), QStringLiteral("PROFESSOR NIVEL SUPER           SECRETARIA DA EDUCACA"));
    EXPECT_EQ(p.linha(0, 25), QStringLiteral("1      SALARIO BASE DO SER 30d          3.000,00+"));
    EXPECT_EQ(p.linha(0, 26), QStringLiteral("9      EMPRESTIMO          10/12          150,50-"));
    EXPECT_EQ(p.linha(0, 27), QStringLiteral("20     GRATIFICACAO        5/24            10,00+"))
        << "every all-digit REF is an instalment in model 5";
    EXPECT_EQ(p.linha(0, 28), QStringLiteral("21     OUTRO                                5,00+"))
        << "a category no rule names, after a 30d line: empty";
    EXPECT_EQ(p.linha(0, 56), QString());
    EXPECT_EQ(p.linha(0, 57), QStringLiteral("    3.015,00          150,50           2.864,50"));
    EXPECT_EQ(p.linha(0, 59), QString()) << "model 5 prints no message";
}

TEST(ContraChequeTexto, EachPayslipOnItsOwnFormWithTheTotalsOnTheSameLine)
{
    for (const ModeloTexto m : {ModeloTexto::Modelo4, ModeloTexto::Modelo5}) {
        const int totais = m == ModeloTexto::Modelo4 ? 56 : 57;
        const int aniversario = m == ModeloTexto::Modelo4 ? 59 : 60;
        Linhas rows;
        rows.contracheque("0000001", 1, "ANA", kTres);
        rows.simples("0000007", 7, "BEATRIZ");
        const Impresso p = imprimir(rows.d, modelo(m));
        ASSERT_EQ(p.paginas.size(), 2u);
        EXPECT_EQ(p.bytes.count('\f'), 1);
        EXPECT_TRUE(p.linha(0, totais).startsWith(QStringLiteral("    4.000,00")));
        EXPECT_TRUE(p.linha(1, totais).startsWith(QStringLiteral("    1.000,00            0,00")))
            << "the totals start again";
        EXPECT_TRUE(p.linha(1, 9).contains(QStringLiteral("0000007")));
        EXPECT_TRUE(p.linha(1, 12).startsWith(QStringLiteral("BEATRIZ")));
        // Born in March: the greeting on her own payslip only.
        EXPECT_EQ(p.linha(0, aniversario), QString());
        EXPECT_EQ(p.linha(1, aniversario), QStringLiteral("Nós te desejamos um feliz aniversário."));
    }
}

TEST(ContraChequeTexto, MoreThanThirtyRowsPushTheFootDown)
{
    std::vector<Ev> eventos;
    for (int i = 1; i <= 35; ++i)
        eventos.push_back({i, "EVENTO", "XX", nullptr, "1", "0", "1"});
    for (const ModeloTexto m : {ModeloTexto::Modelo4, ModeloTexto::Modelo5}) {
        Linhas rows;
        rows.contracheque("0000001", 1, "ANA", eventos);
        rows.simples("0000002", 2, "BRUNO");
        const Impresso p = imprimir(rows.d, modelo(m));
        ASSERT_EQ(p.paginas.size(), 2u);
        EXPECT_TRUE(p.linha(0, 59).startsWith(QStringLiteral("35"))) << "the 35th event line";
        const int totais = m == ModeloTexto::Modelo4 ? 61 : 62; // 2 (3) lines after the last event
        EXPECT_EQ(p.linha(0, totais - 1), QString());
        EXPECT_TRUE(p.linha(0, totais).startsWith(QStringLiteral("       35,00")));
        EXPECT_EQ(p.paginas[0].size(), totais + (m == ModeloTexto::Modelo4 ? 5 : 5));
        EXPECT_TRUE(p.linha(1, m == ModeloTexto::Modelo4 ? 56 : 57).startsWith(QStringLiteral("    1.000,00")))
            << "the next payslip keeps its places";
    }
}

TEST(ContraChequeTexto, FromAGivenPayslip)
{
    Linhas rows;
    for (const char* m : {"0000001", "0000002", "0000003", "0000004", "0000005"})
        rows.contracheque(m, m[6] - '0', "NOME", {{1, "SALARIO", "SB", nullptr, "30", "0", "1000"},
                                                  {6, "INSS", "IN", nullptr, "1", "11", "110", false}});
    const Impresso p = imprimir(rows.d, modelo(ModeloTexto::Modelo4, 3));
    EXPECT_EQ(p.contracheques, 3);
    ASSERT_EQ(p.paginas.size(), 3u);
    EXPECT_TRUE(p.linha(0, 9).contains(QStringLiteral("0000003"))) << "the third bond on the first page";
    EXPECT_TRUE(p.linha(2, 9).contains(QStringLiteral("0000005")));
    EXPECT_EQ(p.linha(0, 26), QStringLiteral("6     INSS                 11%      110,00-"));

    const Impresso alem = imprimir(rows.d, modelo(ModeloTexto::Modelo4, 6));
    EXPECT_EQ(alem.contracheques, 0);
    EXPECT_EQ(alem.bytes, QByteArray("\x1b@\x1b" "0\x1b" "C\x40\x1bP", 9)) << "no payslip, no totals";
}

TEST(ContraChequeTexto, AnAmountWiderThanItsColumnIsPrintedWhole)
{
    // Whatever the machine's locale, the separators are Brazilian.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Linhas rows;
    rows.contracheque("0000001", 1, "ANA", {{1, "SALARIO", "SB", nullptr, "30", "0", "12345678.9"},
                                            {2, "OUTRO", "XX", nullptr, "1", "0", "1234.56"}});
    const Impresso p4 = imprimir(rows.d, modelo(ModeloTexto::Modelo4));
    const Impresso p5 = imprimir(rows.d, modelo(ModeloTexto::Modelo5));
    QLocale::setDefault(antes);
    EXPECT_EQ(p4.linha(0, 25), QStringLiteral("1     SALARIO              30d  12.345.678,90+"));
    EXPECT_EQ(p4.linha(0, 26), QStringLiteral("2     OUTRO                       1.234,56+"));
    EXPECT_EQ(p4.linha(0, 56), QStringLiteral("12.346.913,46            0,00  12.346.913,46"));
    EXPECT_EQ(p5.linha(0, 25), QStringLiteral("1      SALARIO             30d     12.345.678,90+"));
}

TEST(ContraChequeTexto, ByEmployeeAPayslipPerCompetence)
{
    Linhas rows;
    rows.contracheque("0000007", 7, "BEATRIZ", {{1, "SALARIO", "SB", nullptr, "30", "0", "1000"},
                                                {9, "EMPRESTIMO", "EC", "24", "20", "0", "10", false}},
                      "2026", "02");
    rows.contracheque("0000007", 7, "BEATRIZ", {{1, "SALARIO", "SB", nullptr, "30", "0", "1100"}}, "2026", "03");
    rows.contracheque("0000007", 7, "BEATRIZ", {{1, "SALARIO", "SB", nullptr, "30", "0", "1200"}}, "2026", "04");
    const Impresso p = imprimir(rows.d, modelo(ModeloTexto::Modelo4, 0, true));
    ASSERT_EQ(p.paginas.size(), 3u);
    const char* comp[] = {"02/2026", "03/2026", "04/2026"};
    const char* total[] = {"    1.000,00           10,00         990,00", "    1.100,00            0,00       1.100,00",
                           "    1.200,00            0,00       1.200,00"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(p.linha(i, 9).contains(QString::fromLatin1(comp[i]))) << i;
        EXPECT_EQ(p.linha(i, 56), QString::fromLatin1(total[i])) << i;
        EXPECT_EQ(p.linha(i, 58), QStringLiteral("MENSAGEM %1 N").arg(QString::fromLatin1(comp[i])))
            << "each payslip carries its own competence's message";
        EXPECT_EQ(p.linha(i, 59), i == 1 ? QStringLiteral("Nós te desejamos um feliz aniversário.") : QString());
    }
    EXPECT_EQ(p.linha(0, 26), QStringLiteral("9     EMPRESTIMO           24        10,00-")) << "REF as stored";

    const Impresso segunda = imprimir(rows.d, modelo(ModeloTexto::Modelo4, 2, true));
    ASSERT_EQ(segunda.paginas.size(), 2u) << "\"A partir de\" counts competences";
    EXPECT_TRUE(segunda.linha(0, 9).contains(QStringLiteral("03/2026")));
}

TEST(ContraChequeTexto, AStoppedRunThrows)
{
    Linhas rows;
    rows.simples("0000001", 1, "ANA");
    textprint::TextDocument doc;
    report::Progress parar{[](int, int) { return false; }};
    EXPECT_THROW(payslips::reports::imprimirContraChequesTexto(doc, rows.d, leituras(), {}, &parar),
                 report::Cancelled);
}

} // namespace

} // namespace contra_cheque_texto_test
