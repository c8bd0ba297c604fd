// Event import by layout: cutting lines by position and by separated columns,
// values by decimal mark, the bounded fuzz of the line reader, and the import
// on a database (found, not found, filter, No keeps, wrong sign deletes
// nothing, complementary-only bond, empty CPF, bad line).

#include "registers/ImportaEventosLayout.h"

#include "platform/system/Cp1252.h"

#include "../employees/DependentesDb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace registers;

namespace {

TEST(ImportaEventosLayout, SeparatedColumns)
{
    // A blank or a tab separates columns as a semicolon does, but blanks around a semicolon merge
    // into it and those at the ends are dropped. Two semicolons in a row, or one at the end, leave
    // an empty column. An empty line has no columns at all, while ";" has two. Inside quotes
    // separators are plain text, and a doubled quote stands for one.
    const std::pair<const char*, QStringList> casos[] = {
        {"a b;c", {"a", "b", "c"}},
        {"a ; b", {"a", "b"}},
        {"  a;b  ", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {"", {}},
        {"\"x y\";\"a\"\"b\";3", {"x y", "a\"b", "3"}},
        {"1\t2", {"1", "2"}},
    };
    for (const auto& [linha, esperado] : casos)
        EXPECT_EQ(separarColunas(QString::fromUtf8(linha)), esperado) << linha;
}

// Decimals beyond the fourth are rounded, and a tie goes to the even digit: 1,23455 gives 12346
// and 1,23445 gives 12344.
TEST(ImportaEventosLayout, ValuesByDecimalMark)
{
    struct Caso
    {
        const char* texto;
        // The decimal mark, or 0 for none. With none, the text must be digits and the last two are
        // cents: "150" is 1.50 and "0000000345" is 3.45. With a mark, the other of comma and point
        // is taken as a thousands separator.
        char ponto;
        // The expected value in ten-thousandths, so 1,234.56 is 12345600. It is nullopt where the
        // text must be refused, such as an empty text or a second decimal mark.
        std::optional<std::int64_t> raw;
    } casos[] = {
        {"1.234,56", ',', 12345600}, {"1,234.56", '.', 12345600}, {"150", 0, 15000},
        {"0000000345", 0, 34500},    {" 150 ", 0, 15000},         {"1,5", ',', 15000},
        {"1,23456", ',', 12346},     {"1,23455", ',', 12346},     {"1,23445", ',', 12344},
        {"", 0, std::nullopt},       {"1,50", 0, std::nullopt},   {"abc", ',', std::nullopt},
        {"1,2,3", ',', std::nullopt}, {"", ',', std::nullopt},
    };
    for (const auto& c : casos) {
        const auto v = lerValor(QString::fromUtf8(c.texto), c.ponto ? QChar(QLatin1Char(c.ponto)) : QChar());
        // Must stop the test on a mismatch, since the expected value is dereferenced below on the
        // strength of the one read.
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.texto;
        if (v)
            EXPECT_EQ(v->raw(), *c.raw) << c.texto;
    }
}

LayoutEventos posicional()
{
    LayoutEventos l;
    l.tipoLayout = 1;
    // Positions count from 1 and include both ends, so 1 to 7 is a registration of seven
    // characters.
    l.matIni = 1, l.matFim = 7;
    l.cpfIni = 8, l.cpfFim = 18;
    l.refIni = 20, l.refFim = 20;      // one character: not read
    l.ref2Ini = 21, l.ref2Fim = 22;
    l.vlrIni = 30, l.vlrFim = 39;
    l.tipIni = 40, l.tipFim = 40;      // the record type is read even so
    return l;
}

TEST(ImportaEventosLayout, PositionalFieldsAndRecordTypeFilter)
{
    LayoutEventos l = posicional();
    l.tipoRegVlr = QStringLiteral("2");
    // By position: registration in 1 to 7, CPF in 8 to 18, X at 20, 07 at 21 and 22, value
    // 0000000345 in 30 to 39, and record type 2 at 40.
    const QString linha = QStringLiteral("000012352998224725 X07       00000003452");
    const LeituraLinha r = lerLinhaLayout(l, linha);
    ASSERT_EQ(r.tipo, LeituraLinha::Tipo::Lida);
    EXPECT_EQ(r.linha.matricula, "0000123");
    EXPECT_EQ(r.linha.cpf, "52998224725");
    // The X at position 20 is dropped because its field is one character long, so the combined
    // reference is the second one alone.
    EXPECT_EQ(r.linha.ref1, "");
    EXPECT_EQ(r.linha.ref(), "07");
    EXPECT_EQ(r.linha.valor.raw(), 34500);
    // The record type is checked before the value: a header too short to have one is skipped, not
    // reported as a bad line.
    EXPECT_EQ(lerLinhaLayout(l, QStringLiteral("0HEADER")).tipo, LeituraLinha::Tipo::Ignorada);
    l.tipoRegVlr.clear();
    // With no record type to filter by, even an empty line counts as data and fails on its value.
    EXPECT_EQ(lerLinhaLayout(l, QString()).tipo, LeituraLinha::Tipo::ValorInvalido);
}

TEST(ImportaEventosLayout, SeparatedLayoutReferencesAndShortLines)
{
    LayoutEventos l;
    l.tipoLayout = 2;
    l.pontoFlutuante = QLatin1Char(',');
    l.colMat = 1, l.colCpf = 2, l.colRef = 3, l.colRef2 = 4, l.colVlr = 5;
    const LeituraLinha r = lerLinhaLayout(l, QStringLiteral("0000123;52998224725;1;;1.500,00"));
    ASSERT_EQ(r.tipo, LeituraLinha::Tipo::Lida);
    EXPECT_EQ(r.linha.ref(), "1");
    EXPECT_EQ(r.linha.valor.raw(), 15000000);
    // An empty first reference leaves the second alone, and a slash joins them only when both are
    // filled.
    EXPECT_EQ(lerLinhaLayout(l, QStringLiteral("0000123;52998224725;;2;1,00")).linha.ref(), "2");
    EXPECT_EQ(lerLinhaLayout(l, QStringLiteral("0000123;52998224725;1;2;1,00")).linha.ref(), "1/2");
    // Three columns, while the layout takes its value from the fifth. A missing column is an
    // outcome of its own, distinct from a value that can't be read.
    EXPECT_EQ(lerLinhaLayout(l, QStringLiteral("0000123;52998224725;1")).tipo, LeituraLinha::Tipo::ColunasFaltando);
    EXPECT_EQ(lerLinhaLayout(l, QString()).tipo, LeituraLinha::Tipo::ColunasFaltando);
}

// Random lines of the characters that matter never crash the reader and
// always answer one of its outcomes.
TEST(ImportaEventosLayout, FuzzLinesBounded)
{
    // A fixed seed gives the same lines on every run, so a failure can be repeated.
    QRandomGenerator rng(20240315);
    const QString alfabeto = QStringLiteral("0123456789;\" ,.-\t\r\x01abcÇã\x00");
    LayoutEventos pos = posicional();
    LayoutEventos sep;
    sep.tipoLayout = 2;
    sep.pontoFlutuante = QLatin1Char('.');
    // The value column comes before the CPF here, so the reader can't rely on the columns being in
    // the order of the fields.
    sep.colMat = 1, sep.colCpf = 3, sep.colVlr = 2, sep.colTipo = 4;
    sep.tipoRegVlr = QStringLiteral("2");
    for (int i = 0; i < 20000; ++i) {
        QString linha;
        // Lengths run from 0 to 59, so empty lines are tried as well.
        const int n = int(rng.bounded(60));
        for (int k = 0; k < n; ++k)
            linha += alfabeto.at(int(rng.bounded(int(alfabeto.size()))));
        for (const LayoutEventos* l : {&pos, &sep}) {
            const LeituraLinha r = lerLinhaLayout(*l, linha);
            // For a line that was read, the text kept next to the value must parse to that same
            // value under the same decimal mark.
            if (r.tipo == LeituraLinha::Tipo::Lida)
                EXPECT_EQ(lerValor(r.linha.valorTexto, l->pontoFlutuante)->raw(), r.linha.valor.raw());
        }
        // Splitting only takes characters away, such as separators and quotes, so no column may be
        // longer than its line.
        for (const QString& c : separarColunas(linha))
            EXPECT_LE(c.size(), linha.size());
    }
}

// Sets up an open month, a deduction (50), an earning (60) and three people with one bond each.
// The bonds of MARIA and JOSE have rows in the normal payroll, and ANA's has them in a
// complementary one alone. Tests call importar and then look at FOLHA through linhas.
class ImportaEventosDb : public deptest::DbTest
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        DbTest::SetUp();
        tx.execute("update PARAMS_SYSTEM set COMP_ABERTA = '202603'");
        deptest::evento(tx, 50, "-", "M");   // the imported deduction
        deptest::evento(tx, 60, "+", "M");
        deptest::pessoa(tx, 7, QStringLiteral("MARIA"), QStringLiteral("52998224725"));
        deptest::pessoa(tx, 8, QStringLiteral("JOSE"), QStringLiteral("11144477735"));
        deptest::pessoa(tx, 9, QStringLiteral("ANA"), QStringLiteral("39053344705"));
        deptest::vinculo(tx, 1, QStringLiteral("0000123"), 7);
        deptest::vinculo(tx, 2, QStringLiteral("0000200"), 8);
        deptest::vinculo(tx, 3, QStringLiteral("0000300"), 9);
        // The starting rows belong to event 60, so the count for event 50, the one imported,
        // begins at zero.
        deptest::linhaFolha(tx, 60, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
        deptest::linhaFolha(tx, 60, sys::Currency::fromUnits(1), QStringLiteral("0000200"), 8);
        // Bond 0000300 has rows only in a complementary payroll.
        const auto c = deptest::linhaFolha(tx, 60, sys::Currency::fromUnits(1), QStringLiteral("0000300"), 9);
        tx.execute("update FOLHA set TIPOFOLHA = 'C' where CODIGO = :C", {{"C", c}});
        // Fixes the starting data while keeping the transaction open, so an import that rolls back
        // returns to this point and doesn't lose it.
        tx.commitRetaining();
    }

    LayoutEventos layout() const
    {
        LayoutEventos l;
        // The layout is for deductions. An event of the opposite sign must be refused.
        l.tipoEvento = QLatin1Char('D');
        l.tipoLayout = 2;
        l.pontoFlutuante = QLatin1Char(',');
        l.colMat = 1, l.colCpf = 2, l.colRef = 3, l.colRef2 = 4, l.colVlr = 5, l.colTipo = 6;
        // Only lines with 2 in the sixth column are data, so the files in these tests can carry
        // headers and trailers.
        l.tipoRegVlr = QStringLiteral("2");
        return l;
    }

    // Reuses one path and truncates it, so each call replaces the file of the call before. The
    // file is closed, and so flushed, when f goes out of scope on return.
    QString arquivo(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("eventos.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    ResultadoImportacao importar(const QString& path, std::int64_t evento = 50, bool excluir = false,
                                 QStringList* perguntas = nullptr)
    {
        ImportacaoCallbacks cb;
        // Captures by value, but perguntas is a pointer, so the questions still reach the caller's
        // list. The returned flag is the user's answer: true deletes the existing rows.
        cb.excluirExistentes = [=](const QString& p) {
            if (perguntas)
                *perguntas << p;
            return excluir;
        };
        return importarEventos(tx, layout(), path, evento, QStringLiteral("operador"), QDate(2026, 3, 20), cb);
    }

    int linhas(const char* where)
    {
        // The condition is appended after an "and", so it can't be empty.
        return int(scalar(QStringLiteral("select count(*) from FOLHA where CD_PROVENTO = 50 and ") + where).toInt());
    }
};

TEST_F(ImportaEventosDb, FoundNotFoundFilteredAndTotals)
{
    // Six lines and four entries: the first and last have record types 0 and 9 and are filtered
    // out. Of the four, two find a bond and two don't.
    const QString path = arquivo("0;cabecalho;;;0;0\r\n"
                                 "0000123;;1;;1.500,00;2\r\n"                 // by registration
                                 "9999999;11144477735;;3;20,50;2\r\n"        // by CPF
                                 "0000300;39053344705;;;7,00;2\r\n"          // complementary only
                                 ";;;;1,00;2\r\n"                            // empty CPF and registration
                                 "9;trailer;;;0;9\r\n");
    const ResultadoImportacao r = importar(path);
    ASSERT_TRUE(r.concluida) << r.mensagem.toStdString();
    ASSERT_EQ(r.entradas.size(), 4u);
    EXPECT_EQ(r.entradas[0].status, kStatusImportado);
    EXPECT_EQ(r.entradas[0].nome, "MARIA");
    EXPECT_EQ(r.entradas[0].ref, "1");
    EXPECT_EQ(r.entradas[0].evento, "50 - EVENTO 50");
    // The line said 9999999, which no bond has. The CPF found JOSE's bond, and the entry shows the
    // registration of that bond.
    EXPECT_EQ(r.entradas[1].matricula, "0000200");
    EXPECT_EQ(r.entradas[2].status, kStatusNaoImportado);
    // ANA has a bond, but with no row in the normal payroll it doesn't count as found. The entry
    // keeps the CPF from the line so that the person can be traced.
    EXPECT_TRUE(r.entradas[2].matricula.isEmpty());
    EXPECT_EQ(r.entradas[2].cpf, "39053344705");
    EXPECT_EQ(r.entradas[3].status, kStatusNaoImportado);
    // 1,500.00 + 20.50 for the imported lines. The file's total also takes in the 7.00 and 1.00
    // that were not imported, which makes 1,528.50.
    EXPECT_EQ(r.totalImportado, sys::Currency::parse("1520.50").value());
    EXPECT_EQ(r.totalArquivo, sys::Currency::parse("1528.50").value());

    db::Query q(tx, "select MATRICULA, VL_TOTAL_DSP, VL_TOTAL_PRO, TIPOPROV, REF, ANO_REF || MES_REF, TIPOFOLHA, "
                    "USUARIO, BASE_CALCULO, CD_FUNCIONA from FOLHA where CD_PROVENTO = 50 order by MATRICULA");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0000123");
    // A deduction goes in the deductions column, and the earnings column stays null rather than
    // zero.
    EXPECT_EQ(q.value(1).toCurrency(), sys::Currency::fromUnits(1500));
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toString(), "D");
    EXPECT_EQ(q.value(4).toString(), "1");
    EXPECT_EQ(q.value(5).toString(), "202603");
    EXPECT_EQ(q.value(6).toString(), "N");
    EXPECT_EQ(q.value(7).toString(), "operador");
    EXPECT_EQ(q.value(9).toInt(), 7);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(4).toString(), "3");
    // Lines that were not imported leave no row behind.
    EXPECT_FALSE(q.next());
}

TEST_F(ImportaEventosDb, TheQuestionKeepsOrDeletesTheOpenNormalPayrollsRowsOnly)
{
    // Earlier rows of the event: the open normal payroll, a complementary one, another month.
    const auto n = deptest::linhaFolha(tx, 50, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
    const auto c = deptest::linhaFolha(tx, 50, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
    const auto m = deptest::linhaFolha(tx, 50, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
    // The helper creates each row in the open month's normal payroll. These updates move one to a
    // complementary payroll and the other to February, where the deletion must not reach.
    tx.execute("update FOLHA set TIPOFOLHA = 'C' where CODIGO = :C", {{"C", c}});
    tx.execute("update FOLHA set MES_REF = '02' where CODIGO = :C", {{"C", m}});
    (void)n;
    const QString path = arquivo("0000123;;;;10,00;2\r\n");
    QStringList perguntas;
    ASSERT_TRUE(importar(path, 50, false, &perguntas).concluida);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].startsWith("Já existe(m) registro(s) do evento EVENTO 50\r"));
    // The answer No still imports: the earlier row and the new one are both there.
    EXPECT_EQ(linhas("TIPOFOLHA = 'N' and MES_REF = '03'"), 2);   // No keeps the old row

    ASSERT_TRUE(importar(path, 50, true).concluida);
    // Yes removes the two rows left by the first part, then writes one.
    EXPECT_EQ(linhas("TIPOFOLHA = 'N' and MES_REF = '03'"), 1);
    EXPECT_EQ(linhas("TIPOFOLHA = 'C'"), 1);
    EXPECT_EQ(linhas("MES_REF = '02'"), 1);
}

TEST_F(ImportaEventosDb, AWrongSignOrABadLineChangesNothing)
{
    deptest::linhaFolha(tx, 60, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
    // Fixed before counting, so a rollback inside a refused import can't take this row away and
    // distort the comparison.
    tx.commitRetaining();
    const int antes = int(scalar("select count(*) from FOLHA").toInt());
    QStringList perguntas;
    // An earning event for a deduction layout: refused before the question.
    ResultadoImportacao r = importar(arquivo("0000123;;;;10,00;2\r\n"), 60, true, &perguntas);
    EXPECT_FALSE(r.concluida);
    EXPECT_EQ(r.mensagem, kMsgTipoEventoLayout);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(scalar("select count(*) from FOLHA").toInt(), antes);

    // A bad value on line 2 names the line and the file; line 1 is not written.
    const QString path = arquivo("0000123;;;;10,00;2\r\n0000200;;;;dez;2\r\n");
    // The answer is Yes on purpose: permission to delete must not lead to a partial import when a
    // later line is bad.
    r = importar(path, 50, true);
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Linha 2 do arquivo ") + path)) << r.mensagem.toStdString();
    // The second line has three columns and is refused for its missing ones, with the same line
    // number in the message.
    r = importar(arquivo("0000123;;;;10,00;2\r\n0000200;;\r\n"), 50, true);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Linha 2 do arquivo"))) << r.mensagem.toStdString();
    r = importar(dir.filePath("nao-existe.txt"));
    EXPECT_EQ(r.mensagem, QStringLiteral("O arquivo \"%1\" não existe. Nenhum registro foi importado.")
                              .arg(dir.filePath("nao-existe.txt")));
    // Covers all the refusals above at once, over the whole table and not just the imported event.
    EXPECT_EQ(scalar("select count(*) from FOLHA").toInt(), antes);
}

TEST_F(ImportaEventosDb, Cp1252LinesAndACancelKeepsNothing)
{
    LayoutEventos l = layout();
    // The byte 0xE3 is ã in code page 1252 but is not valid UTF-8 in this place. It sits in the
    // CPF column, which this line doesn't need because the registration finds the bond.
    QByteArray bytes = "0000123;\"Jo\xe3o\";;;10,00;2\r\n";
    ImportacaoCallbacks cb;
    // Returning false asks the import to stop. The result is then not concluded, and no row of the
    // event remains.
    cb.progresso = [](int, int) { return false; };
    const ResultadoImportacao r = importarEventos(tx, l, arquivo(bytes), 50, "op", QDate(2026, 3, 1), cb);
    EXPECT_FALSE(r.concluida);
    EXPECT_EQ(linhas("1 = 1"), 0);
    EXPECT_EQ(separarColunas(sys::fromCp1252("a;\"Jo\xe3o\""))[1], QString::fromUtf8("João"));
}

} // namespace
