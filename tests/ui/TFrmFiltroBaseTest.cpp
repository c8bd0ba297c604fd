// The base report filter form driven offscreen over a throwaway database: the
// tail a derived payroll filter builds on OK, the refusals of OK, the F2
// searches, and the saved filter screens (round trip, refusals, stored paths
// that lead out of the work folder).

#include "ui/SavedScreens.h"
#include "ui/TFrmFiltroBase.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/TDm.h"
#include "platform/db/Db.h"

#include "TestDatabase.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::TFrmFiltroBase;

// A payroll report filter as the later reports derive it: the base's OK
// first, then its own statement over the tail.
class TFrmFiltroRptFolhaTeste : public TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFolhaTeste(ui::FiltroBaseContext c, const char* nome = "FrmFiltroRptFolhaTeste")
        : TFrmFiltroBase(std::move(c))
    {
        setObjectName(QString::fromLatin1(nome));
        setWindowTitle(QStringLiteral("Relatório da Folha por Órgão"));
        // An option of its own, saved with the screen like the base's controls.
        CBTotais = new QCheckBox(QStringLiteral("Imprimir &totais por órgão"), areaPropria());
        CBTotais->setObjectName(QStringLiteral("CBTotais"));
        auto* lay = new QHBoxLayout(areaPropria());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(CBTotais);
        lay->addStretch(1);
    }
    QCheckBox* CBTotais;
    int chamadas = 0;
    data::CondicaoFiltro cauda;

protected:
    void BTNOKClick() override
    {
        TFrmFiltroBase::BTNOKClick();
        ++chamadas;
        cauda = filtroBase(QStringLiteral("1"), true);
    }
};

QStringList textoParams(const FuncaoGeral::SqlParams& params)
{
    QStringList out;
    for (const auto& [nome, valor] : params)
        out << nome + QLatin1Char('=') + valor.toString();
    return out;
}

class FiltroForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir root;
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    QStringList erros;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        uitest::inserirVinculos(dm.VADIravid, {"Efetivo", "Contratado", "Comissionado"});
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Secretaria de Saúde', '01', '01')");
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (2, 'Secretaria de Educação', '02', '02')");
        dm.commitRetaining();
    }

    void sql(const QString& text, const FuncaoGeral::SqlParams& params = {}) { dm.VADIravid.execute(text, params); }
    std::int64_t contar(const QString& text) { return db::scalar(dm.VADIravid, text).toInt(); }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = root.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("201005");
        c.comp_aberta_normal = QStringLiteral("201005");
        c.question = &question;
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        return c;
    }

    QString pasta() const { return ui::telas::pastaTrabalho(root.path()); }
};

TEST_F(FiltroForm, CreationAndOkGiveTheDerivedFormItsTail)
{
    TFrmFiltroRptFolhaTeste form(contexto());
    ASSERT_EQ(form.CLBVinculo->count(), 3);
    EXPECT_EQ(form.CLBVinculo->item(0)->text(), QStringLiteral(" 1-Efetivo"));
    EXPECT_EQ(form.vinculosMarcados(), (QList<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form.EAno->text(), QStringLiteral("2010"));
    EXPECT_EQ(form.CBMes_ref->currentText(), QStringLiteral("05 - Maio"));
    EXPECT_EQ(form.CBBTIPOFOLHA->currentText(), QStringLiteral("N - Folha Normal"));
    EXPECT_TRUE(form.folha());
    EXPECT_EQ(form.nomeTela(), QStringLiteral("TFrmFiltroRptFolhaTeste"));

    // One bond type unchecked: the "all" combo shows no choice.
    form.CLBVinculo->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);

    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.EOrg, QStringLiteral("1"));
    EXPECT_EQ(form.Lorgao->text(), QStringLiteral("Secretaria de Saúde"));
    form.EMatricula->setFocus();
    QTest::keyClicks(form.EMatricula, QStringLiteral("A12"));   // only digits are taken
    EXPECT_EQ(form.EMatricula->text(), QStringLiteral("12"));
    form.EAno->setFocus();   // leaving completes the registration
    EXPECT_EQ(form.EMatricula->text(), QStringLiteral("0000012"));
    form.EMatricula->clear();
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        form.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/filtro.png"));

    QSignalSpy confirmado(&form, &TFrmFiltroBase::okConfirmado);
    QTest::mouseClick(form.BTNOK, Qt::LeftButton);
    EXPECT_TRUE(sink.texts().isEmpty()) << qPrintable(sink.texts().join(QLatin1Char('|')));
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
    ASSERT_EQ(form.chamadas, 1);
    EXPECT_EQ(confirmado.count(), 1);
    EXPECT_EQ(form.cauda.sql, QStringLiteral(" AND F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = "
                                             ":FB_TIPOFOLHA AND F.VINCULO IN (:FB_VINC1, :FB_VINC2) AND F.CD_ORGAO = "
                                             ":FB_ORGAO"));
    EXPECT_EQ(textoParams(form.cauda.params),
              (QStringList{"FB_MES=05", "FB_ANO=2010", "FB_TIPOFOLHA=N", "FB_VINC1=1", "FB_VINC2=2", "FB_ORGAO=1"}));
    // The tail runs as it is.
    db::Query q(dm.VADIravid, QStringLiteral("SELECT COUNT(*) FROM FOLHA F WHERE F.CODIGO > 0") + form.cauda.sql);
    for (const auto& [nome, valor] : form.cauda.params)
        q.bind(nome, valor);
    q.execute();
    EXPECT_TRUE(q.next());

    // The summary for the report headers.
    EXPECT_EQ(form.slFiltros, (QStringList{QStringLiteral(" Órgão..... : 1-Secretaria de Saúde").leftJustified(61, u' '),
                                           QString()}));
    QStringList linhas;
    for (form.cdsFiltro.first(); !form.cdsFiltro.eof(); form.cdsFiltro.next())
        linhas << form.cdsFiltro.fieldByName("TIPO").asString() + QLatin1Char('|')
                      + form.cdsFiltro.fieldByName("DESCRICAO").asString();
    EXPECT_EQ(linhas, (QStringList{"Órgãos|1 - Secretaria de Saúde", "Vínculos| 1-Efetivo", "Vínculos| 2-Contratado"}));

    // Enter moves to the next control.
    form.EAno->setFocus();
    QTest::keyClick(form.EAno, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.CBMes_ref);
}

TEST_F(FiltroForm, RefusedOkShowsOneMessageAndStopsTheDerivedForm)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TFrmFiltroRptFolhaTeste&)> preparar;
        QString mensagem;   // empty: accepted
        const char* objeto = "FrmFiltroRptFolhaTeste";
        bool numerado = false;
    };
    const Caso casos[] = {
        {"no bond type", [](auto& f) {
             for (int i = 0; i < f.CLBVinculo->count(); ++i) f.CLBVinculo->item(i)->setCheckState(Qt::Unchecked); },
         "Selecione pelo menos um tipo de vínculo."},
        {"no bond type on a form of bonds", [](auto& f) {
             for (int i = 0; i < f.CLBVinculo->count(); ++i) f.CLBVinculo->item(i)->setCheckState(Qt::Unchecked); },
         "Selecione pelo menos um tipo de vínculo.", "FrmFiltroVinculos"},
        {"empty year", [](auto& f) { f.EAno->clear(); }, "Preencha o ano, mês e tipo de folha"},
        {"no month", [](auto& f) { f.CBMes_ref->setCurrentIndex(0); }, "Preencha o ano, mês e tipo de folha"},
        {"month not required", [](auto& f) {
             f.CBMes_ref->setProperty("tag", 1); f.CBMes_ref->setCurrentIndex(0); f.CBBTIPOFOLHA->setCurrentIndex(0); },
         "Preencha o ano e tipo de folha"},
        {"month and type not required", [](auto& f) {
             f.CBMes_ref->setProperty("tag", 1); f.CBBTIPOFOLHA->setProperty("tag", 1); f.EAno->clear(); },
         "Preencha o ano"},
        {"unknown organ", [](auto& f) { f.EOrg->setText("99"); }, "O órgão informado não existe ou não está acessível"},
        {"unknown organ number", [](auto& f) {
             f.ENumOrg->setText("01");
             EXPECT_EQ(f.EOrg->text(), QStringLiteral("1"));
             f.ENumOrg->setText("07"); },
         "O órgão informado não existe ou não está acessível", "FrmFiltroRptFolhaTeste", true},
        {"unknown registration", [](auto& f) { f.EMatricula->setText("123"); },
         "O matrícula informada não existe ou não está acessível"},
        {"empty competence outside the payroll forms", [](auto& f) { f.EAno->clear(); }, "", "FrmFiltroVinculos"},
        {"organ that is no number outside the payroll forms", [](auto& f) { f.EOrg->setText("1;"); },
         "O código de órgão \"1;\" é inválido: informe somente números.", "FrmFiltroVinculos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql("UPDATE PARAMS_SYSTEM SET REL_ORG_UO_FON_SET = :N", {{"N", c.numerado ? 1 : 0}});
        dm.commitRetaining();
        dm.tblCOnfig().close();
        sink.shown.clear();
        TFrmFiltroRptFolhaTeste form(contexto(), c.objeto);
        EXPECT_EQ(form.numerado(), c.numerado);
        c.preparar(form);
        const bool aceito = form.executarOK();
        EXPECT_EQ(aceito, c.mensagem.isEmpty());
        EXPECT_EQ(form.chamadas, aceito ? 1 : 0);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(sink.shown.isEmpty());
        } else {
            ASSERT_EQ(sink.shown.size(), 1);
            EXPECT_EQ(sink.shown.front().text, c.mensagem);
            EXPECT_EQ(sink.shown.front().title, data::kAppTitle);
        }
    }
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, AdvancedListsAndSearches)
{
    TFrmFiltroRptFolhaTeste form(contexto(), "FrmFiltroVinculos");
    QStringList pedidos;
    form.pesquisar = [&](const QString& lista, const FuncaoGeral::SqlParams& privados, const QString& coluna) {
        pedidos << lista + QLatin1Char(':') + coluna + QLatin1Char(':') + textoParams(privados).join(QLatin1Char(','));
        return std::optional<QString>(lista == QLatin1String("cdsFindOrgao") ? QStringLiteral("2") : QStringLiteral("0000005"));
    };
    QTest::keyClick(form.EOrg, Qt::Key_F2);
    EXPECT_EQ(form.EOrg->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Lorgao->text(), QStringLiteral("Secretaria de Educação"));
    QTest::keyClick(form.EMatricula, Qt::Key_F2);
    EXPECT_EQ(form.EMatricula->text(), QStringLiteral("0000005"));
    EXPECT_EQ(pedidos, (QStringList{"cdsFindOrgao:CODIGO:",
                                    "cdsFindVincFuncFolha:MATRICULA:PRIV_MES=05,PRIV_ANO=2010,PRIV_TIPOFOLHA=N"}));

    // Advanced lists: codes checked on entry, the registration completed to seven digits.
    form.CBF_AVANC->setChecked(true);
    EXPECT_FALSE(form.PCFiltros->isTabVisible(0));
    EXPECT_TRUE(form.PCFiltros->isTabVisible(1));
    auto org = form.lista(TFrmFiltroBase::LOrg);
    org.edit->setText("1");
    EXPECT_TRUE(form.CriarLista(TFrmFiltroBase::LOrg));
    org.edit->setText("3 OR 1=1");
    EXPECT_FALSE(form.CriarLista(TFrmFiltroBase::LOrg));
    EXPECT_EQ(sink.texts(), QStringList{"Código inválido: 3 OR 1=1"});
    org.tipo->setCurrentIndex(0);
    form.lista(TFrmFiltroBase::LFunc).edit->setText("42");
    EXPECT_TRUE(form.CriarLista(TFrmFiltroBase::LFunc));
    form.CBBanco->setCurrentIndex(1);
    EXPECT_TRUE(form.CriarLista(TFrmFiltroBase::LBanco));
    EXPECT_EQ(form.lista(TFrmFiltroBase::LBanco).lista->topLevelItem(0)->text(1), QStringLiteral("Banco do Brasil"));

    const auto cauda = form.filtroBase(data::FiltroSobre::Vinculo, false);
    EXPECT_EQ(cauda.sql, QStringLiteral(" AND VF.VINCULO IN (:FB_VINC1, :FB_VINC2, :FB_VINC3) AND VF.MATRICULA NOT IN "
                                        "(:FB_FUNC1) AND VF.ORGAO IN (:FB_ORG1)"));
    EXPECT_EQ(textoParams(cauda.params),
              (QStringList{"FB_VINC1=1", "FB_VINC2=2", "FB_VINC3=3", "FB_FUNC1=0000042", "FB_ORG1=1"}));
    EXPECT_EQ(form.filtroBanco().sql, QStringLiteral(" AND VF.BANCO NOT IN (:FB_BANCO1)"));

    // OK with the advanced lists on: their rows describe the lists, while the
    // printed lines still name the basic codes.
    sink.shown.clear();
    ASSERT_TRUE(form.executarOK());
    EXPECT_EQ(form.slFiltros, (QStringList{QStringLiteral(" Matr...... : 0000005-").leftJustified(61, u' '),
                                           QStringLiteral(" Órgão..... : 2-Secretaria de Educação").leftJustified(61, u' '),
                                           QString()}));
    form.cdsFiltro.first();
    EXPECT_EQ(form.cdsFiltro.fieldByName("TIPO").asString(), QStringLiteral("Órgãos"));
    EXPECT_EQ(form.cdsFiltro.fieldByName("DESCRICAO").asString(), QStringLiteral("1 - Secretaria de Saúde"));

    // Sector page: the numbered list stays beside the sector list, item for item.
    auto set = form.lista(TFrmFiltroBase::LSet);
    for (const char* c : {"20", "21"}) {
        set.edit->setText(c);
        ASSERT_TRUE(form.CriarLista(TFrmFiltroBase::LSet));
    }
    set.lista->topLevelItem(0)->setSelected(true);
    form.excluirSelecionados(TFrmFiltroBase::LSet);
    ASSERT_EQ(set.lista->topLevelItemCount(), 1);
    EXPECT_EQ(set.lista->topLevelItem(0)->text(0), QStringLiteral("21"));
    EXPECT_EQ(form.LVSetNumSetor->topLevelItemCount(), 1);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR")) {
        form.show();
        form.PCAvancado->setCurrentIndex(TFrmFiltroBase::LOrg);
        form.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/filtro-avancado.png"));
        form.PCFiltros->setCurrentIndex(2);
        form.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/filtro-salvos.png"));
    }
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, SavedScreenRoundTrip)
{
    {
        TFrmFiltroRptFolhaTeste form(contexto());
        form.carregarTelasSalvas();
        EXPECT_FALSE(form.BTNAlterarRpt->isEnabled());
        form.EAno->setText("2009");
        form.CBMes_ref->setCurrentIndex(11);
        form.CLBVinculo->item(1)->setCheckState(Qt::Unchecked);
        form.CBF_AVANC->setChecked(true);
        form.lista(TFrmFiltroBase::LOrg).edit->setText("1");
        form.CriarLista(TFrmFiltroBase::LOrg);
        form.lista(TFrmFiltroBase::LOrg).tipo->setCurrentIndex(0);
        form.cdsFiltrosCampos.append();
        form.cdsFiltrosCampos.fieldByName("FILTRO_USUARIO").setAsString("NOME INICIADO COM A");
        form.cdsFiltrosCampos.post();
        form.EdtTituloRel->setText("MEU FILTRO");
        form.CBTotais->setChecked(true);
        ASSERT_TRUE(form.BTNInserirRptClick()) << qPrintable(erros.join(QLatin1Char('|')));
        EXPECT_EQ(sink.texts(), QStringList{"Relatório salvo com sucesso."});
        EXPECT_TRUE(form.BTNAlterarRpt->isEnabled());
        EXPECT_EQ(form.cdsRelatoriosSalvos.recordCount(), 1);
        EXPECT_EQ(form.cdsRelatoriosSalvos.fieldByName("NOME").asString(), QStringLiteral("MEU FILTRO"));
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS WHERE TELA = 'TFrmFiltroRptFolhaTeste'"), 1);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());

    // Another opening of the same form brings it back, whatever it shows before.
    sink.shown.clear();
    TFrmFiltroRptFolhaTeste form(contexto());
    form.show();   // loads the list
    ASSERT_EQ(form.cdsRelatoriosSalvos.recordCount(), 1);
    form.CLBVinculo->item(1)->setCheckState(Qt::Checked);
    form.CLBVinculo->item(2)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(form.CarregarTelaSalva());
    EXPECT_EQ(form.EAno->text(), QStringLiteral("2009"));
    EXPECT_EQ(form.CBMes_ref->currentIndex(), 11);
    EXPECT_EQ(form.vinculosMarcados(), (QList<std::int64_t>{1, 3}));
    EXPECT_TRUE(form.CBF_AVANC->isChecked());
    EXPECT_TRUE(form.CBTotais->isChecked());
    EXPECT_TRUE(form.PCFiltros->isTabVisible(1));
    auto org = form.lista(TFrmFiltroBase::LOrg);
    ASSERT_EQ(org.lista->topLevelItemCount(), 1);
    EXPECT_EQ(org.lista->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(org.lista->topLevelItem(0)->text(1), QStringLiteral("Secretaria de Saúde"));
    EXPECT_EQ(org.tipo->currentIndex(), 0);
    ASSERT_EQ(form.cdsFiltrosCampos.recordCount(), 1);
    EXPECT_EQ(form.cdsFiltrosCampos.fieldByName("FILTRO_USUARIO").asString(), QStringLiteral("NOME INICIADO COM A"));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());

    // Altering overwrites the same row.
    form.EAno->setText("2011");
    ASSERT_TRUE(form.BTNAlterarRptClick());
    form.EAno->setText("1999");
    ASSERT_TRUE(form.CarregarTelaSalva());
    EXPECT_EQ(form.EAno->text(), QStringLiteral("2011"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 1);

    // Deleting asks first.
    question.answer = false;
    EXPECT_FALSE(form.BtnExcluirRptClick());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 1);
    question.answer = true;
    ASSERT_TRUE(form.BtnExcluirRptClick());
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), QStringLiteral("Deseja realmente excluir esse registro ?"));
    EXPECT_EQ(question.lastTitle, data::kAppTitle);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 0);
    EXPECT_FALSE(form.BTNAlterarRpt->isEnabled());
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, SavedScreenRefusalsWriteNothing)
{
    TFrmFiltroRptFolhaTeste form(contexto());
    form.carregarTelasSalvas();
    form.EdtTituloRel->clear();
    EXPECT_FALSE(form.BTNInserirRptClick());
    EXPECT_FALSE(form.BTNAlterarRptClick());
    EXPECT_EQ(sink.texts(), (QStringList{"Informe o título do relatório.",
                                         "Não foram encontrados registros para serem alterados"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 0);
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, FailedSaveIsReportedAndNothingIsKept)
{
    sql("CREATE EXCEPTION E_TESTE_RELATORIOS 'gravação recusada'");
    dm.commitRetaining();
    sql("CREATE TRIGGER TR_TESTE_RELATORIOS FOR RELATORIOS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_RELATORIOS; END");
    dm.commitRetaining();

    TFrmFiltroRptFolhaTeste form(contexto());
    form.carregarTelasSalvas();
    EXPECT_FALSE(form.BTNInserirRptClick());
    EXPECT_EQ(sink.texts(), QStringList{"Erro ao tentar salvar o relatório."});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 0);
    EXPECT_EQ(form.cdsRelatoriosSalvos.recordCount(), 0);
    EXPECT_FALSE(form.BTNAlterarRpt->isEnabled());
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, StoredPathsOutsideTheWorkFolderAreNotRead)
{
    // A valid list-view file and dataset file elsewhere on the machine.
    QTemporaryDir fora;
    const QString lvf = fora.filePath("LVORG.lvf");
    FuncaoGeral::SaveListViewToFile({{QStringLiteral("666"), -1, {QStringLiteral("Alheio")}}}, lvf);
    const QString xml = fora.filePath("CDSFILTROSCAMPOS.xml");
    {
        TFrmFiltroRptFolhaTeste outro(contexto());
        outro.cdsFiltrosCampos.append();
        outro.cdsFiltrosCampos.fieldByName("FILTRO_USUARIO").setAsString("ALHEIO");
        outro.cdsFiltrosCampos.post();
        outro.cdsFiltrosCampos.saveToFile(xml);
    }
    // A stored screen whose paths lead to them, directly or through "..".
    QTemporaryDir montagem;
    ds::ClientDataset tela;
    for (const char* campo : {"EANO", "LVORG", "LVFON", "CDSFILTROSCAMPOS"})
        tela.addField(campo, campo, ds::FieldKind::Text, 500);
    tela.createDataset();
    tela.append();
    tela.fieldByName("EANO").setAsString("2001");
    tela.fieldByName("LVORG").setAsString(lvf);
    tela.fieldByName("LVFON").setAsString(pasta() + QStringLiteral("../../") + QDir(root.path()).relativeFilePath(lvf));
    tela.fieldByName("CDSFILTROSCAMPOS").setAsString(xml);
    tela.post();
    tela.saveToFile(montagem.filePath("CDSTELA.xml"));
    FuncaoGeral::Comprimir(montagem.filePath("relatorio.zip"), {montagem.filePath("CDSTELA.xml")});
    QFile pacote(montagem.filePath("relatorio.zip"));
    ASSERT_TRUE(pacote.open(QIODevice::ReadOnly));
    const QByteArray bytes = pacote.readAll();

    TFrmFiltroRptFolhaTeste form(contexto());
    auto org = form.lista(TFrmFiltroBase::LOrg);
    org.edit->setText("2");
    form.CriarLista(TFrmFiltroBase::LOrg);
    auto fon = form.lista(TFrmFiltroBase::LFon);
    fon.edit->setText("30");
    form.CriarLista(TFrmFiltroBase::LFon);
    form.cdsFiltrosCampos.append();
    form.cdsFiltrosCampos.fieldByName("FILTRO_USUARIO").setAsString("MEU");
    form.cdsFiltrosCampos.post();

    ASSERT_TRUE(ui::telas::restaurarTela(&form, bytes, pasta(), sink));
    EXPECT_EQ(form.EAno->text(), QStringLiteral("2001"));
    ASSERT_EQ(org.lista->topLevelItemCount(), 1);
    EXPECT_EQ(org.lista->topLevelItem(0)->text(0), QStringLiteral("2"));
    ASSERT_EQ(fon.lista->topLevelItemCount(), 1);
    EXPECT_EQ(fon.lista->topLevelItem(0)->text(0), QStringLiteral("30"));
    EXPECT_TRUE(form.cdsFiltrosCampos.isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());

    // Only a file directly inside the work folder is taken.
    QDir().mkpath(pasta());
    QFile dentro(pasta() + QStringLiteral("LVORG.lvf"));
    ASSERT_TRUE(dentro.open(QIODevice::WriteOnly));
    dentro.close();
    EXPECT_EQ(ui::telas::caminhoDentroDaPasta(pasta(), pasta() + QStringLiteral("LVORG.lvf")),
              QDir::cleanPath(pasta() + QStringLiteral("LVORG.lvf")));
    EXPECT_EQ(ui::telas::caminhoDentroDaPasta(pasta(), lvf), QString());
    EXPECT_EQ(ui::telas::caminhoDentroDaPasta(pasta(), QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(ui::telas::caminhoDentroDaPasta(pasta(), QStringLiteral("C:\\Sistema\\temp\\\\LVORG.lvf")), QString());
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('|')));
}

TEST_F(FiltroForm, DamagedStoredScreenIsReported)
{
    TFrmFiltroRptFolhaTeste form(contexto());
    form.EAno->setText("2015");
    EXPECT_FALSE(ui::telas::restaurarTela(&form, QByteArray("not a packed file"), pasta(), sink));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_TRUE(sink.shown.front().text.startsWith(QStringLiteral("Erro ao tentar carregar relatório(")));
    EXPECT_EQ(sink.shown.front().title, data::kAttentionTitle);
    EXPECT_EQ(form.EAno->text(), QStringLiteral("2015"));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
}

} // namespace

#include "TFrmFiltroBaseTest.moc"
