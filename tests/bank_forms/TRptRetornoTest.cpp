// The comparison report of consignment file against payroll, read back from its PDF over a
// hand-filled cdsArquivo: only the rows whose two amounts differ, one group per CPF with its
// totals, and the overall totals; and the reader's hidden "Comparar" showing it in place of
// the listing.

#include "BankFormsSupport.h"
#include "ReportsFixture.h"

#include "bank/forms/TFrmRetorno.h"
#include "bank/reports/TRptRetorno.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
namespace rpt_retorno_test {

using bank::reports::TRptRetorno;

class RptRetorno : public bankformtest::BankFormTest
{
protected:
    static report::DataSource linhas()
    {
        report::DataSource d = TRptRetorno::cdsArquivo();
        const auto linha = [&d](const char* nome, const char* cpf, qint64 arquivo, qint64 folha) {
            d.appendRow({report::Value(QString::fromLatin1(nome)), report::Value(QString::fromLatin1(cpf)),
                         report::Value(sys::Currency::fromCents(arquivo)), report::Value(sys::Currency::fromCents(folha))});
        };
        linha("CARLA SOUZA", "33333333333", 15000, 12000);
        linha("ANA MARIA", "11111111111", 10000, 10000); // equal: not listed
        linha("ANA MARIA", "11111111111", 25050, 20000);
        linha("ANA MARIA", "11111111111", 5000, 0);
        return d;
    }

    QString pdf(const report::Document& d)
    {
        const QString caminho = dir.filePath(QStringLiteral("comparativo.pdf"));
        QString erro;
        EXPECT_TRUE(report::writePdf(d, caminho, &erro)) << erro.toStdString();
        if (const QString pasta = qEnvironmentVariable("ZZ_KEEP_REPORT"); !pasta.isEmpty())
            report::renderPage(d, 0, 110).save(pasta + QStringLiteral("/TRptRetorno.png"));
        return reports_fixture::textoPdf(caminho).join(u'\f');
    }
};

} // namespace rpt_retorno_test
} // namespace

using namespace rpt_retorno_test;

TEST_F(RptRetorno, ListsTheDifferingRowsPerPersonWithTheirTotals)
{
    FuncaoGeral::SqlEnv env;
    env.root = dir.path();
    env.mensagens = &sink;
    const QString texto = pdf(TRptRetorno::documento(FuncaoGeral::ContextoDe(dm, nullptr, env), linhas()));
    const QStringList esperado = {
        QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
        QStringLiteral("RELATÓRIO COMPARATIVO ENTRE ARQUIVO DE CONSIGNAÇÕES DO BB E FOLHA DE PAGAMENTO"),
        QStringLiteral("ANA MARIA"), QStringLiteral("11111111111"), QStringLiteral("50,00"), QStringLiteral("0,00"),
        QStringLiteral("250,50"), QStringLiteral("200,00"), QStringLiteral("300,50"), QStringLiteral("200,00"),
        QStringLiteral("CARLA SOUZA"), QStringLiteral("33333333333"), QStringLiteral("150,00"), QStringLiteral("120,00"),
        QStringLiteral("Totais Gerais"), QStringLiteral("450,50"), QStringLiteral("320,00")};
    EXPECT_EQ(reports_fixture::missingInOrder(texto, esperado), QString()) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("100,00"))) << "a row with equal amounts is listed";
    EXPECT_EQ(texto.count(QStringLiteral("Valor Arquivo")), 2);
}

TEST_F(RptRetorno, TheHiddenCompareBoxShowsTheReportInPlaceOfTheListing)
{
    bank::forms::RetornoContext c;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    c.retorno = QStringLiteral("ANALISECONSIGBB");
    auto* f = keep(new bank::forms::TFrmRetorno(std::move(c)));
    EXPECT_FALSE(f->cbCompara->isVisible());
    f->cdsArquivo = linhas();
    const QString caminho = dir.filePath(QStringLiteral("consig.txt"));
    QFile arq(caminho);
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write("qualquer linha\r\n");
    arq.close();
    f->EArquivo->setText(caminho);
    int listagens = 0;
    std::vector<int> paginas;
    f->imprimir = [&](const textprint::TextDocument&) { ++listagens; };
    f->mostrarComparacao = [&](report::Document d) { paginas.push_back(d.pageCount()); };
    f->BtnOK->click();
    EXPECT_EQ(listagens, 1);
    EXPECT_TRUE(paginas.empty());
    f->cbCompara->setChecked(true);
    f->BtnOK->click();
    EXPECT_EQ(listagens, 1);
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(paginas[0], 1);
}

TEST_F(RptRetorno, PersonsComeInAlphabeticalOrderWithTheirAccentedLetters)
{
    report::DataSource d = TRptRetorno::cdsArquivo();
    for (const char* nome : {"LUÍS", "ZECA", "ÂNGELA", "CONCEIÇÃO", "ANA"})
        d.appendRow({report::Value(QString::fromUtf8(nome)), report::Value(QStringLiteral("1")),
                     report::Value(sys::Currency::fromCents(100)), report::Value(sys::Currency())});
    const report::DataSource v = TRptRetorno::visiveis(d);
    QStringList nomes;
    for (int i = 0; i < v.rowCount(); ++i)
        nomes << std::get<QString>(v.value(i, QStringLiteral("NOME")));
    EXPECT_EQ(nomes, (QStringList{"ANA", "ÂNGELA", "CONCEIÇÃO", "LUÍS", "ZECA"}));
}
