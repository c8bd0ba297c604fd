// The customised employee report's form: its screens, a run through OK and the
// saved layouts.

#include "ReportsFixture.h"

#include "EntidadeSintetica.h"
#include "reports/employees/reports/TFrmFiltroRelFuncPer.h"
#include "reports/employees/reports/TFrmFiltrosCampos.h"
#include "ui/DBGrid.h"
#include "ui/SavedScreens.h"
#include "platform/system/Folders.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

namespace rel_func_per_form_test {

using namespace reports::employees;

struct Pergunta : ui::IQuestion
{
    bool resposta = true;
    int vezes = 0;
    bool askYesNo(const QString&, const QString&) override
    {
        ++vezes;
        return resposta;
    }
};

// The Alt letters of the visible buttons and labelled controls under `w`; the
// first letter met twice, or 0.
QChar letraRepetida(QWidget* w)
{
    QList<QChar> vistas;
    auto letra = [](const QString& t) -> QChar {
        const qsizetype at = t.indexOf(u'&');
        return at >= 0 && at + 1 < t.size() ? t[at + 1].toUpper() : QChar();
    };
    QStringList textos;
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w))
            textos << b->text();
    for (auto* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->buddy())
            textos << l->text();
    for (const QString& t : textos) {
        const QChar c = letra(t);
        if (c.isNull())
            continue;
        if (vistas.contains(c))
            return c;
        vistas << c;
    }
    return {};
}

class FormRelFuncPer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connectMain(reports_fixture::params(files.mainPath()));
        dm.connectAudit(reports_fixture::params(files.auditPath()));
        entidade::Parametros p;
        p.vinculos = 12;
        entidade::gerar(dm.VADIravid, p);
        dm.commitRetaining();
        QDir(root.path()).mkpath("temp");
    }
    void TearDown() override { dm.disconnectAll(); }

    std::unique_ptr<TFrmFiltroRelFuncPer> form(const QString& raiz = {})
    {
        RelFuncPerContext c;
        c.dm = &dm;
        c.env.root = (raiz.isEmpty() ? root.path() : raiz) + "/";
        c.env.mensagens = &mensagens;
        c.operador = "OPERADOR";
        c.question = &pergunta;
        c.permissao = [this](const QString& cod, const QString& dir) {
            direitos << cod + ":" + dir;
            return !negar.contains(dir);
        };
        c.mostrar = [this](const data::reports::ConfigRptPer& cfg, const QList<data::reports::ColunaRptPer>& cols,
                           const report::DataSource& linhas) {
            mostrado = cfg;
            colunas = cols;
            linhasMostradas = linhas.rowCount();
        };
        c.perguntaFechar = [this](const QString& texto) {
            perguntasFechar << texto;
            return respostaFechar;
        };
        c.pesquisar = [this](const QString& lista, const QString& coluna) -> std::optional<QString> {
            pesquisas << lista + ":" + coluna;
            return escolhaPesquisa;
        };
        return std::make_unique<TFrmFiltroRelFuncPer>(std::move(c));
    }
    int indiceDe(const TFrmFiltroRelFuncPer& f, const QString& display)
    {
        for (const CampoCatalogo& c : f.catalogoCampos())
            if (c.display == display)
                return c.indice;
        ADD_FAILURE() << display.toStdString();
        return 0;
    }
    int layouts()
    {
        return int(db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM RELATORIOS").toInt());
    }

    testsupport::TestDatabase files;
    TDm dm;
    QTemporaryDir root;
    reports_fixture::Mensagens mensagens;
    Pergunta pergunta;
    QStringList direitos;
    QStringList negar;
    data::reports::ConfigRptPer mostrado;
    QList<data::reports::ColunaRptPer> colunas;
    int linhasMostradas = -1;
    QStringList perguntasFechar;
    int respostaFechar = 0;
    QStringList pesquisas;                  // "list:column" of every F2 search opened
    std::optional<QString> escolhaPesquisa; // what the search returns (none: cancelled)
};

TEST_F(FormRelFuncPer, ScreensFitAndHaveUniqueShortcuts)
{
    auto f = form();
    f->resize(1366, 768);
    f->show();
    QApplication::processEvents();
    for (int page = 0; page < 2; ++page) {
        f->PCRptPer->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_EQ(letraRepetida(f->PCRptPer->widget(page)), QChar()) << "page " << page;
        if (!qEnvironmentVariable("ZZ_KEEP_REPORT").isEmpty())
            f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + QString("/relfuncper_%1.png").arg(page));
        for (auto* b : f->PCRptPer->widget(page)->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(f.get())) {
                const QRect r(b->mapTo(f.get(), QPoint(0, 0)), b->size());
                EXPECT_TRUE(f->rect().contains(r)) << b->objectName().toStdString();
            }
    }
    f->CBFiltroAvancado->setChecked(true);
    if (!qEnvironmentVariable("ZZ_KEEP_REPORT").isEmpty())
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/relfuncper_avancado.png");
    TFrmFiltrosCampos dlg("NOME", "STRING", mensagens);
    dlg.show();
    EXPECT_EQ(letraRepetida(&dlg), QChar());
    if (!qEnvironmentVariable("ZZ_KEEP_REPORT").isEmpty())
        dlg.grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/filtroscampos.png");
}

// Every header of the two field lists lies inside its list and is as wide as its text, at the
// form's own size, after fields moved across (both lists reload) and on the whole screen, where
// the list of the chosen fields' configurations shows its headers whole too.
TEST_F(FormRelFuncPer, FieldListsShowTheirHeadersWhole)
{
    auto f = form();
    f->show();
    auto verificar = [&](const char* quando, QList<ui::DBGrid*> grades) {
        QApplication::processEvents();
        for (ui::DBGrid* g : grades) {
            QHeaderView* h = g->horizontalHeader();
            const int margens = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                if (h->isSectionHidden(c))
                    continue;
                const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
                const int x = h->sectionViewportPosition(c);
                EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo) + margens)
                    << quando << ": " << g->objectName().toStdString() << " " << titulo.toStdString();
                EXPECT_TRUE(x >= 0 && x + h->sectionSize(c) <= h->viewport()->width())
                    << quando << ": " << g->objectName().toStdString() << " " << titulo.toStdString() << " at " << x
                    << "+" << h->sectionSize(c) << " in " << h->viewport()->width();
            }
        }
    };
    verificar("own size", {f->dbgrid1, f->DBGrid2});
    f->escolher({indiceDe(*f, "Matrícula"), indiceDe(*f, "Nome")});
    verificar("fields chosen", {f->dbgrid1, f->DBGrid2});
    if (!qEnvironmentVariable("ZZ_KEEP_REPORT").isEmpty())
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/relfuncper_listas.png");
    f->resize(1366, 768);
    verificar("1366x768", {f->dbgrid1, f->DBGrid2, f->DBGrid4});
}

TEST_F(FormRelFuncPer, FieldsMoveBackToTheirPlaceAndOkRuns)
{
    auto f = form();
    const int total = f->cdsOrigem->recordCount();
    const int nome = indiceDe(*f, "Nome"), mat = indiceDe(*f, "Matrícula"), adm = indiceDe(*f, "Admissão");
    f->escolher({adm});
    f->escolher({nome, mat});
    QStringList titulos;
    for (const CampoCatalogo& c : f->escolhidos())
        titulos << c.display;
    EXPECT_EQ(titulos, (QStringList{"Admissão", "Matrícula", "Nome"}));
    EXPECT_EQ(f->cdsOrigem->recordCount(), total - 3);
    f->devolver({mat});
    f->cdsOrigem->first();
    EXPECT_EQ(f->cdsOrigem->fieldByName("DISPLAY").asString(), "Matrícula") << "back at its catalogue place";
    f->buscar("ADM");
    EXPECT_EQ(f->cdsOrigem->recordCount(), 0) << "Admissão is chosen";
    f->buscar("cpf");
    EXPECT_EQ(f->cdsOrigem->recordCount(), 1);
    f->buscar("");
    f->escolher({mat});

    // The validation stops OK; a competence runs it.
    f->EAno->setText("24");
    EXPECT_FALSE(f->executar());
    EXPECT_EQ(mensagens.textos.last(), "O campo ano deve possuir 4 caracteres ou ficar em branco.");
    f->EAno->setText("2024");
    f->CBMes_ref->setCurrentIndex(5);
    f->CBBTIPOFOLHA->setCurrentIndex(1);
    f->CBBAgrupar->setCurrentIndex(0);
    f->EOrg->setText("1");
    ASSERT_TRUE(f->executar()) << mensagens.textos.join("|").toStdString();
    EXPECT_EQ(mostrado.competencia, "Maio de 2024");
    EXPECT_EQ(mostrado.codGroup, "CD_ORG_GRUP");
    EXPECT_EQ(mostrado.usuario, "OPERADOR");
    EXPECT_EQ(mostrado.filtros.value(0).left(17), " Órgão..... : 1-S");
    EXPECT_EQ(colunas.size(), 3);
    EXPECT_GT(linhasMostradas, 0);
}

TEST_F(FormRelFuncPer, NumberedCodesFillTheCodesBehindThem)
{
    dm.VADIravid.execute("UPDATE PARAMS_SYSTEM SET REL_ORG_UO_FON_SET = 1");
    dm.commitRetaining();
    auto f = form();
    EXPECT_FALSE(f->ENumOrg->isHidden());
    EXPECT_TRUE(f->EOrg->isHidden());
    f->ENumOrg->setText("02");
    EXPECT_EQ(f->EOrg->text(), "2");
    f->ENUM_UO->setText("0202");
    EXPECT_EQ(f->EUnidOrc->text(), "2");
    f->ENUM_UO->setText("02' OR '1'='1");
    EXPECT_EQ(f->EUnidOrc->text(), QString());
    EXPECT_EQ(f->descricoesFiltros().value(0).left(20), " Órgão..... : 02-SEC");
    f->ENumOrg->clear();
    EXPECT_EQ(f->EOrg->text(), QString());
}

TEST_F(FormRelFuncPer, F2OnEveryCodeEditSearchesItsListAndWritesTheChoice)
{
    auto f = form();
    struct Caso
    {
        QLineEdit* edit;
        const char* busca; // "" : the edit has no search
    };
    const Caso casos[] = {
        {f->EFuncionario, "cdsFindFuncionario:MATRICULA"}, {f->EMatricula, "cdsFindVincFunc:MATRICULA"},
        {f->EOrg, "cdsFindOrgao:CODIGO"},                   {f->EUnidOrc, ""},
        {f->ELotacao, "cdsFindLotacao:CODIGO"},             {f->EDepto, "cdsFindDepto:CODIGO"},
        {f->ESetor, "cdsFindSetor:CODIGO"},                 {f->Efonte, "cdsFindFonte:CODIGO"},
        {f->ECargo, "cdsFindCargo:CODIGO"},                 {f->EEve, "cdsFindProventos:CODIGO"},
        {f->ENumOrg, "cdsFindOrgaoNUM:NUM_ORGAO"},          {f->ENUM_UO, "cdsFindUnidOrcNUM:CODIGO"},
        {f->ENum_Setor, "cdsFindSetorNUM:CODIGO"},          {f->avFunc.edit, "cdsFindVincFunc:MATRICULA"},
        {f->avOrg.edit, "cdsFindOrgao:CODIGO"},             {f->avSet.edit, "cdsFindSetor:CODIGO"},
        {f->avFon.edit, "cdsFindFonte:CODIGO"},             {f->avLot.edit, "cdsFindLotacao:CODIGO"},
        {f->avDep.edit, "cdsFindDepto:CODIGO"},             {f->avCar.edit, "cdsFindCargo:CODIGO"},
    };
    for (const Caso& c : casos) {
        const std::string nome = c.edit->objectName().toStdString();
        // Cancelled: nothing written.
        pesquisas.clear();
        escolhaPesquisa.reset();
        c.edit->setText("9");
        QTest::keyClick(c.edit, Qt::Key_F2);
        EXPECT_EQ(c.edit->text(), "9") << nome;
        // Chosen: the key written, and the name beside it follows.
        escolhaPesquisa = "2";
        QTest::keyClick(c.edit, Qt::Key_F2);
        const QString busca = QString::fromLatin1(c.busca);
        if (busca.isEmpty()) {
            EXPECT_TRUE(pesquisas.isEmpty()) << nome;
            EXPECT_EQ(c.edit->text(), "9") << nome;
        } else {
            EXPECT_EQ(pesquisas, (QStringList{busca, busca})) << nome;
            EXPECT_EQ(c.edit->text(), "2") << nome;
        }
        c.edit->clear();
    }
    // The organ chosen by F2 shows its name beside the edit.
    escolhaPesquisa = "1";
    QTest::keyClick(f->EOrg, Qt::Key_F2);
    auto* nomeOrgao = f->findChild<QLabel*>("EOrgNome");
    ASSERT_NE(nomeOrgao, nullptr);
    EXPECT_FALSE(nomeOrgao->text().isEmpty());
}

TEST_F(FormRelFuncPer, AFailedClearingSaysSo)
{
    auto f = form();
    f->escolher({indiceDe(*f, "Nome")});
    f->cdsDestinos->hooks.beforeDelete = [](ds::Dataset&) { throw std::runtime_error("falha"); };
    f->limparTela();
    ASSERT_FALSE(mensagens.textos.isEmpty());
    EXPECT_EQ(mensagens.textos.last(), "Erro ao limpar tela.");
    EXPECT_EQ(mensagens.titulos.last(), "Atenção");
    f->cdsDestinos->hooks.beforeDelete = {};
    const int antes = int(mensagens.textos.size());
    f->limparTela();
    EXPECT_EQ(mensagens.textos.size(), antes) << "a clearing that works says nothing";
    EXPECT_TRUE(f->escolhidos().isEmpty());
}

TEST_F(FormRelFuncPer, LayoutsSaveRestoreAndDelete)
{
    QFile compartilhado(root.filePath("temp/outra_operacao.tmp"));
    ASSERT_TRUE(compartilhado.open(QIODevice::WriteOnly));
    compartilhado.close();

    auto f = form();
    const int nome = indiceDe(*f, "Nome"), mat = indiceDe(*f, "Matrícula");
    f->BtnNovoRptClick();
    EXPECT_EQ(direitos.last(), "R000007S:INSERIR");
    EXPECT_TRUE(f->BtnSalvarRpt->isEnabled());
    f->escolher({mat, nome});
    SaidaFiltroCampo s;
    s.condicao = "(NOME LIKE 'A%')";
    s.descricao = "Iniciado com :A";
    s.andOr = " AND ";
    f->adicionarConfiguracaoCampo(nome, s);
    f->avOrg.lista->addTopLevelItem(new QTreeWidgetItem({"1", "SECRETARIA 1"}));
    f->CBBORDEM->setCurrentIndex(2);
    f->EChSem->setText("40");
    f->EAno->setText("2024");
    f->EdtTituloRel->setText("");
    EXPECT_FALSE(f->BtnSalvarRptClick());
    EXPECT_EQ(mensagens.textos.last(), "Informe o título do relatório.");
    f->EdtTituloRel->setText("MEU RELATORIO");
    ASSERT_TRUE(f->BtnSalvarRptClick()) << mensagens.textos.join("|").toStdString();
    EXPECT_EQ(mensagens.textos.last(), "Relatório salvo com sucesso.");
    EXPECT_EQ(layouts(), 1);
    EXPECT_TRUE(compartilhado.exists()) << "the shared work folder is left alone";

    // Another screen; the click restores the layout but never the competence.
    f->limparTela();
    f->EAno->setText("2023");
    EXPECT_TRUE(f->escolhidos().isEmpty());
    ASSERT_TRUE(f->CarregarTelaSalva()) << mensagens.textos.join("|").toStdString();
    QStringList titulos;
    for (const CampoCatalogo& c : f->escolhidos())
        titulos << c.display;
    EXPECT_EQ(titulos, (QStringList{"Matrícula", "Nome"}));
    EXPECT_EQ(f->configuracoes().size(), 1);
    EXPECT_EQ(f->avOrg.lista->topLevelItemCount(), 1);
    EXPECT_EQ(f->CBBORDEM->currentIndex(), 2);
    EXPECT_EQ(f->EChSem->text(), "40");
    EXPECT_EQ(f->EAno->text(), "2023");
    EXPECT_TRUE(compartilhado.exists());

    // A stored expression never reaches the statement: the catalogue's does.
    {
        const QString dir = f->pastaLayouts();
        ui::telas::escreverTela(f.get(), dir);
        QFile x(dir + "CDSDESTINOS.xml");
        ASSERT_TRUE(x.open(QIODevice::ReadOnly));
        QByteArray xml = x.readAll();
        x.close();
        ASSERT_TRUE(xml.contains("VF.MATRICULA"));
        xml.replace("VF.MATRICULA", "(SELECT FIRST 1 SENHA FROM USUARIOS) AS MATRICULA");
        ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
        x.write(xml);
        x.close();
        dm.VADIravid.execute("UPDATE RELATORIOS SET ARQUIVO = :A", {{"A", ui::telas::empacotarTela(dir)}});
        sys::deleteFilesIn(dir);
        dm.commitRetaining();
    }
    // Read back by a form of another installation folder: the list views keep
    // their contents, the saved datasets' files are not found.
    QTemporaryDir outra;
    auto g = form(outra.path());
    g->avOrg.lista->addTopLevelItem(new QTreeWidgetItem({"9", "OUTRO"}));
    g->escolher({nome});
    g->CarregarTelaSalva();
    EXPECT_EQ(g->avOrg.lista->topLevelItemCount(), 1);
    EXPECT_EQ(g->avOrg.lista->topLevelItem(0)->text(0), "9");
    EXPECT_TRUE(g->escolhidos().isEmpty()) << "datasets emptied";
    f->CarregarTelaSalva();
    ASSERT_FALSE(f->escolhidos().isEmpty());
    EXPECT_EQ(f->escolhidos()[0].campoSql, "VF.MATRICULA");

    // An unreadable layout changes nothing and says so.
    dm.VADIravid.execute("UPDATE RELATORIOS SET ARQUIVO = :A", {{"A", QByteArray("\x96\x19\xE0\xBD formato antigo")}});
    dm.commitRetaining();
    const int antes = int(mensagens.textos.size());
    EXPECT_FALSE(f->CarregarTelaSalva());
    ASSERT_GT(mensagens.textos.size(), antes);
    EXPECT_TRUE(mensagens.textos.last().startsWith("Erro ao tentar carregar relatório(")) << mensagens.textos.last().toStdString();
    EXPECT_EQ(f->escolhidos().size(), 2);

    // Rights: a refused edit or deletion does nothing; an allowed deletion is
    // committed at once.
    negar = {"EDITAR", "EXCLUIR"};
    f->BtnEditarRptClick();
    EXPECT_EQ(direitos.last(), "R000007S:EDITAR");
    EXPECT_FALSE(f->editandoLayout());
    f->BtnExcluirRptClick();
    EXPECT_EQ(direitos.last(), "R000007S:EXCLUIR");
    EXPECT_EQ(pergunta.vezes, 0);
    EXPECT_EQ(layouts(), 1);
    negar.clear();
    pergunta.resposta = false;
    f->BtnExcluirRptClick();
    EXPECT_EQ(layouts(), 1);
    pergunta.resposta = true;
    f->BtnExcluirRptClick();
    dm.rollbackRetaining();
    EXPECT_EQ(layouts(), 0) << "the deletion was committed";
    EXPECT_EQ(f->cdsRelatoriosSalvos->recordCount(), 0);
}

TEST_F(FormRelFuncPer, ClosingWhileEditingAsks)
{
    struct Caso
    {
        int resposta;   // 1 Yes, 0 No, -1 Cancel
        bool aberto;
    };
    // Yes with an empty title cannot save: the form stays open.
    for (const Caso caso : {Caso{-1, true}, Caso{1, true}, Caso{0, false}}) {
        respostaFechar = caso.resposta;
        auto h = form();
        h->show();
        h->close();
        EXPECT_FALSE(h->isVisible()) << "browsing: closes without asking";
        EXPECT_TRUE(perguntasFechar.isEmpty());
        h->show();
        h->BtnNovoRptClick();
        h->EdtTituloRel->setText("");
        h->close();
        EXPECT_EQ(h->isVisible(), caso.aberto) << caso.resposta;
        EXPECT_EQ(perguntasFechar, QStringList{"Deseja salvar o relatório atual ?"});
        perguntasFechar.clear();
    }
    EXPECT_EQ(mensagens.textos.last(), "Informe o título do relatório.");
}

} // namespace rel_func_per_form_test
