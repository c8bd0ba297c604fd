// The printed income statements: the statement over DADOS_IRRF on a small year of
// the synthetic entity (the months a person has pay rows under the filter, the
// final thirteenth as month 13, two classes of one person), the form's messages and
// the report read back.

#include "federal/ComprovanteRendimentos.h"
#include "federal/forms/TFrmFiltroRptComprovRend.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "data/TDm.h"
#include "platform/report/Export.h"
#include "platform/report/Painter.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace frm_comprovrend_test {

using sys::Currency;

Currency M(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// 20 bonds in 2025: bond 1 paid in January and February with INSS and income tax, and a
// final thirteenth in December; bond 2 retired and over 65 (exemption 1,000.00 a month);
// bonds 9 and 10 of one person, 10 of the autonomous type (DIRF class 0588), paid in
// January and February.
class FrmComprovRend : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir root;
    Mensagens mensagens;
    TDm dm;
    std::unique_ptr<federal::forms::TFrmFiltroRptComprovRend> form;
    std::vector<report::Document> docs;

    void SetUp() override
    {
        sys::setInstallationRoot(root.path());
        QDir(root.path()).mkpath(QStringLiteral("config"));
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.setMessages(&mensagens);
        dm.connectMain(p);
        db::Transaction& tx = dm.VADIravid;
        entidade::Parametros e;
        e.vinculos = 20;
        e.linhasDoMes = false;
        e.impostos = true;
        e.ano = QStringLiteral("2025");
        entidade::gerar(tx, e);
        tx.execute("DELETE FROM DEPENDENTES");
        tx.execute("UPDATE PIRRF SET DEP_APON = 1000");
        tx.execute("UPDATE VINCULOS SET VINCULO_DIRF = 2 WHERE AUTONOMO = 'S'");
        tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO IN (1, 14)");
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1980-05-05'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'N'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'S' WHERE MATRICULA = '0000002'");
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1950-01-01' WHERE MATRICULA = 2");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 4 WHERE MATRICULA = '0000010'");
        pagar(1, "01", "N", "N", 1, "SB", "1000", "0");
        pagar(1, "01", "N", "N", 7, "IN", "0", "80");
        pagar(1, "01", "N", "N", 8, "IR", "0", "10.50");
        pagar(1, "02", "N", "N", 1, "SB", "1000", "0");
        pagar(1, "12", "D", "F", 14, "DS", "1000", "0");
        pagar(1, "12", "D", "F", 8, "IR", "0", "5");
        pagar(2, "01", "N", "N", 1, "SB", "800", "0");
        pagar(2, "02", "N", "N", 1, "SB", "1500", "0");
        pagar(9, "01", "N", "N", 1, "SB", "1000", "0");
        pagar(10, "02", "N", "N", 1, "SB", "500", "0");
        dm.commitRetaining();

        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.errorHandler = [](std::exception_ptr x) {
            try {
                std::rethrow_exception(x);
            } catch (const std::exception& erro) {
                ADD_FAILURE() << erro.what();
            }
        };
        form = std::make_unique<federal::forms::TFrmFiltroRptComprovRend>(c);
        form->mostrarDocumento = [this](const report::Document& d) { docs.push_back(d); };
    }
    void TearDown() override
    {
        form.reset();
        QApplication::processEvents();
        dm.disconnectAll();
    }

    void pagar(int vinculo, const char* mes, const char* tipoFolha, const char* tipoDecimo, int evento,
               const char* cprov, const char* pro, const char* dsp)
    {
        dm.VADIravid.execute(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
            "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
            "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2025', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, 'P', "
            "'+', 'M', 1, 0, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
            "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
            {{"MES", mes}, {"E", evento}, {"CP", cprov}, {"TF", tipoFolha}, {"TD", tipoDecimo}, {"PRO", M(pro)},
             {"DSP", M(dsp)}, {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    QString cpf(int vinculo)
    {
        return db::scalar(dm.VADIravid,
                          "SELECT P.CPF FROM FUNCIONARIO P JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = P.MATRICULA "
                          "WHERE VF.MATRICULA = :M",
                          {{"M", QString::number(vinculo).rightJustified(7, u'0')}})
            .toString()
            .trimmed();
    }

    // Per row: CPF, class and the amounts, "|"-joined, in the statement's order.
    QStringList linhas(const federal::ParametrosComprovanteRend& p)
    {
        const data::CondicaoFiltro c = federal::consultaComprovanteRend(p);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList l{q.value("CPF").toString().trimmed(), q.value("ID_VINC_DIRF").toString().trimmed(),
                          q.value("NAT_REND").toString().trimmed()};
            for (const char* k : {"RENDIMENTOS", "PREV_OFIC", "DESC_RETIDO", "DED_APON", "DECIMO_VALOR", "DECIMO_IRRF",
                                  "DECIMO_LIQUIDO"})
                l << q.value(k).toCurrency().toString(2);
            r << l.join(u'|');
        }
        return r;
    }

    federal::ParametrosComprovanteRend parametros()
    {
        federal::ParametrosComprovanteRend p;
        p.escolhas.ano = QStringLiteral("2025");
        p.escolhas.vinculos = {1, 2, 3, 4};
        return p;
    }
};

TEST_F(FrmComprovRend, FiguresOfTheMonthsWithPayRowsUnderTheFilter)
{
    const QString natureza = db::scalar(dm.VADIravid, "SELECT DESCRICAO FROM VINCULOS_DIRF WHERE CODIGO = 1")
                                 .toString()
                                 .trimmed();
    const QString natureza2 = db::scalar(dm.VADIravid, "SELECT DESCRICAO FROM VINCULOS_DIRF WHERE CODIGO = 2")
                                  .toString()
                                  .trimmed();
    // Bond 1: income of two months, its contribution and tax, and the final thirteenth less its
    // tax; bond 2: the exemption taken from the income; the person of bonds 9 and 10 in two classes.
    QStringList esperadas{cpf(1) + "|0561|" + natureza + "|2000.00|80.00|10.50|0.00|1000.00|5.00|995.00",
                          cpf(2) + "|0561|" + natureza + "|500.00|0.00|0.00|1800.00|0.00|0.00|0.00",
                          cpf(9) + "|0561|" + natureza + "|1000.00|0.00|0.00|0.00|0.00|0.00|0.00",
                          cpf(10) + "|0588|" + natureza2 + "|500.00|0.00|0.00|0.00|0.00|0.00|0.00"};
    QStringList lidas = linhas(parametros());
    std::sort(esperadas.begin(), esperadas.end());
    std::sort(lidas.begin(), lidas.end());
    EXPECT_EQ(lidas, esperadas);

    // Bond 10 alone: its person has pay rows only in February, so January's class 0561 figures stay out.
    federal::ParametrosComprovanteRend p = parametros();
    p.escolhas.matricula = QStringLiteral("0000010");
    EXPECT_EQ(linhas(p), QStringList{cpf(10) + "|0588|" + natureza2 + "|500.00|0.00|0.00|0.00|0.00|0.00|0.00"});
    // December's thirteenth paid under another organ and the filter on bond 1's organ: month 13 is
    // not among the person's months, so the thirteenth's figures do not count.
    const int orgao = db::scalar(dm.VADIravid, "SELECT ORGAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'")
                          .toInt();
    dm.VADIravid.execute("UPDATE FOLHA SET CD_ORGAO = :O WHERE MATRICULA = '0000001' AND TIPOFOLHA = 'D'",
                         {{"O", orgao % 5 + 1}});
    p = parametros();
    p.escolhas.matricula = QStringLiteral("0000001");
    p.escolhas.orgao = QString::number(orgao);
    EXPECT_EQ(linhas(p), QStringList{cpf(1) + "|0561|" + natureza + "|2000.00|80.00|10.50|0.00|0.00|0.00|0.00"});
    p.escolhas.orgao.clear();
    EXPECT_EQ(linhas(p), QStringList{cpf(1) + "|0561|" + natureza + "|2000.00|80.00|10.50|0.00|1000.00|5.00|995.00"});
}

TEST_F(FrmComprovRend, FormMessagesAndTheStatementsPrinted)
{
    form->resize(std::min(form->width(), 1366), std::min(form->height(), 768));
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(form->CBMes_ref->isVisible());
    EXPECT_FALSE(form->CBBTIPOFOLHA->isVisible());
    EXPECT_TRUE(form->EBanco->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Comprovante de rendimentos"));
    const QString pasta = qEnvironmentVariable("ZZ_KEEP_REPORT");
    const QDir destino(pasta.isEmpty() ? root.path() : pasta);
    EXPECT_TRUE(form->grab().save(destino.filePath("comprovante_rendimentos_form.png")));

    // No year: the base form's message.
    form->EAno->clear();
    EXPECT_FALSE(form->executarOK());
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Preencha o ano"));
    // A bank with no bond: only the message.
    form->EAno->setText("2025");
    form->EBanco->setText("9'");
    EXPECT_FALSE(form->executarOK());
    EXPECT_EQ(mensagens.textos.value(1), QStringLiteral("Essa consulta não retornou nenhum registro."));
    EXPECT_TRUE(docs.empty());

    form->EBanco->clear();
    ASSERT_TRUE(form->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const report::Document& d = docs[0];
    ASSERT_EQ(d.pageCount(), 4);
    const QString pdf = root.filePath("comprovantes.pdf");
    QString erro;
    ASSERT_TRUE(report::writePdf(d, pdf, &erro)) << erro.toStdString();
    report::renderPage(d, 0, 110).save(destino.filePath("comprovante_rendimentos.png"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // Bond 1's statement, wherever it falls in the name order.
    QString primeira;
    for (const QString& pg : paginas)
        if (pg.contains(cpf(1)))
            primeira = pg;
    const QStringList ordem{"COMPROVANTE DE RENDIMENTOS PAGOS E DE", "Ano-calendário de 2025",
                            "1. FONTE PAGADORA PESSOA JURÍDICA", "CNPJ", "Nome Empresarial",
                            "2. PESSOA FÍSICA BENEFICIÁRIA DOS RENDIMENTOS", cpf(1), "Natureza do Rendimento",
                            "3. RENDIMENTOS TRIBUTÁVEIS", "2.000,00", "80,00", "0,00", "0,00", "10,50",
                            "4. RENDIMENTOS ISENTOS", "0,00", "5. RENDIMENTOS SUJEITOS À TRIBUTAÇÃO EXCLUSIVA",
                            "995,00", "0,00", "6. RESPONSÁVEL PELAS INFORMAÇÕES", "Data",
                            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))};
    qsizetype desde = 0;
    for (const QString& t : ordem) {
        const qsizetype em = primeira.indexOf(t, desde);
        ASSERT_GE(em, 0) << t.toStdString() << "\n" << primeira.toStdString();
        desde = em + t.size();
    }
}

// The statements come in the persons' alphabetical order, an accented capital with its letter,
// though the procedure's names lose their column's order.
TEST_F(FrmComprovRend, StatementsInThePersonsAlphabeticalOrder)
{
    const std::pair<int, const char*> nomes[] = {{1, "LUÍS"}, {2, "ÂNGELA"}, {9, "CONCEIÇÃO"}};
    for (const auto& [vinculo, nome] : nomes)
        dm.VADIravid.execute("UPDATE FUNCIONARIO SET NOME = :N WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
                             "VINCULOS_FUNCIONARIO WHERE MATRICULA = :M)",
                             {{"N", QString::fromUtf8(nome)}, {"M", QString::number(vinculo).rightJustified(7, u'0')}});
    dm.commitRetaining();
    form->EAno->setText("2025");
    ASSERT_TRUE(form->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QString pdf = root.filePath("comprovantes-ordem.pdf");
    QString erro;
    ASSERT_TRUE(report::writePdf(docs[0], pdf, &erro)) << erro.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype angela = texto.indexOf(cpf(2)), conceicao = texto.indexOf(cpf(9)), luis = texto.indexOf(cpf(1));
    ASSERT_GE(angela, 0);
    EXPECT_LT(angela, conceicao);
    EXPECT_LT(conceicao, luis);
}

} // namespace frm_comprovrend_test
