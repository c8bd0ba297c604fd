// The employee exchange, time-clock, photo and PrevDent forms offscreen on a
// small synthetic entity: each fits the screen with its own Alt letters; what
// their buttons write, refuse and report; the two error reports as PDF text.

#include "../ui/UiTestSupport.h"
#include "EntidadeSintetica.h"
#include "ReportsFixture.h"
#include "TestDatabase.h"
#include "TelaIntegracao.h"

#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "integration/ExportaFuncionarios.h"
#include "integration/ImportaFotos.h"
#include "integration/TrocaFuncionarios.h"
#include "integration/forms/TFrmExportaFuncionarios.h"
#include "integration/forms/TFrmFiltroFuncPonto.h"
#include "integration/forms/TFrmImportaFotoRecadastramento.h"
#include "integration/forms/TFrmImportaFuncionarios.h"
#include "integration/forms/TFrmImportaPonto.h"
#include "integration/forms/TfrmImportaPrevDent.h"
#include "integration/reports/TRptCriticasImportaFotoRecadastramento.h"
#include "integration/reports/TRptErrosImportFuncionario.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace integration::forms;

namespace {

// Fixture that drives real forms through their public widgets. The context it hands them turns
// each way out of a form into something a test can read: messages go to sink, permission requests
// to pedidos, previews to previstas, and files to the temporary dir. googletest builds a new
// fixture for each test, so no database, message or file carries over from one test to the next.
class TrocaForms : public ::testing::Test
{
protected:
    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. dm receives the address of sink, so sink must stay declared above it.
    testsupport::TestDatabase tdb;
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    QTemporaryDir dir;
    // QPointer turns null when its widget is deleted elsewhere, so TearDown can delete every entry
    // without deleting a form twice.
    QList<QPointer<QWidget>> forms;
    // The answer given to every permission request. The hook reads it at the moment of the
    // request, so a test can change it while a form is already open.
    bool permitir = true;
    // The permission requests in the order made, each as "code:right", for example
    // "P7820030:EDITAR".
    QStringList pedidos;

    void SetUp() override
    {
        // One parameter object serves both connections; only the database path changes between
        // them.
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        // Tests rely on these figures: the import test expects 6 rows listed and 12 bonds
        // afterwards, and the posting test needs a sector in organ 2. Changing either number means
        // changing those expectations.
        ep.vinculos = 6;
        ep.orgaos = 2;
        entidade::gerar(dm.VADIravid, ep);
        dm.commitRetaining();
    }
    void TearDown() override
    {
        // The forms go first, while dm is still connected, because their context points at dm,
        // sink and question. Disconnecting before this would leave live forms over a closed
        // database.
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        dm.disconnectAll();
    }
    // Builds a fresh context at each call, so a test can alter its copy before passing it to a
    // form. The hooks capture this fixture by pointer, and therefore the forms must be gone before
    // the fixture is.
    TrocaFormContext contexto()
    {
        TrocaFormContext c;
        c.filtros.dm = &dm;
        c.filtros.mensagens = &sink;
        c.filtros.pergunta = &question;
        c.filtros.sqlEnv.root = dir.path();
        c.filtros.sqlEnv.mensagens = &sink;
        // Rethrowing is the way to reach the text inside an exception_ptr. The message is recorded
        // under the title "erro", by which a test can tell a reported exception from an ordinary
        // message.
        c.filtros.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                sink.show(QStringLiteral("erro"), QString::fromUtf8(x.what()), data::MessageSink::Icon::Error);
            }
        };
        c.usuario = QStringLiteral("maria");
        // Takes the place of a preview window: nothing is drawn, only the number of rows the
        // report would have received is kept.
        c.previsualizar = [this](const report::Report&, const report::DataSource& d) { previstas << d.rowCount(); };
        c.permitido = [this](const QString& codigo, const QString& direito) {
            pedidos << codigo + QLatin1Char(':') + direito;
            return permitir;
        };
        return c;
    }
    QList<int> previstas;

    // Hands the form over to the fixture, which deletes it in TearDown, then shows it and lets the
    // pending events run so that visibility and layout are settled before the test touches a
    // widget. It returns the same pointer with its own type, so creation and use fit in one
    // expression.
    template <typename F>
    F* guardar(F* f)
    {
        forms << f;
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Needs a form already shown: a child of a hidden window counts as not visible and would be
    // skipped, giving an empty list that proves nothing.
    static QStringList letrasRepetidas(QWidget* form) { return telaintegracao::letrasRepetidas(form); }
    // Checks one shown form against a limit of 1366 by 740 and for repeated Alt letters. The name
    // given labels the failures and is also the file name of the screenshot.
    static void caber(QWidget* f, const QString& nome)
    {
        // Qt does not shrink a widget below its minimum size, so the size measured below is what
        // the form really needs even when its hint is smaller.
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366) << nome.toStdString();
        EXPECT_LE(f->height(), 740) << nome.toStdString();
        EXPECT_EQ(letrasRepetidas(f), QStringList()) << nome.toStdString();
        // Pictures are written only when the variable is set, into that folder, which must already
        // exist; the .png ending of the name selects the format.
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + u'/' + nome);
    }
};

TEST_F(TrocaForms, EveryFormFitsTheScreenWithItsOwnAltLetters)
{
    caber(guardar(new TFrmExportaFuncionarios(contexto())), QStringLiteral("exporta.png"));
    caber(guardar(new TFrmImportaFuncionarios(contexto())), QStringLiteral("importa.png"));
    caber(guardar(new TFrmImportaPonto(contexto())), QStringLiteral("ponto.png"));
    caber(guardar(new TFrmFiltroFuncPonto(contexto(), dir.filePath(QStringLiteral("doc")))), QStringLiteral("filtroponto.png"));
    auto* fotos = new TFrmImportaFotoRecadastramento(contexto(), dir.path());
    // Keeps the form alive if it is closed, leaving its deletion to the fixture.
    fotos->setAttribute(Qt::WA_DeleteOnClose, false);
    caber(guardar(fotos), QStringLiteral("fotos.png"));
    caber(guardar(new TfrmImportaPrevDent(contexto(), dir.path())), QStringLiteral("prevdent.png"));
}

TEST_F(TrocaForms, ExportGathersSelectionsAndNamesAFailedFile)
{
    auto* f = guardar(new TFrmExportaFuncionarios(contexto()));
    ASSERT_GT(f->CLBVinculo->count(), 0);
    // The bond number is padded to two characters, hence the space before the 1.
    EXPECT_TRUE(f->CLBVinculo->item(0)->text().startsWith(QStringLiteral(" 1-"))) << f->CLBVinculo->item(0)->text().toStdString();
    f->TBXButton1->click();
    const int uma = f->lista().recordCount();
    EXPECT_GT(uma, 0);
    // The same selection added again is appended, not merged: the list goes from uma rows to twice
    // that number.
    f->TBXButton1->click();
    EXPECT_EQ(f->lista().recordCount(), 2 * uma);
    f->EArquivo->setText(dir.filePath(QStringLiteral("FUNCIONARIOS.XML")));
    f->BTNOK->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), kMsgArquivoGerado);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("FUNCIONARIOS.XML"))));
    // The folder "nada" is never created, so the file cannot be opened for writing and the form
    // has to report the failure.
    f->EArquivo->setText(dir.filePath(QStringLiteral("nada/FUNCIONARIOS.XML")));
    f->BTNOK->click();
    EXPECT_TRUE(sink.texts().last().startsWith(kMsgErroGerar)) << sink.texts().last().toStdString();
    // With CSV ticked the export has a second file, and the one message must name both that
    // failed, in order and separated by a comma.
    f->cbCSV->setChecked(true);
    f->BTNOK->click();
    EXPECT_TRUE(sink.texts().last().contains(QStringLiteral("FUNCIONARIOS.XML, ORGAOS.CSV"))) << sink.texts().last().toStdString();
}

TEST_F(TrocaForms, ImportChecksTheBoxesFirst)
{
    auto* f = guardar(new TFrmImportaFuncionarios(contexto()));
    // Nothing is filled in yet, so the click must stop at the box check, and the message expected
    // last is the one about Fonte.
    f->BtnOK->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Campo Fonte não preenchido!"));
    // Loading a file of another layout leaves the list empty.
    QFile lixo(dir.filePath(QStringLiteral("x.xml")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // A well-formed data packet whose only field is NOME: what is wrong with it is the layout, not
    // the XML.
    lixo.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"50\"/>"
               "</FIELDS></METADATA><ROWDATA><ROW NOME=\"A\"/></ROWDATA></DATAPACKET>");
    // Closing flushes the buffered text to disk; the form opens the file by name and could
    // otherwise read it empty.
    lixo.close();
    f->EArquivo->setText(lixo.fileName());
    f->carregar();
    EXPECT_EQ(f->listaProprio().recordCount(), 0);
    ASSERT_FALSE(sink.shown.empty());
    // The title is the one the context's errorHandler gives to an exception.
    EXPECT_EQ(sink.shown.last().title, QStringLiteral("erro"));
}

// "OK" imports the loaded file itself (read a batch at a time), not the list
// shown, and a post chosen for a shown row reaches that row of the file.
TEST_F(TrocaForms, ImportReadsTheLoadedFileWithTheChosenPost)
{
    db::Transaction& tx = dm.VADIravid;
    // Codes drawn from these generators from now on start above 100000, away from the low codes of
    // the synthetic rows.
    for (const char* g : {"GEN_FUNCIONARIO_ID", "GEN_VINCULOS_FUNCIONARIO_ID", "GEN_CARGOS_ID"})
        tx.execute(QStringLiteral("SET GENERATOR %1 TO 100000").arg(QLatin1String(g)));
    tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET GER_MATRICULA = '00'"));
    const QString arquivo = dir.filePath(QStringLiteral("FUNCIONARIOS.XML"));
    {
        // The file to import is made from the entity's own six employees, with the field list the
        // import works on, so importing it should double the bonds.
        ds::ClientDataset lista;
        integration::troca::preparar(lista, integration::troca::camposFuncionario());
        ASSERT_EQ(integration::listarFuncionarios(tx, {}, false, lista), 6);
        lista.saveToFile(arquivo);
    }
    // RETURNING hands back the new post's code in the same statement, without a second query to
    // find it.
    const qlonglong cargo =
        db::scalar(tx, QStringLiteral("INSERT INTO CARGOS (NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, TIPO_ATS) "
                                      "VALUES ('ESCOLHIDO', '5-EXECUCAO', 0, '000000', 'N', '1') RETURNING CODIGO"))
            .toInt();
    dm.commitRetaining();
    auto* f = guardar(new TFrmImportaFuncionarios(contexto()));
    f->EArquivo->setText(arquivo);
    f->carregar();
    ASSERT_EQ(f->listaProprio().recordCount(), 6);
    // incluirCargo gives the post to the current row, here the second of the list, since rows
    // count from 0.
    f->listaProprio().moveTo(1);
    f->incluirCargo(QString::number(cargo));
    // The list is only shown: emptied, the file is still imported whole.
    f->listaProprio().emptyDataset();
    // Gives the lowest code of a table, an existing key for each location box whatever numbers the
    // entity generator used.
    auto primeiro = [&](const char* t) {
        return db::scalar(tx, QStringLiteral("SELECT MIN(CODIGO) FROM %1").arg(QLatin1String(t))).toString();
    };
    f->ECdOrg->setText(primeiro("ORGAO"));
    f->ECdUO->setText(primeiro("UNID_ORC"));
    f->ECdSetor->setText(primeiro("SETOR"));
    f->ECDDepto->setText(primeiro("DEPARTAMENTO"));
    f->ECdLota->setText(primeiro("LOTACAO"));
    f->ECdFonte->setText(primeiro("FONTE"));
    f->JvDBLookupCombo1->setCurrentIndex(1);
    f->BtnOK->click();
    ASSERT_FALSE(sink.texts().empty());
    ASSERT_EQ(sink.texts().last(), kMsgImportados);
    // The 6 bonds of the entity plus the 6 of the file.
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO")).toInt(), 12);
    // LIST joins all the matching registrations, so a single value also proves that no other bond
    // received the post. The number follows from the order: 6 bonds exist, the first imported
    // becomes 0000007 and the second, the row chosen above, 0000008.
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT LIST(MATRICULA) FROM VINCULOS_FUNCIONARIO WHERE CARGO = :C"),
                         {{QStringLiteral("C"), db::Value(std::int64_t(cargo))}})
                  .toString()
                  .trimmed(),
              QStringLiteral("0000008"));
}

// The posting of " Localização do funcionário ": F2 needs a sector found by
// its number, then offers the sector's organ's postings and those of no organ.
TEST_F(TrocaForms, ImportPostingSearchKeepsToTheSectorsOrgan)
{
    db::Transaction& tx = dm.VADIravid;
    tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET REL_ORG_UO_FON_SET = 1"));
    tx.execute(QStringLiteral("UPDATE SETOR SET CD_UNID_ORC = CD_ORGAO, CD_FONTE = 1, CD_DEPTO = 1"));
    // A CASE without ELSE yields null, so posting 1 belongs to organ 1, posting 2 to organ 2 and
    // the rest to no organ. For a sector of organ 2 the search must then offer 2 and 3 but not 1.
    tx.execute(QStringLiteral("UPDATE LOTACAO SET CD_ORGAO = CASE WHEN CODIGO = 1 THEN 1 WHEN CODIGO = 2 THEN 2 END"));
    // The number typed in the form is the organ's, the unit's and the sector's numbers run
    // together. The join finds the unit because the update above set each sector's CD_UNID_ORC to
    // its organ's code.
    const QString numeroSetor2 =
        db::scalar(tx, QStringLiteral("SELECT FIRST 1 O.NUM_ORGAO || U.NUM_UO || S.NUM_SETOR FROM SETOR S JOIN ORGAO O "
                                      "ON O.CODIGO = S.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = S.CD_UNID_ORC "
                                      "WHERE S.CD_ORGAO = 2 ORDER BY S.CODIGO"))
            .toString();
    TDmPesquisa pesq(dm);
    QList<QStringList> listadas;
    TrocaFormContext c = contexto();
    c.filtros.pesquisas = &pesq;
    // Answers in place of the search window: it runs the named list with an empty search text,
    // records the codes found and picks the first in text order, or nothing when there are none.
    // An entry is added at each call, even an empty one, so the size of listadas counts the
    // searches.
    c.filtros.pesquisar = [&](const QString& lista, const QString& coluna) -> std::optional<QString> {
        TDmPesquisa::SearchList& l = pesq.list(lista);
        TDmPesquisa::search(l, 0, QString());
        QStringList codigos;
        for (int r = 0; r < l.dataset->recordCount(); ++r)
            codigos << l.dataset->valueAt(r, l.dataset->fieldByName(coluna).index()).toString().trimmed();
        codigos.sort();
        listadas << codigos;
        return codigos.isEmpty() ? std::nullopt : std::optional<QString>(codigos.first());
    };
    auto* f = guardar(new TFrmImportaFuncionarios(c));
    ASSERT_TRUE(f->ECdLotacao2->isVisible());

    // No sector number, or one that names no sector: the message, the cursor back on the number, no search.
    for (const QString& numero : {QString(), QStringLiteral("9999999")}) {
        f->ENUM_SETOR->setText(numero);
        QTest::keyClick(f->ECdLotacao2, Qt::Key_F2);
        ASSERT_FALSE(sink.texts().empty());
        EXPECT_EQ(sink.texts().last(), kMsgSetorAntesDaLotacao);
        EXPECT_TRUE(f->ENUM_SETOR->hasFocus());
    }
    EXPECT_TRUE(listadas.isEmpty());

    // Setting the text is enough for the form to look up the sector and fill in its organ, which
    // the next line confirms before F2 is tried.
    f->ENUM_SETOR->setText(numeroSetor2);
    ASSERT_EQ(f->ECdOrg->text(), QStringLiteral("2"));
    QTest::keyClick(f->ECdLotacao2, Qt::Key_F2);
    ASSERT_EQ(listadas.size(), 1);
    EXPECT_FALSE(listadas[0].contains(QStringLiteral("1")));
    EXPECT_TRUE(listadas[0].contains(QStringLiteral("2")));
    EXPECT_TRUE(listadas[0].contains(QStringLiteral("3")));
    // The chosen posting fills both boxes.
    EXPECT_EQ(f->ECdLotacao2->text(), listadas[0].first());
    EXPECT_EQ(f->ECdLota->text(), listadas[0].first());
}

TEST_F(TrocaForms, PhotosAskTheEditRightAndOnlyTheirFolder)
{
    const QString fotos = integration::pastaFotos(dir.path());
    QDir().mkpath(fotos);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The picture is named after the employee's CPF, which is how the import knows whose photo it
    // is.
    const QString cpf = db::scalar(dm.VADIravid, QStringLiteral("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = 1")).toString().trimmed();
    ASSERT_TRUE(img.save(QDir(fotos).filePath(cpf + QStringLiteral(".bmp")), "BMP"));
    auto* f = new TFrmImportaFotoRecadastramento(contexto(), dir.path());
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    guardar(f);
    EXPECT_EQ(f->FileListBox1->count(), 1);
    permitir = false;
    f->BTNOK->click();
    // Comparing the whole list shows that exactly one request was made up to here, for the edit
    // right; with it denied, the photo must stay null.
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("P7820030:EDITAR")});
    EXPECT_TRUE(db::scalar(dm.VADIravid, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 1")).isNull());
    permitir = true;
    // The right is granted now but the folder is the parent of the photo folder, so the refusal
    // can only come from the folder check.
    f->abrirPasta(dir.path());
    f->BTNOK->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_TRUE(sink.texts().last().startsWith(QStringLiteral("Não foi possível prosseguir com a Importação.\rOs arquivos devem "
                                                              "estar no diretório ")));
    f->abrirPasta(fotos);
    f->BTNOK->click();
    EXPECT_FALSE(db::scalar(dm.VADIravid, QStringLiteral("SELECT FOTO FROM FUNCIONARIO WHERE MATRICULA = 1")).isNull());
}

TEST_F(TrocaForms, PrevDentRefusesBeforeAnythingChanges)
{
    // The refusals are met one at a time, each step supplying just what the previous message asked
    // for: the file path, then an event, then an event that is a discount.
    auto* f = guardar(new TfrmImportaPrevDent(contexto(), dir.path()));
    EXPECT_FALSE(f->cbCompara->isVisible());
    f->BTNOK->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Informe o caminho do arquivo."));
    QFile arq(dir.filePath(QStringLiteral("prev.txt")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write("0000001NOME                                     12345678901000000012345\r\n");
    arq.close();
    f->EArquivo->setText(arq.fileName());
    f->BTNOK->click();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Selecione um evento"));
    f->Eeve->setText(QStringLiteral("1"));
    f->BTNOK->click();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("O evento selecionado deve ser um desconto"));
    // After three refusals the working file must not exist yet; it appears only once event 4
    // passes the discount check.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("temp/temp.txt"))));
    f->Eeve->setText(QStringLiteral("4"));
    f->BTNOK->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("temp/temp.txt"))));
}

using Relatorios = reports_fixture::BaseRelatorios;

TEST_F(Relatorios, ImportErrorsAndPhotoCritiques)
{
    const std::vector<integration::ErroImportacao> erros = {
        {QStringLiteral("0000003"), QStringLiteral("JOSÉ DA SILVA"), integration::kMsgOutroServidor}};
    const report::Document d1 = report::layout(integration::reports::TRptErrosImportFuncionario(),
                                               integration::reports::dadosErrosImportFuncionario(erros));
    const QStringList p1 = pdfPages(d1, QStringLiteral("erros_importacao.pdf"));
    // A fatal assertion, because p1[0] below would be out of range on an empty list.
    ASSERT_FALSE(p1.isEmpty());
    // missingInOrder gives an empty string when every text is found in the order listed, so each
    // label has to come before its value on the page.
    EXPECT_EQ(reports_fixture::missingInOrder(p1[0], {QStringLiteral("Relatório de Erros"), QStringLiteral("Funcionário:"),
                                                  QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("Matrícula:"),
                                                  QStringLiteral("0000003"), QStringLiteral("Mensagem:"),
                                                  QStringLiteral("Erro ao tentar importar pois existe outro")}),
              QString());
    // Two critiques for one person followed by one for another, with equal group texts side by
    // side, so that the grouping can be checked as well as the texts.
    const std::vector<integration::CriticaFoto> c = {
        {QStringLiteral("3 - ANA"), QStringLiteral("Campo \"Data de Nascimento\" com data inválida"), QStringLiteral("3"), QStringLiteral("ANA")},
        {QStringLiteral("3 - ANA"), QStringLiteral("Preencha o campo \"RG\""), QStringLiteral("3"), QStringLiteral("ANA")},
        {QStringLiteral("4 - BIA"), QStringLiteral("Preencha o campo \"Mãe\""), QStringLiteral("4"), QStringLiteral("BIA")}};
    report::EntityInfo e;
    e.name = QStringLiteral("PREFEITURA DE TESTE");
    const report::Document d2 = report::layout(integration::reports::TRptCriticasImportaFotoRecadastramento(e),
                                               integration::reports::dadosCriticasFotos(c));
    const QStringList p2 = pdfPages(d2, QStringLiteral("criticas_fotos.pdf"));
    ASSERT_FALSE(p2.isEmpty());
    EXPECT_EQ(reports_fixture::missingInOrder(p2[0], {QStringLiteral("CLIENTE:"), QStringLiteral("PREFEITURA DE TESTE"),
                                                  QStringLiteral("SISTEMA:"), QStringLiteral("RELATÓRIO:"),
                                                  QStringLiteral("CRÍTICAS IMPORTAÇÃO RECADASTRAMENTO"),
                                                  QStringLiteral("3 - ANA"), QStringLiteral("Data de Nascimento"),
                                                  QStringLiteral("Preencha o campo \"RG\""), QStringLiteral("4 - BIA"),
                                                  QStringLiteral("Mãe")}),
              QString());
    EXPECT_EQ(p2[0].count(QStringLiteral("3 - ANA")), 1);   // one group header per person
}

} // namespace
