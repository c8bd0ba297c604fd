#include "../data/SearchFixture.h"

#include "ui/DBGrid.h"
#include "ui/ExceptionHook.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using searchtest::SearchDb;

// Errors the dialogs hand to the application's handler, as texts.
struct HandledErrors
{
    QStringList texts;
    HandledErrors()
    {
        ui::setApplicationExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                texts << QString::fromUtf8(x.what());
            }
        });
    }
    ~HandledErrors() { ui::setApplicationExceptionHandler({}); }
};

class SearchDialogs : public ::testing::Test
{
protected:
    SearchDb db;
    HandledErrors errors;

    FuncaoGeral::SqlEnv env()
    {
        FuncaoGeral::SqlEnv e;
        e.root = db.files.dir();
        e.mensagens = &db.sink;
        return e;
    }

    static void type(QWidget* w, const QString& text, bool enter = true)
    {
        w->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        if (enter)
            QTest::keyClick(w, Qt::Key_Return);
    }
};

// ---------------------------------------------------------------- dataset search dialog

TEST_F(SearchDialogs, TypingAndEnterSearchArrowsMoveAndEnterChoosesTheRow)
{
    TDmPesquisa::SearchList& orgaos = db.pesq.list("cdsFindOrgao");
    ui::TFrmPesquisa dlg(nullptr, orgaos, {});
    dlg.show();
    ASSERT_EQ(dlg.CBBCampos->count(), 2);
    EXPECT_EQ(dlg.CBBCampos->currentText(), "Nome");

    type(dlg.EdtPesquisa, "secretaria");
    EXPECT_EQ(dlg.EdtPesquisa->text(), "SECRETARIA");
    EXPECT_EQ(dlg.statusText(), "2 registro(s) encontrado(s) com SECRETARIA");
    EXPECT_EQ(SearchDb::column(*orgaos.dataset, "NOME"),
              QStringList({"SECRETARIA DE EDUCACAO", "SECRETARIA DE SAUDE"}));
    EXPECT_EQ(dlg.focusWidget(), dlg.DBGridFind);
    QTest::keyClick(dlg.DBGridFind, Qt::Key_Down);
    QTest::keyClick(dlg.DBGridFind, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(orgaos.dataset->fieldByName("CODIGO").asInt(), 1);

    // Typing alone narrows the list after a short pause, leaving the operator in the edit.
    ui::TFrmPesquisa typing(nullptr, orgaos, {});
    typing.show();
    type(typing.EdtPesquisa, "gab", false);
    QTest::qWait(600);
    EXPECT_EQ(SearchDb::column(*orgaos.dataset, "CODIGO"), QStringList({"3"}));
    EXPECT_EQ(typing.focusWidget(), typing.EdtPesquisa);

    // Nothing found, and the hostile text is only a text.
    ui::TFrmPesquisa again(nullptr, orgaos, {});
    again.show();
    type(again.EdtPesquisa, "' or 1=1 --");
    EXPECT_EQ(again.statusText(), "Nenhum registro encontrado com ' OR 1=1 --");
    EXPECT_TRUE(orgaos.dataset->isEmpty());
    QTest::keyClick(again.EdtPesquisa, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join('\n').toStdString();
}

TEST_F(SearchDialogs, OpeningAgainShowsTheRowsAndRowOfThePreviousSearchAndAutoSearchListsAll)
{
    TDmPesquisa::SearchList& orgaos = db.pesq.list("cdsFindOrgao");
    TDmPesquisa::search(orgaos, 1, "SECRETARIA DE S");
    {
        ui::TFrmPesquisa dlg(nullptr, orgaos, {});
        dlg.show();
        EXPECT_EQ(orgaos.dataset->recordCount(), 1);
        EXPECT_EQ(dlg.DBGridFind->model()->rowCount(), 1);
    }
    ui::PesquisaOpcoes opcoes;
    opcoes.pesquisarAoAbrir = true;
    ui::TFrmPesquisa dlg(nullptr, orgaos, opcoes);
    dlg.show();
    EXPECT_EQ(orgaos.dataset->recordCount(), 3);
    EXPECT_EQ(dlg.focusWidget(), dlg.EdtPesquisa);
    EXPECT_EQ(dlg.statusText(), "3 registro(s) encontrado(s)") << "a search of everything ends in no dangling \"com\"";
}

TEST_F(SearchDialogs, InactiveSwitchAndStateBoundColumn)
{
    TDmPesquisa::SearchList& vinc = db.pesq.list("cdsFindVincFunc");
    ui::TFrmPesquisa dlg(nullptr, vinc, {});
    dlg.show();
    EXPECT_TRUE(dlg.CBInativos->isVisible());
    type(dlg.EdtPesquisa, "%SILVA");
    EXPECT_EQ(SearchDb::column(*vinc.dataset, "MATRICULA"), QStringList({"0000001", "0000002"}));
    dlg.CBInativos->click();
    EXPECT_EQ(SearchDb::column(*vinc.dataset, "MATRICULA"), QStringList({"0000001", "0000002", "0000003"}));

    // The dismissed bonds: only those of the caller's end competence.
    TDmPesquisa::SearchList& desligados = db.pesq.list("cdsFinDVincFuncDesligados");
    desligados.dataset->setParam("PRIV_COMP_INI", "1899-01");
    desligados.dataset->setParam("PRIV_COMP_FIM", "2020-04");
    ui::TFrmPesquisa desl(nullptr, desligados, {});
    EXPECT_FALSE(desl.CBInativos->isVisibleTo(&desl));
    EXPECT_TRUE(desl.pesquisar());
    EXPECT_TRUE(desligados.dataset->isEmpty());
    desligados.dataset->setParam("PRIV_COMP_FIM", "2020-03");
    EXPECT_TRUE(desl.pesquisar());
    EXPECT_EQ(SearchDb::column(*desligados.dataset, "MATRICULA"), QStringList({"0000003"}));

    ui::TFrmPesquisa orgaos(nullptr, db.pesq.list("cdsFindOrgao"), {});
    orgaos.show();
    EXPECT_FALSE(orgaos.CBInativos->isVisible());

    const auto captions = [](ui::TFrmPesquisa& d) {
        QStringList out;
        for (int i = 0; i < d.CBBCampos->count(); ++i)
            out << d.CBBCampos->itemText(i);
        return out;
    };
    ui::PesquisaOpcoes ce;
    ce.uf = "CE";
    ui::TFrmPesquisa pessoasCe(nullptr, db.pesq.list("cdsFindFuncionario"), ce);
    ui::TFrmPesquisa pessoasPa(nullptr, db.pesq.list("cdsFindFuncionario"), {});
    EXPECT_EQ(captions(pessoasCe), QStringList({"Código", "Nome", "CPF", "Num. Exped. Nomeação"}));
    EXPECT_EQ(captions(pessoasPa), QStringList({"Código", "Nome", "CPF"}));
    // The CPF column still searches the CPF once the CE column is gone.
    pessoasPa.show();
    pessoasPa.CBBCampos->setCurrentIndex(2);
    type(pessoasPa.EdtPesquisa, "2222");
    EXPECT_EQ(SearchDb::column(*db.pesq.list("cdsFindFuncionario").dataset, "NOME"), QStringList({"MARIA SILVA SANTOS"}));
}

// The list's columns take their contents' width: a registration or a code is
// never cut; a name cut by a narrow column shows whole in its tooltip.
TEST_F(SearchDialogs, KeyColumnsShowWholeAndACutNameShowsInItsTooltip)
{
    db.dm.VADIravid.execute("UPDATE FUNCIONARIO SET NOME = 'MARIA SILVA SANTOS DE ALBUQUERQUE CAVALCANTI' "
                    "WHERE MATRICULA = 2");
    TDmPesquisa::SearchList& vinc = db.pesq.list("cdsFindVincFunc");
    ui::TFrmPesquisa dlg(nullptr, vinc, {});
    dlg.show();
    type(dlg.EdtPesquisa, "%");
    ASSERT_FALSE(vinc.dataset->isEmpty());
    QTableView* grade = dlg.DBGridFind;
    auto* model = qobject_cast<ds::DatasetModel*>(grade->model());
    ASSERT_NE(model, nullptr);
    int matricula = -1, nome = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->fieldAt(c)->name() == QLatin1String("MATRICULA"))
            matricula = c;
        if (model->fieldAt(c)->name() == QLatin1String("NOME"))
            nome = c;
    }
    ASSERT_GE(matricula, 0);
    ASSERT_GE(nome, 0);
    QApplication::processEvents();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount() - 1; ++c)
            if (c != nome)
                EXPECT_EQ(ui::textoCortado(*grade, model->index(r, c)), QString())
                    << model->fieldAt(c)->name().toStdString() << " row " << r;
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        dlg.grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/pesquisa_vinculos.png");
    // The long name: capped, then whole in the tooltip.
    EXPECT_LE(grade->columnWidth(nome), dlg.width());
    grade->setColumnWidth(nome, 60);
    int longo = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, nome).data().toString().startsWith(QLatin1String("MARIA")))
            longo = r;
    ASSERT_GE(longo, 0);
    EXPECT_EQ(ui::textoCortado(*grade, model->index(longo, nome)),
              QStringLiteral("MARIA SILVA SANTOS DE ALBUQUERQUE CAVALCANTI"));
    EXPECT_EQ(ui::textoCortado(*grade, model->index(longo, matricula)), QString());
}

// The advanced filter's lists: a description cut by its column is whole in its tooltip; a code fits.
TEST(TextoCortado, AListColumnCutsTheDescriptionNotTheCode)
{
    QTreeWidget lista;
    lista.setRootIsDecorated(false);
    lista.setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    lista.resize(220, 120);
    auto* item = new QTreeWidgetItem(&lista);
    item->setText(0, QStringLiteral("0000123"));
    item->setText(1, QStringLiteral("1-EFETIVO ESTATUTARIO - REGIME PROPRIO"));
    lista.resizeColumnToContents(0);
    lista.show();
    QApplication::processEvents();
    EXPECT_EQ(ui::textoCortado(lista, lista.model()->index(0, 1)), QStringLiteral("1-EFETIVO ESTATUTARIO - REGIME PROPRIO"));
    EXPECT_EQ(ui::textoCortado(lista, lista.model()->index(0, 0)), QString());
    lista.resize(700, 120);
    QApplication::processEvents();
    EXPECT_EQ(ui::textoCortado(lista, lista.model()->index(0, 1)), QString());
}

TEST_F(SearchDialogs, ASearchAfterAColumnSortComesBackSortedByIt)
{
    TDmPesquisa::SearchList& orgaos = db.pesq.list("cdsFindOrgao");
    ui::TFrmPesquisa dlg(nullptr, orgaos, {});
    dlg.show();
    type(dlg.EdtPesquisa, "");
    emit dlg.DBGridFind->horizontalHeader()->sectionClicked(0);   // Código
    EXPECT_EQ(SearchDb::column(*orgaos.dataset, "CODIGO"), QStringList({"1", "2", "3"}));
    emit dlg.DBGridFind->horizontalHeader()->sectionClicked(0);   // again: descending
    type(dlg.EdtPesquisa, "");
    EXPECT_EQ(SearchDb::column(*orgaos.dataset, "CODIGO"), QStringList({"3", "2", "1"}));
}

TEST_F(SearchDialogs, AbrirPesquisaFillsTheKeyOrReselectsOrLocatesTheCallersDataset)
{
    TDmPesquisa::SearchList& orgaos = db.pesq.list("cdsFindOrgao");
    // The operator searches GABINETE and confirms (or cancels).
    const auto answer = [&](bool confirm) {
        QTimer::singleShot(0, [confirm] {
            auto* dlg = qobject_cast<ui::TFrmPesquisa*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            QTest::keyClicks(dlg->EdtPesquisa, "GAB");
            QTest::keyClick(dlg->EdtPesquisa, Qt::Key_Return);
            QTest::keyClick(dlg->DBGridFind, confirm ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    std::int64_t chave = -1;
    answer(false);
    EXPECT_EQ(ui::AbrirPesquisa(orgaos, nullptr, &chave, nullptr, "", "CODIGO", {}, env()), 2);
    EXPECT_EQ(chave, -1);
    answer(true);
    EXPECT_EQ(ui::AbrirPesquisa(db.pesq, "cdsFindOrgao", nullptr, &chave, nullptr, "", "CODIGO", env()), 1);
    EXPECT_EQ(chave, 3);

    ds::Dataset& reg = db.dm.dataset("TblOrgao");
    reg.open();
    ASSERT_EQ(reg.recordCount(), 3);
    answer(true);
    EXPECT_EQ(ui::AbrirPesquisa(orgaos, &reg, nullptr, nullptr, "GOTO", "CODIGO", {}, env()), 1);
    EXPECT_EQ(reg.recordCount(), 3);
    EXPECT_EQ(reg.fieldByName("NOME").asString(), "GABINETE DO PREFEITO");
    answer(true);
    EXPECT_EQ(ui::AbrirPesquisa(orgaos, &reg, nullptr, nullptr, "FIND", "CODIGO", {}, env()), 1);
    EXPECT_EQ(SearchDb::column(reg, "CODIGO"), QStringList({"3"}));
    EXPECT_EQ(orgaos.dataset->fieldByName("CODIGO").asInt(), 3);
}

TEST(AbrirPesquisaSqlFind, CutsAtTheFirstWhereOrTheOrderingAndBindsTheKey)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"select * from ENTIDADE", "select * from ENTIDADE WHERE CODIGO = :CHAVE_PESQUISA"},
        {"select * from ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO",
         "select * from ENTIDADE WHERE CODIGO = :CHAVE_PESQUISA"},
        {"select * from CARGOS order by codigo;", "select * from CARGOS WHERE CODIGO = :CHAVE_PESQUISA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::AbrirPesquisaSqlFind(c.sql, "CODIGO").toStdString(), c.expected);
    EXPECT_THROW(ui::AbrirPesquisaSqlFind("select * from X", "CODIGO = 1 OR 1"), std::invalid_argument);
}

// ---------------------------------------------------------------- keyed search and write-back

// A calling form: edits and labels by name, routines that record their calls.
struct FakeForm
{
    QWidget form;
    ui::WidgetWriteBackTarget target;
    QStringList calls;

    FakeForm(SearchDb& db, const FuncaoGeral::SqlEnv& env, const QStringList& edits, const QStringList& labels)
        : target(&form, &db.dm, env)
    {
        for (const QString& n : edits)
            (new QLineEdit(&form))->setObjectName(n);
        for (const QString& n : labels)
            (new QLabel(&form))->setObjectName(n);
        for (const char* r : {"Exibedados", "exibedados", "info_ferias"})
            target.registerRoutine(r, [this, r](const db::Value& v) {
                calls << QString::fromLatin1(r) + ":" + v.toString();
            });
    }
    QString text(const QString& name) const
    {
        QWidget* w = form.findChild<QWidget*>(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        return "<none>";
    }
};

class KeyedSearch : public SearchDialogs
{
protected:
    ui::FormSearchContext context(const QString& nomeform, const QString& key)
    {
        ui::FormSearchContext c;
        c.dm = &db.dm;
        c.aux = &db.aux;
        c.env = env();
        c.nomeform = nomeform;
        c.tabSearch = key;
        return c;
    }
};

TEST_F(KeyedSearch, FoldedTextFindsTheBondAndEnterWritesItsRegistrationBack)
{
    FakeForm recalculo(db, env(), {"EFunc", "Eeve"}, {});
    ui::TFormSearch dlg(context("FRMRECALCULO", "TBLVINCFUNC"), &recalculo.target);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Formulário de Busca - Selecione o funcionário");
    type(dlg.EditPesquisa, "joão");
    EXPECT_EQ(dlg.EditPesquisa->text(), "JOÃO");
    ASSERT_EQ(dlg.listDataset()->recordCount(), 1);
    QTest::keyClick(dlg.DBGridFind, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(recalculo.text("EFunc"), "0000001");

    ui::TFormSearch hostile(context("FRMRECALCULO", "TBLVINCFUNC"), &recalculo.target);
    hostile.show();
    type(hostile.EditPesquisa, "' or 1=1 --");
    EXPECT_TRUE(hostile.listDataset()->isEmpty());
    hostile.EditPesquisa->clear();
    type(hostile.EditPesquisa, "%silva");
    EXPECT_EQ(hostile.listDataset()->recordCount(), 3);
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join('\n').toStdString();
}

TEST_F(KeyedSearch, PayrollKeyListsTheBondsOfTheCallersPayrollOnce)
{
    const char* row = "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                      "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
                      "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES "
                      "(%1, '2024-03-01', '%2', '%3', 'T', %4, '%5', %6, '01', 'P', '+', 'N', 1, 1, 'I', '%7', 'N', "
                      "1, 1, 1, 7, 5, 3, 1)";
    const auto add = [&](int code, const char* ano, const char* mes, int pessoa, const char* mat, int evento,
                         const char* tipo) {
        db.dm.VADIravid.execute(QString::fromLatin1(row).arg(code).arg(ano, mes).arg(pessoa).arg(mat).arg(evento).arg(tipo));
    };
    add(1, "2024", "03", 1, "0000001", 1, "N");
    add(2, "2024", "03", 1, "0000001", 3, "N");   // a second row of the same bond
    add(3, "2024", "03", 2, "0000002", 1, "C");   // another payroll type
    add(4, "2024", "02", 3, "0000003", 1, "N");   // another month
    FakeForm export_(db, env(), {"EFunc"}, {"Lfunc"});
    ui::FormSearchContext c = context("CONTRACHEQEXPORT", "tblFiltroFolha");
    c.mes_filtro = "03";
    c.ano_filtro = "2024";
    c.tipo_folha_filtro = "N";
    ui::TFormSearch dlg(c, &export_.target);
    dlg.show();
    type(dlg.EditPesquisa, "");
    EXPECT_EQ(SearchDb::column(*dlg.listDataset(), "MVINC"), QStringList({"0000001"}));
    EXPECT_TRUE(dlg.confirmar());
    EXPECT_EQ(export_.text("EFunc"), "0000001");
    EXPECT_EQ(export_.text("Lfunc"), "JOAO DA SILVA");
}

TEST_F(KeyedSearch, FilterFieldsCodeOnlyAndFocusDependentRows)
{
    db.dm.dataset("TblOrgao").open();
    FakeForm filtro(db, env(), {"EOrg", "ESetor"}, {"Lorgao", "LSetor"});
    ui::TFormSearch org(context("DESLIGCOLETIVO", "tblOrgao"), &filtro.target);
    org.show();
    type(org.EditPesquisa, "gab");
    EXPECT_TRUE(org.confirmar());
    EXPECT_EQ(filtro.text("EOrg"), "3");
    EXPECT_EQ(filtro.text("Lorgao"), "GABINETE DO PREFEITO");
    // The register's shared dataset keeps only the rows found.
    EXPECT_EQ(db.dm.dataset("TblOrgao").recordCount(), 1);

    FakeForm config(db, env(), {"EmatrPai", "EMatrFilha"}, {});
    config.form.show();
    config.form.findChild<QLineEdit*>("EMatrFilha")->setFocus();
    ui::TFormSearch bond(context("CONFIG", "TBLVINCFUNC"), &config.target);
    bond.show();
    type(bond.EditPesquisa, "MARIA");
    EXPECT_TRUE(bond.confirmar());
    EXPECT_EQ(config.text("EmatrPai"), "");
    EXPECT_EQ(config.text("EMatrFilha"), "0000002");
}

TEST_F(KeyedSearch, RecordFieldsNeedTheRecordInEditAndMoneyIsFormatted)
{
    FakeForm funciona(db, env(), {"ENIVSAL", "ECateg"}, {"LTCargo"});
    ds::Dataset& vinc = db.dm.tblVincFunc();
    vinc.open();

    ui::TFormSearch browsing(context("Ffunciona", "TBLNIVSAL"), &funciona.target);
    browsing.show();
    type(browsing.EditPesquisa, "NIVEL");
    EXPECT_FALSE(browsing.confirmar());
    EXPECT_NE(browsing.result(), QDialog::Accepted);
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_TRUE(errors.texts[0].contains("não está em inclusão ou alteração")) << errors.texts[0].toStdString();

    vinc.edit();
    ui::TFormSearch editing(context("Ffunciona", "TBLNIVSAL"), &funciona.target);
    editing.show();
    type(editing.EditPesquisa, "NIVEL");
    EXPECT_TRUE(editing.confirmar());
    EXPECT_EQ(vinc.fieldByName("CD_NIVSAL").asInt(), 9);
    EXPECT_EQ(funciona.text("ENIVSAL"), "1.234.567,80");
    vinc.cancel();

    // OK before any search on the scratch query: refused with a clear message.
    ui::TFormSearch notYet(context("Ffunciona", "TBLCATEGORIA"), &funciona.target);
    ui::TFormSearch scratch(context("FRMRECALCULO", "tblProventos"), &funciona.target);
    EXPECT_FALSE(scratch.confirmar());
    EXPECT_TRUE(errors.texts.last().contains("Faça a pesquisa"));
}

TEST_F(KeyedSearch, RecordLocationReselectsTheRegisterAndCallsItsDisplay)
{
    FakeForm sind(db, env(), {}, {"LEvento"});
    ui::TFormSearch dlg(context("FRMSIND", "TBLSIND"), &sind.target);
    dlg.show();
    type(dlg.EditPesquisa, "SINDICATO DOS M");
    EXPECT_TRUE(dlg.confirmar());
    EXPECT_EQ(SearchDb::column(db.dm.dataset("tblSIND"), "CODIGO"), QStringList({"6"}));
    EXPECT_EQ(sind.calls, QStringList({"Exibedados:6"}));
}

TEST_F(KeyedSearch, UnknownKeysListNothingAndWorkingHoursShowWhole)
{
    FakeForm curso(db, env(), {}, {});
    ui::TFormSearch unknown(context("FRMCURSO", "IBQCurso"), &curso.target);
    unknown.show();
    EXPECT_FALSE(unknown.knowsKey());
    EXPECT_EQ(unknown.DBGridFind->model()->rowCount(), 0);
    EXPECT_TRUE(unknown.pesquisar());
    EXPECT_TRUE(unknown.confirmar());

    db.dm.VADIravid.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, TOLERANCIA) VALUES (1, 0)");
    FakeForm mov(db, env(), {"EDestino"}, {"LDestino"});
    ui::TFormSearch horas(context("MOVFUNC", "TBLHORARIOS_TRABALHO"), &mov.target);
    horas.show();
    EXPECT_FALSE(horas.GroupBox->isVisible());
    EXPECT_EQ(horas.LabelDica->text(), "Selecione o horário de trabalho");
    EXPECT_EQ(horas.DBGridFind->model()->rowCount(), 1);
    EXPECT_TRUE(horas.confirmar());
    EXPECT_EQ(mov.text("EDestino"), "1");
    EXPECT_EQ(mov.text("LDestino"), "");
}

TEST_F(KeyedSearch, EveryRowOfTheTableNamesAKeyTheDialogListsAndASharedDataset)
{
    QSet<QString> keys;
    for (const auto& e : ui::searchWriteBackTable()) {
        if (qstrcmp(e.tabSearch, "*") != 0)
            keys.insert(QString::fromLatin1(e.tabSearch));
        if (e.op == ui::WriteBackOp::Field || e.op == ui::WriteBackOp::Reselect) {
            EXPECT_TRUE(db.dm.hasDataset(QString::fromLatin1(e.target))) << e.target;
        }
    }
    for (const QString& key : keys) {
        ui::TFormSearch dlg(context("X", key), nullptr);
        EXPECT_TRUE(dlg.knowsKey()) << key.toStdString();
        EXPECT_NE(dlg.listDataset(), nullptr) << key.toStdString();
    }
    EXPECT_TRUE(ui::searchWriteBackEntries("FRMSIND", "tblDepartamento").empty());
    EXPECT_EQ(ui::searchWriteBackEntries("RETORNO", "tblProventos").size(), 2u);
}

TEST(FormatMoneyMask, ThousandsSeparatorsAndTwoDecimals)
{
    EXPECT_EQ(ui::formatMoneyMask(sys::Currency::fromRaw(12345678000)), "1.234.567,80");
    EXPECT_EQ(ui::formatMoneyMask(sys::Currency::fromRaw(50)), "0,01");   // 0.005 half away from zero
    EXPECT_EQ(ui::formatMoneyMask(sys::Currency::fromCents(-100000)), "-1.000,00");
    EXPECT_EQ(ui::formatMoneyMask(db::Value()), "");
}

} // namespace
