// The simplified text-mode payroll: the lines of the small payroll of March as the printer gets
// them (headings, events with their signs, totals, the break per bond, the accents folded), the
// line formats at their limits, and the filter's own refusals.

#include "reports/listings/FolhaTXT.h"
#include "reports/listings/reports/TFrmFiltroFolhaTXT.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"
#include "Printers.h"
#include "ReportsFixture.h"
#include "platform/report/Painter.h"
#include "platform/system/Installation.h"
#include "platform/textprint/Canvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

namespace {
namespace folha_txt_teste {

using listings::reports::TFrmFiltroFolhaTXT;

// Fixture that drives the real filter window and catches what it would show: abrir fills the
// window, the test calls executarOK, and each resulting document lands in docs instead of a
// viewer. The tests then compare plain text lines, not positions on paper.
class FolhaTXTTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroFolhaTXT>
{
protected:
    // Grows with every successful run of any window opened by the test and is never emptied by the
    // fixture. A test that runs twice must clear it or count on the sum; an unchanged size proves
    // that a run produced nothing.
    std::vector<textprint::TextDocument> docs;

    // Opens a window set to 2026, the given month, payroll type N and all bond types checked. Each
    // call makes another window, and all of them feed the same docs.
    TFrmFiltroFolhaTXT* abrir(const char* mes)
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroFolhaTXT(c);
        forms << f;
        // Must be in place before executarOK. The text document is stored by value, so it can
        // still be read once the StoredText handed over is released.
        f->mostrarDocumento = [this](std::shared_ptr<const textprint::StoredText> d) { docs.push_back(d->document()); };
        f->show();
        QApplication::processEvents();
        f->EAno->setText(QStringLiteral("2026"));
        // The combos are searched by the start of their entries, so "03" is enough. With no match
        // findText gives -1, which leaves the combo without a selection rather than failing here.
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return f;
    }

    // One joined string per side lets a failed comparison print the lines as they would be read.
    static std::string txt(const QStringList& l) { return l.join(u'\n').toStdString(); }
    // Puts the lines of all pages in a single list, so page boundaries are not visible to the
    // comparisons.
    static QStringList linhas(const textprint::TextDocument& d)
    {
        QStringList l;
        for (int p = 0; p < int(d.pages().size()); ++p)
            l << d.pageText(p);
        return l;
    }
};

TEST_F(FolhaTXTTest, ThePayrollOfTheMonthBondByBond)
{
    TFrmFiltroFolhaTXT* f = abrir("03");
    EXPECT_EQ(f->windowTitle(), "Folha em TXT");
    // With the variable set, pictures of the window and the page are left in that folder to be
    // looked at; no expectation depends on them.
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/folha-txt.png"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const textprint::TextDocument& d = docs[0];
    EXPECT_EQ(d.title, "Folha em TXT");
    EXPECT_EQ(d.formLength, 64);
    EXPECT_FALSE(d.autoNewPage);
    // With a single page, the offsets counted below from a bond's first line cannot run across a
    // page break.
    EXPECT_EQ(d.pages().size(), 1u);
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        report::renderPage(textprint::canvasDocument(d), 0, 110).save(keep + QStringLiteral("/folha-txt-p1.png"));
    EXPECT_EQ(d.spacing, textprint::LineSpacing::Lpi8);
    const QStringList l = linhas(d);
    const QString sep(60, u'-');
    // ANA: credits before debits by the events' order; the deduction outside the net pay, the
    // supplementary payroll and February are not listed.
    const QStringList ana = {
        QStringLiteral("                     03/2026             NORMAL"),
        QStringLiteral("MATRICULA: 0000001"),
        QStringLiteral("NOME:      ANA"),
        QStringLiteral("ORGAO:     SECRETARIA DE ADMINISTRACAO"),
        QStringLiteral("SETOR:     PESSOAL"),
        QStringLiteral("CARGO:     AUXILIAR ADMINISTRATIVO"),
        QStringLiteral("0001       SALARIO BASE             +  1.500,00"),
        QStringLiteral("0002       ANUENIO                  +    150,00"),
        QStringLiteral("0003       HORA EXTRA               +    200,00"),
        QStringLiteral("0006       INSS                     -    203,50"),
        QStringLiteral("0007       IRRF                     -     50,00"),
        QStringLiteral("0009       EMPRESTIMO               -    150,00"),
        QStringLiteral("BRUTO:     1.850,00"),
        QStringLiteral("DESCONTOS: 403,50"),
        QStringLiteral("LIQUIDO:   1.446,50"),
        sep,
        // BRUNO: debits only, a negative net pay.
        QStringLiteral("MATRICULA: 0000002"),
    };
    ASSERT_GE(l.size(), ana.size());
    EXPECT_EQ(txt(l.mid(0, ana.size())), txt(ana));
    const qsizetype bruno = l.indexOf(QStringLiteral("MATRICULA: 0000002"));
    // Five heading lines and two debits come first, so the totals start at offset 7: 110,00 +
    // 20,00 = 130,00 of debits against no credits gives -130,00.
    EXPECT_EQ(txt(l.mid(bruno + 7, 3)), txt(QStringList{QStringLiteral("BRUTO:     0,00"), QStringLiteral("DESCONTOS: 130,00"),
                                               QStringLiteral("LIQUIDO:   -130,00")}));
    // DAVI's overtime of zero is not listed; the last bond's totals come after one empty line.
    const qsizetype davi = l.indexOf(QStringLiteral("MATRICULA: 0000004"));
    // Offset 5 is the first event line. The gross total directly after two events is what shows
    // that the zero line was left out.
    EXPECT_EQ(txt(l.mid(davi + 5, 3)), txt(QStringList{QStringLiteral("0001       SALARIO BASE             +  2.000,00"),
                                               QStringLiteral("0006       INSS                     -    220,00"),
                                               QStringLiteral("BRUTO:     2.000,00")}));
    const qsizetype fabio = l.indexOf(QStringLiteral("MATRICULA: 0000006"));
    ASSERT_GT(fabio, davi);
    // Without a length, mid runs to the end of the text, so this also fixes what follows the last
    // separator: two empty lines and nothing more.
    EXPECT_EQ(txt(l.mid(fabio + 7)), txt(QStringList{QString(), QStringLiteral("BRUTO:     1.200,00"),
                                            QStringLiteral("DESCONTOS: 132,00"), QStringLiteral("LIQUIDO:   1.068,00"),
                                            sep, QString(), QString()}));
    // One separator closes each of the five bonds, the last included.
    EXPECT_EQ(l.count(sep), 5);
}

// Runs the same window once per ordering and compares only the sequence of registrations. Names
// and registrations rise together in this data (ANA 1, BRUNO 2, CARLA 3), so cases "1" and "2"
// expect the same list; the rename at the end is what sets ordering by name apart.
TEST_F(FolhaTXTTest, EachOrderingDoesWhatItsCaptionSays)
{
    TFrmFiltroFolhaTXT* f = abrir("03");
    const struct
    {
        const char* item;
        QStringList matriculas;
    } casos[] = {
        {"1", {"0000001", "0000002", "0000003", "0000004", "0000006"}},
        {"2", {"0000001", "0000002", "0000003", "0000004", "0000006"}},
        {"3", {"0000006", "0000004", "0000001", "0000002", "0000003"}},
        // The contract numbers: none for three bonds (first), "123/2020" before "77".
        {"4", {"0000002", "0000004", "0000006", "0000001", "0000003"}},
    };
    for (const auto& c : casos) {
        f->CBBORDEM->setCurrentIndex(f->CBBORDEM->findText(QString::fromLatin1(c.item), Qt::MatchStartsWith));
        // Without this the second case would find two documents and fail the size check.
        docs.clear();
        ASSERT_TRUE(f->executarOK()) << c.item;
        ASSERT_EQ(docs.size(), 1u);
        QStringList matriculas;
        // The label with its colon and blank takes 11 characters; the registration is what
        // follows.
        for (const QString& l : linhas(docs[0]).filter(QStringLiteral("MATRICULA: ")))
            matriculas << l.mid(11).trimmed();
        EXPECT_EQ(txt(matriculas), txt(c.matriculas)) << c.item;
    }
    // Renaming ANA after everyone puts her last by name.
    exec("update FUNCIONARIO set NOME = 'ZULEIDE' where MATRICULA = 1");
    // A run reading in another transaction would not see the new name before the commit.
    dm.commitRetaining();
    f->CBBORDEM->setCurrentIndex(0);
    docs.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(linhas(docs[0]).filter(QStringLiteral("MATRICULA: ")).last(), QStringLiteral("MATRICULA: 0000001"));
}

TEST_F(FolhaTXTTest, TheBankTypedAndAMonthWithoutPay)
{
    TFrmFiltroFolhaTXT* f = abrir("03");
    f->EBanco->setText(QStringLiteral("104"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 1u);
    const QStringList l = linhas(docs[0]);
    EXPECT_TRUE(l.contains(QStringLiteral("MATRICULA: 0000002")));
    // Together with the line above: BRUNO is there, and nobody else.
    EXPECT_EQ(l.filter(QStringLiteral("MATRICULA:")).size(), 1);

    f->EBanco->setText(QStringLiteral("1A"));
    // A bank that is not a number is refused: executarOK returns false and docs keeps its one
    // document.
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(docs.size(), 1u);

    TFrmFiltroFolhaTXT* g = abrir("01");
    // Finding nothing is not a refusal: the run still returns true, but gives a message and adds
    // no document.
    EXPECT_TRUE(g->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_EQ(docs.size(), 1u);
}

// Calls the line formatters directly on a hand-filled record, with no database or window. Accents
// are still present at this stage, unlike in the finished document above.
TEST(FolhaTXTLinhas, FormatsAtTheirLimits)
{
    listings::LinhaFolhaTXT l;
    l.matricula = QStringLiteral("12345678901");
    l.nome = QStringLiteral("NOME COM MAIS DE TRINTA CARACTERES NO TOTAL");
    l.setor = QStringLiteral("SETOR COM MAIS DE VINTE E OITO LETRAS");
    l.evento = QStringLiteral("7");
    l.nomeEvento = QStringLiteral("EVENTO DE NOME MUITO LONGO");
    l.valor = *sys::Currency::parse(QStringLiteral("1234567.89"));
    const QStringList c = listings::FolhaTXT::cabecalho(l);
    EXPECT_EQ(c[0], QStringLiteral("MATRÍCULA: 12345678901")) << "padding only lengthens";
    // An 11-character label, the name cut to 30 and one blank of padding make 42; the next check
    // trims that blank.
    EXPECT_EQ(c[1].size(), 42);
    EXPECT_EQ(c[1].trimmed(), QStringLiteral("NOME:      NOME COM MAIS DE TRINTA CARACT"));
    EXPECT_EQ(c[3].trimmed(), QStringLiteral("SETOR:     SETOR COM MAIS DE VINTE E OI"));
    // The name is cut to keep the sign in its column, but the amount is not: 1.234.567,89 is wider
    // than the usual ten places and simply runs on to the right.
    EXPECT_EQ(listings::FolhaTXT::evento(l), QStringLiteral("0007       EVENTO DE NOME MUIT      -1.234.567,89"));
    // Codes are filled with zeros up to four digits and cut after six. The blank added to the
    // expected start proves that no seventh digit follows.
    for (const auto& [codigo, impresso] : {std::pair{"123456", "123456"}, std::pair{"1234567", "123456"},
                                           std::pair{"12", "0012"}}) {
        l.evento = QString::fromLatin1(codigo);
        EXPECT_TRUE(listings::FolhaTXT::evento(l).startsWith(QString::fromLatin1(impresso) + u' ')) << codigo;
    }
    const QStringList t = listings::FolhaTXT::totais({}, *sys::Currency::parse(QStringLiteral("10")));
    // Zero credits less 10 of debits; the amount is padded on the right to 12 characters.
    EXPECT_EQ(t[2], QStringLiteral("LÍQUIDO:   -10,00      "));
    // An unknown type such as X gives an empty name, not an error.
    for (const auto& [tipo, nome] : {std::pair{"N", "NORMAL"}, std::pair{"C", "COMPLEMENTAR"},
                                     std::pair{"D", "DÉCIMO TERCEIRO"}, std::pair{"P", "PAGAMENTO PASEP"},
                                     std::pair{"A", "ADIANTAMENTO DE SALÁRIO"}, std::pair{"F", "ADIANTAMENTO DE FÉRIAS"},
                                     std::pair{"O", "COMPLEMENTAR 2"}, std::pair{"X", ""}})
        EXPECT_EQ(listings::nomeTipoFolhaTXT(QString::fromLatin1(tipo)), QString::fromUtf8(nome)) << tipo;
    EXPECT_EQ(listings::FolhaTXT::titulo(QStringLiteral("12"), QStringLiteral("2026"), QStringLiteral("A")),
              QStringLiteral("                     12/2026    ADIANTAMENTO DE SALÁRIO"))
        << "a name longer than its width is not cut";
}

} // namespace folha_txt_teste
} // namespace
