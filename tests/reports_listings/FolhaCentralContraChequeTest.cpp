// The payslips of the central payroll-report filter: the band models 1 to 3 and the text models
// 4 and 5 over the filter's own selection, "A partir de", the thirty-line event area (12 and 30
// rows), the reference texts cut to five characters, and a model text no opener writes.

#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {
namespace folha_central_cc_teste {

using listings::ModoFolhaCentral;
using listings::reports::TFrmFiltroRptFolha;

class ContraChequeCentralTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolha>
{
protected:
    std::vector<report::Document> documentos;
    std::vector<textprint::TextDocument> textos;

    TFrmFiltroRptFolha* abrir(const char* modelo)
    {
        listings::reports::FolhaCentralContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202603");
        auto* f = new TFrmFiltroRptFolha(c, ModoFolhaCentral::ContraCheque);
        forms << f;
        f->definirModeloContraCheque(QString::fromLatin1(modelo));
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
        f->mostrarTexto = [this](const textprint::TextDocument& d) { textos.push_back(d); };
        f->show();
        QApplication::processEvents();
        f->CBBMov->setCurrentIndex(f->CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        return f;
    }

    // Each payslip's page as lines.
    static std::vector<QStringList> paginas(const textprint::TextDocument& d)
    {
        std::vector<QStringList> p;
        for (int i = 0; i < int(d.pages().size()); ++i)
            p.push_back(d.pageText(i));
        return p;
    }
    // The line of the three totals (amounts without a sign after them).
    static qsizetype linhaTotais(const QStringList& pagina)
    {
        static const QRegularExpression totais(QStringLiteral("^ *-?[\\d.]+,\\d\\d +-?[\\d.]+,\\d\\d +-?[\\d.]+,\\d\\d$"));
        return pagina.indexOf(totais);
    }
};

TEST_F(ContraChequeCentralTest, TheModelsPrintTheFiltersSelection)
{
    for (const char* modelo : {"MODELO1", "MODELO2", "MODELO3"}) {
        SCOPED_TRACE(modelo);
        documentos.clear();
        TFrmFiltroRptFolha* f = abrir(modelo);
        EXPECT_TRUE(f->GBOrdem->isVisible());
        EXPECT_TRUE(f->CBNivSal->isEnabled());
        f->CBNivSal->setChecked(true);
        f->CBCCSemDoc->setChecked(true);
        EXPECT_TRUE(f->escolhas().nivelSalarial);
        ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
        ASSERT_EQ(documentos.size(), 1u);
        EXPECT_GE(documentos[0].pageCount(), 1);
    }
    // Model 4: one payslip per bond with pay in the net, by name.
    TFrmFiltroRptFolha* f = abrir("MODELO4");
    EXPECT_FALSE(f->CBNivSal->isEnabled());
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(textos[0].title, "Impressão de Contracheques");
    EXPECT_EQ(textos[0].formLength, 64);
    const auto p = paginas(textos[0]);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(p[0].join(u'\n').contains(QStringLiteral("ANA")));
    EXPECT_TRUE(p[4].join(u'\n').contains(QStringLiteral("FABIO")));
    // References: overtime of 10 hours and two years of 5 %, cut to five characters.
    const QString ana = p[0].join(u'\n');
    EXPECT_TRUE(ana.contains(QStringLiteral("HORA EXTRA           10h/5"))) << ana.toStdString();
    EXPECT_TRUE(ana.contains(QStringLiteral("ANUENIO              10%/2"))) << ana.toStdString();
    EXPECT_FALSE(ana.contains(QStringLiteral("DESCONTO FORA")));

    // A model text no opener writes: the statement runs, nothing is printed.
    textos.clear();
    documentos.clear();
    mensagens.textos.clear();
    f = abrir("MODELO9");
    EXPECT_TRUE(f->executarOK());
    EXPECT_TRUE(textos.empty());
    EXPECT_TRUE(documentos.empty());
    EXPECT_TRUE(mensagens.textos.isEmpty());
}

TEST_F(ContraChequeCentralTest, TheEventAreaAndTheFirstBondPrinted)
{
    // HELIO: thirty pay rows; ANA keeps six in the net pay; GIL twelve.
    db::Transaction& tx = dm.VADIravid;
    listagem_fixture::pessoa(tx, 8, QStringLiteral("HELIO"));
    listagem_fixture::vinculo(tx, {"0000008", 8, 23, 1, 1, "2019-01-01", "N", "N", "001"});
    listagem_fixture::pessoa(tx, 7, QStringLiteral("GIL"));
    listagem_fixture::vinculo(tx, {"0000007", 7, 23, 1, 1, "2019-01-01", "N", "N", "001"});
    for (int i = 0; i < 30; ++i)
        listagem_fixture::linha(tx, "0000008", 1, "1", "10", "10");
    for (int i = 0; i < 12; ++i)
        listagem_fixture::linha(tx, "0000007", 6, "1", "1", "1");
    dm.commitRetaining();

    for (const char* modelo : {"MODELO4", "MODELO5"}) {
        SCOPED_TRACE(modelo);
        textos.clear();
        TFrmFiltroRptFolha* f = abrir(modelo);
        ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
        const auto p = paginas(textos.at(0));
        ASSERT_EQ(p.size(), 7u);
        // Every payslip's totals on the same line, with 6, 12 and 30 event rows alike.
        const qsizetype primeira = linhaTotais(p[0]);
        ASSERT_GT(primeira, 30);
        for (const QStringList& pagina : p)
            EXPECT_EQ(linhaTotais(pagina), primeira) << pagina.join(u'\n').toStdString();
        const qsizetype gil = std::find_if(p.begin(), p.end(), [](const QStringList& l) {
                                  return l.join(u'\n').contains(QStringLiteral("GIL"));
                              }) - p.begin();
        ASSERT_LT(gil, qsizetype(p.size()));
        EXPECT_EQ(p[size_t(gil)].filter(QRegularExpression(QStringLiteral("INSS.*-$"))).size(), 12);
        const qsizetype helio = std::find_if(p.begin(), p.end(), [](const QStringList& l) {
                                    return l.join(u'\n').contains(QStringLiteral("HELIO"));
                                }) - p.begin();
        ASSERT_LT(helio, qsizetype(p.size()));
        EXPECT_EQ(p[size_t(helio)].filter(QRegularExpression(QStringLiteral("SALARIO BASE.*\\+$"))).size(), 30);
    }

    // "A partir de" 3 over ANA, BRUNO, CARLA, DAVI, FABIO, GIL, HELIO: from CARLA on.
    textos.clear();
    TFrmFiltroRptFolha* f = abrir("MODELO4");
    f->SEIni->setValue(3);
    ASSERT_TRUE(f->executarOK());
    const auto p = paginas(textos.at(0));
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(p[0].join(u'\n').contains(QStringLiteral("CARLA")));
    EXPECT_FALSE(p[0].join(u'\n').contains(QStringLiteral("BRUNO")));
}

} // namespace folha_central_cc_teste
} // namespace
