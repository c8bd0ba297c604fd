// Payslip model 6 through the model entry: the compact payslip, its filler and
// rule boxes, two copies, "Folha Individual", the base by pension regime, the
// message with its observation, the margin and the bank data by option.

#include "ContraChequeFixture.h"

#include "payslips/reports/ModelosContraCheque.h"
#include "payslips/reports/TRptContraCheque3.h"

#include <QBuffer>
#include <QImage>

namespace {

using namespace contracheque_fixture;
using payslips::reports::OpcoesModelo;
using payslips::reports::TRptContraCheque3;

class Modelo6Test : public ContraChequeTest
{
protected:
    report::Document modelo6(FigurasContraCheque& f, const OpcoesModelo& o = {}, EscolhasContraCheque e = escolhas())
    {
        rows.emplace(linhas(e, TRptContraCheque3::colunas()));
        const payslips::reports::EntidadeContraCheque ent{QStringLiteral("CÂMARA MUNICIPAL DE TESTE"),
                                                          QStringLiteral("12345678000195"), logo()};
        return *payslips::reports::gerarContraCheques(6, *rows, f, ent, o).documento;
    }
    std::optional<report::DataSource> rows;

    static QByteArray logo()
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }
    static QString texto(const report::PlacedBand& b, const char* nome)
    {
        const report::PlacedElement* e = elemento(b, QString::fromLatin1(nome));
        return e ? e->text : QStringLiteral("<ausente>");
    }
    static bool visivel(const report::PlacedBand& b, const char* nome) { return elemento(b, QString::fromLatin1(nome)); }
};

// A long bond type stops at its cell, before the CPF beside it.
TEST_F(Modelo6Test, ALongBondTypeStopsBeforeTheCpf)
{
    const QString longo = QStringLiteral("SERVIDOR PUBLICO EFETIVO MUNIC"); // the column's 30 characters
    tx->execute("update VINCULOS set NOME = :N where CODIGO = (select VINCULO from VINCULOS_FUNCIONARIO "
                "where MATRICULA = '0000001')",
                {{"N", longo}});
    FigurasContraCheque f(*tx);
    const report::Document doc = modelo6(f);
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_FALSE(cab.empty());
    const QString impresso = texto(*cab[0].second, "VNOME");
    EXPECT_FALSE(impresso.isEmpty());
    EXPECT_LT(impresso.size(), longo.size());
    EXPECT_TRUE(longo.startsWith(impresso)) << impresso.toStdString();
}

// As the PDF reads: a bond type too long for its cell ends at a whole word with room before the CPF beside
// it (never "CELETISTA (EMPREGO PÚBL456.789.123-64"), and the own scheme's base caption reads whole.
TEST_F(Modelo6Test, BondTypeStopsAtAWordBeforeTheCpfAndTheOwnSchemeCaptionReadsWhole)
{
    tx->execute("update VINCULOS set NOME = 'CELETISTA (EMPREGO PÚBLICO)' where CODIGO = 1");
    tx->execute("update FUNCIONARIO set CPF = '45678912364' where MATRICULA = 1");
    FigurasContraCheque f(*tx);
    const QStringList pages = pdf(modelo6(f), QStringLiteral("modelo6-vinculo-cpf"));
    ASSERT_GE(pages.size(), 2);
    QString linhaCpf;
    for (const QString& l : pages[0].split(u'\n'))
        if (l.contains(QStringLiteral("456.789.123-64")))
            linhaCpf = l;
    ASSERT_FALSE(linhaCpf.isEmpty()) << pages[0].toStdString();
    const QString antes = linhaCpf.left(linhaCpf.indexOf(QStringLiteral("456.789.123-64")));
    EXPECT_TRUE(antes.endsWith(u' ')) << linhaCpf.toStdString();
    EXPECT_EQ(antes.trimmed(), QStringLiteral("CELETISTA (EMPREGO")) << linhaCpf.toStdString();
    // BRUNO's bond is of the own scheme.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Base Prev."))) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Base INSS"))) << pages[1].toStdString();
}

TEST_F(Modelo6Test, CompactPayslipsFillerRulesAndTheBaseByPensionRegime)
{
    // CARLA gets nine lines: they fill the room of the run by payroll (175 - 9 x 19 = 4 px).
    for (int ev : {2, 3, 4, 13, 14, 15, 11})
        linha("0000003", 3, ev, "1", "1", "10", nullptr);
    FigurasContraCheque f(*tx);
    OpcoesModelo o;
    o.dadosBancarios = true;
    const report::Document doc = modelo6(f, o);
    const QStringList pages = pdf(doc, QStringLiteral("modelo6"));
    ASSERT_EQ(pages.size(), 3) << "a payslip that does not fit the rest of a sheet starts the next";
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pages[0], {"CÂMARA MUNICIPAL DE TESTE", "Comprovante", "Matrícula",
                             "Nome", "Pagamento referente à:", "Dependentes:", "0000001", "ANA", "MAR/2026",
                             "N - Folha Normal", "IR 1 SF 1", "Cargo", "AUXILIAR ADMINISTRATIVO", "Órgão", "Setor",
                             "SECRETARIA DE ADMINISTRACAO", "PESSOAL", "Vínculo", "CPF", "PIS/PASEP", "Identidade",
                             "Admissão", "Banco", "Agência", "Conta Corrente", "CELETISTA", "01/01/2020", "001", "00001",
                             "000000000001", "CÓD.", "DESCRIÇÃO", "REF.", "PROVENTOS", "DESCONTOS", "EVENTO 1 SB", "30d",
                             "EVENTO 2 AE", "10%/2A", "PROVENTOS", "SAL. BASE", "DESCONTOS", "LÍQUIDO", "3.720,00",
                             "3.000,00", "650,00", "3.070,00", "MENSAGEM", "Sal. Base", "Base INSS", "Base FGTS",
                             "Total FGTS", "Base IRRF", "Assinatura", "Data", "3.000,00", "3.250,00", "3.250,00",
                             "260,00", "2.730,41", "____________________________", "___/___/____"}),
              QString());
    for (const char* t : {"12.345.678/0001-95", "de", "Pagamento"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Margem")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Cargo 2")));
    // CARLA's PIS as 000.00000.00-0; her birthday in the memo.
    EXPECT_EQ(reports_fixture::missingInOrder(pages[2], {"CARLA", "123.45678.90-1", "MENSAGEM", "Feliz Aniversário"}),
              QString());

    // Fillers: 11 and 13 lines leave none, nine lines 4 px; the rule boxes are as high.
    const auto branco = bandas(doc, QStringLiteral("RLBBranco"));
    ASSERT_EQ(branco.size(), 3u);
    const double esperado[] = {0, 0, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(px(branco[i].second->rect.height()), esperado[i], 0.05) << i;
        if (esperado[i] > 0)
            EXPECT_NEAR(px(branco[i].second->elements[0].element.rect.height()), esperado[i], 0.05);
    }
    EXPECT_EQ(TRptContraCheque3::alturaBranco(true, 9), 4);
    EXPECT_EQ(TRptContraCheque3::alturaBranco(false, 8), 8);
    EXPECT_EQ(TRptContraCheque3::alturaBranco(false, 9), 0);
    // The summary follows the filler at once.
    const auto tot = bandas(doc, QStringLiteral("RLBand5"));
    ASSERT_EQ(tot.size(), 3u);
    EXPECT_NEAR(tot[2].second->rect.top(), branco[2].second->rect.bottom(), 0.01);

    // Regime '1', then '2' (own scheme: "Base Prev." and the fixed base), then '1' again.
    const auto rod = bandas(doc, QStringLiteral("RLBand2"));
    ASSERT_EQ(rod.size(), 3u);
    EXPECT_TRUE(visivel(*rod[0].second, "RLLSalINSS2"));
    EXPECT_FALSE(visivel(*rod[0].second, "RLLTotalPM2"));
    EXPECT_EQ(texto(*rod[1].second, "RLLabel55"), QStringLiteral("Base Prev."));
    EXPECT_EQ(texto(*rod[1].second, "RLLTotalPM2"), QStringLiteral("1.234,56"));
    EXPECT_FALSE(visivel(*rod[1].second, "RLLSalINSS2"));
    EXPECT_FALSE(visivel(*rod[1].second, "RLLabel22"));
    EXPECT_EQ(texto(*rod[2].second, "RLLabel22"), QStringLiteral("Base INSS"));
    EXPECT_EQ(texto(*rod[2].second, "RLLSalINSS2"), QStringLiteral("1.030,00"));
    EXPECT_FALSE(visivel(*rod[2].second, "RLLTotalPM2"));
    EXPECT_FALSE(visivel(*rod[2].second, "RLLabel55"));
}

TEST_F(Modelo6Test, TwoCopiesOneAfterTheOtherAndEachOnItsPageWithFolhaIndividual)
{
    EscolhasContraCheque e = escolhas();
    e.duasVias = true;
    e.filtro.matricula = QStringLiteral("0000003");
    for (bool individual : {false, true}) {
        FigurasContraCheque f(*tx);
        OpcoesModelo o;
        o.folhaIndividual = individual;
        const report::Document doc = modelo6(f, o, e);
        const auto cab = bandas(doc, QStringLiteral("RLBand1"));
        ASSERT_EQ(cab.size(), 2u);
        EXPECT_EQ(texto(*cab[0].second, "MATRICULA1"), QStringLiteral("0000003"));
        EXPECT_EQ(texto(*cab[1].second, "MATRICULA1"), QStringLiteral("0000003"));
        EXPECT_EQ(doc.pageCount(), individual ? 2 : 1) << "two short payslips share a sheet";
        EXPECT_NEAR(px(bandas(doc, QStringLiteral("RLBand2"))[0].second->rect.height()), individual ? 500 : 34, 0.05);
    }
    // "Folha Individual" belongs to the run by payroll.
    OpcoesModelo o;
    o.folhaIndividual = true;
    o.porFolha = false;
    EXPECT_EQ(TRptContraCheque3::alturaRodape(o), 34);
}

TEST_F(Modelo6Test, ObservationMarginAddressAndBankDataByOption)
{
    tx->execute("update PARAMS_SYSTEM set MARGEM_CONSIG_PERC = 30");
    tx->execute("update PROVENTOS set AC_MARGEM_CONS = 'S' where CODIGO = 1");
    linha("0000003", 3, 9, "1", "0", nullptr, "200", "12");
    tx->execute("update FUNCIONARIO set RUA = 'RUA DAS FLORES DO CAMPO VERDE', NRUA = '12', BAIRRO = 'CENTRO', "
                "CEP = '60000000', COD_IBGE = '2304400' where MATRICULA = 3");
    FigurasContraCheque f(*tx);
    OpcoesModelo o;
    o.exibirMargem = true;
    o.exibirEndereco = true;
    o.dadosBancarios = false;
    o.anoRef = QStringLiteral("2026");
    o.mesRef = QStringLiteral("03");
    o.tipoFolhaRef = QStringLiteral("N");
    o.observacao = QStringLiteral("RECADASTRAMENTO ATÉ 30/04");
    EscolhasContraCheque e = escolhas();
    e.filtro.matricula = QStringLiteral("0000003");
    const report::Document doc = modelo6(f, o, e);
    const QStringList pages = pdf(doc, QStringLiteral("modelo6-margem"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(pages[0], {"CARLA", "RUA DAS FLORES DO CA - 12 , CENTRO",
                                                         "FORTALEZA - CE , 60000000", "MENSAGEM",
                                                         "RECADASTRAMENTO ATÉ 30/04", "Margem", "100,00"}),
              QString());
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Feliz Aniversário"))) << "the observation wins over the birthday";
    for (const char* t : {"Banco", "Agência", "Conta Corrente"})
        EXPECT_FALSE(pages[0].contains(QString::fromUtf8(t))) << t;
    // The footer narrows to make room for the margin.
    const report::PlacedBand& rod = *bandas(doc, QStringLiteral("RLBand2"))[0].second;
    EXPECT_NEAR(px(elemento(rod, "RLLabel48")->element.rect.left() - doc.page.marginLeft), 348 - 17, 0.05);
    EXPECT_EQ(elemento(rod, "RLLabel48")->element.font.pointSize, 8);

    // The message box grows with a long text and still holds it.
    EXPECT_NEAR(px(bandas(doc, QStringLiteral("RLBand5"))[0].second->rect.height()), 96, 0.05);
    o.observacao = QStringLiteral("RECADASTRAMENTO OBRIGATÓRIO DE TODOS OS SERVIDORES ATÉ O FIM DO MÊS. ").repeated(6);
    FigurasContraCheque f2(*tx);
    const report::Document longo = modelo6(f2, o, e);
    EXPECT_EQ(pdf(longo, QStringLiteral("modelo6-longo")).join(u' ').count(QStringLiteral("OBRIGATÓRIO")), 6);
    const report::PlacedBand& tot = *bandas(longo, QStringLiteral("RLBand5"))[0].second;
    const report::PlacedElement* memo = elemento(tot, QStringLiteral("RLMMensagemCC"));
    const report::PlacedElement* caixa = elemento(tot, QStringLiteral("RLDrawMensagem"));
    ASSERT_TRUE(memo && caixa);
    EXPECT_GT(memo->lines.size(), 2);
    EXPECT_GT(px(tot.rect.height()), 96 + 10);
    EXPECT_GE(caixa->element.rect.bottom(), memo->element.rect.top() + memo->lines.size() * memo->lineHeight);
    EXPECT_LE(caixa->element.rect.bottom(), tot.rect.bottom());

    // Without a percentage the margin is computed at 0 %.
    tx->execute("update PARAMS_SYSTEM set MARGEM_CONSIG_PERC = null");
    FigurasContraCheque sem(*tx);
    EXPECT_EQ(sem.margemConsignavel(QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("N"),
                                    QStringLiteral("0000003")),
              Currency());
}

} // namespace
