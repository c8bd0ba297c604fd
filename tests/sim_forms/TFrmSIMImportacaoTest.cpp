// The "Importação" tab of the SIM form offscreen: its controls, its refusals, the faults printed
// with nothing touched, the question and the right to insert before anything is replaced, and the
// faults' listing on the sheet (PDF) and as printer bytes.

#include "../sim/CriticaFixture.h"
#include "ReportsFixture.h"
#include "platform/report/Painter.h"
#include "platform/textprint/Canvas.h"
#include "sim/forms/TFrmSIM.h"
#include "sim/reports/ErrosImportacaoSIM.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

namespace tfrmsimimportacaoteste {

QString linhaAgente(const QString& cpf, const QString& matricula)
{
    const QStringList campos{"951",      "123",      "202401",   "01",       "01",          cpf,      "C",
                             "E",        "N1",       "D",        "20200101", "J",           "A1",     "20200101",
                             "20200101", "20200101", matricula,  "1",        "E",           "G",      "411010",
                             "10",       "40",       "1",        "12056412545", "123456",   "SSP",    "",
                             "1",        "7",        "1",        "SERVIDOR", "MAE",         "PAI",    "RUA A 10",
                             "85999",    "19800101", "2",        "202405"};
    QStringList q;
    for (const QString& c : campos)
        q << u'"' + c + u'"';
    return q.join(u',');
}

class FrmSIMImportacao : public criticasimteste::CriticaFixture
{
protected:
    std::vector<textprint::TextDocument> impressos;
    QStringList perguntas;
    bool resposta = true;
    bool direito = true;
    QStringList direitosPedidos;

    void SetUp() override
    {
        CriticaFixture::SetUp();
        sql("UPDATE PARAMS_SYSTEM SET COD_MUN = '123', INTEGRADO = 'N'");
        sql("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR') MATCHING (ID_CBO)");
        // The previous import of the competence, organ and unit.
        sql("INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C17, PIS_PASEP) VALUES ('202405', "
            "'2024', '951', '123', '202401', '01', '01', '11144477735', 'C', 'E', 'N1', 'ANTERIOR', '')");
        tx.commitRetaining();
    }

    std::unique_ptr<sim::forms::TFrmSIM> abrir()
    {
        sim::forms::SimContext c;
        c.tx = &tx;
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        c.checarpermissoes = [this](const QString& codigo, const QString& d) {
            direitosPedidos << codigo + u'/' + d;
            return direito;
        };
        auto f = std::make_unique<sim::forms::TFrmSIM>(std::move(c));
        f->imprimir = [this](const textprint::TextDocument& d) { impressos.push_back(d); };
        f->perguntar = [this](const QString& titulo, const QString& texto) {
            perguntas << titulo + u'|' + texto;
            return resposta;
        };
        f->EANo->setText(QStringLiteral("2024"));
        f->CBBMes->setCurrentIndex(4);
        f->Eversao->setText(QStringLiteral("202401"));
        f->EOrg->setText(QStringLiteral("01"));
        f->EUnidOrc->setText(QStringLiteral("01"));
        return f;
    }

    QString arquivo(const QStringList& linhas)
    {
        const QString caminho = QDir(raiz.path()).filePath(QStringLiteral("AP202405.CPF"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : linhas)
            f.write(l.toLatin1() + "\r\n");
        return caminho;
    }

    QStringList matriculas()
    {
        db::Query q(tx, QStringLiteral("SELECT C17 FROM AP_OUT ORDER BY C17"));
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

} // namespace tfrmsimimportacaoteste

using tfrmsimimportacaoteste::FrmSIMImportacao;

TEST_F(FrmSIMImportacao, TabControlsBrowsingAndRefusals)
{
    auto f = abrir();
    ASSERT_EQ(f->PCSIM->count(), 2);
    EXPECT_EQ(f->PCSIM->tabText(0), QStringLiteral("Arquivos"));
    EXPECT_EQ(f->PCSIM->tabText(1), QStringLiteral("Importação"));
    f->show();
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty())
        f->grab().save(png + QStringLiteral("/TFrmSIMArquivos.png"));
    EXPECT_LE(f->BTNOK->mapTo(f.get(), QPoint(0, f->BTNOK->height())).y(), f->height());
    f->PCSIM->setCurrentIndex(1);
    for (QPushButton* b : {f->BtnAchaAP, f->BtnAchaIR, f->BtnAchaCR, f->Button3, f->Button4, f->Button5}) {
        EXPECT_EQ(b->text(), QStringLiteral("Procurar..."));
        EXPECT_TRUE(b->isVisible());
        EXPECT_LE(b->mapTo(f.get(), QPoint(b->width(), b->height())).x(), f->width());
    }
    EXPECT_EQ(f->TBXButton1->text(), QStringLiteral("&Importar"));
    EXPECT_TRUE(f->TBXButton1->isVisible());
    EXPECT_LE(f->TBXButton1->mapTo(f.get(), QPoint(0, f->TBXButton1->height())).y(), f->height());
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Label23"))->text(),
              QStringLiteral("1 - Informe o Código do Órgão e Unidade Orçamentária a ser Importado.\n"
                             "2 - Selecione os arquivos a serem importados."));
    if (!png.isEmpty())
        f->grab().save(png + QStringLiteral("/TFrmSIMImportacao.png"));

    // A cancelled dialog copies the name it held before.
    QStringList filtros;
    QStringList respostas{QStringLiteral("/x/AP.CPF"), QString()};
    f->escolherArquivo = [&](const QString& filtro, const QString&) {
        filtros << filtro;
        return respostas.takeFirst();
    };
    f->BtnAchaAPClick();
    f->Button5Click();
    EXPECT_EQ(f->EpathAP->text(), QStringLiteral("/x/AP.CPF"));
    EXPECT_EQ(f->EpathFp->text(), QStringLiteral("/x/AP.CPF"));
    EXPECT_EQ(filtros, (QStringList{QStringLiteral("Arquivo CPF (*.CPF)"), QStringLiteral("Arquivo CPF (*.CPF)")}));

    f->EpathAP->setText(QDir(raiz.path()).filePath(QStringLiteral("FALTA.CPF")));
    f->EpathFp->clear();
    f->EOrg->clear();
    f->TBXButton1Click();
    EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("Selecione o Órgão e a Unidade Orçamentária")});
    f->EOrg->setText(QStringLiteral("01"));
    f->EANo->setText(QStringLiteral("24"));
    f->TBXButton1Click();
    EXPECT_EQ(mensagens.vistas.last(), QStringLiteral("Informe o Ano e o Mês."));
    f->EANo->setText(QStringLiteral("2024"));
    f->TBXButton1Click();
    EXPECT_TRUE(mensagens.vistas.last().contains(QStringLiteral("FALTA.CPF"))) << mensagens.vistas.last().toStdString();
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("ANTERIOR")});
}

TEST_F(FrmSIMImportacao, FaultsArePrintedAndNothingIsTouched)
{
    auto f = abrir();
    f->EpathAP->setText(arquivo({tfrmsimimportacaoteste::linhaAgente(QStringLiteral("52998224725"), QStringLiteral("NOVA")),
                                 tfrmsimimportacaoteste::linhaAgente(QStringLiteral("52998224726"), QStringLiteral("RUIM"))}));
    f->TBXButton1Click();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(f->stCrit_AP_OUT,
              QStringList{QStringLiteral("Registro: 2 Erro: Campo 6(CPF do Agente Público) CPF Inválido(52998224726)")});
    const QStringList pagina = impressos.front().pageText(0);
    ASSERT_GE(pagina.size(), 6);
    EXPECT_EQ(pagina.at(1), QStringLiteral("CLIENTE    : MUNICIPIO SINTETICO"));
    EXPECT_EQ(pagina.at(3), QStringLiteral("CRÍTICAS DO ARQUIVO AP"));
    EXPECT_EQ(pagina.at(5), f->stCrit_AP_OUT.first());
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_TRUE(direitosPedidos.isEmpty());
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("ANTERIOR")});
}

TEST_F(FrmSIMImportacao, StoresOnlyOnYesWithTheRightToInsert)
{
    auto f = abrir();
    f->EpathAP->setText(arquivo({tfrmsimimportacaoteste::linhaAgente(QStringLiteral("52998224725"), QStringLiteral("NOVA123456789"))}));

    resposta = false;
    f->TBXButton1Click();
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Atenção|Deseja Importar os Arquivos para o Sistema ?")});
    EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("Não foram encontrados erros nos arquivos analisados")});
    EXPECT_TRUE(direitosPedidos.isEmpty());
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("ANTERIOR")});

    resposta = true;
    direito = false;
    f->TBXButton1Click();
    EXPECT_EQ(direitosPedidos, QStringList{QStringLiteral("U000035S/INSERIR")});
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("ANTERIOR")});

    direito = true;
    mensagens.vistas.clear();
    f->TBXButton1Click();
    EXPECT_EQ(mensagens.vistas.last(), QStringLiteral("Arquivos Importados com sucesso"));
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("NOVA123456789")});
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COMP FROM AP_OUT")).toString(), QStringLiteral("202405"));
    EXPECT_TRUE(f->Lprog2->text().startsWith(QStringLiteral("Importando registros do arquivo AP Registro 1 de 1")))
        << f->Lprog2->text().toStdString();

    // Reached by no command: the file into AP_OUT without deleting first; its key is held.
    f->Importa_DS_OUT();
    EXPECT_EQ(matriculas(), QStringList{QStringLiteral("NOVA123456789")});
}

TEST(ErrosImportacaoSIM, SectionsPageAtSixtyOneThenSixtyAndPrint)
{
    sim::CriticasImportacaoSIM c;
    for (int i = 1; i <= 61; ++i)
        c.ap << QStringLiteral("Registro: %1 Erro: AP").arg(i);
    for (int i = 1; i <= 62; ++i)
        c.cr << QStringLiteral("Registro: %1 Erro: CR").arg(i);
    int leituras = 0;
    const textprint::TextDocument doc = sim::documentoErrosImportacaoSIM(
        [&leituras] { return QStringLiteral("CLIENTE %1").arg(++leituras); }, c);
    EXPECT_EQ(leituras, 3); // the entity read again for each section
    ASSERT_EQ(doc.pages().size(), 5u);
    const auto cabecalho = [](const QString& cliente, const char* titulo) {
        return QStringList{QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"), QStringLiteral("CLIENTE    : ") + cliente,
                           QStringLiteral("RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM"), QString::fromUtf8(titulo),
                           QString(80, u'-')};
    };
    // AP: 61 lines, the page line, then a page of headings alone.
    const QStringList p1 = doc.pageText(0);
    ASSERT_EQ(p1.size(), 5 + 61 + 1);
    EXPECT_EQ(p1.mid(0, 5), cabecalho(QStringLiteral("CLIENTE 1"), "CRÍTICAS DO ARQUIVO AP"));
    EXPECT_EQ(p1.at(65), QStringLiteral("Registro: 61 Erro: AP"));
    EXPECT_EQ(p1.at(66), QStringLiteral("Pag.    1"));
    EXPECT_EQ(doc.pageText(1), cabecalho(QStringLiteral("CLIENTE 1"), "CRÍTICAS DO ARQUIVO AP"));
    // IR: empty, headings only, on its own page.
    EXPECT_EQ(doc.pageText(2), cabecalho(QStringLiteral("CLIENTE 2"), "CRÍTICAS DO ARQUIVO IR"));
    // CR: the 62nd line opens its second page.
    EXPECT_EQ(doc.pageText(3).size(), 5 + 61 + 1);
    EXPECT_EQ(doc.pageText(4), cabecalho(QStringLiteral("CLIENTE 3"), "CRÍTICAS DO ARQUIVO CR")
                                   << QStringLiteral("Registro: 62 Erro: CR"));

    // As printer bytes: a form feed between pages, the page line blank-filled to 90.
    const QByteArray bytes = textprint::rawStream(doc, textprint::CodePage::Cp850);
    EXPECT_EQ(bytes.count('\f'), 4);
    EXPECT_TRUE(bytes.contains("Registro: 61 Erro: AP\r\nPag.    1\r\n"));

    // On the sheet.
    QTemporaryDir saida;
    const QString pdf = saida.filePath(QStringLiteral("erros.pdf"));
    ASSERT_TRUE(report::writePdf(textprint::canvasDocument(doc), pdf));
    const QStringList paginas = reports_fixture::textoPdf(pdf);
    ASSERT_EQ(paginas.size(), 5);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("CRÍTICAS DO ARQUIVO AP")));
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("Registro: 61 Erro: AP")));
    EXPECT_TRUE(paginas.at(2).contains(QStringLiteral("CRÍTICAS DO ARQUIVO IR")));
    EXPECT_TRUE(paginas.at(4).contains(QStringLiteral("Registro: 62 Erro: CR")));
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                           png + QStringLiteral("/ErrosImportacaoSIM")});
}
