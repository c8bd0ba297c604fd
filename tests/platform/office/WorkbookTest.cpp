/*
 * Writes workbooks to a temporary folder and checks both what a commit stores and what a failed
 * one leaves behind. The first test fills two sheets through the typed setters, commits, and reads
 * the file back by cell name with its type, text and format. The second test makes one bad call
 * per workbook and expects the error to surface at commit, because the setters' callers check
 * nothing in between. In both, a listing of the folder shows whether temporaries were left beside
 * the target.
 */
#include "platform/office/Workbook.h"

#include "../../support/PlanilhaLida.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace workbook_test {

// Names of the plain files in the folder. Comparing the list with a single name proves both that
// the target exists and that nothing else was left.
QStringList arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden);   // temporaries are hidden
}

} // namespace workbook_test

TEST(Workbook, TypedCellsReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folha.xlsx"));
    office::Workbook wb(path);
    const int s = wb.addSheet(QStringLiteral("Folha Analítica"));
    const int t = wb.addSheet(QStringLiteral("Outra"));
    // Sheets are numbered from 0 in the order they are added, and that number is the first
    // argument of the setters.
    ASSERT_EQ(s, 0);
    ASSERT_EQ(t, 1);
    wb.setText(s, 0, 0, QStringLiteral("MATRÍCULA"));
    wb.setText(s, 1, 0, QStringLiteral(" DEMITIDO"));
    wb.setInteger(s, 1, 1, 1234567);
    // The mask is stored as the cell's format and does not alter the value: -123456 cents reads
    // back as -1234.56, without a thousands separator.
    wb.setDecimal(s, 1, 2, sys::Currency::fromCents(-123456), QStringLiteral("#,##0.00"));
    // 503 with two decimal places is 5.03.
    wb.setDecimal(s, 1, 3, sys::Currency::fromScaled(503, 2), QStringLiteral("0.00"));
    wb.setDate(s, 1, 4, QDate(2026, 3, 5));
    wb.setDate(s, 1, 5, QDate());                 // invalid: empty
    wb.setEmpty(s, 1, 6);
    wb.setText(s, 1, 7, QString());               // empty text: empty
    // Rows and columns count from 0. Columns 0 to 25 are A to Z, 26 is AA and 27 is AB, so row 2,
    // column 27 is AB3.
    wb.setText(t, 2, 27, QStringLiteral("AB3"));
    wb.setColumnWidth(s, 0, 30);
    QString erro;
    // The workbook object is still alive when the folder is listed and the file read, so commit
    // itself must have put the finished file in place.
    ASSERT_TRUE(wb.commit(&erro)) << erro.toStdString();
    EXPECT_EQ(workbook_test::arquivos(dir.path()), QStringList{QStringLiteral("folha.xlsx")});

    const auto folhas = planilha_test::lerPlanilha(path);
    ASSERT_EQ(folhas.size(), 2);
    const auto& f = folhas[0];
    EXPECT_EQ(f.nome, QStringLiteral("Folha Analítica"));
    using T = planilha_test::Celula::Tipo;
    EXPECT_EQ(f[QStringLiteral("A1")].texto, QStringLiteral("MATRÍCULA"));
    EXPECT_EQ(f[QStringLiteral("A2")].texto, QStringLiteral(" DEMITIDO"));
    EXPECT_EQ(f[QStringLiteral("B2")].tipo, T::Numero);
    EXPECT_EQ(f[QStringLiteral("B2")].texto, QStringLiteral("1234567"));
    EXPECT_EQ(f[QStringLiteral("B2")].formato, QStringLiteral("0"));
    EXPECT_EQ(f[QStringLiteral("C2")].texto, QStringLiteral("-1234.56"));
    EXPECT_EQ(f[QStringLiteral("C2")].formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(f[QStringLiteral("D2")].texto, QStringLiteral("5.03"));
    EXPECT_EQ(f[QStringLiteral("D2")].formato, QStringLiteral("0.00"));
    EXPECT_EQ(f[QStringLiteral("E2")].tipo, T::Numero);
    // A date is stored as a number of days since 30 December 1899, here 46086; only the format
    // makes it show as a date.
    EXPECT_EQ(f[QStringLiteral("E2")].texto.toLongLong(), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)));
    EXPECT_EQ(f[QStringLiteral("E2")].formato, QStringLiteral("dd/mm/yyyy"));
    // Columns 5, 6 and 7 of the second row: an invalid date, an explicit empty and an empty text
    // produce no cell at all, not a cell with blank content.
    EXPECT_FALSE(f.tem(QStringLiteral("F2")));
    EXPECT_FALSE(f.tem(QStringLiteral("G2")));
    EXPECT_FALSE(f.tem(QStringLiteral("H2")));
    EXPECT_EQ(folhas[1][QStringLiteral("AB3")].texto, QStringLiteral("AB3"));
}

TEST(Workbook, FailuresLeaveNoFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folha.xlsx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    struct Caso
    {
        const char* nome;
        std::function<void(office::Workbook&)> passo;
    };
    const std::vector<Caso> casos{
        {"sheet name with a bracket", [](office::Workbook& wb) { wb.addSheet(QStringLiteral("a[b]")); }},
        {"same sheet name twice",
         [](office::Workbook& wb) {
             wb.addSheet(QStringLiteral("A"));
             wb.addSheet(QStringLiteral("A"));
         }},
        {"cell of a missing sheet", [](office::Workbook& wb) { wb.setText(3, 0, 0, QStringLiteral("x")); }},
        {"negative row",
         [](office::Workbook& wb) { wb.setInteger(wb.addSheet(QStringLiteral("A")), -1, 0, 1); }},
    };
    for (const auto& c : casos) {
        // A new workbook for each case, so that one case's error cannot reach the next.
        office::Workbook wb(path);
        c.passo(wb);
        // A later write must not clear the earlier error. In the negative row case sheet 0 exists
        // and this write is valid by itself, yet commit still has to fail.
        wb.setText(0, 0, 0, QStringLiteral("depois"));
        QString erro;
        EXPECT_FALSE(wb.commit(&erro)) << c.nome;
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar a planilha folha.xlsx"))) << c.nome;
        EXPECT_EQ(workbook_test::arquivos(dir.path()), QStringList{QStringLiteral("folha.xlsx")}) << c.nome;
    }
    {
        // Destroyed without a commit: the cells are dropped, and the old file must remain the only
        // one in the folder.
        office::Workbook abandonada(path);
        abandonada.setText(abandonada.addSheet(QStringLiteral("A")), 0, 0, QStringLiteral("x"));
    }
    EXPECT_EQ(workbook_test::arquivos(dir.path()), QStringList{QStringLiteral("folha.xlsx")});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("antigo"));

    // The folder "nao" does not exist, so commit must report failure with a message and leave no
    // file at that path.
    office::Workbook semPasta(dir.filePath(QStringLiteral("nao/existe.xlsx")));
    QString erro;
    EXPECT_FALSE(semPasta.commit(&erro));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao/existe.xlsx"))));
    EXPECT_FALSE(erro.isEmpty());
}
