// Payslip models 3 and 8, and the text-mode model 4, printed through the model
// dispatch over the payslip fixture: texts read back from the PDF, the places of
// the forms, the fillers, the single amount column, the payroll type in words.

#include "ContraChequeFixture.h"
#include "payslips/reports/ModelosContraCheque.h"
#include "payslips/reports/TContraChequeMod8.h"
#include "payslips/reports/TRptContraCheque1.h"
#include "platform/textprint/Canvas.h"

namespace {

using namespace contracheque_fixture;
using payslips::reports::EntidadeContraCheque;
using payslips::reports::OpcoesModelo;
using payslips::reports::TContraChequeMod8;
using payslips::reports::TRptContraCheque1;

class ModelosContraCheque38 : public ContraChequeTest
{
protected:
    static EntidadeContraCheque entidade()
    {
        EntidadeContraCheque e;
        e.razaoSocial = QStringLiteral("CÂMARA MUNICIPAL DE TESTE");
        e.inscricao = QStringLiteral("12345678000195");
        e.endereco = QStringLiteral("RUA DAS FLORES");
        e.nrua = QStringLiteral("123");
        e.bairro = QStringLiteral("CENTRO");
        e.cep = QStringLiteral("60000000");
        e.municipio = QStringLiteral("FORTALEZA");
        e.uf = QStringLiteral("CE");
        return e;
    }

    report::Document gerar(int modelo, FigurasContraCheque& f, const char* tipo = "N", OpcoesModelo o = {})
    {
        const auto* m = payslips::reports::modeloContraCheque(modelo);
        EXPECT_NE(m, nullptr);
        const report::DataSource rows = linhas(escolhas("2026", "03", tipo), m->colunas());
        auto s = payslips::reports::gerarContraCheques(modelo, rows, f, entidade(), o);
        EXPECT_TRUE(s.documento.has_value());
        return std::move(*s.documento);
    }

    // The texts of the named element in every placed band of that name.
    static QStringList textos(const report::Document& d, const QString& banda, const QString& elem)
    {
        QStringList r;
        for (const auto& [p, b] : bandas(d, banda))
            if (const report::PlacedElement* e = elemento(*b, elem))
                r << e->text;
        return r;
    }
};

TEST_F(ModelosContraCheque38, Modelo3OnTheSmallFormWithOneAmountColumn)
{
    FigurasContraCheque f(*tx);
    const report::Document doc = gerar(3, f);
    EXPECT_NEAR(doc.page.paperSize().width(), 165, 0.01);
    EXPECT_NEAR(doc.page.paperSize().height(), 203, 0.01);
    const QStringList pages = pdf(doc, QStringLiteral("modelo3"));
    ASSERT_EQ(pages.size(), 3) << "one payslip a sheet";

    const QString& ana = pages[0];
    EXPECT_EQ(reports_fixture::missingInOrder(
                  ana, {"N - ", "1", "0000001", "MAR/2026", "01/01/2020", "ANA", "3.000,00", "330,00", "120,00",
                        "3.720,00", "650,00", "3.070,00", "Dengue! Se você agir, podemos evitar."}),
              QString());
    // Outside this form's bands: the entity, the bond type, the dependants, the bank panel, the bases.
    for (const char* fora : {"CÂMARA", "CELETISTA", "Dependentes", "IR 1", "AG:", "C/C:", "PIS/PASEP", "ADMISSÃO"})
        EXPECT_FALSE(ana.contains(QString::fromUtf8(fora))) << fora;
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Nós te desejamos um Feliz Aniversário"))) << "CARLA, born in March";
    EXPECT_FALSE(ana.contains(QStringLiteral("Aniversário")));

    // One amount column: each line's own amount, credits and debits at the same place.
    const auto linhasAna = bandas(doc, QStringLiteral("RLBEventos"));
    ASSERT_GE(linhasAna.size(), 11u);
    QStringList valores;
    for (size_t i = 0; i < 11; ++i) {
        const report::PlacedBand& b = *linhasAna[i].second;
        EXPECT_EQ(elemento(b, QStringLiteral("TOTAL_PRO")), nullptr);
        EXPECT_EQ(elemento(b, QStringLiteral("TOTAL_DSP")), nullptr);
        const report::PlacedElement* v = elemento(b, QStringLiteral("VALOR"));
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(px(v->element.rect.left()), 333, 0.5);
        EXPECT_NEAR(px(v->element.rect.width()), 109, 0.5);
        EXPECT_EQ(v->element.align, report::Align::Right);
        valores << v->text;
    }
    EXPECT_EQ(valores, QStringList({"3.000,00", "150,00", "200,00", "100,00", "60,00", "90,00", "50,00", "70,00",
                                    "200,00", "330,00", "120,00"}));

    // Header places; the filler keeps the form's length: 374 less 19 a line, less the 9 pixels
    // by which the form's bands overrun the 767-pixel sheet.
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    ASSERT_EQ(cab.size(), 3u);
    EXPECT_NEAR(px(cab[0].second->rect.height()), 279, 0.5);
    const auto colocado = [&](const char* nome) { return elemento(*cab[0].second, QString::fromLatin1(nome)); };
    ASSERT_NE(colocado("CD_ORGAO"), nullptr);
    EXPECT_NEAR(px(colocado("CD_ORGAO")->element.rect.left()), 76, 0.5);
    EXPECT_NEAR(px(colocado("MATRICULA1")->element.rect.left()), 145, 0.5);
    EXPECT_NEAR(px(colocado("NFUNC")->element.rect.top() - cab[0].second->rect.top()), 162, 0.5);
    EXPECT_EQ(colocado("CNOME")->element.font.pointSize, 8);
    EXPECT_EQ(colocado("AGENCIA")->text, QStringLiteral("00001"));
    EXPECT_EQ(colocado("NSETOR"), nullptr);
    const auto branco = bandas(doc, QStringLiteral("RLBBranco"));
    ASSERT_EQ(branco.size(), 3u);
    EXPECT_NEAR(px(branco[0].second->rect.height()), std::max(0, 365 - 11 * 19), 0.5);
    EXPECT_NEAR(px(branco[1].second->rect.height()), std::max(0, 365 - 13 * 19), 0.5);
    EXPECT_NEAR(px(branco[2].second->rect.height()), std::max(0, 365 - 2 * 19), 0.5);
    EXPECT_TRUE(bandas(doc, QStringLiteral("RLBand2")).empty()) << "no bases";
}

TEST_F(ModelosContraCheque38, Modelo8AddressBankAndPayrollTypeInWords)
{
    FigurasContraCheque f(*tx);
    const report::Document doc = gerar(8, f);
    const QStringList pages = pdf(doc, QStringLiteral("modelo8"));
    ASSERT_GE(pages.size(), 2);
    const QString todas = pages.join(u'\n');
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pages[0], {"CÂMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 123 - CENTRO", "CEP: 60000000 - FORTALEZA - CE",
                             "MAR/2026", "Normal", "CNPJ:", "12.345.678/0001-95", "PIS/PASEP:", "0000001", "ANA",
                             "01/01/2020", "CELETISTA", "30d", "3.000,00", "10%/2 Anos", "3.720,00", "650,00", "Banco:",
                             "- AG:", "00001", "- C/C:", "3.070,00"}),
              QString());
    EXPECT_TRUE(todas.contains(QStringLiteral("123.45678.90-1"))) << "CARLA's PIS/PASEP";
    for (const char* fora : {"Dependentes", "IR 1 SF 1", "Aniversário", "N - "})
        EXPECT_FALSE(todas.contains(QString::fromUtf8(fora))) << fora;

    // Lines of 14 pixels, the filler 180 less 14 a line.
    const auto ev = bandas(doc, QStringLiteral("RLBEventos"));
    ASSERT_FALSE(ev.empty());
    EXPECT_NEAR(px(ev[0].second->rect.height()), 14, 0.5);
    EXPECT_NEAR(px(elemento(*ev[0].second, QStringLiteral("TOTAL_PRO"))->element.rect.left()), 466, 0.5);
    const auto branco = bandas(doc, QStringLiteral("RLBBranco"));
    ASSERT_EQ(branco.size(), 3u);
    EXPECT_NEAR(px(branco[0].second->rect.height()), 180 - 11 * 14, 0.5);
    EXPECT_NEAR(px(branco[1].second->rect.height()), 0, 0.5) << "13 lines: never below 0";
    EXPECT_NEAR(px(branco[2].second->rect.height()), 180 - 2 * 14, 0.5);
    const auto cab = bandas(doc, QStringLiteral("RLBand1"));
    const report::PlacedElement* tipo = elemento(*cab[0].second, QStringLiteral("RLLTIPOFOLHA"));
    EXPECT_NEAR(px(tipo->element.rect.left()), 365, 0.5);
    EXPECT_EQ(textos(doc, QStringLiteral("RLBand2"), QStringLiteral("RLLSalBase")).value(0), QStringLiteral("3.000,00"));
}

TEST_F(ModelosContraCheque38, Modelo8AddressOfTheEntityInUse)
{
    tx->execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
                "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
                "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
                "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'CÂMARA MUNICIPAL DE TESTE', '12345678000195', "
                "'1', '1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '100', 'CENTRO', '60000000', '2304400', "
                "'PRESIDENTE', '2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
    const EntidadeContraCheque e
        = payslips::reports::entidadeContraCheque(data::entidadeEmUso(FuncaoGeral::DbCtx{*tx, {}}));
    EXPECT_EQ(e.razaoSocial, QStringLiteral("CÂMARA MUNICIPAL DE TESTE"));
    EXPECT_EQ(TContraChequeMod8::linhasEndereco(e),
              std::make_pair(QStringLiteral("RUA DAS FLORES, 100 - CENTRO"),
                             QStringLiteral("CEP: 60000000 - FORTALEZA - CE")));
}

TEST_F(ModelosContraCheque38, Modelo8PayrollTypeTexts)
{
    struct Caso
    {
        const char* tipo;
        const char* decimo;
        const char* texto;
    };
    for (const Caso& c : {Caso{"N", "N", "Normal"}, Caso{"C", "N", "Complementar"}, Caso{"O", "N", "Complementar 2"},
                          Caso{"D", "F", "Décimo"}, Caso{"D", "A", "Adiant. Décimo"}, Caso{"P", "N", ""},
                          Caso{"A", "N", ""}, Caso{"F", "N", ""}})
        EXPECT_EQ(TContraChequeMod8::textoTipoFolha(QString::fromLatin1(c.tipo), QString::fromLatin1(c.decimo)),
                  QString::fromUtf8(c.texto))
            << c.tipo << c.decimo;

    // A PASEP payroll prints no payroll type.
    linha("0000001", 1, 1, "30", "100", "100", nullptr, nullptr, "2026", "03", "P");
    tx->commitRetaining();
    FigurasContraCheque f(*tx);
    const report::Document doc = gerar(8, f, "P");
    const QStringList tipos = textos(doc, QStringLiteral("RLBand1"), QStringLiteral("RLLTIPOFOLHA"));
    ASSERT_EQ(tipos.size(), 1);
    EXPECT_EQ(tipos[0], QString());
    EXPECT_TRUE(pdf(doc, QStringLiteral("modelo8P")).value(0).contains(QStringLiteral("MAR/2026")));
}

TEST_F(ModelosContraCheque38, TextModeThroughTheDispatchReadsMessagesAndBirthdays)
{
    // Two messages of the competence: the lowest CODIGO, whatever it aims at.
    tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                "values (7, '2026', '03', 'N', 'SEGUNDA', '1')");
    tx->execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) "
                "values (3, '2026', '03', 'N', 'PRIMEIRA', '9')");
    tx->commitRetaining();
    FigurasContraCheque f(*tx);
    const auto* m = payslips::reports::modeloContraCheque(4);
    ASSERT_NE(m, nullptr);
    const report::DataSource rows = linhas(escolhas(), m->colunas());
    const auto s = payslips::reports::gerarContraCheques(4, rows, f, entidade(), {});
    ASSERT_TRUE(s.texto.has_value());
    const textprint::TextDocument& doc = *s.texto;
    ASSERT_EQ(doc.pages().size(), 3u);
    const QStringList ana = doc.pageText(0), bruno = doc.pageText(1), carla = doc.pageText(2);
    EXPECT_EQ(ana.value(57), QStringLiteral("PRIMEIRA"));
    EXPECT_EQ(carla.value(57), QStringLiteral("PRIMEIRA"));
    EXPECT_EQ(carla.value(58), QStringLiteral("Nós te desejamos um feliz aniversário."));
    EXPECT_EQ(ana.value(58), QString());
    EXPECT_TRUE(ana.value(8).contains(QStringLiteral("0000001   03/2026    01/01/20")));
    EXPECT_EQ(ana.value(55), QStringLiteral("    3.720,00          650,00       3.070,00"));
    // BRUNO's vacation third reads its acquisition period; the instalment 5 of 24.
    EXPECT_TRUE(bruno.join(u'\n').contains(QStringLiteral("5/24")));
    EXPECT_EQ(doc.spacing, textprint::LineSpacing::Lpi8);
    EXPECT_EQ(doc.formLength, 64);
    EXPECT_FALSE(doc.autoNewPage);
    EXPECT_EQ(doc.title, QStringLiteral("Impressão de Contracheques"));
    // As the preview draws it; with ZZ_KEEP_REPORT its first page is kept as PNG.
    const report::Document tela = textprint::canvasDocument(doc);
    EXPECT_EQ(tela.pageCount(), 3);
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty())
        report::renderPage(tela, 0, 96).save(keep + QStringLiteral("/modelo4-1.png"));
}

} // namespace
