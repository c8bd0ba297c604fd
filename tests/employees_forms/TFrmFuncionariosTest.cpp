// The second employee register offscreen: a new person opening its first
// bond, the search box, the keys, the bond's save with its court record,
// history rows and counts, and the deletion, with grabs of its pages.

#include "employees/CadastroFuncionarios.h"
#include "employees/forms/OcorrenciasVinculo.h"
#include "employees/forms/PainelFoto.h"
#include "employees/forms/TfFuncionaDescricao.h"
#include "employees/DadosTcmVinculo.h"
#include "employees/forms/TFrmFunc_TCM_CE.h"
#include "employees/forms/TFrmFuncionarios.h"

#include "../registers_forms/RegisterFormsSupport.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"
#include "ui/TFArvore.h"
#include "ui/RotulosCampos.h"

#include <QBuffer>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace t_frm_funcionarios_test {

using employees::forms::TFrmFuncionarios;

namespace {

// The second employee register is driven through its pages, keys and buttons, and each save is
// checked in the tables it touches: person, bond, history, counts and the state's court record.
// This list gives the smallest structure a bond needs, ordered so that a row comes after those it
// refers to. The helpers below insert ready persons and bonds by SQL or fill the form's datasets
// for a new one. A usual run loads the structure, inserts rows, opens the form on a registration,
// edits, saves, and compares. The fixture's question and search answers must be set before the
// click or key that uses them.
const char* const kEstrutura[] = {
    "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'SECRETARIA DE SAUDE', '03', '07')",
    "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'FUNDO DE SAUDE', 3, '01', '02')",
    "INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')",
    "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (3, 'ADMINISTRACAO')",
    "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, ATIVO) "
    "VALUES (1, 'SETOR ALFA', 3, 1, '001', 5, 3, 'S')",
    "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (7, 'POSTO CENTRAL', 0, 3)",
    "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('225125', 'MEDICO CLINICO') MATCHING (ID_CBO)",
    "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'MEDICO', '1', 5000, "
    "'225125', 'N')",
    "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, VINCULO_DIRF) "
    "VALUES (1, 'EFETIVO', '1', 'S', '10', 'S', 1, 'N', 1)",
    "INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
    "VALUES (1, 1, '1', 'E', 'C', 'J', 'P')",
};

// The number given here is the person's key, which bonds carry in CD_FUNCIONA. PIS/PASEP, CTPS and
// its series are not filled. The name goes into the SQL text as it is, so it must not contain an
// apostrophe.
QString pessoa(int numero, const QString& nome)
{
    return QStringLiteral(
               "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, TIPO_PIS_PASEP) VALUES (%1, '%2', "
               "'1980-01-01', '11111111111', 'RUA A', '1', 'CENTRO', '60000000', '2304400', '07', '123', 'SSP', "
               "'2000-01-01', '1', '1', '1', 'C', 'M', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'MARIA', '2')")
        .arg(numero)
        .arg(nome);
}

// The codes in the text point at the rows of kEstrutura: bond type 1, post 1, organ 3, sector 1,
// posting 7. Tests therefore call cadastro() before it. The admission date is fixed at 1 January
// 2010.
QString vinculo(const QString& matricula, int pessoa)
{
    return QStringLiteral(
               "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, HORAS_DIA, DAT_ADMISS, ATIVO, PROCESSA, "
               "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
               "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
               "SAL_PROP_CH, APOSENTADO) VALUES ('%1', %2, 1, 1, 3, 1, 1, 7, 3, 5, 160, 40, 8, '2010-01-01', 'S', "
               "'S', '104', '01234', '000000123456', 'N', '02', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
               "'N')")
        .arg(matricula)
        .arg(pessoa);
}

// A new person's required fields, all but the documents SEFIP asks for (PIS/PASEP, CTPS and its series).
void preencherPessoa(ds::Dataset& p)
{
    // Dates and texts travel together as db::Value. The name has two blanks on purpose: the save
    // is expected to store "JOANA DARC" with one.
    const std::pair<const char*, db::Value> valores[] = {
        {"NOME", QStringLiteral("JOANA  DARC")}, {"DATANASC", QDate(1990, 1, 1)}, {"CPF", QStringLiteral("52998224725")},
        {"RUA", QStringLiteral("RUA B")},        {"NRUA", QStringLiteral("2")},    {"BAIRRO", QStringLiteral("CENTRO")},
        {"CEP", QStringLiteral("60000000")},     {"COD_IBGE", QStringLiteral("2304400")},
        {"GRAU_INSTRUCAO", QStringLiteral("07")}, {"RG", QStringLiteral("9")},     {"ORG_EMISSOR", QStringLiteral("SSP")},
        {"DATA_EMISS_RG", QDate(2005, 1, 1)},    {"T_ELEITOR", QStringLiteral("004356870906")}, {"ZONA_ELEITORAL", QStringLiteral("1")},
        {"SECAO_ELEITORAL", QStringLiteral("1")}, {"ESTADO_CIVIL", QStringLiteral("S")}, {"SEXO", QStringLiteral("F")},
        {"NACIONALIDADE", QStringLiteral("1-BRASILEIRO(A)")}, {"CD_NATURALIDADE", QStringLiteral("2304400")},
        {"CAPCIVIL", QStringLiteral("1 CAPAZ")}, {"MAE", QStringLiteral("ANA")}, {"TIPO_PIS_PASEP", QStringLiteral("1")}};
    for (const auto& [c, v] : valores)
        p.fieldByName(QString::fromLatin1(c)).setValue(v);
}

// The new bond's fields, its structure by the sector number 0702001.
void preencherVinculo(TFrmFuncionarios* f, ds::Dataset& v)
{
    // The number is made of organ 07, budget unit 02 and sector 001. Typing it key by key lets the
    // form find the sector and fill in organ, department and the rest, which is why those fields
    // are not set below. The bond must already be in edit.
    QTest::keyClicks(f->edNumSetor(), QStringLiteral("0702001"));
    v.fieldByName("VINCULO").setAsInt(1);
    v.fieldByName("CARGO").setAsInt(1);
    v.fieldByName("LOTACAO").setAsInt(7);
    v.fieldByName("DAT_ADMISS").setAsDate(QDate(2024, 3, 1));
    v.fieldByName("HORAS_TRAB").setAsInt(160);
    v.fieldByName("HORA_SEM").setAsInt(40);
    v.fieldByName("BANCO").setAsString(QStringLiteral("104"));
    v.fieldByName("AGENCIA").setAsString(QStringLiteral("01234"));
    v.fieldByName("CONTA").setAsString(QStringLiteral("000000555555"));
}

} // namespace

class TFrmFuncionariosTest : public regtest::RegisterFormTest
{
protected:
    void cadastro()
    {
        // The array order is the order of execution, so a new row goes after the ones it refers
        // to.
        for (const char* s : kEstrutura)
            exec(QString::fromUtf8(s));
    }
    TFrmFuncionarios* abrir(const QString& uf = QStringLiteral("BA"))
    {
        auto* f = keep(new TFrmFuncionarios(env(uf)));
        // Without this a closed form would delete itself, while the test and the fixture still
        // hold its pointer.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        // The operator is given by hand, as no login runs in these tests.
        f->ativacao().usuario = QStringLiteral("ana");
        return f;
    }
    static void grab(QWidget* w, const QString& name)
    {
        // Nothing is saved unless the variable names a folder, so ordinary runs write no pictures.
        if (const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QApplication::processEvents();
            w->grab().save(QDir(dir).filePath(name));
        }
    }
    int contar(const QString& sql) { return committed(sql).toInt(); }
};

TEST_F(TFrmFuncionariosTest, NewPersonOpensTheBondPageWithANewBond)
{
    cadastro();
    TFrmFuncionarios* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários"));
    EXPECT_TRUE(f->BTNnovo->isEnabled());
    // No person: the bond page stays closed.
    f->pages()->setCurrentIndex(1);
    // The change of page is undone at once: a bond needs a person to belong to.
    EXPECT_EQ(f->pages()->currentIndex(), 0);

    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    // The first new person is marked by the bond types (all of SEFIP category 01) as the save checks it.
    for (const char* campo : {"PIS_PASEP", "CTPS", "SERIE_CTPS"}) {
        // The label is found from the control, the second argument 0 meaning the person's page.
        // The asterisk at the end of its text is the mark of a required field.
        QLabel* l = ui::etiquetaDoControle(f->control(QString::fromLatin1(campo), 0), f);
        ASSERT_NE(l, nullptr) << campo;
        EXPECT_TRUE(l->text().endsWith(u'*')) << campo << ": " << l->text().toStdString();
    }
    preencherPessoa(p);
    grab(f, QStringLiteral("funcionarios-pessoa.png"));
    // Without the PIS/PASEP and the work card SEFIP would leave the worker out: refused, nothing stored.
    f->BTNSalvarClick();
    // The refusal must leave the person open for correction and the table empty; the message names
    // the three documents together.
    ASSERT_TRUE(p.isEditing());
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 0);
    ASSERT_FALSE(sink.texts().isEmpty());
    EXPECT_TRUE(sink.texts().last().startsWith(
        QStringLiteral("Preencha os campos \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\": a SEFIP os exige")))
        << sink.texts().join(" | ").toStdString();
    // The three missing documents are added to the same open record, and the second save goes
    // through.
    p.fieldByName("PIS_PASEP").setAsString(QStringLiteral("12034567899"));
    p.fieldByName("CTPS").setAsString(QStringLiteral("1234567"));
    p.fieldByName("SERIE_CTPS").setAsString(QStringLiteral("00123"));
    f->BTNSalvarClick();
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT NOME FROM FUNCIONARIO").toString(), QStringLiteral("JOANA DARC"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'INSERCAO' AND DESTINO = 'CADFUNC'"), 1);
    // The bond page, with a bond started at once.
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    // Saving a first person starts its bond without a click, with "S" as active and "00" as the
    // default for AGENT_NOCIV.
    EXPECT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_EQ(dm.tblVincFunc().fieldByName("ATIVO").asString(), QStringLiteral("S"));
    EXPECT_EQ(dm.tblVincFunc().fieldByName("AGENT_NOCIV").asString(), QStringLiteral("00"));

    // The sector number brings the structure; the save numbers the bond and writes its admission row.
    ds::Dataset& v = dm.tblVincFunc();
    preencherVinculo(f, v);
    // None of these were set by the test: sector 1, organ 3 and department 3 come from the sector
    // row found through 0702001.
    EXPECT_EQ(v.fieldByName("SETOR").asInt(), 1);
    EXPECT_EQ(v.fieldByName("ORGAO").asInt(), 3);
    EXPECT_EQ(v.fieldByName("DEPARTAMENTO").asInt(), 3);
    grab(f, QStringLiteral("funcionarios-vinculo.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    // The registration is given by the save; in an empty table the first one is 0000001, padded to
    // seven digits.
    EXPECT_EQ(committed("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO").toString(), QStringLiteral("0000001"));
    // The text ends with the time of day, so only its beginning can be compared.
    EXPECT_TRUE(committed("SELECT DESC_OPERACAO FROM HISTORICO_REGISTROS")
                    .toString()
                    .startsWith(QStringLiteral("Admissão do funcionário: 0000001 Data: 15/03/2024 Hora: ")));
    // The metadata is a row of cells ten characters wide, filled from the left: "0000001" plus
    // three blanks, then "3" and "1" with nine blanks each.
    EXPECT_EQ(committed("SELECT METADADOS FROM HISTORICO_REGISTROS").toString(),
              QStringLiteral("0000001   3         1         "));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'INSERCAO' AND DESTINO = 'VINCFUNC'"), 1);
    EXPECT_EQ(f->gradeVinculos()->model()->rowCount(), 1);
    // No normal payroll: reported, nothing added.
    EXPECT_TRUE(sink.texts().contains(employees::kMsgSemFolhaNormal));
}

// The first person of a database without any bond type is saved without the documents SEFIP asks
// for, with a word of them; the bond then started, once a bond type of category 01 is registered, is
// saved and its save names what the person lacks.
TEST_F(TFrmFuncionariosTest, WithoutBondTypesThePersonsSaveWarnsAndTheBondsSaveNamesWhatTheCategoryAsks)
{
    // cadastro() is left out here on purpose, so no bond type exists when the person is saved.
    TFrmFuncionarios* f = abrir();
    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    preencherPessoa(p);
    f->BTNSalvarClick();
    // With no bond type there is no category to demand the documents, so the save passes and a
    // warning takes the place of the refusal seen in the test before.
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 1);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_TRUE(sink.texts().last().startsWith(QStringLiteral(
        "A pessoa foi salva sem \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\", e nenhum tipo de vínculo está cadastrado")))
        << sink.texts().join(" | ").toStdString();

    // The bond started at once, saved once its type and structure exist.
    cadastro();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    preencherVinculo(f, v);
    // Earlier messages are cleared so that the warning found below can only come from the bond's
    // save.
    sink.shown.clear();
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO").toInt(), 1);
    // The same lack that stops a person's save is only reported here: the bond is already stored,
    // and the documents belong to the other page.
    EXPECT_TRUE(sink.texts().contains(QStringLiteral(
        "O vínculo foi salvo, mas a pessoa está sem \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\": a SEFIP os exige "
        "para a categoria do vínculo e deixa fora do arquivo o trabalhador sem eles. Preencha-os nos dados pessoais e "
        "salve a pessoa.")))
        << sink.texts().join(" | ").toStdString();
}

TEST_F(TFrmFuncionariosTest, SearchBoxKeysAndDeactivation)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    // The bond belongs to the second person, so a search that merely stayed on the first record
    // would show ANA and fail.
    exec(vinculo(QStringLiteral("0000123"), 2));
    TFrmFuncionarios* f = abrir();
    // The short "123" has to reach registration 0000123 and, through it, the person who holds the
    // bond.
    QTest::keyClicks(f->edPesquisa(), QStringLiteral("123"));
    // Lets work queued by the typing run before the result is read.
    QApplication::processEvents();
    EXPECT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("BRUNO"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários - BRUNO"));
    // BRUNO's bond is of SEFIP category 01: the work card and its series are marked as required.
    for (const char* campo : {"CTPS", "SERIE_CTPS"}) {
        QLabel* l = ui::etiquetaDoControle(f->control(QString::fromLatin1(campo), 0), f);
        ASSERT_NE(l, nullptr) << campo;
        EXPECT_TRUE(l->text().endsWith(u'*')) << campo << ": " << l->text().toStdString();
    }

    // Alt+Right to the bonds and through the sub-tabs; Alt+Left back to the person from the first.
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(f->pages()->currentIndex(), 1);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    // The number shown is put together from the stored codes; nobody typed it in this test.
    EXPECT_EQ(f->edNumSetor()->text(), QStringLiteral("0702001"));
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f->subAbas()->currentIndex(), 1);
    grab(f, QStringLiteral("funcionarios-complementares.png"));
    // More presses than there are sub-tabs left: the key must stop at the last one, neither going
    // round to the first nor leaving the bond page.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f->subAbas()->currentIndex(), f->subAbas()->count() - 1);
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    // Alt+Left leads back to the person only from the first sub-tab, so the test returns there
    // first.
    f->subAbas()->setCurrentIndex(0);
    QTest::keyClick(f, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(f->pages()->currentIndex(), 0);
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);

    // Unticking "Ativo ?" without dismissal date and code is refused; with both it saves,
    // counts the deactivation and writes the deactivation row.
    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    // Alt keys wait while editing; F3 opens the search in every state.
    QTest::keyClick(f, Qt::Key_Left, Qt::AltModifier);
    // A change of page in the middle of an edit would leave the open bond behind, so the key has
    // no effect until the edit ends.
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    QTest::keyClick(f, Qt::Key_F3);
    // The record shows the search source and the field it returns. No answer was set for it, and
    // the bond is still open for the steps that follow.
    EXPECT_EQ(searches.value(0), QStringLiteral("cdsFindFuncionario:MATRICULA"));
    v.fieldByName("ATIVO").setAsString(QStringLiteral("N"));
    f->BTNSalvarClick();
    // The refused bond stays in edit with ATIVO already at "N", so the missing date and code can
    // be added to the same record.
    EXPECT_TRUE(v.isEditing());
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), employees::kMsgDesativarSemDesligamento);
    v.fieldByName("DATA_DESLIG").setAsDate(QDate(2024, 3, 10));
    v.fieldByName("COD_DESLIG").setAsString(QStringLiteral("11"));
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    // One deactivation adds both a count and a history row; the row's text starts with the bond's
    // registration.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'DESATIVACAO' AND DESTINO = 'DSTVFUNC'"), 1);
    EXPECT_TRUE(committed("SELECT DESC_OPERACAO FROM HISTORICO_REGISTROS")
                    .toString()
                    .startsWith(QStringLiteral("Desativação de Vínculo. Funcionário: 0000123")));
    // An edit that leaves ATIVO as it was writes no row.
    f->BTNeditarClick();
    f->BTNSalvarClick();
    // Still the single row of the deactivation: history follows a change of ATIVO, not the mere
    // fact of saving.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICO_REGISTROS"), 1);
}

TEST_F(TFrmFuncionariosTest, CourtRecordFollowsTheBondAndDeletionAnsweredNoKeepsIt)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    // The court tab exists only for the state, so the form is opened for CE.
    TFrmFuncionarios* f = abrir(QStringLiteral("CE"));
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    ASSERT_NE(f->subAba(QStringLiteral("Dados TCM-CE")), nullptr);
    f->BTNeditarClick();
    // Source 2 is the court record. Editing the bond opens it as well, so both are saved or
    // cancelled together.
    ds::Dataset& t = *f->dataSource(2)->dataset();
    ASSERT_TRUE(t.isEditing());
    // Leaving the temporary contract's period goes on to the nomination act; its lists open with the down-arrow.
    emit qobject_cast<QLineEdit*>(f->control(QStringLiteral("DTA_FIM_CONTR_TEMP"), 1))->editingFinished();
    EXPECT_EQ(f->subAbas()->currentWidget(), f->subAba(QStringLiteral("Dados TCM-CE")));
    auto* tipo = qobject_cast<QComboBox*>(f->control(QStringLiteral("TIPO_EXPED"), 2));
    ASSERT_NE(tipo, nullptr);
    QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_TRUE(tipo->view()->isVisible());
    // The list is closed again so that the open popup does not take the keys and clicks that
    // follow.
    tipo->hidePopup();
    // Incomplete court data: Yes goes back with both in edit.
    question.answer = true;
    f->BTNSalvarClick();
    EXPECT_TRUE(question.asked.contains(employees::kMsgPreencherTcm));
    EXPECT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_TRUE(t.isEditing());
    // Complete: classification copied from the bond type, post kind "90", the bond's registration.
    t.fieldByName("NUM_EXPED").setAsString(QStringLiteral("12/2010"));
    t.fieldByName("TIPO_EXPED").setAsString(QStringLiteral("P"));
    t.fieldByName("DATA_EXPED").setAsDate(QDate(2010, 1, 1));
    t.fieldByName("NUM_AMPARO").setAsString(QStringLiteral("1"));
    t.fieldByName("TIPO_AMPARO").setAsString(QStringLiteral("M"));
    t.fieldByName("DATA_AMPARO").setAsDate(QDate(2009, 1, 1));
    t.fieldByName("DATA_PUBLI_AMPARO").setAsDate(QDate(2009, 1, 2));
    f->subAbas()->setCurrentWidget(f->subAba(QStringLiteral("Dados TCM-CE")));
    grab(f, QStringLiteral("funcionarios-tcm.png"));
    // The answer is still Yes, so if the question came up again the bond would stay in edit and
    // the next assertion would fail.
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    // Read in pieces: 0000123, then C, J, 1, E and P from the bond type's row in VINCULOS_TCMCE,
    // then 90, then 2010-01-01, which matches the admission date that vinculo() writes.
    EXPECT_EQ(committed("SELECT MATRICULA || F_INGRESSO || TR_SERV_PUBLICO || SIT_FUNC || REG_FUNC || REG_PREV || "
                        "TIPO_DE_CARGO || DATA_POSSE FROM FUNCIONARIO_TCMCE")
                  .toString(),
              QStringLiteral("0000123CJ1EP902010-01-01"));

    // Deletion answered No keeps the bond and its court record; Yes removes both and counts it.
    question.answer = false;
    // Cleared so that the comparison proves exactly one question was asked for the deletion.
    question.asked.clear();
    f->BTNExcluirClick();
    EXPECT_EQ(question.asked, QStringList{QStringLiteral("Tem certeza que deseja excluir o registro")});
    // Bond and court record are counted together before and after, since one left without the
    // other would be an orphan.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
    question.answer = true;
    f->BTNExcluirClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 0);
    // Month and year joined must have six characters, so the month is kept with two digits; the
    // date itself is not compared.
    EXPECT_EQ(committed("SELECT MES || ANO FROM CONTAGEM WHERE TIPO = 'EXCLUSAO'").toString().size(), 6);
}

TEST_F(TFrmFuncionariosTest, StandAloneCourtFormSavesARecordOfABond)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    exec(vinculo(QStringLiteral("0000200"), 2));
    auto* f = keep(new employees::forms::TFrmFunc_TCM_CE(env(QStringLiteral("CE"))));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Agentes Públicos Municipais - TCM-CE"));
    f->BTNnovoClick();
    // The form works on a dataset of the data module, reached here by name; it exists once the
    // form has been built.
    ds::Dataset& t = dm.dataset(QStringLiteral("TblFunc_TCM_CE"));
    ASSERT_TRUE(t.isEditing());
    // F2 on the pensioner searches the pensioners' bonds and shows the person.
    auto* pensionista = qobject_cast<QLineEdit*>(f->control(QStringLiteral("MATRIC_PEN"), 0));
    ASSERT_NE(pensionista, nullptr);
    // The fixture hands this value back as the entry chosen in the search; it has to be set before
    // F2 is pressed.
    searchAnswer = db::Value(QStringLiteral("0000200"));
    QTest::keyClick(pensionista, Qt::Key_F2);
    EXPECT_EQ(searches.last(), QStringLiteral("cdsFindVincFuncPensionista:MATRICULA"));
    EXPECT_EQ(t.fieldByName("MATRIC_PEN").asString(), QStringLiteral("0000200"));
    EXPECT_EQ(f->nameLabel(QStringLiteral("MATRIC_PEN"), 0)->text(), QStringLiteral("BRUNO"));
    // The set is complete except for one contradiction: a pensioner's registration together with
    // dismissal kind "A". The single refusal can therefore only come from that pair.
    const std::pair<const char*, db::Value> valores[] = {
        {"MATRICULA", QStringLiteral("0000123")}, {"DATA_POSSE", QDate(2010, 1, 1)},
        {"TIPO_DE_CARGO", QStringLiteral("01")}, {"F_INGRESSO", QStringLiteral("C")}, {"SIT_FUNC", QStringLiteral("1")},
        {"TR_SERV_PUBLICO", QStringLiteral("J")}, {"REG_FUNC", QStringLiteral("E")}, {"REG_PREV", QStringLiteral("P")},
        {"NUM_EXPED", QStringLiteral("1")}, {"DATA_EXPED", QDate(2010, 1, 1)}, {"TIPO_EXPED", QStringLiteral("P")},
        {"NUM_AMPARO", QStringLiteral("2")}, {"DATA_AMPARO", QDate(2009, 1, 1)},
        {"DATA_PUBLI_AMPARO", QDate(2009, 1, 2)}, {"TIPO_AMPARO", QStringLiteral("M")},
        {"MATRIC_PEN", QStringLiteral("0000200")}, {"TIPO_DESLIG", QStringLiteral("A")}};
    for (const auto& [c, v] : valores)
        t.fieldByName(QString::fromLatin1(c)).setValue(v);
    f->BTNSalvarClick();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), employees::kMsgPensionistaSoMorte);
    EXPECT_TRUE(t.isEditing());
    // Kind "O" goes with a pensioner, so changing this one field lets the same record through.
    t.fieldByName("TIPO_DESLIG").setAsString(QStringLiteral("O"));
    grab(f, QStringLiteral("func-tcm-ce.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(t.isEditing()) << sink.texts().join(" | ").toStdString();
    // The person codes 1 and 2 were never typed; the save takes them from the registrations
    // 0000123 and 0000200.
    EXPECT_EQ(committed("SELECT CD_FUNCIONA || '|' || CD_FUNC_PEN || '|' || MATRICULA FROM FUNCIONARIO_TCMCE").toString(),
              QStringLiteral("1|2|0000123"));
    EXPECT_EQ(f->achafuncionario(QStringLiteral("0000200")), QStringLiteral("BRUNO"));
    // Deleting asks the register's question.
    question.answer = false;
    f->BTNExcluirClick();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), QStringLiteral("Deseja realmente excluir esse registro ?"));
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze - FUNCIONÁRIO"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
}

TEST_F(TFrmFuncionariosTest, RetiredAndPensionerBondsKeepTheirBenefitRowInEveryState)
{
    cadastro();
    // The type's code is also its TIPO_VINCULO: the text holds %1 twice, and a single arg() fills
    // both places.
    for (auto [codigo, nome] : {std::pair{15, "APOSENTADO"}, std::pair{16, "PENSIONISTA"}})
        exec(QStringLiteral("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                            "LICITACAO, VINCULO_DIRF, TIPO_VINCULO) VALUES (%1, '%2', '1', 'S', '10', 'S', 1, 'N', 1, "
                            "'%1')")
                 .arg(codigo)
                 .arg(QLatin1String(nome)));
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    exec(vinculo(QStringLiteral("0000200"), 2));
    TFrmFuncionarios* f = abrir(QStringLiteral("BA"));
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    // Type 1 is neither a retirement nor a pension, so the benefit tab starts hidden.
    EXPECT_FALSE(f->abaBeneficioVisivel());
    ds::Dataset& b = *f->dataSource(3)->dataset();
    // Picks a group by its position in the list of titles: 0 is the one shown for a retirement, 1
    // the one for a pension. The cast keeps both returns of the same type.
    auto grupo = [f](int i) {
        for (QGroupBox* g : f->abaBeneficio()->findChildren<QGroupBox*>())
            if (g->title() == employees::forms::kGruposBeneficio[i])
                return g;
        return static_cast<QGroupBox*>(nullptr);
    };

    // A pension type: the tab with the pension group and a new benefit row with the edit.
    f->BTNeditarClick();
    // The change of type alone must show the tab, choose the group and start the benefit row; no
    // other click comes between.
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(16);
    ASSERT_TRUE(f->abaBeneficioVisivel());
    EXPECT_TRUE(grupo(0)->isHidden());
    EXPECT_FALSE(grupo(1)->isHidden());
    // The bond has no benefit row yet, so the edit begins as an insert.
    EXPECT_EQ(b.state(), ds::DatasetState::Insert);
    f->subAbas()->setCurrentWidget(f->abaBeneficio());
    // A key in the former servant's registration opens the bond search; the choice shows its person.
    auto* ex = qobject_cast<QLineEdit*>(f->control(QStringLiteral("MATRICULA_EXSERV"), 3));
    ASSERT_NE(ex, nullptr);
    searchAnswer = db::Value(QStringLiteral("0000200"));
    // An ordinary digit key is enough to open the search, so the registration is chosen from the
    // list and not typed; the 5 itself must not end up in the field.
    QTest::keyClick(ex, Qt::Key_5);
    EXPECT_EQ(searches.last(), QStringLiteral("cdsFindVincFunc:MATRICULA"));
    EXPECT_EQ(b.fieldByName("MATRICULA_EXSERV").asString(), QStringLiteral("0000200"));
    EXPECT_EQ(f->nameLabel(QStringLiteral("MATRICULA_EXSERV"), 3)->text(), QStringLiteral("BRUNO"));
    // Leaving the former servant's CPF checks it.
    auto* cpf = qobject_cast<QLineEdit*>(f->control(QStringLiteral("CPF_EXSERV"), 3));
    ASSERT_NE(cpf, nullptr);
    // The check digits for 123456789 would be 09, so a number ending in 00 is refused when the
    // field is left.
    b.fieldByName("CPF_EXSERV").setAsString(QStringLiteral("12345678900"));
    emit cpf->editingFinished();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), employees::kMsgCpfInvalido);
    b.fieldByName("CPF_EXSERV").setAsString(QStringLiteral("52998224725"));
    b.fieldByName("NOME_EXSERV").setAsString(QStringLiteral("BRUNO"));
    grab(f, QStringLiteral("funcionarios-pensionistas.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    // The benefit row receives the bond's own registration beside the former servant's, and both
    // come from one click on Save.
    EXPECT_EQ(committed("SELECT MATRICULA || '/' || MATRICULA_EXSERV || '/' || CPF_EXSERV FROM BENEFICIO_RPPS").toString(),
              QStringLiteral("0000123/0000200/52998224725"));
    EXPECT_TRUE(f->abaBeneficioVisivel());

    // A retirement type edits the same row; Cancel keeps it as stored.
    f->BTNeditarClick();
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(15);
    EXPECT_FALSE(grupo(0)->isHidden());
    EXPECT_TRUE(grupo(1)->isHidden());
    // The row stored a moment ago is taken up again: going from pension to retirement swaps the
    // group but must not start a second row.
    ASSERT_EQ(b.state(), ds::DatasetState::Edit);
    b.fieldByName("TPBENEFICIO").setAsString(QStringLiteral("2"));
    // Another type drops the row being edited; the bond's inputs stay open.
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(1);
    EXPECT_FALSE(b.isEditing());
    EXPECT_FALSE(f->abaBeneficioVisivel());
    EXPECT_TRUE(f->control(QStringLiteral("DAT_ADMISS"), 1)->isEnabled());
    f->BTNCancelarClick();
    // The "2" typed above was never saved, so the stored row keeps its NULL.
    EXPECT_TRUE(committed("SELECT TPBENEFICIO FROM BENEFICIO_RPPS").isNull());

    // The bond's deletion takes its benefit row with it.
    question.answer = true;
    // Yes has to remove the benefit row as well, or it would remain with a registration that no
    // longer exists.
    f->BTNExcluirClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM BENEFICIO_RPPS"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000123'"), 0);
}

TEST_F(TFrmFuncionariosTest, StateCourtTabsFollowTheEntitysState)
{
    cadastro();
    // One row per state holds what must be present; whatever is not listed is checked to be
    // absent.
    struct Caso
    {
        const char* uf;
        QStringList abas;     // the state tabs shown
        bool inativacao;      // "Tipo Inativação"
        bool eventos;         // "Dados dos Eventos"
    };
    const Caso casos[] = {
        {"BA", {}, false, true},
        {"PA", {QStringLiteral("EContas/PA")}, false, false},
        {"RN", {QStringLiteral("SIAI")}, false, true},
        {"PI", {QStringLiteral("Sagres")}, true, true},
        {"PE", {QStringLiteral("Sagres")}, true, true},
        {"PB", {QStringLiteral("Sagres")}, false, true},
        {"MA", {QStringLiteral("TCE-MA")}, false, true},
    };
    const QStringList todas = {QStringLiteral("EContas/PA"), QStringLiteral("SIAI"), QStringLiteral("Sagres"),
                               QStringLiteral("TCE-MA")};
    for (const Caso& c : casos) {
        TFrmFuncionarios* f = abrir(QString::fromLatin1(c.uf));
        // Every state tab is looked for in every form, so a tab turning up in the wrong state
        // fails as surely as a missing one.
        for (const QString& aba : todas)
            EXPECT_EQ(f->subAba(aba) != nullptr, c.abas.contains(aba)) << c.uf << " " << aba.toStdString();
        EXPECT_EQ(f->control(QStringLiteral("TP_INATIVACAO"), 1) != nullptr, c.inativacao) << c.uf;
        EXPECT_EQ(f->subAba(QStringLiteral("Dados dos Eventos")) != nullptr, c.eventos) << c.uf;
        // Each form is closed before the next state opens its own on the same data module.
        f->close();
    }

    // SAGRES: the pension's origin bond and death date only for "2- PENSIONISTA".
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    TFrmFuncionarios* pi = abrir(QStringLiteral("PI"));
    pi->abrirComMatricula(QStringLiteral("0000123"));
    pi->pages()->setCurrentIndex(1);
    // The situation field can only be changed in edit; the origin field follows its value at once,
    // both ways: "2" shows it and "0" hides it again.
    pi->BTNeditarClick();
    QWidget* origem = pi->control(QStringLiteral("MATRICULA_PESIONISTASAGRES"), 1);
    ASSERT_NE(origem, nullptr);
    EXPECT_TRUE(origem->isHidden());
    dm.tblVincFunc().fieldByName("SIT_FUNCIONALSAGRES").setAsString(QStringLiteral("2"));
    EXPECT_FALSE(origem->isHidden());
    pi->subAbas()->setCurrentWidget(pi->subAba(QStringLiteral("Sagres")));
    grab(pi, QStringLiteral("funcionarios-sagres.png"));
    dm.tblVincFunc().fieldByName("SIT_FUNCIONALSAGRES").setAsString(QStringLiteral("0"));
    EXPECT_TRUE(origem->isHidden());
}

TEST_F(TFrmFuncionariosTest, PaSavesTheSagresRecordAlsoAfterAnError)
{
    cadastro();
    // The record saved below refers to this situation by its code 1.
    exec(QStringLiteral("INSERT INTO SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '10', 'Comissionado')"));
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    TFrmFuncionarios* f = abrir(QStringLiteral("PA"));
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    f->BTNeditarClick();
    ds::Dataset& s = *f->dataSource(4)->dataset();
    // The bond has no such record yet, so editing the bond starts one, already carrying the
    // registration.
    ASSERT_EQ(s.state(), ds::DatasetState::Insert);
    EXPECT_EQ(s.fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    s.fieldByName("CD_SITFUNCSAGRES").setAsInt(1);
    s.fieldByName("NUMPROCESSTCMPA").setAsString(QStringLiteral("77/2024"));
    f->subAbas()->setCurrentWidget(f->subAba(QStringLiteral("EContas/PA")));
    grab(f, QStringLiteral("funcionarios-econtas.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    // The last slash belongs to the process number 77/2024 and is not a separator of the test.
    EXPECT_EQ(committed("SELECT MATRICULA || '/' || CD_SITFUNCSAGRES || '/' || NUMPROCESSTCMPA FROM VINC_FUNC_SAGRESPA")
                  .toString(),
              QStringLiteral("0000123/1/77/2024"));

    // The count fails inside the save: the bond and its record are stored again and the error is shown.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CONTAGEM 'contagem recusada'"));
    // Any write to the counts now fails, which breaks the save after its own work on the bond has
    // begun.
    exec(QStringLiteral("CREATE TRIGGER TR_TESTE_CONTAGEM FOR CONTAGEM BEFORE INSERT OR UPDATE AS BEGIN "
                        "EXCEPTION E_TESTE_CONTAGEM; END"));
    f->BTNeditarClick();
    dm.tblVincFunc().fieldByName("HORA_SEM").setAsInt(30);
    s.fieldByName("NUMPROCESSTCMPA").setAsString(QStringLiteral("78/2024"));
    // Only messages of the failing save should be examined below.
    sink.shown.clear();
    f->BTNSalvarClick();
    EXPECT_TRUE(sink.texts().join(QLatin1Char('|')).contains(QStringLiteral("contagem recusada")))
        << sink.texts().join(" | ").toStdString();
    // The usual closing message must not appear after an error, even though the data was kept.
    EXPECT_FALSE(sink.texts().contains(employees::kMsgSalarioBaseIncluido));
    // Both changes of the edit survive: 30 weekly hours in the bond and 78/2024 in the state's
    // record. Losing either one would mean that the second storing covered only half of the pair.
    EXPECT_EQ(contar("SELECT HORA_SEM FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000123'"), 30);
    EXPECT_EQ(committed("SELECT NUMPROCESSTCMPA FROM VINC_FUNC_SAGRESPA").toString(), QStringLiteral("78/2024"));
}

TEST_F(TFrmFuncionariosTest, PersonPageChecksDocumentsKeepsThePhotoAndOpensTheDependants)
{
    cadastro();
    TFrmFuncionarios* f = abrir();
    // No person yet.
    f->BtnDependentesClick();
    // With no person the button must stop at a message and open nothing.
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Não há nenhum funcionário cadastrado"));

    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    // The first new person is marked by the bond types (all of SEFIP category 01) as the save checks it.
    for (const char* campo : {"PIS_PASEP", "CTPS", "SERIE_CTPS"}) {
        QLabel* l = ui::etiquetaDoControle(f->control(QString::fromLatin1(campo), 0), f);
        ASSERT_NE(l, nullptr) << campo;
        EXPECT_TRUE(l->text().endsWith(u'*')) << campo << ": " << l->text().toStdString();
    }
    // Leaving the CPF and the PIS/PASEP checks them; the PIS/PASEP is padded first.
    auto* cpf = qobject_cast<QLineEdit*>(f->control(QStringLiteral("CPF"), 0));
    auto* pis = qobject_cast<QLineEdit*>(f->control(QStringLiteral("PIS_PASEP"), 0));
    ASSERT_TRUE(cpf && pis);
    p.fieldByName("CPF").setAsString(QStringLiteral("12345678900"));
    // Setting the field from code does not count as leaving it, so the signal that runs the check
    // is emitted by hand.
    emit cpf->editingFinished();
    EXPECT_EQ(sink.texts().last(), employees::kMsgCpfInvalido);
    p.fieldByName("PIS_PASEP").setAsString(QStringLiteral("1234"));
    emit pis->editingFinished();
    // "1234" is filled with zeros to eleven digits and then checked. For 0000000123 the check
    // digit would be 6, not 4, so the number is refused, yet the padded text stays in the field.
    EXPECT_EQ(p.fieldByName("PIS_PASEP").asString(), QStringLiteral("00000001234"));
    EXPECT_EQ(sink.texts().last(), employees::kMsgPisInvalido);
    // A foreign nationality shows the birthplace abroad.
    EXPECT_TRUE(f->control(QStringLiteral("PAIS_ESTRANGEIRO"), 0)->isHidden());
    p.fieldByName("NACIONALIDADE").setAsString(QStringLiteral("2-ESTRANGEIRO C/ V.PERMANENTE"));
    // The change of nationality alone shows the country of birth; nothing has to be saved first.
    EXPECT_FALSE(f->control(QStringLiteral("PAIS_ESTRANGEIRO"), 0)->isHidden());
    // The list spells the nationality out; the row keeps the text other programs read.
    auto* nacionalidade = qobject_cast<QComboBox*>(f->control(QStringLiteral("NACIONALIDADE"), 0));
    ASSERT_NE(nacionalidade, nullptr);
    EXPECT_EQ(nacionalidade->currentText(), QStringLiteral("2-ESTRANGEIRO C/ VISTO PERMANENTE"));
    nacionalidade->setCurrentIndex(2);
    // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user, so
    // the test emits it. Index 2 is the third entry, and the row receives its short text, not the
    // one displayed.
    emit nacionalidade->activated(2);
    EXPECT_EQ(p.fieldByName("NACIONALIDADE").asString(), QStringLiteral("3-ESTRANGEIRO C/ V.TEMPORARIO"));

    // The photo: a JPEG under the limit is stored; Delete in the picture empties it.
    QTemporaryDir dir;
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString caminho = QDir(dir.path()).filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(img.save(caminho, "JPG"));
    // The file choice is replaced by a function that returns the path, so no dialog opens and
    // blocks the test.
    f->painelFoto()->escolherFoto = [&] { return caminho; };
    f->BtnFotoClick();
    EXPECT_FALSE(p.fieldByName("FOTO").isNull());
    // The button follows the photo: it offers to erase when there is one and to load when there is
    // none.
    EXPECT_EQ(f->painelFoto()->botao()->text(), QStringLiteral("Apagar"));
    grab(f, QStringLiteral("funcionarios-pessoa-foto.png"));
    // The key is sent to the picture's panel and must empty the field, not just the image on
    // screen.
    QTest::keyClick(f->painelFoto(), Qt::Key_Delete);
    EXPECT_TRUE(p.fieldByName("FOTO").isNull());
    EXPECT_EQ(f->painelFoto()->botao()->text(), QStringLiteral("Carregar"));
}

TEST_F(TFrmFuncionariosTest, F2OnTheSectorNumberFillsTheBondsStructure)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    TFrmFuncionarios* f = abrir();
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    // Browsing: nothing is searched.
    QTest::keyClick(f->edNumSetor(), Qt::Key_F2);
    // F2 writes into the bond, so outside an edit it must not even open the search.
    EXPECT_TRUE(searches.isEmpty());
    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    // Sector and organ are emptied first, so the values found after F2 can only come from the
    // chosen number.
    v.fieldByName("SETOR").clear();
    v.fieldByName("ORGAO").clear();
    searchAnswer = db::Value(QStringLiteral("0702001"));
    QTest::keyClick(f->edNumSetor(), Qt::Key_F2);
    EXPECT_EQ(searches.value(0), QStringLiteral("cdsFindSetorNUM:CODIGO"));
    EXPECT_EQ(f->edNumSetor()->text(), QStringLiteral("0702001"));
    EXPECT_EQ(v.fieldByName("SETOR").asInt(), 1);
    EXPECT_EQ(v.fieldByName("ORGAO").asInt(), 3);
    EXPECT_EQ(v.fieldByName("FONTE").asInt(), 5);

    // The posting's F2 needs the sector first; then it lists the organ's postings.
    auto* lotacao = qobject_cast<QLineEdit*>(f->control(QStringLiteral("LOTACAO"), 1));
    ASSERT_NE(lotacao, nullptr);
    v.fieldByName("SETOR").clear();
    QTest::keyClick(lotacao, Qt::Key_F2);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Preencha o código do setor antes de buscar a lotação"));
    // Still the one search made for the sector: without a sector the posting's F2 stops at the
    // message.
    EXPECT_EQ(searches.size(), 1);
    v.fieldByName("SETOR").setAsInt(1);
    // The answer is now a plain code, which the posting field takes as it is.
    searchAnswer = db::Value(7);
    QTest::keyClick(lotacao, Qt::Key_F2);
    EXPECT_EQ(searches.value(1), QStringLiteral("CdsLotacaoNUM:CODIGO"));
    EXPECT_EQ(v.fieldByName("LOTACAO").asInt(), 7);
    // Leaving the posting goes on to the complementary data.
    emit lotacao->editingFinished();
    EXPECT_EQ(f->subAbas()->currentIndex(), 1);
    // The branch is kept as typed on leaving, its check character taken as the registered one (it
    // was filled to five, "12x" reading as 0012-X); the fixed base shows only while it is fixed.
    auto* agencia = qobject_cast<QLineEdit*>(f->control(QStringLiteral("AGENCIA"), 1));
    ASSERT_NE(agencia, nullptr);
    EXPECT_TRUE(agencia->toolTip().contains(QStringLiteral("Agência com o dígito"))) << agencia->toolTip().toStdString();
    v.fieldByName("AGENCIA").setAsString(QStringLiteral("1236x"));
    // Leaving the field with "1236x" turns the check character into a capital, keeps the four
    // digits without padding, and copies the X into DV_AGENCIA.
    emit agencia->editingFinished();
    EXPECT_EQ(v.fieldByName("AGENCIA").asString(), QStringLiteral("1236X"));
    EXPECT_EQ(v.fieldByName("DV_AGENCIA").asString(), QStringLiteral("X"));
    // The base has a meaning only while it is fixed, so it appears as soon as the mark becomes
    // "S", in the same edit.
    QWidget* base = f->control(QStringLiteral("BASE_PM"), 1);
    EXPECT_TRUE(base->isHidden());
    v.fieldByName("FIXAR_BASE_PM").setAsString(QStringLiteral("S"));
    EXPECT_FALSE(base->isHidden());
}

// The bond's dismissal code offers its list with F2, as the other codes do: while the bond is
// edited, the chosen entry's code is written into the field; while browsing nothing opens.
TEST_F(TFrmFuncionariosTest, F2OnTheDismissalCodeOffersTheCodesList)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    TFrmFuncionarios* f = abrir();
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    auto* codigo = qobject_cast<QLineEdit*>(f->control(QStringLiteral("COD_DESLIG"), 1));
    ASSERT_NE(codigo, nullptr);
    EXPECT_EQ(codigo->objectName(), QStringLiteral("CBECod_Deslig"));
    bool abriu = false;
    QStringList oferecidos;
    auto escolher = [&](const QString& inicio) {
        // F2 opens a modal list and does not return until it closes, so the choice is queued
        // beforehand and runs inside the list's own event loop. The prefix is copied because the
        // parameter is gone by the time the timer fires.
        QTimer::singleShot(0, [&, inicio] {
            auto* picker = qobject_cast<ui::TFArvore*>(QApplication::activeModalWidget());
            // While browsing there is no list, so the timer finds nothing and abriu stays false.
            if (!picker)
                return;
            abriu = true;
            oferecidos.clear();
            for (int i = 0; i < picker->quantidade(); ++i)
                oferecidos << picker->textoEntrada(i);
            for (int i = 0; i < picker->quantidade(); ++i)
                if (picker->textoEntrada(i).startsWith(inicio)) {
                    picker->escolher(i);
                    return;
                }
            // An entry that is not found still closes the list; otherwise the key press would
            // never return and the test would hang.
            picker->reject();
        });
    };
    escolher(QStringLiteral("11"));
    QTest::keyClick(codigo, Qt::Key_F2);
    // Uses up the queued timer now, so it cannot fire later on the list opened by the second F2.
    QApplication::processEvents();
    EXPECT_FALSE(abriu) << "browsing: no list";

    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    escolher(QStringLiteral("11"));
    QTest::keyClick(codigo, Qt::Key_F2);
    EXPECT_TRUE(abriu);
    // The list starts with code 10 and shows each entry as code, dash and description; the full
    // texts are kept in oferecidos.
    EXPECT_EQ(oferecidos.value(0).left(5), QStringLiteral("10 - "));
    EXPECT_TRUE(oferecidos.value(1).startsWith(QStringLiteral("11 - Rescisão sem justa causa")));
    // The value is trimmed before comparing, so blanks that fill up the column do not matter. Only
    // the code goes into the field, not the description.
    EXPECT_EQ(v.fieldByName("COD_DESLIG").asString().trimmed(), QStringLiteral("11"));
    EXPECT_EQ(codigo->text(), QStringLiteral("11"));
    grab(f, QStringLiteral("funcionarios-cod-deslig.png"));
}

} // namespace t_frm_funcionarios_test
