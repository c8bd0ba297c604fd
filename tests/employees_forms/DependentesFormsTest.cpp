// The dependants' form, the re-registration form, the court items register and
// the events tab of a bond, driven offscreen on a throwaway database.

#include "../registers_forms/RegisterFormsSupport.h"
#include "../employees/DependentesDb.h"

#include "employees/Concessao.h"
#include "employees/Dependentes.h"
#include "employees/forms/DependentesForms.h"
#include "employees/forms/EventosConcedidos.h"
#include "employees/forms/TFrmConcessao.h"
#include "employees/forms/TFrmRecadastramentoSalarioFamilia.h"
#include "employees/forms/TfDependente.h"
#include "registers/ItensRemuneratorios.h"
#include "registers/forms/TFrmIR_TCM_CE.h"

#include "platform/dataset/Dataset.h"
#include "ui/DBEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using employees::forms::EventosConcedidos;
using employees::forms::TfDependente;

// Each form is driven through its own slots and widgets, and the outcome is read back from three
// places: the form's dataset, the messages collected in sink, and the rows seen through
// committed(). The fixture seeds one person, one bond and three events, commits them, and then
// lets a test build its form with an operator and a state. The global nomeform links the forms: a
// form writes its own name there and the former one must be back when it is gone. Answers to
// questions come from question.answer, which has to be set before the click that asks. EventosTest
// reuses the same seed for the events widget.
class DependentesFormsTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        deptest::estrutura(dm.VADIravid);
        // The later tests lean on these differences: 10 is a money event, not fixed, second in
        // calculation order; 11 is a percentage event, fixed and first in order; 20 is a discount.
        deptest::evento(dm.VADIravid, 10, "+", "M", "N", 2);
        deptest::evento(dm.VADIravid, 11, "+", "P", "S", 1);
        deptest::evento(dm.VADIravid, 20, "-", "M", "N", 3);
        deptest::pessoa(dm.VADIravid, 7, "MARIA");
        deptest::vinculo(dm.VADIravid, 1, "0000123", 7);
        dm.commitRetaining();
    }
    static void set(ds::Dataset* d, const char* field, const QVariant& v)
    {
        // Values go in as text, as if typed, so dates are written day first and numbers pass
        // through the field's own conversion. The dataset must already be in edit or insert.
        d->fieldByName(QString::fromLatin1(field)).setAsString(v.toString());
    }
    TfDependente* dependentes(const QString& operador = QStringLiteral("ana"))
    {
        // The name of the calling form is set beforehand so that a test can check that it comes
        // back after the dependants' form is gone.
        nomeform = QStringLiteral("FFunciona");
        return keep(new TfDependente(env(QStringLiteral("CE"), QStringLiteral("P7820030")), 7, QStringLiteral("MARIA"), operador));
    }
    // A dependant typed in the form.
    static void preencher(TfDependente* f, const QString& nome)
    {
        // Call it after BTNnovoClick. The inclusion date is left out on purpose of the record,
        // which is what makes the PI save fail in InclusionDateRequiredOnlyInPiAndPe.
        ds::Dataset* d = f->dataset(0);
        set(d, "NOME", nome);
        set(d, "PARENTE", "FILHA");
        set(d, "DAT_NASC", "01/02/2015");
        set(d, "TIPO_DEP", "01");
        set(d, "IRRF", "S");
        set(d, "DEP_SF", "S");
    }
    int count(const QString& sql) { return int(committed(sql).toInt()); }
};

TEST_F(DependentesFormsTest, DependantsSaveRefusalsAndTheFormInFront)
{
    auto* f = dependentes();
    EXPECT_EQ(nomeform, "FDependente");
    EXPECT_EQ(f->windowTitle(), "Cadastro dos Dependentes de MARIA");
    // The operator is "ana", not "root", so the correction buttons stay hidden. isVisibleTo
    // answers for a form that was never shown, where isVisible would be false for every child.
    EXPECT_FALSE(f->btnCorrige->isVisibleTo(f));
    EXPECT_FALSE(f->btnCorrige2->isVisibleTo(f));

    // An alimony beneficiary whose credit is a percentage is refused, nothing written.
    f->BTNnovoClick();
    // Starting a new record asks the gate for the right to insert under the form's own code.
    EXPECT_TRUE(gate.asks.contains("P7820030:INSERIR"));
    preencher(f, "ANA");
    set(f->dataset(0), "TIPO_DEP", "12");
    // Type 12 opens the alimony group, where the credit and discount events are chosen.
    EXPECT_TRUE(f->grupoPensao()->isVisibleTo(f));
    set(f->dataset(0), "CD_PROVENTO", 11);
    set(f->dataset(0), "CD_DESCONTO", 20);
    f->BTNSalvarClick();
    // Event 11 was seeded as a percentage, so it cannot be the credit. The record stays in edit,
    // and changing only the credit to the money event 10 lets the same record through.
    EXPECT_EQ(sink.texts().value(0), employees::kMsgPensaoCredito);
    EXPECT_EQ(sink.shown.value(0).title, "Atenção");
    EXPECT_TRUE(f->dataset(0)->isEditing());
    set(f->dataset(0), "CD_PROVENTO", 10);
    f->BTNSalvarClick();
    ASSERT_EQ(count("select count(*) from DEPENDENTES"), 1);
    // The string joins person 7, type 12 and the two answers "S", giving "712SS".
    EXPECT_EQ(committed("select COD_FUNCIO || TIPO_DEP || IRRF || DEP_SF from DEPENDENTES").toString(), "712SS");

    // A second beneficiary with the same discount is refused; the first saved again passes.
    sink.shown.clear();
    f->BTNnovoClick();
    preencher(f, "BEATRIZ");
    set(f->dataset(0), "TIPO_DEP", "12");
    set(f->dataset(0), "CD_PROVENTO", 10);
    set(f->dataset(0), "CD_DESCONTO", 20);
    f->BTNSalvarClick();
    // Discount 20 is already held by ANA for the same person, so BEATRIZ is refused although her
    // credit is valid.
    EXPECT_EQ(sink.texts().value(0), employees::kMsgPensaoDescontoRepetido);
    f->BTNCancelarClick();
    // After the cancel the cursor is put on ANA explicitly. Saving her with her own discount
    // unchanged must pass, so the check for a repeated discount has to leave out the record being
    // saved.
    ASSERT_TRUE(f->dataset(0)->locate("NOME", QStringLiteral("ANA")));
    f->BTNeditarClick();
    set(f->dataset(0), "PARENTE", "EX-ESPOSA");
    f->BTNSalvarClick();
    EXPECT_EQ(committed("select PARENTE from DEPENDENTES").toString(), "EX-ESPOSA");
    EXPECT_FALSE(f->dataset(0)->isEditing());

    f->close();
    delete f;
    EXPECT_EQ(nomeform, "FFunciona");
}

TEST_F(DependentesFormsTest, InclusionDateRequiredOnlyInPiAndPe)
{
    // The same record is typed in both passes and only the state differs: PI must refuse it for
    // want of the inclusion date, CE must store it.
    for (const char* uf : {"PI", "CE"}) {
        // The row is changed before the form is built. dependentes() hands over "CE" both times,
        // so the PI pass depends on the state held in PARAMS_SYSTEM.
        exec(QStringLiteral("update PARAMS_SYSTEM set UF = '%1'").arg(QLatin1String(uf)));
        auto* f = dependentes();
        f->BTNnovoClick();
        // The state is part of the name, so each pass counts its own record.
        preencher(f, QStringLiteral("FILHO %1").arg(QLatin1String(uf)));
        f->BTNSalvarClick();
        const int gravados = count(QStringLiteral("select count(*) from DEPENDENTES where NOME = 'FILHO %1'").arg(QLatin1String(uf)));
        if (QLatin1String(uf) == QLatin1String("PI")) {
            EXPECT_EQ(gravados, 0);
            EXPECT_TRUE(f->dataset(0)->isEditing());
            // The refused record is still in insert; it is cancelled before the form is deleted.
            f->BTNCancelarClick();
        } else {
            EXPECT_EQ(gravados, 1);
        }
        delete f;
    }
}

// The boxes "IRRF" and "SF" left unticked are the answer "N": the dependant is saved so; a box
// ticked and unticked again, and one ticked, keep what they show.
TEST_F(DependentesFormsTest, BoxesLeftUntickedAreSavedAsNo)
{
    auto* f = dependentes();
    f->BTNnovoClick();
    ds::Dataset* d = f->dataset(0);
    set(d, "NOME", "PEDRO");
    set(d, "PARENTE", "FILHO");
    set(d, "DAT_NASC", "01/02/2015");
    set(d, "TIPO_DEP", "01");
    // The boxes are looked up by their caption. The cast on the last return gives both returns of
    // the lambda the same type, which its deduced return type requires; a missing box is caught by
    // the assertions below.
    auto caixa = [f](const char* rotulo) {
        for (QCheckBox* c : f->findChildren<QCheckBox*>())
            if (c->text() == QLatin1String(rotulo))
                return c;
        return static_cast<QCheckBox*>(nullptr);
    };
    QCheckBox* irrf = caixa("IRRF");
    QCheckBox* sf = caixa("SF");
    ASSERT_NE(irrf, nullptr);
    ASSERT_NE(sf, nullptr);
    // The starting point matters: the field is NULL while the box already looks unticked. The "N"
    // stored later must therefore come from the save and not from a click.
    ASSERT_TRUE(d->fieldByName("IRRF").isNull());
    ASSERT_FALSE(irrf->isChecked());
    f->BTNSalvarClick();
    EXPECT_EQ(sink.texts(), QStringList());
    EXPECT_FALSE(d->isEditing());
    EXPECT_EQ(committed("select IRRF || DEP_SF from DEPENDENTES where NOME = 'PEDRO'").toString(), "NN");

    f->BTNnovoClick();
    set(d, "NOME", "PAULA");
    set(d, "PARENTE", "FILHA");
    set(d, "DAT_NASC", "01/02/2016");
    set(d, "TIPO_DEP", "01");
    sf->click();
    irrf->click();
    // The second click takes the tick back, so IRRF ends as "N" while SF, clicked once, ends as
    // "S". The joined answer "NS" has IRRF first.
    irrf->click();
    f->BTNSalvarClick();
    EXPECT_EQ(sink.texts(), QStringList());
    EXPECT_EQ(committed("select IRRF || DEP_SF from DEPENDENTES where NOME = 'PAULA'").toString(), "NS");
}

TEST_F(DependentesFormsTest, RootCorrectsNamesakes)
{
    deptest::dependente(dm.VADIravid, 7, "ANA", QDate(2015, 1, 1));
    // The trailing blank is the only difference between the two names; with the same birth date
    // they count as one dependant.
    deptest::dependente(dm.VADIravid, 7, "ANA ", QDate(2015, 1, 1));
    dm.commitRetaining();
    auto* f = dependentes(QStringLiteral("root"));
    EXPECT_TRUE(f->btnCorrige->isVisibleTo(f));
    EXPECT_EQ(f->dataset(0)->recordCount(), 2);
    // The click removes one of the two rows and refreshes the list without any message, as the
    // checks on the table, the dataset and sink show.
    f->btnCorrige->click();
    EXPECT_EQ(count("select count(*) from DEPENDENTES"), 1);
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(DependentesFormsTest, ReRegistrationFormListsMovesAndWrites)
{
    // One month alone is not a valid pair, so the form has nothing to work with and must close
    // itself.
    exec("update PARAMS_SYSTEM set MES_CAD_SF1 = '05', MES_CAD_SF2 = NULL");
    {
        employees::forms::TFrmRecadastramentoSalarioFamilia f(dm, "202406", &sink);
        EXPECT_TRUE(f.fechaAoAbrir());
        f.show();
        // The wait runs the event loop, giving the form time to close itself after show().
        QTest::qWait(20);
        EXPECT_FALSE(f.isVisible());
        // Never in silence: the months missing and where they are set.
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown[0].text, employees::forms::mensagemMesesRecadastramento());
        EXPECT_EQ(sink.shown[0].title, QStringLiteral("Atenção"));
        EXPECT_TRUE(sink.shown[0].text.contains(
            QStringLiteral("Configurações, página \"Configurações\", em \"Meses de recadastramento de dependentes de "
                           "salário família\"")));
        sink.shown.clear();
    }
    exec("update PARAMS_SYSTEM set MES_CAD_SF2 = '11'");
    const auto pedro = deptest::dependente(dm.VADIravid, 7, "PEDRO", QDate(2015, 3, 1));
    const auto bia = deptest::dependente(dm.VADIravid, 7, "BIA", QDate(2016, 3, 1));
    dm.commitRetaining();
    // With both months set, competence 202406 falls in the May window, so the list opens on
    // "05-Maio" and offers the two months. PEDRO and BIA have no date yet, so both start on the
    // left.
    employees::forms::TFrmRecadastramentoSalarioFamilia f(dm, "202406", &sink);
    EXPECT_EQ(f.cbMes->currentText(), "05-Maio");
    EXPECT_EQ(f.cbMes->count(), 2);
    ASSERT_EQ(f.grdEsquerda->rowCount(), 2);
    // The filter keeps PEDRO only; "move all" moves the rows shown.
    f.edFiltroEsquerda->setText("ped");
    EXPECT_EQ(f.grdEsquerda->rowCount(), 1);
    // BIA is hidden by the filter at this moment and must not travel along; she reappears on the
    // left once the filter is cleared.
    f.btnTodosDireita->click();
    f.edFiltroEsquerda->clear();
    EXPECT_EQ(f.grdEsquerda->rowCount(), 1);
    ASSERT_EQ(f.grdDireita->rowCount(), 1);
    EXPECT_EQ(f.grdDireita->item(0, 2)->text(), "PEDRO");
    // Enter on a selected row moves it.
    f.grdDireita->selectRow(0);
    // The key goes to the grid itself, so the row has to be selected and the grid focused first.
    // PEDRO returns to the left, which makes two rows there again.
    f.grdDireita->setFocus();
    QTest::keyClick(f.grdDireita, Qt::Key_Return);
    EXPECT_EQ(f.grdEsquerda->rowCount(), 2);
    // The left grid is sorted by name: BIA is row 0 and PEDRO row 1, even after he came back.
    f.grdEsquerda->selectRow(1);   // PEDRO (by name)
    f.btnDireita->click();
    f.btnExecutar->click();
    // PEDRO, on the right, gets the first day of the next chosen month, 1 November 2024. BIA, left
    // behind without a date, gets 1 January 2024.
    EXPECT_EQ(committed(QStringLiteral("select DTA_VENC_SF from DEPENDENTES where CODIGO = %1").arg(pedro)).toDate(),
              QDate(2024, 11, 1));
    EXPECT_EQ(committed(QStringLiteral("select DTA_VENC_SF from DEPENDENTES where CODIGO = %1").arg(bia)).toDate(),
              QDate(2024, 1, 1));
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(DependentesFormsTest, CourtItemsOfTheEventHandedOverAndSavedByTheirOwnKey)
{
    // Opened from the event register: the event current there.
    ds::Dataset& prov = dm.dataset("tblProventos");
    prov.setSql("SELECT * FROM PROVENTOS ORDER BY CODIGO");
    prov.open();
    ASSERT_TRUE(prov.locate("CODIGO", 20));
    // This item belongs to event 10. It must not show while the form stands on event 20, and it
    // serves later to check the extinction kind.
    exec("insert into IR_TCM_CE (CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP, "
         "TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO, TIPO_AMP_ER) values (10, '111', 'O', 'M', '1', "
         "'2020-01-01', '2020-01-01', 'D', '1', '2020-01-01', '2020-01-01', 'E')");
    // With the generator at 50 the next key drawn is 51, the number the saved record is expected
    // to carry.
    exec("set generator GEN_IR_TCM_CE_ID to 50");
    nomeform = QStringLiteral("FProventos");
    auto* f = keep(new registers::forms::TFrmIR_TCM_CE(env(QStringLiteral("CE"), QStringLiteral("T2369007"))));
    EXPECT_EQ(nomeform, "IR_TCM_CE");
    EXPECT_EQ(f->evento().toInt(), 20);
    EXPECT_TRUE(f->dataset(0)->isEmpty());

    f->BTNnovoClick();
    ds::Dataset* d = f->dataset(0);
    // The first element names its type so that the bare braces after it can be read as pairs too.
    // Event 20 is a discount, and classification "O" is refused for it.
    for (auto [campo, valor] : {std::pair{"CD_PROVENTO", "20"}, {"CD_TCM", "123"}, {"CLASSIFICACAO", "O"},
                                {"T_AMPARO", "M"}, {"NUM_AMPARO", "10"}, {"DATA_AMPARO", "01/01/2020"},
                                {"DATA_PUBLI_AMP", "02/01/2020"}, {"TIPO_DEC", "D"}, {"NUM_DECRETO", "5"},
                                {"DATA_DECRETO", "03/01/2020"}, {"DTA_PUBLI_DECRETO", "04/01/2020"}})
        set(d, campo, QString::fromLatin1(valor));
    f->BTNSalvarClick();
    EXPECT_EQ(sink.texts().value(0), registers::kMsgClassificacaoDespesa);
    EXPECT_EQ(count("select count(*) from IR_TCM_CE where CD_PROVENTO = 20"), 0);
    set(d, "CLASSIFICACAO", "B");
    set(d, "CD_TCM", "12");
    f->BTNSalvarClick();
    // Classification "B" passes the first check, so the save now reaches the code: "12" is refused
    // where "123" is accepted. Both refusals leave the record in edit for the next correction.
    EXPECT_EQ(sink.texts().value(1), registers::kMsgCodigoTcm);
    set(d, "CD_TCM", "123");
    // Another operator's record saved meanwhile has a higher key.
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        // A second attachment with its own transaction plays the other operator. Its key 900 is
        // above 51, so a form that looked for the highest key after saving would land on the wrong
        // record.
        db::Attachment other = db::Attachment::attach(p);
        db::Transaction t(other);
        t.execute("insert into IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
                  "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) values (900, 10, '999', 'O', "
                  "'M', '1', '2020-01-01', '2020-01-01', 'D', '1', '2020-01-01', '2020-01-01')");
        t.commit();
    }
    f->BTNSalvarClick();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(d->recordCount(), 1);
    // The form must stand on the record it wrote itself, still the only one of event 20.
    EXPECT_EQ(d->fieldByName("CODIGO").value().toInt(), 51);
    EXPECT_EQ(committed("select CLASSIFICACAO || CD_TCM from IR_TCM_CE where CODIGO = 51").toString(), "B123");

    // A record with extinction kind 'E' shows it and keeps it on a new save.
    f->mostrarEvento(10);
    auto* ext = qobject_cast<QComboBox*>(f->control("TIPO_AMP_ER"));
    ASSERT_NE(ext, nullptr);
    ASSERT_TRUE(d->locate("CD_TCM", QStringLiteral("111")));
    EXPECT_EQ(ext->currentText(), "E-LEI ESTADUAL");
    f->BTNeditarClick();
    set(d, "NUM_AMPARO", "2");
    f->BTNSalvarClick();
    // Only NUM_AMPARO was edited. The joined "E2" shows the kind 'E' kept beside the new number.
    EXPECT_EQ(committed("select TIPO_AMP_ER || NUM_AMPARO from IR_TCM_CE where CD_TCM = '111'").toString(), "E2");

    // Destroying the form gives nomeform back to the register that was in front.
    delete f;
    EXPECT_EQ(nomeform, "FProventos");
}

TEST_F(DependentesFormsTest, ConcessionFormCopiesTheCourtActAndRefusesASecondGrant)
{
    // The legal basis carries two dates, signed on 1 January and published on 5 January 2020, so
    // the copy can be traced to the right column.
    exec("insert into IR_TCM_CE (CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP, "
         "TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) values (10, '111', 'O', 'M', 'L-77', "
         "'2020-01-01', '2020-01-05', 'D', '1', '2020-01-01', '2020-01-01')");
    // The bond starts with a grant of event 11, which gives the form a bond to show and the new
    // record something to take its registration and person from.
    exec("insert into CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, FIXO) values "
         "(GEN_ID(GEN_CONCESSAO_ITENS_ID, 1), 11, 7, '0000123', 'S')");
    auto* f = keep(new employees::forms::TFrmConcessao(env()));
    EXPECT_EQ(nomeform, "CONCESSAO");
    EXPECT_EQ(f->itens().recordCount(), 1);
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA");

    // New keeps the bond shown; the court item's legal basis fills the act of concession.
    f->BTNnovoClick();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->fieldByName("MATRICULA").asString(), "0000123");
    EXPECT_EQ(d->fieldByName("CON_CD_FUNCIONA").value().toInt(), 7);
    set(d, "CONC_CD_PROVENTO", 10);
    EXPECT_EQ(d->fieldByName("NUM_EXPED_CONC").asString(), "L-77");
    EXPECT_EQ(d->fieldByName("DATA_PUBLI_CONC").value().toDate(), QDate(2020, 1, 5));
    f->BTNSalvarClick();
    // "N" is the fixed mark of event 10, joined to the copied number L-77.
    EXPECT_EQ(committed("select FIXO || NUM_EXPED_CONC from CONCESSAO_ITENS where CONC_CD_PROVENTO = 10").toString(), "NL-77");
    EXPECT_EQ(f->itens().recordCount(), 2);

    // The same event again for the bond fails on post and is reported; nothing more is written.
    f->BTNnovoClick();
    set(d, "CONC_CD_PROVENTO", 10);
    f->BTNSalvarClick();
    // The wording comes from outside the form, so only the presence of a message is checked,
    // together with the unchanged count of two rows.
    EXPECT_FALSE(sink.shown.isEmpty());
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS"), 2);
    // The refused record is dropped first, so the deletion below falls on a stored grant and not
    // on a pending one.
    f->BTNCancelarClick();

    question.answer = true;
    f->BTNExcluirClick();
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - FUNCIONÁRIO");
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS"), 1);
    EXPECT_FALSE(d->isEmpty());   // the bond's other grant is shown
}

TEST_F(DependentesFormsTest, TableMakesEachFormByItsClassName)
{
    // Both months are needed here: without them the re-registration form reports what is missing,
    // and the last check wants no message at all.
    exec("update PARAMS_SYSTEM set MES_CAD_SF1 = '05', MES_CAD_SF2 = '11'");
    QStringList classes;
    for (const auto& entry : employees::forms::dependentesFormTable()) {
        // Every entry gets the same two arguments, the competence and the operator, and no parent;
        // keep() holds the result for the fixture.
        QDialog* form = keep(entry.make(env(), {QStringLiteral("202406"), QStringLiteral("ana")}, nullptr));
        ASSERT_NE(form, nullptr);
        // className() includes the namespaces, so only the part after the last "::" is kept. The
        // comparison also fixes the order of the table.
        classes << QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
    }
    EXPECT_EQ(classes, (QStringList{"TFrmIR_TCM_CE", "TFrmRecadastramentoSalarioFamilia", "TFrmConcessao", "TFrmGerConc"}));
    EXPECT_TRUE(sink.shown.isEmpty());
}

// Adds the events widget to the same seed. The variant chosen in widget() decides the behaviour
// under test: one asks before deleting, the other does not.
class EventosTest : public DependentesFormsTest
{
protected:
    EventosConcedidos* widget(EventosConcedidos::Variante v)
    {
        auto* w = keep(new EventosConcedidos(env(), v));
        // The widget is built without a bond; the registration and the person number given here
        // are the ones later written with each new event.
        w->carregar("0000123", 7);
        return w;
    }
};

TEST_F(EventosTest, EmptyBondNewFixedEventAndRequiredEvent)
{
    auto* w = widget(EventosConcedidos::Variante::Funcionarios);
    EXPECT_TRUE(w->lista().isEmpty());
    EXPECT_TRUE(w->edicao().isEmpty());
    EXPECT_FALSE(w->edEvento->isEnabled());

    // Saving without an event is refused by the required field; nothing written.
    w->BTNnovo->click();
    EXPECT_TRUE(w->edEvento->isEnabled());
    EXPECT_FALSE(w->BTNnovo->isEnabled());
    w->BTNSalvar->click();
    // The field by its label, without the search hint; the cursor goes to it.
    EXPECT_TRUE(sink.texts().contains("Campo(s) obrigatório(s) não preenchido(s): \"Evento\""))
        << sink.texts().join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->edEvento);
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS_HISTORICO"), 0);

    // A fixed event starts ticked; the save writes the bond and its person.
    w->cancelar();
    w->BTNnovo->click();
    // Setting the event brings its name to the label and its fixed mark to the box, since event 11
    // was seeded as fixed.
    w->edicao().fieldByName("CONC_CD_PROVENTO").setAsString("11");
    EXPECT_TRUE(w->ckFixo->isChecked());
    EXPECT_EQ(w->lblEvento->text(), "EVENTO 11");
    w->BTNSalvar->click();
    // The registration and the person were not typed; they come from carregar(), and "S" from the
    // ticked box.
    EXPECT_EQ(committed("select MATRICULA || '/' || CON_CD_FUNCIONA || '/' || FIXO from CONCESSAO_ITENS_HISTORICO").toString(),
              "0000123/7/S");
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS_HISTORICO where DTA_HORA is not null"), 1);
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS"), 0);   // the history stays apart
    EXPECT_EQ(w->lista().recordCount(), 1);

    // The second register deletes without a question.
    w->BTNExcluir->click();
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS_HISTORICO"), 0);
}

TEST_F(EventosTest, FirstRegisterVariantWritesUnboundChoicesAndAsksBeforeDelete)
{
    auto* w = widget(EventosConcedidos::Variante::Funciona);
    w->BTNnovo->click();
    w->edicao().fieldByName("CONC_CD_PROVENTO").setAsString("10");
    EXPECT_FALSE(w->ckFixo->isChecked());
    // isHidden tells the widget's own state and does not need the form to be on screen. The base
    // type has a use only for percentage events, so it appears again for event 11 below.
    EXPECT_TRUE(w->cbTipoBase->isHidden());   // money event
    // The tick overrides the default of event 10, which is not fixed. Both choices are made in the
    // controls alone and must still reach the row, giving "SP".
    w->ckFixo->setChecked(true);
    w->cbTipoConc->setCurrentIndex(2);        // "P - Portaria"
    w->BTNSalvar->click();
    EXPECT_EQ(committed("select FIXO || TIPO_EXPED_CONC from CONCESSAO_ITENS_HISTORICO").toString(), "SP");

    // Grid in calculation order: event 11 (ORDEM 1) before event 10 (ORDEM 2).
    w->BTNnovo->click();
    w->edicao().fieldByName("CONC_CD_PROVENTO").setAsString("11");
    EXPECT_FALSE(w->cbTipoBase->isHidden());  // percentage event
    w->BTNSalvar->click();
    // Going to the first row of the list must take the editing dataset along: both report event
    // 11.
    w->lista().first();
    EXPECT_EQ(w->lista().fieldByName("CONC_CD_PROVENTO").value().toInt(), 11);
    EXPECT_EQ(w->edicao().fieldByName("CONC_CD_PROVENTO").value().toInt(), 11);

    question.answer = false;
    w->BTNExcluir->click();
    EXPECT_EQ(question.asked.value(0), "Deseja realmente excluir esse registro ?");
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - FUNCIONÁRIO");
    // The answer No leaves both rows; the same click answered Yes removes one.
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS_HISTORICO"), 2);
    question.answer = true;
    w->BTNExcluir->click();
    EXPECT_EQ(count("select count(*) from CONCESSAO_ITENS_HISTORICO"), 1);
}

} // namespace
