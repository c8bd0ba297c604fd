// A listing kept on disk gives back what the same calls give in memory: its pages and lines,
// the printer's stream (whole and written to a file), and the preview's sheets in a page store.

#include "platform/textprint/Canvas.h"
#include "platform/textprint/StoredText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace textprint;

namespace {

// The same printing calls on either kind of listing.
struct Roteiro
{
    const char* nome;
    bool autoNewPage;
    int formLength;
    // The three callbacks stand for print, newLine and newPage, so one script can drive two
    // classes that need no common base. The arguments of print are the column, the text, whether
    // the line ends after it, and the style bits.
    std::function<void(std::function<void(int, const QString&, bool, int)> print, std::function<void(int)> newLine,
                       std::function<void()> newPage)>
        escrever;
};

// Each script runs once on a TextDocument and once on a StoredText with equal settings. The memory
// listing is the reference: pages, printer bytes and preview sheets of the stored one are compared
// with what it gives.
TEST(StoredText, GivesBackWhatTheSameCallsGiveInMemory)
{
    const Roteiro roteiros[] = {
        {"styles, a text over another, a line left open across a page feed", true, 66,
         [](auto print, auto newLine, auto newPage) {
             newLine(3);
             // ÓRGÃO takes columns 6 to 10. The false keeps the line open, so the bold XYZ at
             // column 8 lands on columns 8 to 10 and covers its last three letters, with a change
             // of style in the middle of the word.
             print(6, QStringLiteral("ÓRGÃO"), false, Normal);
             print(8, QStringLiteral("XYZ"), false, Bold);
             print(20, QStringLiteral("Sublinhado  "), true, Underline | Italic);
             print(2, QStringLiteral("aberta"), false, Normal);
             newPage();
             print(0, QStringLiteral("Ç é € —"), true, Normal);
             newPage(); // an empty last page
         }},
        {"pages broken by the form length", true, 5,
         [](auto print, auto newLine, auto) {
             for (int i = 1; i <= 12; ++i)
                 print(0, QStringLiteral("LINHA %1").arg(i), true, Normal);
             newLine(4);
             print(3, QStringLiteral("não terminada"), false, Bold); // the last line left open
         }},
        {"a continuous listing over several sheets", false, 64,
         [](auto print, auto, auto) {
             for (int i = 1; i <= 150; ++i)
                 print(i % 7, QStringLiteral("LINHA %1").arg(i), true, Normal);
         }},
        {"exactly two sheets", false, 64,
         [](auto print, auto, auto) {
             // The text is meant to end right at the edge of a sheet, where an extra empty sheet
             // on one side would show up in the page count comparison below.
             for (int i = 1; i <= 144; ++i)
                 print(0, QStringLiteral("L%1").arg(i), true, Normal);
         }},
        {"nothing printed", true, 66, [](auto, auto, auto) {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Roteiro& r : roteiros) {
        SCOPED_TRACE(r.nome);
        TextDocument mem;
        StoredText disco;
        mem.title = disco.title = QStringLiteral("Listagem");
        mem.spacing = disco.spacing = LineSpacing::Lpi8;
        mem.pitch = disco.pitch = Pitch::Cpi12;
        // These two settings decide page breaks while printing goes on, so both listings must have
        // them before the script runs.
        mem.autoNewPage = disco.autoNewPage = r.autoNewPage;
        mem.formLength = disco.formLength = r.formLength;
        r.escrever([&](int c, const QString& t, bool fim, int s) { mem.print(c, t, fim, s); },
                   [&](int n) { mem.newLine(n); }, [&] { mem.newPage(); });
        r.escrever([&](int c, const QString& t, bool fim, int s) { disco.print(c, t, fim, s); },
                   [&](int n) { disco.newLine(n); }, [&] { disco.newPage(); });
        // The cursor is compared as well as the text, because a line left open or a trailing feed
        // moves it without necessarily adding text.
        EXPECT_EQ(disco.pageNumber(), mem.pageNumber());
        EXPECT_EQ(disco.lineNumber(), mem.lineNumber());

        const TextDocument lido = disco.document();
        // An assertion rather than an expectation: the loop below indexes both listings by the
        // page count of the memory one.
        ASSERT_EQ(lido.pages().size(), mem.pages().size());
        for (int p = 0; p < int(mem.pages().size()); ++p)
            EXPECT_EQ(lido.pageText(p), mem.pageText(p)) << p;
        EXPECT_EQ(lido.title, mem.title);
        EXPECT_EQ(lido.autoNewPage, mem.autoNewPage);

        for (CodePage cp : {CodePage::Cp850, CodePage::Ascii})
            EXPECT_EQ(disco.rawStream(cp), rawStream(mem, cp));
        // Every script writes to this same name, so writeRaw has to replace the previous content;
        // bytes left over from the script before would break the comparison.
        const QString arquivo = dir.filePath(QStringLiteral("saida.txt"));
        ASSERT_TRUE(disco.writeRaw(arquivo, CodePage::Cp1252));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), rawStream(mem, CodePage::Cp1252));

        const report::Document folhas = disco.canvas();
        const report::Document esperadas = canvasDocument(mem);
        EXPECT_TRUE(folhas.isStored());
        ASSERT_EQ(folhas.pageCount(), esperadas.pageCount());
        for (int p = 0; p < esperadas.pageCount(); ++p) {
            EXPECT_EQ(folhas.texts(p), esperadas.texts(p)) << p;
            // The comparison looks at the first band of each sheet, element by element and in
            // order, so the same texts drawn in another order would fail.
            const auto& a = folhas.pageAt(p)->bands[0].elements;
            const auto& b = esperadas.pageAt(p)->bands[0].elements;
            ASSERT_EQ(a.size(), b.size()) << p;
            for (qsizetype e = 0; e < a.size(); ++e) {
                EXPECT_EQ(a[e].element.rect, b[e].element.rect) << p << ' ' << e;
                EXPECT_EQ(a[e].element.font.bold, b[e].element.font.bold);
                EXPECT_EQ(a[e].element.font.underline, b[e].element.font.underline);
            }
        }
    }
}

TEST(StoredText, AFileThatCannotBeWrittenIsSaid)
{
    StoredText t;
    t.print(0, QStringLiteral("LINHA"));
    QString erro;
    // No directory can be created under /proc, so the open fails even for a privileged user. The
    // message names the file alone, without its path.
    EXPECT_FALSE(t.writeRaw(QStringLiteral("/proc/nao-existe/saida.txt"), CodePage::Ascii, &erro));
    EXPECT_EQ(erro, QStringLiteral("Não foi possível gravar o arquivo saida.txt."));
}

} // namespace
