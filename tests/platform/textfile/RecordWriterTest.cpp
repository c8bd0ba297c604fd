// Records from field tables and the all-or-nothing writer: filling, cutting and the refusals
// of values that do not fit; lines checked, encoded and ended; files put in place only
// together, an earlier file kept when anything fails.

#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using textfile::Fill;
using textfile::FieldSpec;

// The marker keeps a file that cannot be opened from comparing equal to an empty one.
QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Replaces the whole content if the file exists. The bytes are flushed when f is destroyed, so
// they are on disk once this returns.
void gravar(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The fixed start of 10 shows up in refusal messages: a width of 7 covers positions 10 to 16. A
// cut of 0 means the value is never shortened.
FieldSpec campo(int width, Fill fill, int cut = 0)
{
    FieldSpec f;
    f.name = QStringLiteral("Campo");
    f.start = 10;
    f.width = width;
    f.fill = fill;
    f.cut = cut;
    return f;
}

TEST(TextFileRecord, FillsCutsAndRefusesWhatDoesNotFit)
{
    struct Caso
    {
        int width;
        Fill fill;
        int cut;
        const char* valor;
        const char* esperado; // nullptr: refused
    };
    // The cut comes first, then the check for a Windows-1252 form, then the filling. With width
    // and cut 8, "601234567" loses its ninth digit and fits; with width 7 and no cut, "12345678"
    // is refused, because dropping a digit would silently change the number.
    const Caso casos[] = {
        {5, Fill::Zeros, 0, "12", "00012"},
        {5, Fill::Zeros, 0, "1234X", "1234X"}, // a check character stays
        {5, Fill::Zeros, 0, "", "00000"},
        {5, Fill::Blanks, 0, "AB", "AB   "},
        {8, Fill::ZerosRight, 8, "60123", "60123000"},
        {8, Fill::ZerosRight, 8, "601234567", "60123456"},
        {10, Fill::BlanksLeft, 0, "7", "         7"},
        {1, Fill::Exact, 0, "0", "0"},
        {1, Fill::Exact, 0, "", nullptr},        // an unfilled field takes exactly its width
        {30, Fill::Blanks, 30, "NOME COM MAIS DE TRINTA CARACTERES NO TOTAL", "NOME COM MAIS DE TRINTA CARACT"},
        {13, Fill::Zeros, 12, "1234567890123", "0123456789012"}, // cut 12, then filled to 13
        {7, Fill::Zeros, 0, "12345678", nullptr}, // filling never shortens: refused
        {5, Fill::Blanks, 0, "Çãé", "Çãé  "},
        {5, Fill::Blanks, 0, "Ł", nullptr},        // no Windows-1252 form
        {5, Fill::Blanks, 2, "ABŁ", "AB   "},      // the cut leaves it out
    };
    for (const Caso& c : casos) {
        // Decoding first makes widths count characters: "Çãé" is six bytes of UTF-8 but three
        // characters, so a width of 5 adds two blanks.
        const QString valor = QString::fromUtf8(c.valor);
        if (c.esperado) {
            EXPECT_EQ(textfile::fitted(campo(c.width, c.fill, c.cut), valor), QString::fromUtf8(c.esperado)) << c.valor;
        } else {
            EXPECT_THROW(textfile::fitted(campo(c.width, c.fill, c.cut), valor), textfile::FieldError) << c.valor;
        }
    }
    // The refusal names the field, its place and the value.
    try {
        FieldSpec f = campo(7, Fill::Zeros);
        f.name = QStringLiteral("Matrícula");
        textfile::fitted(f, QStringLiteral("12345678"));
        // Reached only when fitted() accepted the value.
        FAIL();
    } catch (const textfile::FieldError& e) {
        EXPECT_EQ(e.field(), QStringLiteral("Matrícula"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("posições 10 a 16"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("12345678"))) << e.message().toStdString();
    }
}

TEST(TextFileRecord, AmountsAreCutToTheCentAndDatesFormatted)
{
    // Digits past the cent are dropped toward zero, never rounded: 1234.5678 gives 123456, and
    // -0.0190 gives -1, not -2.
    const std::pair<const char*, const char*> centavos[] = {
        {"0.0190", "1"}, {"0.0199", "1"}, {"1234.5678", "123456"}, {"0", "0"}, {"-0.0190", "-1"}, {"2224.50", "222450"}};
    for (const auto& [valor, esperado] : centavos)
        EXPECT_EQ(textfile::cents(*sys::Currency::parse(QString::fromLatin1(valor))), QString::fromLatin1(esperado)) << valor;
    // The amount keeps four decimals, so 1.23456 is first rounded to 1.2346 and then multiplied by
    // 100000, giving 123460.
    EXPECT_EQ(textfile::quantity100000(*sys::Currency::parse(QStringLiteral("1.23456"))), QStringLiteral("123460"));
    EXPECT_EQ(textfile::quantity100000(sys::Currency()), QStringLiteral("0"));
    const QDate d(2024, 5, 7);
    EXPECT_EQ(textfile::date(d), QStringLiteral("07052024"));
    EXPECT_EQ(textfile::date(d, textfile::DateForm::DDMMYY), QStringLiteral("070524"));
    EXPECT_EQ(textfile::date(d, textfile::DateForm::YYYYMMDD), QStringLiteral("20240507"));
    // An invalid date becomes empty text, which the field's fill then turns into zeros or blanks.
    EXPECT_EQ(textfile::date(QDate()), QString());
    EXPECT_EQ(textfile::time(QTime(9, 5, 3)), QStringLiteral("090503"));
}

struct Reg
{
    QString codigo;
    QString nome;
};

TEST(TextFileRecord, TablesMustCoverTheLineExactly)
{
    using F = textfile::Fields<Reg>;
    // Positions count from 1 and the widths add up to the line: 1 for the literal, 2 to 4 for the
    // code, 5 to 10 for the name, 11 and 12 blank.
    const textfile::Layout<Reg> ok(QStringLiteral("r"), 12, {F::literal(1, "1"), F::N(2, 3, QStringLiteral("Código"), &Reg::codigo),
                                                           F::A(5, 6, QStringLiteral("Nome"), &Reg::nome, 6), F::blanks(11, 2)});
    // "7" is filled to "007" and the name is cut to its first six characters, "JOSÉ D".
    EXPECT_EQ(ok.line({QStringLiteral("7"), QStringLiteral("JOSÉ DA SILVA")}), QStringLiteral("1007JOSÉ D  "));
    EXPECT_EQ(ok.field(QStringLiteral("Nome")).start, 5);
    // A gap, an overlap, a short table.
    EXPECT_THROW(textfile::Layout<Reg>(QStringLiteral("r"), 12, {F::literal(1, "1"), F::blanks(3, 10)}), std::logic_error);
    // The literal takes positions 1 and 2, so blanks starting at 2 overlap it even though they end
    // at 12 as they should.
    EXPECT_THROW(textfile::Layout<Reg>(QStringLiteral("r"), 12, {F::literal(1, "12"), F::blanks(2, 11)}), std::logic_error);
    // Ten blanks from position 2 end at 11, one short of the line.
    EXPECT_THROW(textfile::Layout<Reg>(QStringLiteral("r"), 12, {F::literal(1, "1"), F::blanks(2, 10)}), std::logic_error);
}

// Each test gets a fresh folder, removed with the fixture, so files of one test cannot reach
// another.
class TextFileOutput : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString caminho(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }
    // Only the files the test knows: no temporary copy left behind.
    QStringList arquivos() const
    {
        // Hidden files are listed as well, since a leftover whose name starts with a dot would
        // otherwise go unnoticed. Sorting by name gives the comparisons a fixed order.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(TextFileOutput, LinesGoOutInWindows1252WithCrLfOnlyWhenTheRunIsPutInPlace)
{
    textfile::Output saida;
    // This reference is used again after the second open(), so opening another file must not move
    // or invalidate the writers already handed out.
    textfile::Writer& w = saida.open(caminho("a.rem"), {.lineLength = 4});
    w.write(QStringLiteral("ÇÃO1"));
    w.write(QStringLiteral("€abc"));
    EXPECT_FALSE(QFile::exists(caminho("a.rem")));
    // A line length of 0 accepts lines of differing lengths, here five and four characters.
    textfile::Writer& d = saida.open(caminho("b.txt"), {.lineLength = 0, .endLastLine = false});
    d.write(QStringLiteral("a|b|c"));
    d.write(QStringLiteral("90|x"));
    EXPECT_EQ(w.lines(), 2);
    // An earlier file that anyone could read is replaced by one that only its owner can.
    gravar(caminho("b.txt"), "anterior");
    QFile::setPermissions(caminho("b.txt"), QFile::permissions(caminho("b.txt")) | QFile::ReadGroup | QFile::ReadOther);
    // Under this mask an ordinary new file would be readable by everyone, so mode 0600 below can
    // only come from the writer itself. The mask belongs to the whole process and is put back
    // right after the commit.
    const mode_t umaskAnterior = ::umask(022);
    std::vector<textfile::WrittenFile> escritos;
    // The sizes and hashes are taken inside the confirmation, before the files have their final
    // names, and compared further down with what is then on disk.
    const QStringList nomes = saida.commit([&] { escritos = saida.written(); });
    ::umask(umaskAnterior);
    EXPECT_EQ(nomes, QStringList({caminho("a.rem"), caminho("b.txt")}));
    // The literal is split after \x80 because the letters "abc" are hexadecimal digits and would
    // be read as part of the escape.
    EXPECT_EQ(ler(caminho("a.rem")), QByteArray("\xC7\xC3O1\r\n\x80" "abc\r\n"));
    // Only the end of the last line is left out; the lines before it keep their CR LF.
    EXPECT_EQ(ler(caminho("b.txt")), QByteArray("a|b|c\r\n90|x"));
    EXPECT_EQ(arquivos(), QStringList({QStringLiteral("a.rem"), QStringLiteral("b.txt")}));
    for (const QString& n : nomes) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(n).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << n.toStdString();
    }
    // What the confirmation was told of each file is what was put in place.
    ASSERT_EQ(escritos.size(), 2u);
    for (std::size_t i = 0; i < escritos.size(); ++i) {
        EXPECT_EQ(escritos[i].target, nomes.at(qsizetype(i)));
        EXPECT_EQ(escritos[i].bytes, ler(nomes.at(qsizetype(i))).size());
        EXPECT_EQ(escritos[i].sha256,
                  QCryptographicHash::hash(ler(nomes.at(qsizetype(i))), QCryptographicHash::Sha256).toHex());
    }
}

TEST_F(TextFileOutput, Utf8LinesCarryWhatWindows1252Lacks)
{
    textfile::Output saida;
    textfile::Writer& w = saida.open(caminho("u.csv"), {.utf8 = true});
    w.write(QStringLiteral("1|Nº 5|ção"));
    w.write(QStringLiteral("\u0152\u20AC\u2200")); // the last one has no Windows-1252 form
    saida.commit();
    EXPECT_EQ(ler(caminho("u.csv")), QByteArray("1|N\xC2\xBA 5|\xC3\xA7\xC3\xA3o\r\n\xC5\x92\xE2\x82\xAC\xE2\x88\x80\r\n"));
}

TEST_F(TextFileOutput, ARefusedOrUnfinishedRunLeavesNoFileAndAnEarlierOneUntouched)
{
    gravar(caminho("a.rem"), "anterior");
    // The output lives only inside this call, so it is destroyed uncommitted whether escrever
    // throws or returns. One sound line is written first, so the run already has content to
    // discard when it fails.
    const auto tentativa = [&](const std::function<void(textfile::Writer&)>& escrever) {
        textfile::Output saida;
        textfile::Writer& w = saida.open(caminho("a.rem"), {.lineLength = 4});
        w.write(QStringLiteral("1234"));
        escrever(w);
    };
    // A line of another length, a character without a Windows-1252 form, a run never committed.
    EXPECT_THROW(tentativa([](textfile::Writer& w) { w.write(QStringLiteral("12345")); }), textfile::Error);
    // This line has the right four characters, so only the missing Windows-1252 form can refuse
    // it.
    EXPECT_THROW(tentativa([](textfile::Writer& w) { w.write(QStringLiteral("12Ł4")); }), textfile::Error);
    tentativa([](textfile::Writer&) {});
    EXPECT_EQ(ler(caminho("a.rem")), QByteArray("anterior"));
    EXPECT_EQ(arquivos(), QStringList({QStringLiteral("a.rem")}));

    textfile::Output saida;
    // Targets that cannot work are refused on opening, before any line is written: an empty path,
    // a folder, a path whose folder does not exist.
    EXPECT_THROW(saida.open(QString()), textfile::Error);
    EXPECT_THROW(saida.open(dir.path()), textfile::Error);
    EXPECT_THROW(saida.open(caminho("pasta-que-nao-existe/a.rem")), textfile::Error);
    saida.open(caminho("c.rem"));
    // Two writers for one target would compete for the same name at the commit.
    EXPECT_THROW(saida.open(caminho("c.rem")), textfile::Error);
}

TEST_F(TextFileOutput, AFailedRenameOrCommitPutsEveryTargetBack)
{
    // a.rem and b.rem exist beforehand and c.rem does not, so undoing has to cover both replaced
    // files and new ones.
    gravar(caminho("a.rem"), "a anterior");
    gravar(caminho("b.rem"), "b anterior");
    struct Caso
    {
        const char* nome;
        int falhaNoRename; // 0: the renames work
        bool falhaNaConfirmacao;
    };
    for (const Caso& c : {Caso{"second rename", 2, false}, Caso{"first rename", 1, false}, Caso{"commit", 0, true}}) {
        textfile::Output saida;
        int renames = 0;
        // Counts its calls from 1 and fails just the one numbered falhaNoRename; 0 never matches,
        // so every rename is then attempted for real.
        saida.setRename([&](const QString& de, const QString& para, QString* erro) {
            if (++renames == c.falhaNoRename) {
                *erro = QStringLiteral("sem espaço");
                return false;
            }
            // QFile::rename does not overwrite an existing file, so the target is removed and the
            // rename tried again.
            return QFile::rename(de, para) || (QFile::remove(para) && QFile::rename(de, para));
        });
        saida.open(caminho("a.rem")).write(QStringLiteral("novo a"));
        saida.open(caminho("b.rem")).write(QStringLiteral("novo b"));
        saida.open(caminho("c.rem")).write(QStringLiteral("novo c"));
        bool confirmou = false;
        try {
            saida.commit([&] {
                confirmou = true;
                // The confirmation runs before any file takes its name.
                EXPECT_EQ(ler(caminho("a.rem")), QByteArray("a anterior")) << c.nome;
                EXPECT_FALSE(QFile::exists(caminho("c.rem"))) << c.nome;
                if (c.falhaNaConfirmacao)
                    throw std::runtime_error("commit refused");
            });
            // Each of the three cases has to throw; getting here means the commit hid the failure.
            ADD_FAILURE() << c.nome;
        } catch (const textfile::PlacementError&) {
            EXPECT_FALSE(c.falhaNaConfirmacao) << c.nome; // a rename after the confirmation
        } catch (const std::runtime_error&) {
            // An exception from the confirmation leaves commit() as a std::runtime_error, distinct
            // from the PlacementError of a failed rename.
            EXPECT_TRUE(c.falhaNaConfirmacao) << c.nome;
        }
        EXPECT_TRUE(confirmou) << c.nome;
        // The outcome is the same at whichever point the run failed: earlier contents are back,
        // and the target that had no earlier file is absent.
        EXPECT_EQ(ler(caminho("a.rem")), QByteArray("a anterior")) << c.nome;
        EXPECT_EQ(ler(caminho("b.rem")), QByteArray("b anterior")) << c.nome;
        EXPECT_FALSE(QFile::exists(caminho("c.rem"))) << c.nome;
    }
    // After three failed runs neither temporary files nor copies of the earlier ones remain.
    EXPECT_EQ(arquivos(), QStringList({QStringLiteral("a.rem"), QStringLiteral("b.rem")}));

    // The same run going through replaces them and leaves no copy of the earlier files.
    textfile::Output saida;
    saida.open(caminho("a.rem")).write(QStringLiteral("novo a"));
    saida.commit();
    EXPECT_EQ(ler(caminho("a.rem")), QByteArray("novo a\r\n"));
    EXPECT_EQ(arquivos(), QStringList({QStringLiteral("a.rem"), QStringLiteral("b.rem")}));
}

TEST_F(TextFileOutput, TalliesReadTheLinesWrittenForTheTrailers)
{
    textfile::Output saida;
    textfile::Writer& w = saida.open(caminho("t.rem"), {.lineLength = 6});
    // The tally counts lines starting with "3" and sums the five digits from position 2: "300150"
    // adds 150 and "300075" adds 75, giving 225. The header is not counted, so its letters are
    // never read as a number. The returned index identifies the tally in later calls.
    const int detalhes = w.addTally({[](const QString& l) { return l.startsWith(u'3'); }, 2, 5});
    w.write(QStringLiteral("0HEADR"));
    w.write(QStringLiteral("300150"));
    w.write(QStringLiteral("300075"));
    EXPECT_EQ(w.tally(detalhes).lines, 2);
    EXPECT_EQ(w.tally(detalhes).sum, 225);
    EXPECT_NO_THROW(w.expect(QStringLiteral("a soma"), 225, w.tally(detalhes).sum));
    // A total that disagrees with the lines written throws, so a wrong trailer value stops the
    // run.
    EXPECT_THROW(w.expect(QStringLiteral("a soma"), 226, w.tally(detalhes).sum), textfile::Error);
    // A counted line without a number where the sum is read is refused.
    EXPECT_THROW(w.write(QStringLiteral("3ABCDE")), textfile::Error);
    // Only the figures start again; the tally itself stays registered under the same index.
    w.resetTally(detalhes);
    EXPECT_EQ(w.tally(detalhes).lines, 0);
}

} // namespace
