// The accounting integration's forms offscreen: the run's form with its error
// report, the summaries previewed as PDF, and the information for accounting's
// refusal; each form fits the screen with its own Alt letters.

#include "../ui/UiTestSupport.h"
#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"
#include "TelaIntegracao.h"

#include "data/FuncaoGeralCompetencia.h"
#include "data/TDm.h"
#include "integration/forms/TFrmInfContabilidade.h"
#include "integration/forms/TFrmIntegracao.h"
#include "integration/forms/TFrmResumoIntegracao.h"
#include "platform/report/Report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace integracao_forms_test {

class IntegracaoForms : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    uitest::RecordingSink sink;
    TDm dm{&sink};
    QTemporaryDir dir;
    // What the forms previewed, laid out.
    QList<report::Document> previstos;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        ep.vinculos = 4;
        ep.orgaos = 2;
        ep.linhasDoMes = false;
        entidade::gerar(dm.VADIravid, ep);
        dm.VADIravid.execute(QStringLiteral("update PARAMS_SYSTEM set CAMINHO_INTEGRACAO = :P, COD_MUN_DODID = '123', "
                                            "COD_ENT_DODID = '01', UF = 'CE'"),
                             {{QStringLiteral("P"), dir.path()}});
        dm.commitRetaining();
    }
    void TearDown() override { dm.disconnectAll(); }

    void sql(const QString& s) { dm.VADIravid.execute(s); }

    integration::forms::IntegracaoFormContext contexto()
    {
        integration::forms::IntegracaoFormContext c;
        c.tx = &dm.VADIravid;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.previsualizar = [this](const report::Report& r, const report::DataSource& d) { previstos << report::layout(r, d); };
        c.tratarErro = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                ADD_FAILURE() << ex.what();
            }
        };
        return c;
    }

    static QStringList letrasRepetidas(QWidget* form) { return telaintegracao::letrasRepetidas(form); }

    static void caber(QWidget* f, const QString& nome)
    {
        f->show();
        f->resize(f->sizeHint().expandedTo(f->size()).boundedTo(QSize(1366, 740)));
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366);
        EXPECT_LE(f->height(), 740);
        EXPECT_EQ(letrasRepetidas(f), QStringList());
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->isVisibleTo(f))
                EXPECT_TRUE(f->rect().contains(b->mapTo(f, b->rect().bottomRight()))) << b->text().toStdString();
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + u'/' + nome);
    }

    // The document as pdftotext reads it; page 1 saved as PNG when asked.
    QStringList paginas(const report::Document& doc, const QString& nome)
    {
        const QString pdf = QDir(dir.path()).filePath(nome + QStringLiteral(".pdf"));
        EXPECT_TRUE(report::writePdf(doc, pdf));
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            report::renderPage(doc, 0, 96).save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + u'/' + nome + ".png");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
};

// The words of a text, blanks folded, to compare lines whatever their spacing.
QString junto(const QString& s)
{
    return s.simplified();
}

} // namespace integracao_forms_test

using integracao_forms_test::IntegracaoForms;
using integracao_forms_test::junto;

TEST_F(IntegracaoForms, ExecucaoComErrosMostraORelatorioEAtualizaAsFolhas)
{
    // A CE entity whose bond types all have court data, and sectors reported to
    // the court whose bonds have none.
    for (int t = 1; t <= 4; ++t)
        sql(QStringLiteral("insert into VINCULOS_TCMCE (CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, "
                           "REG_PREV) values (%1, '1', 'E', 'C', 'E', 'P')").arg(t));
    sql("update SETOR set INF_TCM = 'S' where CODIGO in (3, 8)");
    sql("insert into FP_GERADA (ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) values ('2015', '03', 'N', 'FECHADA')");
    sql("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
        "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
        "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) select current_date, '2015', '03', 'T', "
        "CD_FUNCIONA, MATRICULA, 1, 'SB', 'P', 'M', 'S', 0, 0, 'C', 'N', 'N', '1', ORGAO, CD_UNID_ORC, SETOR, LOTACAO, "
        "FONTE, DEPARTAMENTO, CARGO, VINCULO, 1000 from VINCULOS_FUNCIONARIO");
    dm.commitRetaining();

    integration::forms::TFrmIntegracao f(contexto());
    caber(&f, QStringLiteral("TFrmIntegracao.png"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Integração"));
    ASSERT_EQ(f.cdsFolhas.recordCount(), 1);
    f.cdsFolhas.first();
    EXPECT_EQ(f.cdsFolhas.fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("FECHADA"));

    // No competence typed: the closed one is taken.
    f.BTNOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(f.BTNOK->isEnabled());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'\n').toStdString();
    ASSERT_EQ(previstos.size(), 1);
    const QString texto = paginas(previstos[0], "erros").join(u'\n');
    // Bonds 2 and 3 sit in the reported sectors: each error's lines, one after another.
    EXPECT_NE(junto(texto).indexOf("Funcionário sem dados do TCM: MATRÍCULA: 0000002 NOME: SERVIDOR 000002 "
                                   "Funcionário sem dados do TCM: MATRÍCULA: 0000003 NOME: SERVIDOR 000003"),
              -1)
        << texto.toStdString();
    // The court-data check failed: no file was written.
    EXPECT_TRUE(QDir(dir.path() + "/m123/e01/fopag").entryList(QDir::Files).isEmpty());
}

TEST_F(IntegracaoForms, ResumosSeparamTipoDeFolhaEItensSemCadastro)
{
    const char* linhas[] = {
        "insert into INTEGRAFOL440 (EXERCICIO, CDITEMREMU, DEITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM) values "
        "('2015', '0001', 'SALARIO BASE', 'R', 'OU', 'XX')",
        "insert into INTEGRAFOL440 (EXERCICIO, CDITEMREMU, DEITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM) values "
        "('2015', '0007', 'INSS', 'D', 'OU', 'XX')",
        "insert into INTEGRAFOL460 (EXERCICIO, CDSECRETA, DELOTACAO) values ('2015', '001', 'SECRETARIA 1')",
        "insert into INTEGRAFOL460 (EXERCICIO, CDSECRETA, DELOTACAO) values ('2015', '002', 'SECRETARIA 2')",
    };
    for (const char* l : linhas)
        sql(QString::fromLatin1(l));
    const auto valor = [&](const char* sec, const char* tp, const char* mat, const char* item, const char* classe,
                           const char* v) {
        sql(QStringLiteral("insert into INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, "
                           "CDMATRICUL, CDVINCULO, CDITEMREMU, ORIGENQUAD, CLASSIITEM, VLITEMREMU) values ('2015', "
                           "'032015', '%1', '001', '%2', '%3', '02', '%4', 'C', '%5', %6)")
                .arg(sec, tp, mat, item, classe, v));
    };
    valor("001", "NO", "00000001", "0001", "O", "1000");
    valor("001", "NO", "00000002", "0001", "E", "500");
    valor("002", "NO", "00000003", "0001", "O", "700");
    valor("001", "DA", "00000001", "0001", "O", "400");
    valor("001", "NO", "00000001", "0007", "E", "90");
    valor("001", "NO", "00000001", "0099", "O", "12.5");   // no 440 row: a deduction, no name
    dm.commitRetaining();

    integration::forms::TFrmResumoIntegracao f(contexto());
    caber(&f, QStringLiteral("TFrmResumoIntegracao.png"));
    f.EAno->setText("2015");
    f.CBMes_ref->setCurrentIndex(3);
    f.ComboBox1->setCurrentIndex(0);   // "01 - Geral"
    f.BtnOK->click();
    ASSERT_EQ(previstos.size(), 1);
    QStringList p = paginas(previstos[0], "resumo_geral");
    ASSERT_EQ(p.size(), 2);   // DA, then NO on a new page, as the kinds sort
    const QString da = junto(p[0]), no = junto(p[1]);
    EXPECT_NE(da.indexOf("RESUMO GERAL INTEGRAÇÃO"), -1);
    EXPECT_NE(da.indexOf("Competência: 032015 Tipo de Folha: DA"), -1) << da.toStdString();
    EXPECT_NE(da.indexOf("0001 SALARIO BASE 400,00"), -1);
    EXPECT_NE(no.indexOf("Competência: 032015 Tipo de Folha: NO"), -1) << no.toStdString();
    // Classes of one item add into their own columns; NO's and DA's amounts kept apart.
    EXPECT_NE(no.indexOf("0001 SALARIO BASE 1.700,00 500,00"), -1) << no.toStdString();
    EXPECT_NE(no.indexOf("0007 INSS 90,00"), -1);
    EXPECT_NE(no.indexOf("0099 12,50"), -1);
    EXPECT_EQ(no.indexOf("Totais por Órgão"), -1);
    EXPECT_NE(no.indexOf("Totais Gerais 2.100,00 500,00 102,50"), -1);
    EXPECT_NE(no.indexOf("Total Líquido -------------------------------------------> 2.497,50"), -1);

    // By organ: each organ on its page with its totals.
    f.ComboBox1->setCurrentIndex(1);
    f.BtnOK->click();
    ASSERT_EQ(previstos.size(), 2);
    p = paginas(previstos[1], "resumo_orgao");
    ASSERT_EQ(p.size(), 3);
    // Each page opens with its competence, kind and organ, then the column titles.
    EXPECT_NE(junto(p[0]).indexOf("Competência: 032015 Tipo de Folha: DA Órgão: 001 SECRETARIA 1 Cód. Item"), -1)
        << p[0].toStdString();
    EXPECT_NE(junto(p[1]).indexOf("Tipo de Folha: NO Órgão: 001 SECRETARIA 1"), -1) << p[1].toStdString();
    EXPECT_NE(junto(p[1]).indexOf("Totais por Órgão 1.000,00 500,00 102,50"), -1) << p[1].toStdString();
    EXPECT_NE(junto(p[2]).indexOf("Tipo de Folha: NO Órgão: 002 SECRETARIA 2"), -1);
    EXPECT_NE(junto(p[2]).indexOf("Totais Gerais 2.100,00 500,00 102,50"), -1);

    // No competence rows: the headers and zero totals.
    f.EAno->setText("2016");
    f.BtnOK->click();
    ASSERT_EQ(previstos.size(), 3);
    p = paginas(previstos[2], "resumo_vazio");
    ASSERT_EQ(p.size(), 1);
    EXPECT_NE(junto(p[0]).indexOf("Totais Gerais 0,00 0,00 0,00"), -1) << p[0].toStdString();
}

TEST_F(IntegracaoForms, InformacoesParaContabilidadeExigemVinculo)
{
    integration::forms::TFrmInfContabilidade f(contexto());
    caber(&f, QStringLiteral("TFrmInfContabilidade.png"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Informações para a contabilidade"));
    ASSERT_EQ(f.CLBVinculo->count(), 4);
    EXPECT_EQ(f.CLBVinculo->item(1)->text(), QStringLiteral(" 2-EFETIVO"));
    EXPECT_EQ(f.CBBMes->currentIndex(), -1);
    f.EANo->setText("2015");
    f.CBBMes->setCurrentIndex(2);
    f.DECaminho->setText(dir.path());
    f.BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList({"Selecione ao menos um vínculo."}));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("UO201503.CSV")));
    f.CLBVinculo->item(1)->setCheckState(Qt::Checked);
    f.BTNOK->click();
    EXPECT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("UO201503.CSV")));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("FP201503.CSV")));
}
