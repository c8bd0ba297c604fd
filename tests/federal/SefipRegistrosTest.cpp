/*
 * Drives SefipRegistros the way a caller would: setters load one declaration, then each record
 * method returns either a 360-character line or the text of the findings that kept it from being
 * written. Two helpers load a declaration and a worker that pass the rules, and each test
 * overrides the few values its rule depends on, then compares exact columns or exact message text.
 * State stays inside the object between calls: building a header can rewrite the held indicators,
 * amounts and collection code, and later records read the rewritten values. Order therefore
 * matters, with company data loaded before the headers and the worker loaded before records 30 and
 * 32. An empty string is a third outcome, meaning that no record is due, and it leaves that
 * record's flag down.
 */
#include "federal/SefipRegistros.h"

#include <QDate>
#include <QString>

#include "Printers.h"

#include <gtest/gtest.h>

namespace sefip_registros_test {

using federal::SefipRegistros;
using sys::Currency;

// Findings are joined with a bare carriage return, without a line feed. Messages are compared
// character by character, so the place of each CR in an expected text matters, including one at
// the very start.
const QString CR = QString(QChar(13));

Currency reais(const char* v)
{
    // The parse result is dereferenced at once, so pass only literals that parse, with a point as
    // the decimal mark.
    return *Currency::parse(QString::fromLatin1(v));
}

// Field at 1-based positions [de, ate] of a record.
QString campo(const QString& linha, int de, int ate)
{
    // QString::mid counts from 0 and takes a length, so columns 54 to 55 become mid(53, 2). On a
    // line that is too short it returns less text instead of failing, which is why tests assert
    // the size of 360 before they read columns.
    return linha.mid(de - 1, ate - de + 1);
}

// A declaration that passes every rule: competence 05/2008, code 115, a
// public body of FPAS 582 and SIMPLES 1.
void cabecalhoValido(SefipRegistros& r, int ano = 2008, int mes = 5, int cr = 115)
{
    // Accents, lower case and a comma are put here on purpose, so that the folding of text can be
    // seen in the written records.
    r.SetResponsavel(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("PREFEITURA DE SÃO JOÃO"),
                     QStringLiteral("JOSÉ"), QStringLiteral("Rua ação, 10"), QStringLiteral("Centro"),
                     QStringLiteral("60000000"), QStringLiteral("Fortaleza"), QStringLiteral("CE"),
                     QStringLiteral("8532120000"), QStringLiteral("www.sãojoão.ce.gov.br"));
    r.SetFornecedor(QStringLiteral("1"), QStringLiteral("11222333000181"));
    // The collection indicators depend on both the competence and the payment dates, so the
    // competence is set before SetRecolhimento.
    r.SetCompetencia(ano, mes);
    // Null dates make both indicators come out as 1 and leave the date columns blank.
    r.SetRecolhimento(QStringLiteral("1"), cr, 1, 1, 1, QDate(), QDate());
    r.SetEmpresa_SEFIP(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("Prefeitura de São João"),
                       QStringLiteral("Rua Ação, 10"), QStringLiteral("Centro"), QStringLiteral("60000000"),
                       QStringLiteral("Fortaleza"), QStringLiteral("CE"), QStringLiteral("8532120000"),
                       QStringLiteral("N"));
    r.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("1"),
                  QStringLiteral("582"), QStringLiteral("0000"), QStringLiteral("2402"));
    // In order, the first four amounts are the RAT rate, the philanthropy percentage, the family
    // allowance and the maternity pay. Here 2 is written as "20" and 150.25 as 15025 cents, while
    // the empty percentage leaves its columns blank.
    r.Set10Valor(reais("2"), {}, reais("150.25"), reais("1000"), {}, {});
}

void trabalhadorValido(SefipRegistros& r, int categoria = 1)
{
    // Birth in 1970 lies before the admission in 2001, and the option date lies after 20/12/2000.
    // Tests that need a date finding call SetFuncionario again, which replaces the whole worker.
    r.SetFuncionario(QStringLiteral("12345678901"), categoria, QStringLiteral("MARIA DA SILVA"), QDate(2001, 3, 1),
                     QDate(2001, 3, 1), QDate(1970, 7, 15), QStringLiteral("12345"), QStringLiteral("1234"),
                     QStringLiteral("12"), QStringLiteral("02410"));
    // The first two texts are written in columns 198 to 201, and the amounts follow the order of
    // the record. The third is the pay without the 13th salary and the seventh is the 13th salary
    // base. The 120 belongs to columns 202 to 216.
    r.Set30Valor(QStringLiteral("  "), QStringLiteral("  "), reais("1500"), {}, reais("120"), {}, {}, {});
}

// ------------------------------------------------------------------ layouts

TEST(SefipRegistros, RegistrosValidosTem360PosicoesEAsteriscoNoFim)
{
    SefipRegistros r;
    cabecalhoValido(r);
    const QString h00 = r.Header_Arquivo();
    const QString h10 = r.Header_Empresa();
    trabalhadorValido(r);
    const QString r30 = r.Registro30();
    // Record 32 takes the worker's name from the last SetFuncionario, so the movement is loaded
    // after the worker. The date is passed as day, month and year text and is copied in that form.
    r.Set32Valor(QStringLiteral("I1"), QStringLiteral("20052008"), QStringLiteral("S"));
    const QString r32 = r.Registro32();
    const QString r12 = r.Registro12();
    for (const QString& l : {h00, h10, r30, r32, r12, SefipRegistros::Trailler_arquivo()}) {
        // When a rule fails the method returns its message instead of a record, so printing the
        // text on a size mismatch shows which rule fired.
        ASSERT_EQ(l.size(), 360) << l.toStdString();
        EXPECT_EQ(l.back(), QLatin1Char('*'));
    }
    // This flag is shared by all the records built above, so one assertion covers them together.
    EXPECT_FALSE(r.critica());

    // Record 00: responsible party folded to capitals, accents kept as letters.
    EXPECT_EQ(campo(h00, 1, 2), QStringLiteral("00"));
    EXPECT_EQ(campo(h00, 54, 55), QStringLiteral("11"));
    EXPECT_EQ(campo(h00, 56, 69), QStringLiteral("11222333000181"));
    // The name is 22 characters and the field is 30, so 8 blanks follow. This comparison is not
    // trimmed, so it also pins the padding side.
    EXPECT_EQ(campo(h00, 70, 99), QStringLiteral("PREFEITURA DE SAO JOAO        "));
    EXPECT_EQ(campo(h00, 100, 119).trimmed(), QStringLiteral("JOSE"));
    EXPECT_EQ(campo(h00, 120, 169).trimmed(), QStringLiteral("RUA ACAO 10"));
    // A telephone of 10 digits is filled with zeros on the left up to 12.
    EXPECT_EQ(campo(h00, 220, 231), QStringLiteral("008532120000"));
    EXPECT_EQ(campo(h00, 292, 297), QStringLiteral("200805"));
    EXPECT_EQ(campo(h00, 298, 300), QStringLiteral("115"));
    // Column 301 is the FGTS indicator, 302 the modality, 303 to 310 the FGTS date, 311 the social
    // security indicator and 312 to 319 its date. Both dates are null, so each leaves 8 blanks.
    EXPECT_EQ(campo(h00, 301, 319), QStringLiteral("11        1        "));
    EXPECT_EQ(campo(h00, 327, 341), QStringLiteral("111222333000181"));

    // Record 10: company name and address in capitals, accented letters kept unaccented.
    EXPECT_EQ(campo(h10, 54, 93), QStringLiteral("PREFEITURA DE SAO JOAO") + QString(18, QLatin1Char(' ')));
    EXPECT_EQ(campo(h10, 94, 143).trimmed(), QStringLiteral("RUA ACAO 10"));
    EXPECT_EQ(campo(h10, 144, 163).trimmed(), QStringLiteral("CENTRO"));
    EXPECT_EQ(campo(h10, 172, 191).trimmed(), QStringLiteral("FORTALEZA"));
    EXPECT_EQ(campo(h10, 206, 206), QStringLiteral("N"));
    // The CNAE is filled on the right, so 84116 becomes 8411600, unlike the telephone and the
    // amounts, which get zeros on the left.
    EXPECT_EQ(campo(h10, 207, 213), QStringLiteral("8411600"));
    // Reads as P for the alteration, 20 for a RAT rate of 2.0 in tenths, 0 for centralisation and
    // 1 for SIMPLES.
    EXPECT_EQ(campo(h10, 214, 218), QStringLiteral("P2001"));
    // Three codes side by side: FPAS 582, other entities 0000 and GPS code 2402.
    EXPECT_EQ(campo(h10, 219, 229), QStringLiteral("58200002402"));
    EXPECT_EQ(campo(h10, 230, 234), QStringLiteral("     "));
    EXPECT_EQ(campo(h10, 235, 249), QStringLiteral("000000000015025"));
    EXPECT_EQ(campo(h10, 250, 264), QStringLiteral("000000000100000"));

    // Record 30.
    EXPECT_EQ(campo(r30, 1, 17), QStringLiteral("30111222333000181"));
    // One column for the type of the service taker and 14 for its registration, blank because code
    // 115 was given no taker.
    EXPECT_EQ(campo(r30, 18, 32), QString(15, QLatin1Char(' ')));
    // The worker's 11-digit number, the date 01032001 and the two-digit category 01.
    EXPECT_EQ(campo(r30, 33, 53), QStringLiteral("123456789010103200101"));
    // Three numbers filled with zeros on the left: 12345 to 11 digits, 1234 to 7 and the series 12
    // to 5.
    EXPECT_EQ(campo(r30, 124, 146), QStringLiteral("00000012345000123400012"));
    EXPECT_EQ(campo(r30, 147, 167), QStringLiteral("010320011507197002410"));
    EXPECT_EQ(campo(r30, 168, 182), QStringLiteral("000000000150000"));
    // The fixture passes 120 for columns 202 to 216, yet with a blank occurrence the record
    // carries zeros there.
    EXPECT_EQ(campo(r30, 198, 216), QStringLiteral("    000000000000000"));

    // Record 32.
    EXPECT_EQ(campo(r32, 124, 134), QStringLiteral("I120052008S"));
    EXPECT_EQ(campo(r32, 54, 123).trimmed(), QStringLiteral("MARIA DA SILVA"));

    // Record 12 carries the maternity amount; record 90 is fixed.
    EXPECT_EQ(campo(r12, 54, 68), QStringLiteral("000000000100000"));
    // 2 + 51 + 306 + 1 = 360, the same length as the other records. The method is static, so the
    // closing line needs no declaration.
    EXPECT_EQ(SefipRegistros::Trailler_arquivo(),
              QStringLiteral("90") + QString(51, QLatin1Char('9')) + QString(306, QLatin1Char(' ')) + QStringLiteral("*"));
}

TEST(SefipRegistros, CentavosTruncadosEmSessentaEQuatroBits)
{
    // Cents are cut, not rounded: 1234.5678 gives 123456 where rounding would give 123457, and
    // 0.009 gives 0. The third value is 2147483648 cents, one more than a signed 32-bit integer
    // can hold.
    struct Caso { const char* valor; const char* texto; } casos[] = {
        {"1234.5678", "000000000123456"},
        {"0.009", "000000000000000"},
        {"21474836.48", "000002147483648"},   // beyond 32 bits
        {"987654321.99", "000098765432199"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SefipRegistros::centavos15(reais(c.valor)), QString::fromLatin1(c.texto)) << c.valor;
}

TEST(SefipRegistros, NomesLongosSaoCortadosERegistroMantem360)
{
    SefipRegistros r;
    cabecalhoValido(r);
    // Each text is longer than its column, and the last is in lower case. It has 90 letters for
    // the 60 columns 232 to 291, so it must be both cut and raised to capitals.
    r.SetResponsavel(QStringLiteral("1"), QStringLiteral("11222333000181"), QString(80, QLatin1Char('A')),
                     QString(40, QLatin1Char('B')), QString(90, QLatin1Char('C')), QString(30, QLatin1Char('D')),
                     QStringLiteral("60000000"), QString(30, QLatin1Char('E')), QStringLiteral("CE"),
                     QStringLiteral("85"), QString(90, QLatin1Char('n')));
    const QString h00 = r.Header_Arquivo();
    ASSERT_EQ(h00.size(), 360);
    EXPECT_EQ(campo(h00, 232, 291), QString(60, QLatin1Char('N')));
    // The competence still begins at column 292, which shows that none of the long texts before it
    // pushed the line to the right.
    EXPECT_EQ(campo(h00, 292, 297), QStringLiteral("200805"));
    r.Header_Empresa();
    trabalhadorValido(r);
    r.SetFuncionario(QStringLiteral("12345678901"), 1, QString(100, QLatin1Char('Z')), QDate(2001, 3, 1),
                     QDate(2001, 3, 1), QDate(1970, 7, 15), QStringLiteral("12345"), QStringLiteral("1234"),
                     QStringLiteral("12"), QStringLiteral("02410"));
    const QString r30 = r.Registro30();
    ASSERT_EQ(r30.size(), 360);
    // The name occupies columns 54 to 123, so 70 of the 100 letters fit and the number after it
    // must still begin at 124.
    EXPECT_EQ(campo(r30, 124, 134), QStringLiteral("00000012345"));
    r.Set32Valor(QStringLiteral("I1"), QStringLiteral("20052008"), QStringLiteral("S"));
    EXPECT_EQ(r.Registro32().size(), 360);
}

// ------------------------------------------------------------------ record 00

TEST(SefipRegistros, IndicadoresDeRecolhimentoPelasDatas)
{
    // The limits fall in the month after the competence: day 7 for FGTS and day 20 for social
    // security, both inclusive. For 05/2008, 7 June gives "1" and 8 June gives "2". December rolls
    // over to January of the next year, and a missing date counts as on time.
    struct Caso { int ano, mes; QDate fgts, ps; const char* indFgts; int indPs; } casos[] = {
        {2008, 5, QDate(2008, 6, 7), QDate(2008, 6, 20), "1", 1},
        {2008, 5, QDate(2008, 6, 8), QDate(2008, 6, 21), "2", 2},
        {2008, 12, QDate(2009, 1, 7), QDate(2009, 1, 21), "1", 2},
        {2008, 13, QDate(2009, 1, 8), QDate(2009, 1, 20), "2", 1},   // 13 -> January
        {2008, 5, QDate(), QDate(), "1", 1},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        r.SetCompetencia(c.ano, c.mes);
        r.SetRecolhimento(QStringLiteral("1"), 115, 1, 1, 1, c.fgts, c.ps);
        // No header is built here, so these are the derived indicators before the rules of record
        // 00 can change them.
        EXPECT_EQ(r.cabecalho().indRecFgts, QString::fromLatin1(c.indFgts)) << c.ano << "/" << c.mes;
        EXPECT_EQ(r.cabecalho().indicadorRecPs, c.indPs) << c.ano << "/" << c.mes;
    }
}

TEST(SefipRegistros, Registro00CriticasEmOrdemComCr)
{
    // This text comes back without a leading CR, while the others in this test follow one. The
    // blank before the colon in this and the next message is part of the compared text.
    const QString m2 = QStringLiteral("Registro 00 : O mês da competência deve ser de 1 a 13 e ano maior que 1967");
    const QString m3 = QStringLiteral("Registro 00 : Para competência 13 o ano deve ser maior ou igual a 1998");
    const QString m9 = QStringLiteral("Registro 00: Para competência anterior a 10/1998 a modalidade do arquivo deve ser igual a branco, 1, 7 ou 8.");
    const QString m14 = QStringLiteral("Registro 00: Para competências anteriores à 10/1998 o Indicador do recolhimento para previdência deve ser igual a 3");
    const QString m5 = QStringLiteral("Registro 00: É aceito apenas competência maior ou igual a MAR/2000") + CR
        + QStringLiteral("para o código de recolhimento 211");
    const QString m11 = QStringLiteral("Registro 00: Para FPAS 868 o código da modalidade deve ser igual a branco, 7 ou 9");
    const QString m12 = QStringLiteral("Registro 00: Para competência 13 o código da modalidade deve ser igual a branco, 1 ou 9");
    const QString m13 = QStringLiteral("Registro 00: A DATA DE RECOLHIMENTO DO FGTS para o INDICADOR igual a 2 deve ser posterior ao dia 07 do mês seguinte ao da competência");
    const QString m15 = QStringLiteral("Registro 00: Para os códigos de recolhimento exclusivos do FGTS (145, 307, 317, 327, 337, 345, 640 e 660) o Indicador do recolhimento para previdência deve ser igual a 3");

    // Competences before 10/1998 also collect m14, because the null date derives social security
    // indicator 1 where 3 is required. The two rows for code 211 sit on either side of 03/2000,
    // and an empty critica means that a full record is expected.
    struct Caso { const char* nome; int ano, mes, cr; const char* modalidade; const char* fpas; QString critica; } casos[] = {
        {"ano 1967", 1967, 5, 115, "1", "582", m2 + CR + m14},
        {"modalidade 9 antes de 10/1998", 1998, 9, 115, "9", "582", CR + m9 + CR + m14},
        {"mes 14", 2008, 14, 115, "1", "582", m2},
        {"13 antes de 1998", 1997, 13, 115, "1", "582", CR + m3 + CR + m14},
        {"211 antes de 03/2000 para", 2000, 2, 211, "1", "582", CR + m5},
        {"211 em 03/2000 passa", 2000, 3, 211, "1", "582", QString()},
        {"FPAS 868", 2008, 5, 115, "1", "868", CR + m11},
        {"13 modalidade 8", 2008, 13, 115, "8", "582", CR + m12},
        // 145 forces indicator 2, whose date (none) is not after day 7.
        {"145", 2008, 5, 145, "1", "582", CR + m13 + CR + m15},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r, c.ano, c.mes, c.cr);
        r.SetRecolhimento(QString::fromLatin1(c.modalidade), c.cr, 1, 1, 1, QDate(), QDate());
        // FPAS is loaded with the data of record 10, but the rules of record 00 read it too, so it
        // has to be set before Header_Arquivo.
        r.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("1"),
                      QString::fromLatin1(c.fpas), QStringLiteral("0000"), QStringLiteral("2402"));
        const QString t = r.Header_Arquivo();
        if (c.critica.isEmpty()) {
            EXPECT_EQ(t.size(), 360) << c.nome;
            EXPECT_FALSE(r.bha()) << c.nome;
        } else {
            // The whole text is compared, so a change in the order of the rules breaks this test
            // even when the same findings are raised.
            EXPECT_EQ(t, c.critica) << c.nome;
            EXPECT_TRUE(r.bha()) << c.nome;
            EXPECT_TRUE(r.critica()) << c.nome;
        }
    }
}

TEST(SefipRegistros, Registro00AjustaIndicadorEModalidadeMasNaoAposParar)
{
    SefipRegistros r;
    cabecalhoValido(r, 2008, 13, 115);
    const QString l = r.Header_Arquivo();
    ASSERT_EQ(l.size(), 360);
    // In competence 13 the FGTS indicator in column 301 is blanked, while modality 1 stays in
    // column 302. The next assertion shows that the held field was changed too, not just the
    // written line.
    EXPECT_EQ(campo(l, 292, 310), QStringLiteral("200813115 1        "));
    EXPECT_EQ(r.cabecalho().indRecFgts, QStringLiteral(" "));

    // Code 211 before 03/2000 stops at its rule: indicator left as derived.
    SefipRegistros p;
    cabecalhoValido(p, 2000, 1, 211);
    p.Header_Arquivo();
    EXPECT_EQ(p.cabecalho().indRecFgts, QStringLiteral("1"));

    // 307 writes indicator 2 and modality 7 back.
    SefipRegistros q;
    cabecalhoValido(q, 2008, 5, 307);
    // 9 June is after day 7, so the derived indicator is already 2. The modality moving from 1 to
    // 7 is the change that comes from the code 307 rule.
    q.SetRecolhimento(QStringLiteral("1"), 307, 1, 1, 1, QDate(2008, 6, 9), QDate());
    q.Header_Arquivo();
    EXPECT_EQ(q.cabecalho().indRecFgts, QStringLiteral("2"));
    EXPECT_EQ(q.cabecalho().modalidade, QStringLiteral("7"));
}

// ------------------------------------------------------------------ record 10

TEST(SefipRegistros, Registro10AliquotaRatFilantropiaETerceiros)
{
    // The rate is written as two digits in tenths and cut: 0.5 becomes 05, and 2.75 becomes 27
    // instead of 28. FPAS 604 and SIMPLES 2 each force 00 whatever rate was given.
    struct Caso { const char* sat; const char* fpas; const char* simples; const char* rat; } casos[] = {
        {"2", "582", "1", "20"},
        {"0.5", "582", "1", "05"},
        {"2.75", "582", "1", "27"},
        {"2", "604", "1", "00"},
        {"2", "515", "2", "00"},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r);
        r.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("0"), QString::fromLatin1(c.simples),
                      QString::fromLatin1(c.fpas), QStringLiteral("0000"), QStringLiteral("2402"));
        r.Set10Valor(reais(c.sat), {}, {}, {}, {}, {});
        r.Header_Arquivo();
        const QString l = r.Header_Empresa();
        ASSERT_EQ(l.size(), 360) << l.toStdString();
        EXPECT_EQ(campo(l, 215, 216), QString::fromLatin1(c.rat)) << c.sat << " " << c.fpas;
    }

    // Philanthropy of FPAS 639 in percent x 100; an empty GPS code for code 608 is four zeros.
    SefipRegistros f;
    cabecalhoValido(f, 2008, 5, 608);
    f.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("639"), QStringLiteral("0000"), QString());
    f.Set10Valor(reais("2"), reais("12.5"), {}, {}, {}, {});
    const QString l = f.Header_Empresa();
    ASSERT_EQ(l.size(), 360) << l.toStdString();
    EXPECT_EQ(campo(l, 217, 217), QStringLiteral("0"));   // centralisation forced by code 608
    // Columns 226 to 229 hold the GPS code 0000, and 230 to 234 hold 12.5 x 100 as 01250.
    EXPECT_EQ(campo(l, 226, 234), QStringLiteral("000001250"));
}

TEST(SefipRegistros, Fpas868ZeraCodigoDeRecolhimentoParaOsRegistrosSeguintes)
{
    SefipRegistros r;
    cabecalhoValido(r, 2008, 5, 150);
    // FPAS 868 accepts a blank modality, 7 or 9. The fixture's modality 1 would stop record 00
    // before the rule under test is reached.
    r.SetRecolhimento(QStringLiteral("9"), 150, 1, 1, 1, QDate(), QDate());
    r.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("868"), QStringLiteral("0000"), QStringLiteral("2402"));
    r.Set10Valor(reais("2"), {}, reais("10"), reais("20"), {}, {});
    ASSERT_EQ(r.Header_Arquivo().size(), 360);
    const QString l = r.Header_Empresa();
    // Code 150 with FPAS 868: the RAT message, then the code becomes 0.
    EXPECT_EQ(l, CR + QStringLiteral("Registro 10: O campo (Alíquota RAT) de ser igual a 0 para FPAS 868 e para os "
                                     "códigos de recolhimento 130, 135, 150, 155, 211, 317, 337, 608."));
    EXPECT_TRUE(r.bhe());
    // The adjustments are kept although the call returned a finding, so a caller that goes on to
    // the workers gets records built for code 0.
    EXPECT_EQ(r.cabecalho().codRec, 0);
    EXPECT_EQ(r.empresa().terceiros, QStringLiteral("0000"));
    EXPECT_TRUE(r.empresa().salarioMaternidade.isZero());

    // Records 30 see code 0: no service-taker messages, category 17 has no record.
    trabalhadorValido(r);
    EXPECT_EQ(r.Registro30().size(), 360);
    trabalhadorValido(r, 17);
    // An empty result with the flag down means that no record is due for this worker. It must not
    // be read as a finding.
    EXPECT_EQ(r.Registro30(), QString());
    EXPECT_FALSE(r.br30());
}

TEST(SefipRegistros, Registro10RegrasQueParamDeixamValoresSemAjuste)
{
    const QString m620 = QStringLiteral("Registro 10: O campo (FPAS) é obrigatório e deve ser diferente") + CR
        + QStringLiteral("de 620, pois a informação das categorias 15, 16, 18, 23 e 25 indica") + CR
        + QStringLiteral("os respectivos fatos geradores dessas contribuições.");
    SefipRegistros r;
    cabecalhoValido(r, 2008, 13, 115);
    r.SetRecolhimento(QStringLiteral(" "), 115, 1, 1, 1, QDate(), QDate());
    r.Set10Codigo(QStringLiteral("84116"), QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("1"),
                  QStringLiteral("620"), QStringLiteral("0000"), QStringLiteral("2402"));
    // The last check digit is 2 where the valid number ends in 1, so the CNPJ finding comes first,
    // and the FPAS 620 finding joins it after a CR.
    r.SetEmpresa_SEFIP(QStringLiteral("1"), QStringLiteral("11222333000182"), QStringLiteral("X"), QString(), QString(),
                       QString(), QString(), QString(), QString(), QStringLiteral("S"));
    EXPECT_EQ(r.Header_Empresa(), QStringLiteral("Registro 10: O CNPJ inválido") + CR + m620);
    EXPECT_TRUE(r.bhe());
    // Rules before the stop were applied, those after it were not.
    EXPECT_EQ(r.empresa().enderecoAlteracao, QStringLiteral("N"));
    // Competence 13 would otherwise clear this amount, so the 150.25 still held shows that
    // processing stopped at the FPAS rule. The address flag, passed as "S", had already been
    // turned to "N".
    EXPECT_EQ(r.empresa().salarioFamilia, reais("150.25"));

    // Missing code of other entities for code 115 stops too.
    SefipRegistros t;
    cabecalhoValido(t);
    // A blank CNAE and a two-digit "00" for other entities each count as missing. The CNAE finding
    // does not stop the rules, so both messages come back together.
    t.Set10Codigo(QStringLiteral(" "), QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("1"),
                  QStringLiteral("582"), QStringLiteral("00"), QStringLiteral("2402"));
    EXPECT_EQ(t.Header_Empresa(), CR + QStringLiteral("Registro 10: O CNAE FISCAL é obrigatório") + CR
              + QStringLiteral("Registro 10: O campo (CÓDIGO DE TERCEIROS) é obrigatório para os") + CR
              + QStringLiteral("códigos de recolhimento 115, 130,135, 150, 155, 211,608 e 650."));

    // Record 12 repeats the CNPJ finding and raises only the general flag.
    SefipRegistros d;
    cabecalhoValido(d);
    d.SetEmpresa_SEFIP(QStringLiteral("1"), QStringLiteral("11111111111111"), QStringLiteral("X"), QString(), QString(),
                       QString(), QString(), QString(), QString(), QStringLiteral("N"));
    EXPECT_EQ(d.Registro12(), QStringLiteral("Registro 10: O CNPJ inválido"));
    // The company flag belongs to Header_Empresa, which was not called here. After building record
    // 12 a caller has to look at critica().
    EXPECT_FALSE(d.bhe());
    EXPECT_TRUE(d.critica());
}

TEST(SefipRegistros, Competencia13ZeraValoresDaEmpresa)
{
    SefipRegistros r;
    cabecalhoValido(r, 2008, 13, 115);
    r.SetRecolhimento(QStringLiteral("1"), 115, 1, 1, 1, QDate(), QDate());
    r.SetEmpresa_SEFIP(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("X"), QString(), QString(),
                       QString(), QString(), QString(), QString(), QStringLiteral("S"));
    const QString h00 = r.Header_Arquivo();
    EXPECT_EQ(campo(h00, 301, 310), QStringLiteral(" 1        "));
    const QString l = r.Header_Empresa();
    ASSERT_EQ(l.size(), 360) << l.toStdString();
    // The address change was passed as "S" and the CNAE alteration as "P"; competence 13 writes
    // "N" for both.
    EXPECT_EQ(campo(l, 206, 206) + campo(l, 214, 214), QStringLiteral("NN"));
    // Two adjacent 15-digit amounts, the family allowance and the maternity pay, are zeroed
    // although the fixture gave 150.25 and 1000.
    EXPECT_EQ(campo(l, 235, 264), QString(30, QLatin1Char('0')));
    // The held maternity amount stays for record 12.
    EXPECT_EQ(campo(r.Registro12(), 54, 68), QStringLiteral("000000000100000"));
}

// ------------------------------------------------------------------ record 30

TEST(SefipRegistros, Registro30SemRegistroPorCategoriaECompetencia)
{
    // Rows on neighbouring months mark the cut-offs: category 14 ends after 03/2000, category 6
    // begins in 03/2000 and category 7 in 12/2000. For category 16 the rows show one month on each
    // side, not the exact limit.
    struct Caso { int categoria, ano, mes, cr; bool temRegistro; } casos[] = {
        {14, 2000, 2, 115, true},  {14, 2000, 3, 115, true},  {14, 2000, 4, 115, false},
        {16, 2003, 5, 115, false}, {16, 1999, 12, 115, true},
        {6, 2000, 2, 115, false},  {6, 2000, 3, 115, true},   {6, 1999, 6, 115, false},
        {7, 2000, 11, 115, false}, {7, 2000, 12, 115, true},  {7, 1999, 12, 115, false},
        {17, 2008, 5, 115, false}, {24, 2008, 5, 211, true},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r, c.ano, c.mes, c.cr);
        trabalhadorValido(r, c.categoria);
        const QString t = r.Registro30();
        // Any text counts as a record here, findings included. Category 6, for example, gets the
        // category message in Registro30CriticasTextosEOrdem. What this table pins is whether the
        // worker is skipped silently.
        EXPECT_EQ(!t.isEmpty(), c.temRegistro) << c.categoria << " " << c.ano << "/" << c.mes;
        if (t.isEmpty())
            EXPECT_FALSE(r.br30());
    }
}

TEST(SefipRegistros, Registro30CriticasTextosEOrdem)
{
    const QString tomador1 = QStringLiteral("O TIPO DE INSCRIÇÃO DO TOMADOR é obrigatório para os códigos de recolhimento 130,135,211, 150, 155, 317, 337 e 608");
    const QString tomador2 = QStringLiteral("O CAMPO INSCRIÇÃO DO TOMADOR é obrigatório para os códigos de recolhimento 130,135,211, 150, 155, 317, 337 e 608 e deve ser válido");
    const QString catMsg = QStringLiteral("A CATEGORIA DO TRABALHO é obrigatória e deve ser 01, 02, 03, 04, 05,07, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,21.");
    const QString ocor26 = QStringLiteral("A OCORRÊNCIA é obrigatória para a categoria 26 e só poderá ser 05, 06, 07 ou 08.");
    const QString nasc = QStringLiteral("A DATA DE NASCIMENTO deve ser menor que a ADMISSÃO.");
    // The leading blank belongs to the message. It is returned with no CR before it, unlike the
    // category and birth date texts.
    const QString rule19 = QStringLiteral(" Valor da Remuneração sem 13º não pode ser zero para as ocorrências 01,02,03 e 04");

    // Code 150 (and a category-1 worker otherwise valid): both service-taker messages.
    {
        SefipRegistros r;
        cabecalhoValido(r, 2008, 5, 150);
        trabalhadorValido(r);
        // The fixture names no service taker, and code 150 requires one, so the type and the
        // registration are each reported. The first message has no CR in front.
        EXPECT_EQ(r.Registro30(), tomador1 + CR + tomador2);
        EXPECT_TRUE(r.br30());
        EXPECT_EQ(r.tomadorTipo(), QStringLiteral(" "));
    }
    // Category 26 always gets the category and occurrence messages.
    {
        SefipRegistros r;
        cabecalhoValido(r);
        trabalhadorValido(r, 26);
        EXPECT_EQ(r.Registro30(), CR + catMsg + CR + ocor26);
    }
    // Category 2 always gets the birth-date message (its admission is zeroed).
    {
        SefipRegistros r;
        cabecalhoValido(r);
        trabalhadorValido(r, 2);
        r.Set30Valor(QString(), QString(), reais("100"), reais("50"), {}, {}, {}, {});
        // With the admission zeroed, a birth in 1970 no longer counts as earlier, so this finding
        // appears although the fixture's dates are in order.
        EXPECT_EQ(r.Registro30(), CR + nasc);
        EXPECT_TRUE(r.trabalhador().ctps == QStringLiteral("1234"));
    }
    // Occurrence 05 with no remuneration: rule 19 joins without a carriage return.
    {
        SefipRegistros r;
        cabecalhoValido(r);
        trabalhadorValido(r);
        r.Set30Valor(QString(), QStringLiteral("05"), {}, {}, reais("10"), {}, {}, {});
        EXPECT_EQ(r.Registro30(), rule19);
    }
    // Category 6 option before 20/12/2000 names the worker.
    {
        SefipRegistros r;
        cabecalhoValido(r);
        trabalhadorValido(r, 6);
        // The option date of 01/06/2000 precedes 20/12/2000. The short name makes it plain that
        // the message quotes the worker loaded last.
        r.SetFuncionario(QStringLiteral("12345678901"), 6, QStringLiteral("ANA"), QDate(2000, 6, 1), QDate(2000, 6, 1),
                         QDate(1970, 1, 1), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("02410"));
        EXPECT_EQ(r.Registro30(), CR + catMsg + CR + QStringLiteral("Registro 30: ANA") + CR
                  + QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a 20/12/2000 quando a categoria de trabalhador for 06."));
    }
    // A negative amount is named, and the record is not produced.
    {
        SefipRegistros r;
        cabecalhoValido(r);
        trabalhadorValido(r);
        r.Set30Valor(QString(), QString(), reais("-1"), {}, {}, {}, {}, {});
        EXPECT_EQ(r.Registro30(), CR + QStringLiteral("Registro 30: O campo (REMUNERAÇÃO SEM 13) não pode ser negativo."));
    }
}

// The work card's number and its series are each named by their own message, once per worker.
TEST(SefipRegistros, Registro30CtpsESerieComMensagensProprias)
{
    const QString numero = QStringLiteral("O Número da CTPS é obrigatório para as categorias 01, 03, 04, 06, 07 e 26.");
    const QString serie = QStringLiteral("A Série da CTPS é obrigatória para as categorias 01, 03, 04, 06, 07 e 26.");
    struct Caso { const char* ctps; const char* serie; QString critica; } casos[] = {
        {"", "12", CR + numero},
        {"1234", "", CR + serie},
        {"", "", CR + numero + CR + serie},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r);
        // Apart from the card number and the series, the values repeat those of the valid worker,
        // so no other rule can add text to the expected message.
        r.SetFuncionario(QStringLiteral("12345678901"), 1, QStringLiteral("MARIA DA SILVA"), QDate(2001, 3, 1),
                         QDate(2001, 3, 1), QDate(1970, 7, 15), QStringLiteral("12345"), QString::fromLatin1(c.ctps),
                         QString::fromLatin1(c.serie), QStringLiteral("02410"));
        r.Set30Valor(QStringLiteral("  "), QStringLiteral("  "), reais("1500"), {}, reais("120"), {}, {}, {});
        EXPECT_EQ(r.Registro30(), c.critica) << c.ctps << "/" << c.serie;
        EXPECT_TRUE(r.br30());
    }
}

// The city of the responsible party (record 00) and of the company (record 10) follow one rule:
// capitals without accents, and a hyphen or an apostrophe parts the words as a blank.
TEST(SefipRegistros, CidadeDosRegistros00E10DobradaPelaMesmaRegra)
{
    // The second row is already in the written form and must pass unchanged, so both spellings of
    // the same city give one result.
    struct Caso { const char* cidade; const char* escrita; } casos[] = {
        {"São João del-Rei", "SAO JOAO DEL REI"},
        {"SÃO JOÃO DEL REI", "SAO JOAO DEL REI"},
        {"Pau D'Arco", "PAU D ARCO"},
        {"Embu-Guaçu", "EMBU GUACU"},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r);
        // The city literals hold accented letters in UTF-8. Reading them as Latin-1 would turn
        // each such letter into two characters; the expected forms are plain ASCII, so fromLatin1
        // serves for them.
        const QString cidade = QString::fromUtf8(c.cidade);
        r.SetResponsavel(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("PREFEITURA"),
                         QStringLiteral("JOSE"), QStringLiteral("RUA A"), QStringLiteral("CENTRO"),
                         QStringLiteral("36300000"), cidade, QStringLiteral("MG"), QStringLiteral("3233710000"),
                         QString());
        r.SetEmpresa_SEFIP(QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("PREFEITURA"),
                           QStringLiteral("RUA A"), QStringLiteral("CENTRO"), QStringLiteral("36300000"), cidade,
                           QStringLiteral("MG"), QStringLiteral("3233710000"), QStringLiteral("N"));
        const QString h00 = r.Header_Arquivo();
        const QString h10 = r.Header_Empresa();
        ASSERT_FALSE(r.critica()) << h00.toStdString() << h10.toStdString();
        // Padded to the full 20 columns and compared untrimmed, so a dropped or doubled blank
        // shows up. "SAO JOAO DEL REI" has 16 characters and gets 4 blanks.
        const QString esperado = QString::fromLatin1(c.escrita).leftJustified(20);
        EXPECT_EQ(campo(h00, 198, 217), esperado) << c.cidade;
        EXPECT_EQ(campo(h10, 172, 191), esperado) << c.cidade;
        EXPECT_EQ(campo(h00, 218, 219), QStringLiteral("MG"));
        EXPECT_EQ(campo(h10, 192, 193), QStringLiteral("MG"));
    }
}

TEST(SefipRegistros, Registro30Competencia13)
{
    SefipRegistros r;
    cabecalhoValido(r, 2008, 13, 115);
    trabalhadorValido(r);
    // Every amount is given a value so that clearing can be told from absence. Of the columns read
    // below, only the base of 3000 survives, as 300000 cents; 1500, 700, 5 and 9 become zeros and
    // the "01" becomes blanks.
    r.Set30Valor(QStringLiteral("01"), QString(), reais("1500"), reais("700"), reais("80"), reais("5"), reais("3000"), reais("9"));
    const QString l = r.Registro30();
    ASSERT_EQ(l.size(), 360) << l.toStdString();
    EXPECT_EQ(campo(l, 168, 197), QString(30, QLatin1Char('0')));
    EXPECT_EQ(campo(l, 198, 201), QStringLiteral("    "));
    EXPECT_EQ(campo(l, 217, 261), QString(15, QLatin1Char('0')) + QStringLiteral("000000000300000") + QString(15, QLatin1Char('0')));
    // No record 32 in competence 13.
    r.Set32Valor(QStringLiteral("I1"), QStringLiteral("01122008"), QStringLiteral("S"));
    // As with record 30, the empty text with the flag down says that nothing is due, even though a
    // complete movement was loaded.
    EXPECT_EQ(r.Registro32(), QString());
    EXPECT_FALSE(r.br32());

    // The categories that carry the base need a positive one.
    trabalhadorValido(r);
    r.Set30Valor(QString(), QString(), {}, {}, {}, {}, {}, {});
    EXPECT_EQ(r.Registro30(), CR + QStringLiteral(" A BASE DE CÁLCULO 13º. SALÁRIO PREV SOC é obrigatório para a competência 13."));
    // Category 13 carries none: no message, base written as zeros.
    trabalhadorValido(r, 13);
    // A base of 10 is passed on purpose: the zeros in columns 232 to 246 then show that the amount
    // was dropped for this category, not merely missing.
    r.Set30Valor(QString(), QString(), {}, {}, {}, {}, reais("10"), {});
    EXPECT_EQ(campo(r.Registro30(), 232, 246), QString(15, QLatin1Char('0')));
}

// ------------------------------------------------------------------ record 32

TEST(SefipRegistros, Registro32Regras)
{
    const QString semCodigo = QStringLiteral("Código da movimentação deve ser informado.");
    const QString indObrig = QStringLiteral("O campo 12 - INDICATIVO RECOLHIMENTO FGTS - é obrigatório") + CR
        + QStringLiteral("para os códigos de movimentação \"I\" ou \"L\"");
    const QString indS = QStringLiteral("O campo 12 - INDICATIVO RECOLHIMENTO FGTS - só poderá") + CR
        + QStringLiteral("ser \"S\" se a categoria do trabalhador for 01, 03, 04.");
    // The last two fields together encode the outcome. A null campo134 means that no record is
    // due, a filled esperado is the exact finding, and an empty esperado with a campo134 means a
    // full record with that character in column 134.
    struct Caso { int categoria, cr; const char* codigo; const char* ind; QString esperado; const char* campo134; } casos[] = {
        {1, 115, "", "", CR + semCodigo, ""},
        {1, 115, "L", " ", CR + indObrig, ""},
        {5, 115, "I1", "S", CR + indS, ""},
        {1, 115, "H", "S", QString(), " "},          // emptied for other codes
        {1, 145, "I1", "S", QString(), nullptr},     // no record
        {1, 150, "I1", "S", QStringLiteral("O TIPO DE INSCRIÇÃO DO TOMADOR é obrigatório."), ""},
    };
    for (const auto& c : casos) {
        SefipRegistros r;
        cabecalhoValido(r, 2008, 5, c.cr);
        trabalhadorValido(r, c.categoria);
        r.Set32Valor(QString::fromLatin1(c.codigo), QStringLiteral("20052008"), QString::fromLatin1(c.ind));
        const QString t = r.Registro32();
        // This test has to come first: the row with no record also has an empty esperado and would
        // otherwise be taken for one that expects 360 characters.
        if (c.campo134 == nullptr) {
            EXPECT_EQ(t, QString()) << c.codigo;
            EXPECT_FALSE(r.br32());
        } else if (c.esperado.isEmpty()) {
            ASSERT_EQ(t.size(), 360) << c.codigo;
            EXPECT_EQ(campo(t, 134, 134), QString::fromLatin1(c.campo134));
        } else {
            EXPECT_EQ(t, c.esperado) << c.codigo;
            EXPECT_TRUE(r.br32());
        }
    }
}

} // namespace sefip_registros_test
