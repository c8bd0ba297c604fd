// Postings, sources, unions, holidays, bank accounts, managing units and the
// district list: what each stores, refuses and shows.

#include "EstruturaSupport.h"

#include "registers/EstruturaCadastros.h"
#include "registers/forms/TFrmContasEntidade.h"
#include "registers/forms/TFrmFeriados.h"
#include "registers/forms/TFrmSind.h"
#include "ui/TFormSearch.h"
#include "registers/forms/TfFonte.h"
#include "registers/forms/TfrmLotacoes.h"
#include "registers/forms/TfrmUnidadeGestora.h"

#include "platform/dataset/Dataset.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace registers::forms;

// Drives the smaller structure registers over the rows EstruturaTest seeds. A test clicks BTNnovo,
// fills the record through dataset fields or through the controls, clicks BTNSalvar and looks at
// the dataset: still editing means refused, Browse means stored. Stored values are then read back
// with committed() or stored(), and refusal texts come from sink. Where leaving a control or
// picking an item does the work, the signal is emitted by hand, because setting a value from code
// does not send it.
class CadastrosMenoresTest : public estruturatest::EstruturaTest
{
protected:
    // Trimmed so that the blank padding of fixed-width columns does not reach the comparisons.
    QString stored(const QString& sql) { return committed(sql).toString().trimmed(); }
    // Types as a user would and then signals the end of editing, since sending keys does not leave
    // the control. Forms pad and look up on that signal. An empty text simply clears the field.
    // The assertion ends this helper alone, not the test that called it.
    void digitar(QWidget* w, const char* text)
    {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        e->clear();
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
};

// Organ 2 is the one the fixture marks with SIOPE 'S', so a posting under it needs a school before
// it can be saved.
TEST_F(CadastrosMenoresTest, PostingsOfASiopeOrganNeedTheirSchoolAndDistrictNoneIsZero)
{
    // The school has to exist before the posting can point to it through ESCOLA_SIOPE_ID = 1.
    exec("insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values (1, '23000001', 'ESCOLA MODELO')");
    auto* f = keep(new TfrmLotacoes(env(QStringLiteral("CE"), QStringLiteral("T2367001"))));
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->recordCount(), 0);   // the blank posting 0 has no organ: not listed
    f->BTNnovo->click();
    d->fieldByName("NOME").setAsString("ESCOLA");
    // The typed 2 is padded to 02, the NUM_ORGAO of organ 2, and its name is shown beside it.
    digitar(f->edNumOrgao(), "2");
    EXPECT_EQ(f->edNumOrgao()->text(), "02");
    EXPECT_EQ(f->nomeOrgao()->text(), "EDUCACAO");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().text,
              "É necessário preencher o Campo SIOPE para Lotações de Órgãos associados ao SIOPE.");
    EXPECT_EQ(sink.shown.last().title, "Atenção");
    // Just the missing school is added to the record left open, so the accepted save shows that
    // nothing else was wrong.
    d->fieldByName("ESCOLA_SIOPE_ID").setAsInt(1);
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    // Reads as district 0, INFTCM N, organ 2 and school 1. Joining a null with || gives null in
    // SQL, so the match also proves that none of the four is null.
    EXPECT_EQ(stored("select DISTRITO || INFTCM || CD_ORGAO || ESCOLA_SIOPE_ID from LOTACAO where NOME = 'ESCOLA'"),
              "0N21");

    // Emptying the organ number empties the organ, and the save is refused as a required field.
    f->BTNeditar->click();
    digitar(f->edNumOrgao(), "");
    EXPECT_TRUE(d->fieldByName("CD_ORGAO").isNull());
    f->BTNSalvar->click();
    EXPECT_TRUE(d->isEditing());
    // The organ was emptied in the open record alone; the stored posting keeps organ 2.
    EXPECT_EQ(stored("select CD_ORGAO from LOTACAO where NOME = 'ESCOLA'"), "2");
}

TEST_F(CadastrosMenoresTest, SourcesSiopeRuleAndTheParaFundebBody)
{
    auto* f = keep(new TfFonte(env(QStringLiteral("PA"), QStringLiteral("T2367201"))));
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->recordCount(), 1);   // the blank source 0 is not listed
    f->BTNnovo->click();
    d->fieldByName("NOME").setAsString("FUNDEB 40");
    auto* siope = qobject_cast<QComboBox*>(f->control("FONTE_SIOPE"));
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the signal
    // follows by hand here and for the other combo boxes.
    siope->setCurrentIndex(1);
    emit siope->activated(1);
    EXPECT_EQ(d->fieldByName("FONTE_SIOPE").asString(), "02");
    // PA: the e-Contas body decides "Fundeb ?".
    auto* orgao = qobject_cast<QComboBox*>(f->control("ORGAO"));
    ASSERT_NE(orgao, nullptr);
    auto* fundeb = qobject_cast<QAbstractButton*>(f->control("FUNDEB"));
    EXPECT_EQ(fundeb->text(), "Fundeb ?");
    // Item 3 ticks "Fundeb ?" and item 4 clears it again, so both directions are seen. Item 4 is
    // the one left for the save.
    orgao->setCurrentIndex(3);
    emit orgao->activated(3);
    EXPECT_TRUE(fundeb->isChecked());
    orgao->setCurrentIndex(4);
    emit orgao->activated(4);
    EXPECT_FALSE(fundeb->isChecked());
    // "Inf. Siope" unticked: the SIOPE source is not kept.
    f->BTNSalvar->click();
    // FMS is the body of item 4 and N the cleared Fundeb. The coalesce is needed because a null
    // FONTE_SIOPE would turn the whole joined text into null.
    EXPECT_EQ(stored("select coalesce(FONTE_SIOPE, 'vazio') || ORGAO || FUNDEB from FONTE where NOME = 'FUNDEB 40'"),
              "vazioFMSN");
    // Ticked with no SIOPE source: refused.
    f->BTNeditar->click();
    // The save above dropped the SIOPE source, so ticking this box is enough to leave the record
    // without a source it now needs.
    qobject_cast<QAbstractButton*>(f->control("INF_SIOPE"))->click();
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Informe a Fonte SIOPE.");
    EXPECT_TRUE(d->isEditing());
    // The controls follow the state: CE shows none of the court ones.
    auto* ce = keep(new TfFonte(env(QStringLiteral("CE"), QStringLiteral("T2367201"))));
    // control() gives null for a field this state's form does not have, while the SIOPE source is
    // there in CE too.
    EXPECT_EQ(ce->control("ORGAO"), nullptr);
    EXPECT_EQ(ce->control("FONTES_SAGRESPI"), nullptr);
    EXPECT_NE(ce->control("FONTE_SIOPE"), nullptr);
}

TEST_F(CadastrosMenoresTest, AUnionsTypeRoundTripsAndDistrictsHideTheBlankRow)
{
    // The union refers to this PROVENTOS row by its code 500, and the name label is expected to
    // show its NOME.
    exec("insert into PROVENTOS (CODIGO, NOME, TIPO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
         "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, BLOQ_ALTERACAO) "
         "values (500, 'SINDICATO', 'D', 'N', 'N', 'N', 'N', 'N', 'N', 'N', '00', 'N', 'N', 'N', 'N', 'N', 'X', 'N')");
    auto* f = keep(new TFrmSind(env(QStringLiteral("CE"), QStringLiteral("T2369004"))));
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    d->fieldByName("DESCRICAO").setAsString("SINDICATO DOS SERVIDORES");
    d->fieldByName("CNPJ").setAsString("12345678000190");
    d->fieldByName("CD_PROVENTO").setAsInt(500);
    auto* tipo = qobject_cast<QComboBox*>(f->control("TIPO"));
    // Index 2 is the third item, stored as '3' and shown as "3-Assistencial" when the row is read
    // again.
    tipo->setCurrentIndex(2);
    emit tipo->activated(2);
    f->BTNSalvar->click();
    EXPECT_EQ(stored("select TIPO from SINDICATO"), "3");
    EXPECT_EQ(f->nameLabel("CD_PROVENTO")->text(), "SINDICATO");
    // Added by SQL behind the first form's back, with a fixed key that the search result can be
    // checked against. A second form is opened to load both unions.
    exec("insert into SINDICATO (CODIGO, DESCRICAO, CNPJ, TIPO, CD_PROVENTO) values (90, 'ASSOCIACAO', '1', '2', 500)");
    auto* g = keep(new TFrmSind(env(QStringLiteral("CE"), QStringLiteral("T2369004"))));
    ASSERT_TRUE(g->dataset(0)->locate("DESCRICAO", db::Value(QStringLiteral("SINDICATO DOS SERVIDORES"))));
    EXPECT_EQ(qobject_cast<QComboBox*>(g->control("TIPO"))->currentText(), "3-Assistencial");
    // F3: the general search over unions; the chosen one becomes the list and is shown.
    g->aoPesquisar = [](ui::TFormSearch& busca) {
        busca.EditPesquisa->setText("ASSOC");
        ASSERT_TRUE(busca.pesquisar());
        ASSERT_TRUE(busca.confirmar());
    };
    g->BTNLocalizar->click();
    // The list held two unions before the search and is now cut down to the chosen one.
    EXPECT_EQ(g->dataset(0)->recordCount(), 1);
    EXPECT_EQ(g->dataset(0)->fieldByName("CODIGO").asInt(), 90);
    EXPECT_EQ(qobject_cast<QComboBox*>(g->control("TIPO"))->currentText(), "2-Associativa");
    EXPECT_EQ(g->nameLabel("CD_PROVENTO")->text(), "SINDICATO");

    // Districts have no form class of their own here: the general TfrmCadastro takes its layout
    // from descricaoDistrito(). The list starts at zero rows and holds just the new district after
    // the save.
    auto* distritos = keep(new TfrmCadastro(registers::descricaoDistrito(), env(QStringLiteral("CE"), QStringLiteral("T2368301"))));
    EXPECT_EQ(distritos->dataset(0)->recordCount(), 0);
    distritos->BTNnovo->click();
    distritos->dataset(0)->fieldByName("NOME").setAsString("ZONA RURAL");
    distritos->BTNSalvar->click();
    EXPECT_EQ(distritos->dataset(0)->recordCount(), 1);
    EXPECT_EQ(distritos->dataset(0)->fieldByName("NOME").asString(), "ZONA RURAL");
}

TEST_F(CadastrosMenoresTest, AYearlyHolidayIsFoundInAnyYearAndTheDateMovesOnByItself)
{
    auto* f = keep(new TFrmFeriados(env(QStringLiteral("CE"))));
    f->activateWindow();
    // hasFocus() is true only in the active window, and the jumps from day to month to year are
    // checked with it.
    QApplication::setActiveWindow(f);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2367701:INSERIR");
    ds::Dataset* d = f->dataset(0);
    auto* descricao = qobject_cast<QLineEdit*>(f->control("DESCRICAO"));
    QTest::keyClicks(descricao, "CONFRATERNIZACAO UNIVERSAL");
    // Of the 26 characters typed the control keeps 14, which is why the stored name ends at
    // CONFRATERNIZAC.
    EXPECT_EQ(descricao->text().size(), 14);
    auto* dia = qobject_cast<QLineEdit*>(f->control("DIA"));
    dia->setFocus();
    // The second digit fills the day and moves the focus on to the month without Tab or Enter. The
    // month does the same towards the year.
    QTest::keyClicks(dia, "25");
    EXPECT_TRUE(f->control("MES")->hasFocus());
    QTest::keyClicks(f->control("MES"), "12");
    EXPECT_TRUE(f->control("ANO")->hasFocus());
    // The description was typed without having the focus, so the end of its editing has to be
    // signalled.
    emit descricao->editingFinished();
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    // The attendance sheets look a holiday up by month and day only.
    EXPECT_EQ(stored("select DESCRICAO from feriados where mes = '12' and dia = '25'"), "CONFRATERNIZAC");
    // The year was left blank and is stored as null, which is what makes the holiday a yearly one.
    EXPECT_TRUE(committed("select ANO from FERIADOS").isNull());
}

// An agreement is refused on save as its bank's remittance file would refuse it (digits only, BB at
// most 9, Caixa at most 6), the field named and the cursor on it; another bank takes any text.
TEST_F(CadastrosMenoresTest, BankAccountsStoreDigitsAndTheAgreementFollowsItsBanksFile)
{
    struct Caso
    {
        const char* banco;
        const char* convenio;
        const char* recusa;   // nullptr: saved
    };
    const Caso casos[] = {
        {"001", "12AB",
         "O campo \"Convênio\" recebeu \"12AB\": o convênio do Banco do Brasil (banco 001) tem só algarismos, no "
         "máximo 9, como o arquivo de remessa do banco o exige."},
        {"001", "1234567890",
         "O campo \"Convênio\" recebeu \"1234567890\": o convênio do Banco do Brasil (banco 001) tem só algarismos, "
         "no máximo 9, como o arquivo de remessa do banco o exige."},
        {"104", "12A45",
         "O campo \"Convênio\" recebeu \"12A45\": o convênio da Caixa Econômica Federal (banco 104) tem só "
         "algarismos, no máximo 6, como o arquivo de remessa do banco o exige."},
        {"104", "1234567",
         "O campo \"Convênio\" recebeu \"1234567\": o convênio da Caixa Econômica Federal (banco 104) tem só "
         "algarismos, no máximo 6, como o arquivo de remessa do banco o exige."},
        // The bank typed without its zeros is the same bank: its agreement is checked as its own.
        {"1", "12AB",
         "O campo \"Convênio\" recebeu \"12AB\": o convênio do Banco do Brasil (banco 001) tem só algarismos, no "
         "máximo 9, como o arquivo de remessa do banco o exige."},
        {"237", "12AB", nullptr},
        {"001", "123456789", nullptr},
        {"1", "123456789", nullptr},
        {"104", "123456", nullptr},
    };
    // Each case gets a new form and an emptied sink, so the last message can come from no other
    // case.
    for (const Caso& c : casos) {
        auto* f = keep(new TFrmContasEntidade(env(QStringLiteral("CE"), QStringLiteral("T2369008"))));
        ds::Dataset* d = f->dataset(0);
        sink.shown.clear();
        f->BTNnovo->click();
        d->fieldByName("NOME").setAsString("FOLHA");
        d->fieldByName("BANCO").setAsString(QString::fromLatin1(c.banco));
        digitar(f->control("AGENCIA"), "12343");   // 1234-3: its digit by the BB rule
        // Branch and account are the same in all cases, including the accepted ones, so the
        // agreement and its bank decide the result.
        digitar(f->control("CONTA"), "123456789012");
        digitar(f->control("COD_CONV"), c.convenio);
        // The hyphen is put in for display; the column stores 12343 without it.
        EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("AGENCIA"))->text(), "1234-3");
        // Taken afresh for each case, because rows saved by earlier cases stay in the table.
        const int antes = committed("select count(*) from CONTAS_ENTIDADE").toInt();
        f->BTNSalvar->click();
        if (c.recusa) {
            EXPECT_TRUE(d->isEditing()) << c.banco << " " << c.convenio;
            ASSERT_FALSE(sink.shown.isEmpty()) << c.convenio;
            EXPECT_EQ(sink.shown.last().title, "Atenção");
            EXPECT_EQ(sink.shown.last().text, QString::fromUtf8(c.recusa));
            EXPECT_EQ(committed("select count(*) from CONTAS_ENTIDADE").toInt(), antes) << c.convenio;
            // The refused record is still open and is dropped before the next case.
            f->BTNCancelar->click();
            continue;
        }
        ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
        // The highest CODIGO is the row just saved. A bank typed as 1 is expected as 001, so the
        // padding is checked along with the stored digits.
        EXPECT_EQ(stored("select first 1 BANCO || '/' || AGENCIA || '/' || CONTA || '/' || COD_CONV from "
                         "CONTAS_ENTIDADE order by CODIGO desc"),
                  QString::fromLatin1(c.banco).rightJustified(3, u'0') + QStringLiteral("/12343/123456789012/")
                      + QString::fromLatin1(c.convenio));
    }
}

// A BB account's branch is saved with its check digit, which the bank's rule checks; a Caixa
// branch needs its check character; the refusal names the field and keeps the cursor there.
TEST_F(CadastrosMenoresTest, BankAccountsBranchNeedsItsCheckCharacterAndBBsIsChecked)
{
    auto* f = keep(new TFrmContasEntidade(env(QStringLiteral("CE"), QStringLiteral("T2369008"))));
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    EXPECT_TRUE(f->control("AGENCIA")->toolTip().contains(QStringLiteral("Agência com o dígito")));
    d->fieldByName("NOME").setAsString("FOLHA BB");
    d->fieldByName("BANCO").setAsString("001");
    // Account and agreement are valid from the start, so the branch is what each refusal below is
    // about.
    digitar(f->control("CONTA"), "000000543217");
    digitar(f->control("COD_CONV"), "123456");
    // 12345 carries a 5 where the check digit of 1234 is 3, and 1234 comes without a check digit.
    // Both refusals name the branch and store nothing.
    for (const char* errada : {"12345", "1234"}) {
        digitar(f->control("AGENCIA"), errada);
        f->BTNSalvar->click();
        EXPECT_TRUE(d->isEditing()) << errada;
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_TRUE(sink.shown.last().text.contains(QStringLiteral("\"Agência\""))) << qPrintable(sink.shown.last().text);
        EXPECT_EQ(committed("select count(*) from CONTAS_ENTIDADE").toInt(), 0);
    }
    // With the usual modulo 11 and weights 5, 4, 3 and 2, the branch 1234 sums to 5+8+9+8 = 30,
    // which leaves 8, and 11-8 gives the digit 3.
    digitar(f->control("AGENCIA"), "12343");
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    EXPECT_EQ(stored("select AGENCIA from CONTAS_ENTIDADE"), "12343");
}

TEST_F(CadastrosMenoresTest, ManagingUnitNumbersArePaddedAndRequired)
{
    auto* f = keep(new TfrmUnidadeGestora(env(QStringLiteral("CE"), QStringLiteral("T2369022"))));
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    // Without an active window no control has the focus, so the check is waived in that case.
    EXPECT_TRUE(f->control("NUM_UG")->hasFocus() || !f->isActiveWindow());
    d->fieldByName("NOME").setAsString("PREFEITURA");
    d->fieldByName("COD_CONTABIL").setAsString("100");
    d->fieldByName("SIGLA").setAsString("PM");
    f->BTNSalvar->click();   // no number
    EXPECT_TRUE(d->isEditing());
    ASSERT_FALSE(sink.texts().empty());
    // Compares the 18 characters up to the opening quote, leaving out the field's caption.
    EXPECT_EQ(sink.texts().last().left(18), "Preencha o campo \"");
    // The number is the one thing missing, and it is padded to 01 when its editing ends.
    digitar(f->control("NUM_UG"), "1");
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    EXPECT_EQ(stored("select NUM_UG from UNIDADES_GESTORAS"), "01");
    // The saved row is read again by its generated key.
    EXPECT_EQ(d->fieldByName("CODIGO").asInt(), committed("select CODIGO from UNIDADES_GESTORAS").toInt());
    EXPECT_EQ(d->fieldByName("NOME").asString(), "PREFEITURA");
}

} // namespace
