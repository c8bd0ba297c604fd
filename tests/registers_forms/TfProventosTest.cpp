// The pay-event register: the save's steps in their order, what it writes,
// the category shown for an unknown code, and the registered bases' page.

#include "RegisterFormsSupport.h"

#include "registers/Proventos.h"
#include "registers/forms/TfProventos.h"
#include "registers/forms/TfrmEventoUsuario.h"
#include "ui/TFArvore.h"

#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using registers::forms::TfProventos;

// Exercises the pay-event form from the buttons down to the stored rows: the checks of a save, the
// values it writes, the category picker and the page of registered bases. Dataset 0 is the event,
// 1 the pairs of event and base, and 2 the extra row kept for Pará. Most fields are set on the
// dataset, but the category goes through the text of CBECProv, which the save turns into a code.
// Existing events come from insertEvent() with low codes, while new ones take theirs from the
// generator set in SetUp.
class TfProventosTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // The first event a test saves gets code 101, which several checks expect, and this stays
        // clear of the codes 1 to 3 given to insertEvent().
        exec("set generator GEN_PROVENTOS_ID to 100");
    }
    TfProventos* open(const QString& uf = QStringLiteral("CE"))
    {
        return keep(new TfProventos(env(uf, QStringLiteral("K0694390"))));
    }
    static void set(ds::Dataset* d, const char* field, const QString& value)
    {
        d->fieldByName(QString::fromLatin1(field)).setAsString(value);
    }
    // A PD credit in percentage, every choice made.
    static void fill(TfProventos* f, const QString& nome)
    {
        // These values pass the save's checks for a CE entity as they stand; tests then change one
        // or two of them to reach a given rule.
        ds::Dataset* e = f->dataset(0);
        set(e, "NOME", nome);
        set(e, "TIPO", "+");
        set(e, "FIXO", "S");
        set(e, "OPERACAO", "P");
        set(e, "VALOR_FIXO", "N");
        set(e, "PERMITE_REPETICAO", "N");
        set(e, "TETO_MUNICIPAL", "N");
        set(e, "CLASSIFICACAO", "O");
        set(e, "ACUM_LIQUIDO", "S");
        f->CBECProv->setText("PD - Proventos e despesas simples");
    }
    void insertEvent(int codigo, const char* cprov, const char* operacao, const char* tipo)
    {
        // The placeholders do not follow the parameter order: %2 is the operation, %3 the type and
        // %4 the category, and %1 is used twice, for the code and in the name. FIXO, VALOR_FIXO,
        // PERMITE_REPETICAO and TETO_MUNICIPAL are not filled, so a test that edits and saves such
        // an event has to set them first.
        exec(QStringLiteral("insert into PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                            "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                            "AC_ISS, CLASSIFICACAO) values (%1, 'EVENTO %1', '%3', '%2', 'N', 'N', 'N', 'S', 'N', 'N', 'N', "
                            "'%4', 'N', 'N', 'N', 'N', 'N', 'O')")
                 .arg(codigo)
                 .arg(QLatin1String(operacao), QLatin1String(tipo), QLatin1String(cprov)));
    }
};

TEST_F(TfProventosTest, SaveWritesTheScreenAndClearsTheBaseOfAnAmountEvent)
{
    auto* f = open();
    f->BTNnovo->click();
    ds::Dataset* e = f->dataset(0);
    EXPECT_EQ(e->fieldByName("USAR_FATOR_PERC").asString(), "N");
    EXPECT_EQ(e->fieldByName("PENSAO_ALIMENTICIA").asString(), "N");
    // The first choice missing is the format.
    set(e, "NOME", "ADICIONAL");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Preencha o formato da operação");

    fill(f, "ADICIONAL");
    set(e, "ORDEM", "7");
    set(e, "TIPOBASE", "02");
    f->BTNSalvar->click();
    // The order typed as 7 is stored as 007, and the category text as its code PD. The test sets
    // none of AC_ISS, IR and ATIVO, yet each is stored as N. Joining with || gives null as soon as
    // one part is null, so this one comparison also proves that no column was left empty.
    EXPECT_EQ(committed("select ORDEM || '|' || CPROV || '|' || TIPOBASE || '|' || AC_ISS || IR || ATIVO from PROVENTOS")
                  .toString(),
              "007|PD|02|NNN");
    EXPECT_EQ(e->fieldByName("CODIGO").value().toInt(), 101);
    // Base type 02: its page shows.
    EXPECT_TRUE(f->pages()->isTabVisible(f->pageIndex(registers::kPaginaEventoBase)));

    // To "Moeda": the base type goes.
    f->BTNeditar->click();
    set(e, "OPERACAO", "M");
    f->BTNSalvar->click();
    // Only the operation was changed on screen; the save itself has to empty TIPOBASE, and the
    // page of bases goes with it.
    EXPECT_TRUE(committed("select TIPOBASE from PROVENTOS").isNull());
    EXPECT_FALSE(f->pages()->isTabVisible(f->pageIndex(registers::kPaginaEventoBase)));
}

// The category has no bound control, only its picker's box: a save without it names the box's label
// (never the column) and puts the cursor there.
TEST_F(TfProventosTest, AMissingCategoryIsNamedByItsLabel)
{
    auto* f = open();
    // The form must be visible, as the last check asks which widget has the focus.
    f->show();
    f->BTNnovo->click();
    fill(f, "ADICIONAL");
    f->CBECProv->clear();
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    ASSERT_FALSE(sink.texts().isEmpty());
    EXPECT_TRUE(sink.texts().last().contains("\"Categoria do Evento\"")) << sink.texts().last().toStdString();
    EXPECT_FALSE(sink.texts().last().contains("CPROV"));
    EXPECT_EQ(QApplication::focusWidget(), f->CBECProv);
}

TEST_F(TfProventosTest, BaseSalaryRulesAndTheirMessages)
{
    auto* f = open();
    f->BTNnovo->click();
    ds::Dataset* e = f->dataset(0);
    fill(f, "VENCIMENTO");
    f->CBECProv->setText("SB - Salário Base");
    set(e, "OPERACAO", "M");
    set(e, "FIXO", "N");
    // The event breaks only the rule on fixed events here. The next round mends that and breaks
    // two others.
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "O evento com a categoria salário base deve ser fixo.");

    sink.shown.clear();
    set(e, "FIXO", "S");
    set(e, "ACUM_LIQUIDO", "N");
    set(e, "PENSAO_ALIMENTICIA", "S");
    f->BTNSalvar->click();
    // Both messages come from a single save, in this order: these rules are gathered and do not
    // stop at the first. The sink was emptied before, so the whole list can be compared.
    EXPECT_EQ(sink.texts(), (QStringList{"O Salário Base deve incidir no valor líquido",
                                         "Só pode ser marcado \"PENSÃO ALIMENTÍCIA\" para eventos da categoria PD"}));
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.first().title, "Atenção");
    EXPECT_TRUE(e->isEditing());
    EXPECT_EQ(committed("select count(*) from PROVENTOS").toInt(), 0);
}

TEST_F(TfProventosTest, ParaBonusTypesExcludeEachOtherAndAreSavedWithTheEvent)
{
    // The two lists need an entry each, with the codes 1 and 2 that are chosen below.
    exec("insert into TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '1', 'CHEFIA')");
    exec("insert into TP_GRAT_OUTRAREM_SAGRESPA (CODIGO, DESCRICAO) values (2, 'OUTRA')");
    auto* f = open("PA");
    f->BTNnovo->click();
    ds::Dataset* pa = f->dataset(2);
    // As with the event itself, New also starts the Pará row, so its fields can be set straight
    // away.
    ASSERT_EQ(pa->state(), ds::DatasetState::Insert);
    fill(f, "CHEFIA");
    set(f->dataset(0), "OPERACAO", "M");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Escolha um tipo de Gratificação ou Outra remuneração");
    set(pa, "CD_GRATFUNCSAGRESPA", "1");
    set(pa, "CD_OUTGRATSAGRESPA", "2");
    // Choosing one kind empties the other at once, before any save. The lines below try it the
    // other way round and leave the function bonus as the one to be saved.
    EXPECT_TRUE(pa->fieldByName("CD_GRATFUNCSAGRESPA").isNull());
    set(pa, "CD_GRATFUNCSAGRESPA", "1");
    EXPECT_TRUE(pa->fieldByName("CD_OUTGRATSAGRESPA").isNull());
    f->BTNSalvar->click();
    // The row carries the chosen type and the code 101 that the event received in the same save.
    EXPECT_EQ(committed("select CD_GRATFUNCSAGRESPA || '/' || CD_PROVENTO from PROVENTOS_SAGRESPA").toString(), "1/101");
}

TEST_F(TfProventosTest, UncheckingActiveIsRefusedOnlyForAnEventWithPayRows)
{
    insertEvent(1, "PD", "M", "+");
    insertEvent(2, "PD", "M", "+");
    // Fills the choices insertEvent() leaves out, so a save is not stopped by them, and makes both
    // events active, so that N is a real change.
    exec("update PROVENTOS set FIXO = 'S', VALOR_FIXO = 'N', PERMITE_REPETICAO = 'N', TETO_MUNICIPAL = 'N', ATIVO = 'S'");
    {
        // One pay row of event 1 in an old competence (the row's structure references left out).
        db::ConnectParams p;
        p.database = tdb.mainPath();
        // A second connection prepares the pay row before the form is opened, in transactions of
        // its own.
        db::Attachment other = db::Attachment::attach(p);
        QStringList fks;
        {
            db::Transaction t(other);
            db::Query q(t, "select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'FOLHA' "
                           "and RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
            q.execute();
            // Firebird pads these system names with blanks, hence the trimming. The names are all
            // collected, and the query closed, before the first constraint is dropped.
            while (q.next())
                fks << q.value(0).toString().trimmed();
            q.close();
            t.commit();
        }
        for (const QString& fk : fks) {
            db::Transaction ddl(other);
            ddl.executeImmediate("ALTER TABLE FOLHA DROP CONSTRAINT " + fk);
            ddl.commit();
        }
        db::Transaction t(other);
        // With the foreign keys gone, the row may point to an employee, sector and post that do
        // not exist. What matters is CD_PROVENTO 1; the reference 2019/01 shows that an old month
        // counts as well.
        t.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                  "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
                  "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) values (1, '2019-01-31', '2019', '01', "
                  "'ROOT', 1, '0000011', 1, 'PD', '+', 'M', 'N', 0, 0, 'C', 'N', 'N', 1, 1, 1, 1, 1, 1, 1)");
        // Must be committed, since the form works through another connection and would not see the
        // row otherwise.
        t.commit();
    }
    auto* f = open();
    for (int evento : {1, 2}) {
        f->mostrarEvento(evento);
        f->BTNeditar->click();
        set(f->dataset(0), "ATIVO", "N");
        f->BTNSalvar->click();
        // A refused save leaves the form in editing. Cancelling frees it for the next event.
        if (f->dataset(0)->isEditing())
            f->BTNCancelar->click();
    }
    // One message for the two rounds: event 1 is refused, event 2 is saved without a word.
    EXPECT_EQ(sink.texts(), QStringList{registers::kMsgEventoAtivoNaFolha});
    EXPECT_EQ(committed("select ATIVO from PROVENTOS where CODIGO = 1").toString(), "S");
    EXPECT_EQ(committed("select ATIVO from PROVENTOS where CODIGO = 2").toString(), "N");
}

// A new event counts in the net pay; the category is chosen with the keyboard in its picker (the
// entry's letters, then Enter), and the event shows the text chosen.
TEST_F(TfProventosTest, NewEventCountsInTheNetAndEnterChoosesTheCategoryShownAsChosen)
{
    auto* f = open();
    f->show();
    f->BTNnovo->click();
    ds::Dataset* e = f->dataset(0);
    EXPECT_EQ(e->fieldByName("ACUM_LIQUIDO").asString(), "S");
    // Looks up the control by its column, to check that the default reaches the tick box and not
    // just the dataset.
    auto* liquido = qobject_cast<QCheckBox*>(f->control("ACUM_LIQUIDO"));
    ASSERT_NE(liquido, nullptr);
    EXPECT_TRUE(liquido->isChecked());
    fill(f, "TERCO DE FERIAS NA RESCISAO");
    set(e, "OPERACAO", "M");
    // fill() had put in the PD category. Emptying the box makes sure that the text checked later
    // comes from the picker.
    f->CBECProv->clear();

    QString oferecido;
    // Set up before the click because the picker is modal: the click does not return until it
    // closes. The timer fires inside the picker's own event loop and plays the user's part there.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<ui::TFArvore*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->Arvore->setFocus();
        QTest::keyClicks(picker->Arvore, "TP");
        // Noted before Enter closes the picker: the entry the typed letters led to, or an empty
        // text if there was none.
        oferecido = picker->Arvore->currentItem() ? picker->Arvore->currentItem()->text(0) : QString();
        QTest::keyClick(picker->Arvore, Qt::Key_Return);
        if (picker->isVisible())
            picker->reject();   // Enter chose nothing: the test fails below, without hanging
    });
    f->findChild<QPushButton*>("BTNCategoria")->click();
    EXPECT_EQ(oferecido, "TP - Terço Proporcional");
    EXPECT_EQ(f->CBECProv->text(), "TP - Terço Proporcional");
    f->BTNSalvar->click();
    ASSERT_FALSE(e->isEditing()) << sink.texts().join('|').toStdString();
    // TP is the category and S the net-pay default, which no step after fill() changed.
    EXPECT_EQ(committed("select CPROV || ACUM_LIQUIDO from PROVENTOS where NOME = 'TERCO DE FERIAS NA RESCISAO'")
                  .toString(),
              "TPS");
    // Shown again from the stored code: the text chosen, not another caption.
    EXPECT_EQ(f->CBECProv->text(), "TP - Terço Proporcional");
}

TEST_F(TfProventosTest, AnUnknownCategoryShowsAndKeepsItsCode)
{
    insertEvent(1, "SB", "M", "+");
    insertEvent(2, "ZZ", "M", "+");
    exec("update PROVENTOS set FIXO = 'S', VALOR_FIXO = 'N', PERMITE_REPETICAO = 'N', TETO_MUNICIPAL = 'N'");
    auto* f = open();
    // The form opens on event 1 by itself, so its caption is there without a call to
    // mostrarEvento().
    EXPECT_EQ(f->CBECProv->text(), "SB - Salário Base");
    f->mostrarEvento(2);
    // No caption exists for this code, so the box shows the code alone. The save below must read
    // it back from there and store it unchanged.
    EXPECT_EQ(f->CBECProv->text(), "ZZ");
    f->BTNeditar->click();
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select CPROV from PROVENTOS where CODIGO = 2").toString(), "ZZ");
}

TEST_F(TfProventosTest, RegisteredBasesFollowTheRules)
{
    // Event 1 is worked out as a percentage and gets base type 02, which its page of bases needs.
    // Events 2 and 3 are candidates for the base: category PD is accepted, HE is refused.
    insertEvent(1, "PD", "P", "+");
    exec("update PROVENTOS set TIPOBASE = '02' where CODIGO = 1");
    insertEvent(2, "PD", "M", "+");
    insertEvent(3, "HE", "M", "+");
    auto* f = open();
    f->mostrarEvento(1);
    ASSERT_TRUE(f->choosePage(registers::kPaginaEventoBase));
    // With the page of bases chosen, New, Save and Delete act on the pairs and not on the event.
    f->BTNnovo->click();
    ds::Dataset* par = f->dataset(1);
    ASSERT_EQ(par->state(), ds::DatasetState::Insert);
    // The first half of the pair is filled in from the current event; the user only picks the
    // second.
    EXPECT_EQ(par->fieldByName("CD_PROV1").value().toInt(), 1);
    // While the pair is edited the other pages stay closed.
    EXPECT_FALSE(f->choosePage(registers::kPaginaEventoBasicos));
    set(par, "CD_PROV2", "3");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Não é permitido calcular proventos percentuais sobre proventos dessa categoria");
    set(par, "CD_PROV2", "2");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select CD_PROV2 from BASE_DE_CALCULO where CD_PROV1 = 1").toInt(), 2);
    // The pair stores just the two codes the test deals with; after the save the name of the base
    // event must show beside them.
    EXPECT_EQ(par->fieldByName("NOME").asString(), "EVENTO 2");
    // Deleting a pair asks nothing.
    f->BTNExcluir->click();
    // Unlike the deletion of a post, this one must go through without a question, so none may have
    // been recorded.
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(committed("select count(*) from BASE_DE_CALCULO").toInt(), 0);
}

} // namespace

namespace {

// Checks the form that ties an event to an operator. It needs nothing beyond the shared fixture,
// as its one test inserts the operator and the event itself.
class TfrmEventoUsuarioTest : public regtest::RegisterFormTest
{
};

TEST_F(TfrmEventoUsuarioTest, PairsAnEventWithAnOperator)
{
    exec("insert into USUARIONEW (NOME_USUARIO, SENHA_USUARIO) values ('MARIA', 'x')");
    exec("insert into PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
         "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) values "
         "(4, 'HORA EXTRA', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'HE', 'N', 'N', 'N', 'N', 'N', 'O')");
    auto* f = keep(new registers::forms::TfrmEventoUsuario(env()));
    EXPECT_EQ(f->windowTitle(), "Associar Eventos ao Usuário");
    f->BTNnovo->click();
    // New must ask for the right to insert under this key, the same one the event form's tests
    // give to their environment, and not under a key of its own.
    EXPECT_EQ(gate.asks.last(), "K0694390:INSERIR");
    f->dataset(0)->fieldByName("EVENTO").setAsInt(4);
    f->dataset(0)->fieldByName("USUARIO").setAsString("MARIA");
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join("; ").toStdString();
    // The pair is stored as the operator's name and the event's code.
    EXPECT_EQ(committed("select USUARIO || '/' || EVENTO from EVENTOS_USUARIOS").toString(), "MARIA/4");
    // The name was never typed: the saved row shows it from the event with code 4.
    EXPECT_EQ(f->dataset(0)->fieldByName("NOME").asString(), "HORA EXTRA");
}

} // namespace
