// The payment report read back from its PDF: grouped by organ on a landscape page with the CPF
// and account-type columns, the authorization text with the count and amount of the lines
// printed, the signatures; a second preparation prints the same totals; the report's own
// filter with its bank bound and without grouping.

#include "BankFormsSupport.h"
#include "ReportsFixture.h"

#include "bank/RemessaPagamento.h"
#include "bank/forms/TFrmFiltroRptPagamento1.h"
#include "bank/reports/TRptPagamento.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>


namespace {

using bank::reports::ParametrosPagamento;
using bank::reports::TRptPagamento;
using reports_fixture::lineWith;
using reports_fixture::missingInOrder;

class RptPagamento : public bankformtest::BankFormTest
{
protected:
    report::Document documento(const ParametrosPagamento& p, bank::Agrupamento g, const QString& banco = QStringLiteral("001"))
    {
        data::FiltroBaseEscolhas e;
        e.ano = QStringLiteral("2024");
        e.mes = QStringLiteral("05");
        e.tipoFolha = QStringLiteral("N");
        e.vinculos = {1};
        QString campo;
        const data::CondicaoFiltro c = bank::consultaRelatorioPagamento(e, banco, g, false, &campo);
        EXPECT_EQ(campo, p.campoAgrupamento);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        FuncaoGeral::SqlEnv env;
        env.root = dir.path();
        env.mensagens = &sink;
        return TRptPagamento::documento(FuncaoGeral::ContextoDe(dm, nullptr, env), QStringLiteral("maria"), p,
                                        data::cursorRelatorio(std::move(q), TRptPagamento::colunas()));
    }

    QString pdf(const report::Document& d, const QString& nome)
    {
        const QString caminho = dir.filePath(nome);
        QString erro;
        EXPECT_TRUE(report::writePdf(d, caminho, &erro)) << erro.toStdString();
        const QString pasta = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!pasta.isEmpty()) {
            QFile::copy(caminho, pasta + u'/' + nome);
            report::renderPage(d, 0, 110).save(pasta + u'/' + QFileInfo(nome).completeBaseName() + QStringLiteral(".png"));
        }
        return reports_fixture::textoPdf(caminho).join(u'\f');
    }
};

TEST_F(RptPagamento, GroupedLandscapeWithTheAuthorizationAndTheSignatures)
{
    ParametrosPagamento p;
    p.campoAgrupamento = QStringLiteral("CD_ORGAO");
    p.comp = QStringLiteral("202405");
    p.tipoFolha = QStringLiteral("N - Folha Normal");
    p.filtros = true;
    p.vinculos = QStringLiteral("1");
    p.orgao = QStringLiteral("SECRETARIA DE ADMINISTRACAO");
    p.agContaFopag = QStringLiteral("1234X/000001234567");
    p.dataPagamento = QStringLiteral("31/05/2024");
    p.mostraCpf = true;
    p.mostraTpConta = true;
    p.tipocont = QStringLiteral("PAGBANCO");
    const report::Document d = documento(p, bank::Agrupamento::Orgao);
    EXPECT_EQ(d.page.orientation, report::Orientation::Landscape);
    const QString texto = pdf(d, QStringLiteral("pagamento_orgao.pdf"));
    // The memo wraps where the page ends: its phrases are looked for in the text run together.
    EXPECT_EQ(missingInOrder(texto.simplified(), {QStringLiteral("PAGAMENTO EM BANCO"), QStringLiteral("Maio de 2024"),
                                     QStringLiteral("N - Folha Normal"), QStringLiteral("SECRETARIA DE ADMINISTRACAO"),
                                     QStringLiteral("1-ESTATUTARIO"), QStringLiteral("Matríc."), QStringLiteral("Tipo de Conta"),
                                     QStringLiteral("Órgão : 1 - SECRETARIA DE ADMINISTRACAO"), QStringLiteral("ANA MARIA"),
                                     QStringLiteral("BRUNO LIMA"), QStringLiteral("DANIEL SEM CONTA"),
                                     QStringLiteral("Líquido Total :"), QStringLiteral("3.204,60"),
                                     QStringLiteral("Órgão : 2 - SECRETARIA DE SAUDE"), QStringLiteral("CARLA SOUZA"),
                                     QStringLiteral("1.500,75"), QStringLiteral("Líquido Geral :"), QStringLiteral("4.705,35"),
                                     QStringLiteral("CONTENDO 4 LANÇAMENTOS"), QStringLiteral("NO VALOR TOTAL DE 4.705,35"),
                                     QStringLiteral("COM DATA DE CRÉDITO EM 31/05/2024"),
                                     QStringLiteral("PREFIXO DA AGÊNCIA....: 1234-X"),
                                     QStringLiteral("CONTA CORRENTE DESTINADA : 123456-7"),
                                     QStringLiteral("Pague-se em : 31/05/2024"), QStringLiteral("JOSE PREFEITO"),
                                     QStringLiteral("PREFEITO")}),
              QString());
    // Account types: 1, 2, empty and an unknown code, which prints as it is.
    EXPECT_TRUE(lineWith(texto, QStringLiteral("ANA MARIA")).contains(QStringLiteral("Conta Corrente")));
    EXPECT_TRUE(lineWith(texto, QStringLiteral("BRUNO LIMA")).contains(QStringLiteral("Poupança")));
    EXPECT_TRUE(lineWith(texto, QStringLiteral("CARLA SOUZA")).contains(QStringLiteral("Não Preenchido")));
    EXPECT_TRUE(lineWith(texto, QStringLiteral("DANIEL SEM CONTA")).contains(QStringLiteral(" 7")));
    EXPECT_TRUE(lineWith(texto, QStringLiteral("BRUNO LIMA")).contains(QStringLiteral("22222222222")));
    // The branch and the account with their check digits, as the bank prints them: never
    // "43215" and "000000987654", which read as another branch and another account.
    struct Conta
    {
        const char *nome, *agencia, *conta, *agenciaGuardada, *contaGuardada;
    };
    for (const Conta& c : {Conta{"BRUNO LIMA", "4321-5", "98765-4", "43215", "000000987654"},
                           Conta{"ANA MARIA", "1111-0", "22222-0", "11110", "000000222220"},
                           Conta{"DANIEL SEM CONTA", "4321-5", "0-0", "43215", "000000000000"}}) {
        const QString linha = lineWith(texto, QString::fromLatin1(c.nome));
        const QString esperado = QStringLiteral(" %1 %2").arg(QString::fromLatin1(c.agencia), QString::fromLatin1(c.conta));
        EXPECT_TRUE(linha.simplified().endsWith(esperado)) << linha.toStdString();
        EXPECT_FALSE(linha.contains(QString::fromLatin1(c.agenciaGuardada))) << linha.toStdString();
        EXPECT_FALSE(linha.contains(QString::fromLatin1(c.contaGuardada))) << linha.toStdString();
    }
    // The paying account label gives way to the payment date.
    EXPECT_FALSE(texto.contains(QStringLiteral("Agência/Conta Fopag:")));
    EXPECT_EQ(committed(QStringLiteral("select sum(QTD) from CONTAGEM where TIPO = 'EMISSAO' and DESTINO = 'PAGBANCO'")).toInt(), 1);

    // A second preparation prints the same totals.
    const QString outra = pdf(documento(p, bank::Agrupamento::Orgao), QStringLiteral("pagamento_orgao2.pdf"));
    EXPECT_TRUE(outra.simplified().contains(QStringLiteral("CONTENDO 4 LANÇAMENTOS, NO VALOR TOTAL DE 4.705,35")));
    EXPECT_EQ(lineWith(outra, QStringLiteral("Líquido Geral :")), lineWith(texto, QStringLiteral("Líquido Geral :")));
}

TEST_F(RptPagamento, SignaturesOfTheConfigurationAndASingleGroupWithoutGrouping)
{
    dm.VADIravid.execute("update PARAMS_SYSTEM set ASS1 = 'ANA TESOUREIRA', CARGOASS1 = 'TESOUREIRA', ASS3 = 'RUI CONTADOR', "
                         "CARGOASS3 = 'CONTADOR'");
    dm.commitRetaining();
    ParametrosPagamento p;
    p.comp = QStringLiteral("202405");
    p.tipocont = QStringLiteral("PAGBANCO");
    const report::Document d = documento(p, bank::Agrupamento::Nenhum);
    EXPECT_EQ(d.page.orientation, report::Orientation::Portrait);
    const QString texto = pdf(d, QStringLiteral("pagamento_sem_grupo.pdf"));
    EXPECT_EQ(missingInOrder(texto, {QStringLiteral("Líquido Total :"), QStringLiteral("4.705,35"),
                                     QStringLiteral("Pague-se em ____ / ____ / ____"), QStringLiteral("ANA TESOUREIRA"),
                                     QStringLiteral("RUI CONTADOR")}),
              QString());
    EXPECT_FALSE(texto.contains(QStringLiteral("Líquido Geral")));
    EXPECT_FALSE(texto.contains(QStringLiteral("SOLICITAMOS")));
    EXPECT_FALSE(texto.contains(QStringLiteral("JOSE PREFEITO")));
    EXPECT_FALSE(texto.contains(QStringLiteral("22222222222"))); // portrait: no CPF column
    EXPECT_EQ(TRptPagamento::linhasVinculos({"1-ESTATUTARIO", "2-CELETISTA COM NOME MUITO LONGO", "3-X", "4-Y"}),
              QStringList({" 1-ESTATUTARIO        2-CELETISTA COM NOME 3-X                 ", " 4-Y                 "}));
}

TEST_F(RptPagamento, TheReportsOwnFilterWithItsBankBound)
{
    auto* f = keep(new bank::forms::TFrmFiltroRptPagamento1(contexto()));
    competencia(f);
    std::vector<report::Document> docs;
    f->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f->ECdBanco->setText(QStringLiteral("001"));
    f->RgGroupItens->button(0)->setChecked(true);
    f->chbMostraCpf->setChecked(true);
    f->CbCCFopag->setChecked(true);
    bankformtest::BankFormTest::foto(f, QStringLiteral("TFrmFiltroRptPagamento1.png"));
    EXPECT_EQ(letrasRepetidas(f), QStringList());
    EXPECT_FALSE(f->CBBORDEM->isVisible()); // the report keeps its own order
    ASSERT_TRUE(f->executarOK()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    QString texto;
    for (int pg = 0; pg < docs[0].pageCount(); ++pg)
        texto += docs[0].texts(pg).join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("Órgão : 2 - SECRETARIA DE SAUDE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CARLA SOUZA")));
    EXPECT_EQ(docs[0].page.orientation, report::Orientation::Landscape);

    // Another bank's code finds none of these bonds; a code is bound, never pasted.
    docs.clear();
    f->ECdBanco->setText(QStringLiteral("104"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 1u);
    texto.clear();
    for (int pg = 0; pg < docs[0].pageCount(); ++pg)
        texto += docs[0].texts(pg).join(u'\n');
    EXPECT_FALSE(texto.contains(QStringLiteral("CARLA SOUZA")));
}

} // namespace
