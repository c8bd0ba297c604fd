// The pension scheme's forms over the small March 2026 payroll: the actuarial
// files' form, the contributions payment report (critiques, both models and the
// adjustment grid), the pension contributions report and its file, the IPM list,
// as printed (PDF text; ZZ_KEEP_REPORT keeps PDF and page 1 PNG).
#include "pension/forms/TFrmAjustesRptRecolhimentoContribPrevMod2.h"
#include "pension/forms/TFrmFiltroCalculaAtuarial.h"
#include "pension/forms/TFrmFiltroRptContribIPM.h"
#include "pension/forms/TFrmFiltroRptRecolhimentoContribPrev.h"
#include "pension/forms/TfrmfiltroRptContribuicaoPrevidenciaria.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace previdencia_forms_test {

using reports_fixture::missingInOrder;

struct Saida
{
    report::Report definicao;
    report::DataSource linhas;
};

class PrevidenciaForms : public reports_fixture::BaseRelatorios
{
protected:
    std::vector<Saida> saidas;
    std::vector<std::unique_ptr<QDialog>> forms;
    QStringList erros;
    QLocale antes;

    void SetUp() override
    {
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        listagem_fixture::inserir(dm.VADIravid);
        exec("update ENTIDADE set PERC_PMSS = 11, PM_FUND_RESERVA = 2, GESTOR = 'JOAO', TELEFONE = '8532320000', "
             "INST_PREV = 'INSTITUTO DE PREVIDENCIA DE TESTE', FAP = 0.5");
        exec("update VINCULOS set DESC_PTR = 'S', TIPO_VINCULO = '1'");
        dm.commitRetaining();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override
    {
        if (HasFailure())
            ADD_FAILURE() << "mensagens: " << mensagens.textos.join(u'|').toStdString()
                          << " erros: " << erros.join(u'|').toStdString();
        forms.clear();
        QApplication::processEvents();
        QLocale::setDefault(antes);
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }

    // Sources with bodies for every sector: the source register passes the critiques.
    void fontesComOrgao()
    {
        exec("insert into FONTE (CODIGO, NOME, ORGAO) values (1, 'PROPRIOS', 'PM')");
        exec("insert into FONTE (CODIGO, NOME, ORGAO) values (2, 'CAMARA', 'CM')");
        exec("update SETOR set CD_FONTE = CD_ORGAO");
        exec("update FOLHA set CD_FONTE = CD_ORGAO");
    }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        return c;
    }

    template <class F>
    F* mostrar(F* f)
    {
        forms.emplace_back(f);
        f->show();
        QApplication::processEvents();
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(3);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        return f;
    }
    template <class F>
    F* comSaida(F* f)
    {
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) { saidas.push_back({r, d}); };
        return f;
    }

    QString pdf(const Saida& s, const QString& nome)
    {
        return pdfPages(report::layout(s.definicao, s.linhas), nome).join(u'\f');
    }
};

TEST_F(PrevidenciaForms, ActuarialFormWritesIntoTheChosenFolderOrRefuses)
{
    auto* f = mostrar(new pension::forms::TFrmFiltroCalculaAtuarial(contexto()));
    f->EAposentados->setText(QStringLiteral("3;23"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("Aposentados"))) << mensagens.textos.last().toStdString();
    f->EAposentados->setText(QStringLiteral("3"));
    QDir(root.path()).mkpath(QStringLiteral("atuarial"));
    f->escolherArquivo = [this](const QString&) { return root.filePath(QStringLiteral("atuarial/qualquer.csv")); };
    f->BitBtn1->click();
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Arquivos gerados com sucesso."));
    EXPECT_EQ(mensagens.titulos.last(), QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("atuarial"))).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Progresso"));
    EXPECT_TRUE(f->CBBORDEM->parentWidget()->isHidden());
}

TEST_F(PrevidenciaForms, PaymentReportPrintsTheCritiquesFirst)
{
    // The fixture's sectors are tied to the source 0.
    auto* f = comSaida(mostrar(new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contexto(), QStringLiteral("MARIA"))));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].definicao.page.orientation, report::Orientation::Portrait);
    const QString t = pdf(saidas[0], QStringLiteral("criticas_recolhimento.pdf"));
    EXPECT_EQ(missingInOrder(t, {QStringLiteral("Relatório de Críticas Contrib. Prev."), QStringLiteral("SETOR: 1 PESSOAL"),
                                 QStringLiteral("O Setor não pode ser associado a esta Fonte de Recurso.")}),
              QString())
        << t.toStdString();
}

TEST_F(PrevidenciaForms, PaymentReportModelOne)
{
    fontesComOrgao();
    auto* f = comSaida(mostrar(new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contexto(), QStringLiteral("MARIA"))));
    EXPECT_TRUE(f->PnlModelo2->isHidden());
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = pdf(saidas[0], QStringLiteral("recolhimento_modelo1.pdf"));
    // ANA 1850 and FABIO 1200 (general) on the Prefeitura; DAVI 2000 on the Câmara; CARLA's own scheme too.
    EXPECT_EQ(missingInOrder(t, {QStringLiteral("RECOLHIMENTO DAS CONTRIB. PREV."), QStringLiteral("COMPETÊNCIA:"),
                                 QStringLiteral("MÊS/ÓRGÃO-ENTIDADE"), QStringLiteral("PM (GESTÃO)"),
                                 QStringLiteral("Servidores efetivos"), QStringLiteral("TOTAL")}),
              QString())
        << t.toStdString();
    const QString efetivos = reports_fixture::lineWith(t, QStringLiteral("Servidores efetivos"));
    EXPECT_TRUE(efetivos.contains(QStringLiteral("0,00"))) << efetivos.toStdString();
}

TEST_F(PrevidenciaForms, PaymentReportModelTwoPrintsTheGridAsEdited)
{
    fontesComOrgao();
    auto* f = comSaida(mostrar(new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contexto(), QStringLiteral("MARIA"))));
    f->CBBModelo->setCurrentIndex(1);
    EXPECT_FALSE(f->PnlModelo2->isHidden());
    f->DEDataRepasse->clear();
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Informe a Data de Repasse"));
    f->DEDataRepasse->setData(QDate(2026, 4, 20));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Preencha a Lei Municipal"));
    f->ELeiMunicipal->setText(QStringLiteral("123/2019"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Preencha a Data de Lei Municipal"));
    f->DEDataLeiMunicipal->setData(QDate(2019, 5, 2));
    f->EAtivos->setText(QStringLiteral("11"));
    f->EContribPatronal->setText(QStringLiteral("13,5"));
    // The operator types the collected amount of the Prefeitura's servants' line and its due date.
    QString estadoAntes, estadoEditando;
    f->ajustar = [&](std::vector<pension::recolhimento::LinhaModelo2>& linhas) {
        pension::forms::TFrmAjustesRptRecolhimentoContribPrevMod2 a(linhas);
        a.show();
        estadoAntes = a.LEstado->text();
        a.DBGrid1->setCurrentCell(2, 5);
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(a.DBGrid1, &f2);
        estadoEditando = a.LEstado->text();
        a.DBGrid1->item(2, 5)->setText(QStringLiteral("1.234,56"));
        a.DBGrid1->item(2, 6)->setText(QStringLiteral("10/04/2026"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(a.DBGrid1, &enter);
        EXPECT_EQ(a.LEstado->text(), QStringLiteral("Consultando"));
        // Esc on another edit puts the row back.
        a.DBGrid1->setCurrentCell(3, 1);
        QApplication::sendEvent(a.DBGrid1, &f2);
        a.DBGrid1->item(3, 1)->setText(QStringLiteral("999"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(a.DBGrid1, &esc);
        EXPECT_TRUE(a.isVisible()); // Esc does not close the window
        a.bsSkinButton1->click();
        return a.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(estadoAntes, QStringLiteral("Consultando"));
    EXPECT_EQ(estadoEditando, QStringLiteral("Editando"));
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = pdf(saidas[0], QStringLiteral("recolhimento_modelo2.pdf"));
    EXPECT_EQ(missingInOrder(t, {QStringLiteral("Alíquota prevista na Lei Municipal nº"), QStringLiteral("123/2019 de 02/05/2019"),
                                 QStringLiteral("11 %"), QStringLiteral("13,5 %"), QStringLiteral("20/04/2026"),
                                 QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS)"),
                                 QStringLiteral("Prefeitura (Gestão)"), QStringLiteral("1.234,56"),
                                 QStringLiteral("10/04/2026")}),
              QString())
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("999,00")));
    // The texts come back in the next form.
    f->done(QDialog::Accepted);
    auto* g = mostrar(new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contexto(), QStringLiteral("MARIA")));
    EXPECT_EQ(g->ELeiMunicipal->text(), QStringLiteral("123/2019"));
    EXPECT_EQ(g->EContribPatronal->text(), QStringLiteral("13,5"));
    EXPECT_EQ(g->DEDataRepasse->data(), QDate(2026, 4, 20));
}

TEST_F(PrevidenciaForms, PaymentReportSaysWhichBondsAreLeftOutOfTheEmployerShare)
{
    fontesComOrgao();
    // Both models print the employer share; the line comes after the figures, once, and only when a type leaves bonds out.
    for (const int modelo : {0, 1}) {
        SCOPED_TRACE(modelo);
        exec("update VINCULOS set DESC_PTR = 'S'");
        auto* f = comSaida(mostrar(new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contexto(), QStringLiteral("MARIA"))));
        f->CBBModelo->setCurrentIndex(modelo);
        f->DEDataRepasse->setData(QDate(2026, 4, 20));
        f->ELeiMunicipal->setText(QStringLiteral("123/2019"));
        f->DEDataLeiMunicipal->setData(QDate(2019, 5, 2));
        f->ajustar = [](std::vector<pension::recolhimento::LinhaModelo2>&) { return true; };
        ASSERT_TRUE(f->executarOK());
        const QString nome = QStringLiteral("recolhimento_patronal_%1").arg(modelo + 1);
        EXPECT_FALSE(pdf(saidas.back(), nome + QStringLiteral("_com.pdf")).contains(QStringLiteral("Fora da")));
        // The statutory type without "Calcular Patronal ?": CARLA's own-scheme row counts; BRUNO has none (debits only).
        exec("update VINCULOS set DESC_PTR = 'N' where CODIGO = 3");
        ASSERT_TRUE(f->executarOK());
        const QString t = pdf(saidas.back(), nome + QStringLiteral("_sem.pdf")).simplified();
        EXPECT_EQ(t.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 1) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("3 - ESTATUTARIO (1)"))) << t.toStdString();
        EXPECT_EQ(missingInOrder(t, {modelo == 0 ? QStringLiteral("TOTAL") : QStringLiteral("Prefeitura (Gestão)"),
                                     QStringLiteral("Fora da parte patronal"),
                                     QStringLiteral("Marque-o em Cadastros > Vínculos para incluí-los.")}),
                  QString())
            << t.toStdString();
    }
}

TEST_F(PrevidenciaForms, PensionContributionsReportAndFile)
{
    auto* f = comSaida(mostrar(new pension::forms::TfrmfiltroRptContribuicaoPrevidenciaria(contexto())));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = pdf(saidas[0], QStringLiteral("contribuicao_previdenciaria.pdf"));
    EXPECT_EQ(missingInOrder(t, {QStringLiteral("Relação da Contribuição Previdenciária"), QStringLiteral("COMPETÊNCIA:"),
                                 QStringLiteral("01 - SECRETARIA DE ADMINISTRACAO"), QStringLiteral("001 - PESSOAL"),
                                 QStringLiteral("ANA"), QStringLiteral("0000001"), QStringLiteral("1.850,00"),
                                 QStringLiteral("370,00")}),
              QString())
        << t.toStdString();

    saidas.clear();
    f->CBTotalizador->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString o = pdf(saidas[0], QStringLiteral("contribuicao_orgao.pdf"));
    EXPECT_FALSE(o.contains(QStringLiteral("Matrícula")));
    EXPECT_EQ(missingInOrder(o, {QStringLiteral("01 - SECRETARIA DE ADMINISTRACAO"), QStringLiteral("02 - SECRETARIA DE SAUDE"),
                                 QStringLiteral("2.000,00")}),
              QString())
        << o.toStdString();

    f->CBGeraCSV->setChecked(true);
    f->CBTotalizador->setChecked(false);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Preencha o Caminho para Geração do Arquivo"));
    const QString arquivo = root.filePath(QStringLiteral("contrib.csv"));
    f->escolherArquivo = [&](const QString& proposto) {
        EXPECT_EQ(proposto, QStringLiteral("Contribuições Previdenciárias.CSV"));
        return arquivo;
    };
    f->btnProcurar->click();
    ASSERT_TRUE(f->executarOK());
    QFile csv(arquivo);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas[0], QStringLiteral("\"REG_PREV\";\"VALOR_BASE\";\"VALOR_BASE_EXTENSO\";\"MATRICULA\";\"NOME\";"
                                        "\"PIS_PASEP\";\"CPF\";\"ONOME\";\"RAZAO_SOCIAL\";\"ENDERECO\";\"AGENTENOCIVO\";"
                                        "\"SNOME\";\"CD_ORGAO\";\"CD_SETOR\";\"ANO_REF\";\"MES_REF\";\"TIPOFOLHA\""));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("\"1\";\"1.850,00\";\"UM MIL, OITOCENTOS E CINQUENTA REAIS\";\"0000001\"")))
        << linhas[1].toStdString();

    // No bond type checked.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Selecione o(s) vínculo(s)."));
}

TEST_F(PrevidenciaForms, PensionContributionsReportSaysWhichBondsAreLeftOutOfTheEmployerShare)
{
    auto* f = comSaida(mostrar(new pension::forms::TfrmfiltroRptContribuicaoPrevidenciaria(contexto())));
    ASSERT_TRUE(f->executarOK());
    EXPECT_FALSE(pdf(saidas.back(), QStringLiteral("contribuicao_com_patronal.pdf")).contains(QStringLiteral("Fora da")));
    // The statutory type without "Calcular Patronal ?": its own-scheme bonds with such pay are counted and
    // named by type (CARLA: BRUNO has no own-scheme pay).
    exec("update VINCULOS set DESC_PTR = 'N' where CODIGO = 3");
    ASSERT_TRUE(f->executarOK());
    const QString t = pdf(saidas.back(), QStringLiteral("contribuicao_sem_patronal.pdf")).simplified();
    EXPECT_EQ(t.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("3 - ESTATUTARIO (1)"))) << t.toStdString();
}

TEST_F(PrevidenciaForms, IpmListHeadingAndTotals)
{
    exec("update VINCULOS_FUNCIONARIO set PINSS = 'N'");
    auto* f = comSaida(mostrar(new pension::forms::TFrmFiltroRptContribIPM(contexto())));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = pdf(saidas[0], QStringLiteral("contribuicao_ipm.pdf"));
    EXPECT_EQ(missingInOrder(t, {QStringLiteral("INSTITUTO DE PREVIDENCIA DE TESTE"),
                                 QStringLiteral("RELAÇÃO DE CONTRIBUIÇÃO AO IPM"), QStringLiteral("JOAO"),
                                 QStringLiteral("FORTALEZA"), QStringLiteral("CE"), QStringLiteral("03/2026"),
                                 QStringLiteral("MATRÍCULA"), QStringLiteral("CARLA"), QStringLiteral("1.000,00"),
                                 QStringLiteral("Total de registros:")}),
              QString())
        << t.toStdString();
    EXPECT_EQ(reports_fixture::lineWith(t, QStringLiteral("Total de registros:")).simplified().left(21),
              QStringLiteral("Total de registros: 1"));
    // A competence with nothing: the message, no report.
    saidas.clear();
    f->EAno->setText(QStringLiteral("2020"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    EXPECT_TRUE(saidas.empty());
}

} // namespace previdencia_forms_test
