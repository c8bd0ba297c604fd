// The employee register offscreen: opening, keys, the search box, the copy of
// a previous bond, the photo's limits and bytes, the deletions and the
// one-off correction, with grabs of every tab and page.

#include "calculation/ManutencaoFolha.h"
#include "employees/DadosTcmVinculo.h"
#include "employees/forms/CorrigirFuncionarios.h"
#include "employees/forms/EmployeeForms.h"
#include "employees/forms/TfFunciona.h"
#include "employees/forms/TfFuncionaDescricao.h"

#include "../registers_forms/RegisterFormsSupport.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"
#include "ui/TFArvore.h"
#include "ui/RotulosCampos.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tf_funciona_test {

using employees::forms::TfFunciona;

namespace {

// Registers the other rows refer to by code, run in this order by cadastro(). A row comes after
// those it names: organ 3 before its unit, sector and workplace, and the CBO before the post that
// uses it. vinculo() and linhaFolha() repeat these codes (sector 1, workplace 7, department 3,
// source 5, post 1), so a code changed here must change there too. The bond type has SEFIP
// category 1 and the post pays 5000, both of which later tests count on.
const char* const kEstrutura[] = {
    "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'SECRETARIA DE SAUDE', '03', '07')",
    "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'FUNDO DE SAUDE', 3, '01', '07')",
    "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, ATIVO) VALUES (1, 'SETOR ALFA', 3, 1, '001', 'S')",
    "INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')",
    "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (3, 'ADMINISTRACAO')",
    "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (7, 'POSTO CENTRAL', 0, 3)",
    "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('225125', 'MEDICO CLINICO') MATCHING (ID_CBO)",
    "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'MEDICO', '1', 5000, '225125', 'N')",
    "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, VINCULO_DIRF) "
    "VALUES (1, 'EFETIVO', '1', 'S', '10', 'S', 1, 'N', 1)",
};

// Gives the SQL for a person with the personal fields filled but without PIS_PASEP, CTPS or
// SERIE_CTPS, which the SEFIP tests need to be missing. The name is pasted into the statement
// between quotes, so it must not contain an apostrophe; a name such as D'ÁVILA has to go through
// the dataset's fields.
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

// Two numbers must not be confused here: pessoa goes to CD_FUNCIONA and is the person's own
// number, while matricula is the bond's registration, text of seven digits such as 0000123. The
// sector is pasted without quotes, so it must be numeric text; "99" gives a bond whose sector is
// not registered. Tests read back several of the fixed values, among them APOSENTADO 'S', PIRRF
// 'N', bank 104 and 160 hours.
QString vinculo(int codigo, const QString& matricula, int pessoa, const char* setor = "1", const char* ativo = "S")
{
    return QStringLiteral(
               "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, HORAS_DIA, DAT_ADMISS, ATIVO, PROCESSA, "
               "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
               "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
               "SAL_PROP_CH, APOSENTADO) VALUES (%1, '%2', %3, 1, 1, 3, 1, %4, 7, 3, 5, 160, 40, 8, '2010-01-01', "
               "'%5', 'S', '104', '01234', '000000123456', 'N', '02', 'S', 'N', 'S', 'N', 'N', 'N', 'N', 'N', 'N', "
               "'N', 'S')")
        .arg(codigo)
        .arg(matricula)
        .arg(pessoa)
        .arg(QString::fromLatin1(setor))
        .arg(QString::fromLatin1(ativo));
}

// A court record of a bond.
QString tcm(int codigo, const QString& matricula)
{
    // CD_FUNCIONA is fixed at 1, so these records suit bonds of person 1 alone. The matricula has
    // to equal that of the bond, since the deletion test looks the record up by it.
    return QStringLiteral(
               "INSERT INTO FUNCIONARIO_TCMCE (CODIGO, CD_FUNCIONA, MATRICULA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
               "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
               "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) VALUES (%1, 1, '%2', '2010-01-01', '01', '1', '1', '1', "
               "'1', '1', '1', '2010-01-01', '1', '1', '2010-01-01', '2010-01-01', '1')")
        .arg(codigo)
        .arg(matricula);
}

// A new person's required fields, all but the documents SEFIP asks for (PIS/PASEP, CTPS and its series).
void preencherPessoaNova(ds::Dataset& p)
{
    // The dataset must already be in insert or edit state. The birth date, which SEFIP also asks
    // for, is filled below, so exactly three documents stay missing and the refusal message can be
    // checked word for word.
    const std::pair<const char*, const char*> valores[] = {
        {"NOME", "JOANA DARC"}, {"CPF", "52998224725"}, {"RUA", "RUA B"}, {"NRUA", "10"}, {"BAIRRO", "CENTRO"},
        {"CEP", "60000000"}, {"COD_IBGE", "2304400"}, {"GRAU_INSTRUCAO", "07"}, {"RG", "123"},
        {"ORG_EMISSOR", "SSP"}, {"T_ELEITOR", "004356870906"}, {"ZONA_ELEITORAL", "1"}, {"SECAO_ELEITORAL", "1"},
        {"ESTADO_CIVIL", "C"}, {"SEXO", "F"}, {"NACIONALIDADE", "1-BRASILEIRO(A)"}, {"CD_NATURALIDADE", "2304400"},
        {"CAPCIVIL", "1 CAPAZ"}, {"MAE", "MARIA"}};
    for (const auto& [campo, valor] : valores)
        p.fieldByName(QString::fromLatin1(campo)).setAsString(QString::fromUtf8(valor));
    p.fieldByName("DATANASC").setAsDate(QDate(1990, 5, 1));
    p.fieldByName("DATA_EMISS_RG").setAsDate(QDate(2010, 5, 1));
}

// Sends the key and then runs the pending events, so focus moves and other queued reactions have
// happened before the next assertion looks at them.
void tecla(QWidget* w, Qt::Key key)
{
    QTest::keyClick(w, key);
    QApplication::processEvents();
}

} // namespace

// The tests share one pattern. Rows are written with exec(), mostly before abrir() builds the
// form, and the form then works on the datasets of dm, which the tests read and fill directly.
// Nobody is there to answer dialogs, so question.answer and searchAnswer are set before the action
// that asks, and messages are read from sink. The outcome is checked in the controls, in the
// datasets and, through committed(), in the database.
class TfFuncionaTest : public regtest::RegisterFormTest
{
protected:
    // A test that leaves this out runs on a database without bond types, sectors or posts. The
    // test about saving a person when no bond type exists depends on that and calls this only
    // after the first save.
    void cadastro()
    {
        for (const char* s : kEstrutura)
            exec(QString::fromUtf8(s));
        // The rows below take their keys by hand; the generators start past them.
        exec(QStringLiteral("SET GENERATOR GEN_VINCULOS_FUNCIONARIO_ID TO 100"));
    }

    // The state decides which extra pages the form has: "PA" brings the SAGRES record, "CE" the
    // court record and the benefit page, and the default "BA" neither of the CE pages. Requests to
    // open another register are noted in abertos instead of opening a window.
    TfFunciona* abrir(const QString& uf = QStringLiteral("BA"))
    {
        registers::forms::RegisterEnv e = env(uf);
        e.openForm = [this](const QString& formClass, const QString& code) { abertos << formClass + ':' + code; };
        auto* f = keep(new TfFunciona(std::move(e)));
        // With delete-on-close off, closing merely hides the form, so the pointer stays valid and
        // a test can still ask isVisible() after Esc. Otherwise f would dangle once the deletion
        // ran.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }

    // Saves a grab of the form when ZZ_SCREENSHOT_DIR names a folder.
    static void grab(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Layout and paint events still in the queue would leave the image showing an earlier
        // state of the form.
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name));
    }

    // A JPEG file of exactly `size` bytes (a small picture with trailing padding).
    QString jpeg(int size, const QString& name)
    {
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        // The padding is the wanted size less the encoded length, so size must not be below what
        // the small picture takes. JPEG readers stop at the end-of-image marker, so the zeros
        // after it change the length without spoiling the picture.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString path = QDir(dir.path()).filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // One "class:code" entry for each request to open a register, in the order of the requests.
    QStringList abertos;
    QTemporaryDir dir;
};

// The handlers are called directly, without going through the buttons, so Edit and Delete
// themselves must cope with an empty table. Delete has to give up before it asks for confirmation,
// which is why the list of questions must be empty.
TEST_F(TfFuncionaTest, EmptyTableLeavesOnlyNewUsable)
{
    TfFunciona* f = abrir();
    EXPECT_EQ(f->PageControl1()->currentIndex(), 0);
    EXPECT_TRUE(f->BTNnovo->isEnabled());
    EXPECT_FALSE(f->BTNSalvar->isEnabled());
    EXPECT_FALSE(f->BTNCancelar->isEnabled());
    grab(f, QStringLiteral("funciona-vazio.png"));

    // Edit and Delete find nothing to act on; the bonds tab cannot open without a person.
    f->BTNeditarClick();
    EXPECT_FALSE(dm.TblFuncionario().isEditing());
    f->BTNExcluirClick();
    EXPECT_TRUE(question.asked.isEmpty());
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(f->PageControl1()->currentIndex(), 0);
    f->BtnDependentesClick();
    // This is message number 0, so it also shows that Edit, Delete and F5 before it were silent.
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Não há nenhum funcionário cadastrado"));
}

// F4 and F5 switch between the person and bonds tabs, F9 and F10 between the two pages of a bond,
// and Insert starts a record on the tab in front. Esc undoes one level at a time: it cancels an
// edit, then moves to the search box, then closes the form. The steps build on each other, so
// their order matters.
TEST_F(TfFuncionaTest, KeysMoveBetweenTabsAndEscCascades)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    // The bond belongs to person 2 because the form opens on the highest number, and F5 must then
    // find a bond to show.
    exec(vinculo(1, QStringLiteral("0000123"), 2));
    exec(QStringLiteral("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
                        "MATCHING (COD_IBGE)"));
    TfFunciona* f = abrir();
    EXPECT_EQ(f->nameLabel("COD_IBGE", 0)->text(), QStringLiteral("FORTALEZA - CE"));
    // The highest-numbered person is shown.
    EXPECT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("BRUNO"));
    EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral("FUNCIONÁRIO: BRUNO")));

    tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->PageControl1()->currentIndex(), 1);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    EXPECT_TRUE(f->flag("APOSENTADO")->isChecked());
    EXPECT_FALSE(f->flag("PIRRF")->isChecked());
    EXPECT_EQ(f->gradeVinculos()->model()->rowCount(), 1);
    EXPECT_EQ(f->nameLabel("SETOR", 1)->text(), QStringLiteral("SETOR ALFA"));
    grab(f, QStringLiteral("funciona-vinculo-basicos.png"));
    tecla(f, Qt::Key_F10);
    EXPECT_EQ(f->paginasVinculo()->currentIndex(), 1);
    grab(f, QStringLiteral("funciona-vinculo-complementares.png"));
    tecla(f, Qt::Key_F9);
    EXPECT_EQ(f->paginasVinculo()->currentIndex(), 0);

    // Insert on the bonds tab starts a bond; the person tab waits while it is edited.
    question.answer = false;
    // Bruno already has a bond, so starting another asks whether to copy it. The answer No set
    // above lets the new bond begin without copied data.
    tecla(f, Qt::Key_Insert);
    ASSERT_TRUE(dm.tblVincFunc().isEditing());
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(f->PageControl1()->currentIndex(), 1);
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(dm.tblVincFunc().isEditing());

    tecla(f, Qt::Key_F4);
    ASSERT_EQ(f->PageControl1()->currentIndex(), 0);
    grab(f, QStringLiteral("funciona-pessoa.png"));
    // Person in edit: F5 refused, Enter moves on without pressing a button, Esc cancels.
    f->BTNeditarClick();
    ASSERT_TRUE(dm.TblFuncionario().isEditing());
    QWidget* nome = f->control("NOME", 0);
    EXPECT_TRUE(nome->hasFocus() || QApplication::focusWidget() == nome);
    // The key goes to the focused widget, as a real keystroke would. The record must still be in
    // edit afterwards, which shows that Enter pressed neither Save nor Cancel, and the focus must
    // have left the name.
    tecla(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dm.TblFuncionario().isEditing());
    EXPECT_NE(QApplication::focusWidget(), nome);
    // F5 opened the bonds tab earlier in this test; with the person in edit it must leave the tab
    // as it is, so an unfinished person is not left behind.
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(f->PageControl1()->currentIndex(), 0);
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(dm.TblFuncionario().isEditing());
    // Browsing: Esc goes to the search box, and from there closes the form.
    tecla(f, Qt::Key_Escape);
    EXPECT_TRUE(f->edPesquisa()->hasFocus());
    EXPECT_TRUE(f->isVisible());
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

// The title names the person in front: after "Novo" the caption alone (not the person shown before),
// the name again when the new record is cancelled, and the name typed once it is saved.
TEST_F(TfFuncionaTest, TitleFollowsTheRecordShown)
{
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    TfFunciona* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários - FUNCIONÁRIO: BRUNO"));
    f->BTNnovoClick();
    // The exact state is checked, not just isEditing(): an inserted record has no name yet and
    // shows the bare caption, while the edit further down keeps BRUNO in the title.
    ASSERT_EQ(dm.TblFuncionario().state(), ds::DatasetState::Insert);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários"));
    f->BTNCancelarClick();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários - FUNCIONÁRIO: BRUNO"));
    f->BTNeditarClick();
    ASSERT_TRUE(dm.TblFuncionario().isEditing());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários - FUNCIONÁRIO: BRUNO"));
    f->BTNCancelarClick();
}

TEST_F(TfFuncionaTest, SearchBoxPadsTheRegistrationAndTakesDigitsOnly)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    TfFunciona* f = abrir();
    // The form must start on person 2, or finding person 1 below would prove nothing.
    ASSERT_EQ(dm.TblFuncionario().fieldByName("MATRICULA").asInt(), 2);
    // The letter is dropped, leaving 123, which is padded to seven digits as 0000123. That is the
    // registration of Ana's bond, so the search moves to person 1. The number typed is a bond's
    // registration, not the person's number.
    QTest::keyClicks(f->edPesquisa(), QStringLiteral("12A3"));
    QApplication::processEvents();
    EXPECT_EQ(f->edPesquisa()->text(), QStringLiteral("123"));
    EXPECT_EQ(dm.TblFuncionario().fieldByName("MATRICULA").asInt(), 1);
    // A person found elsewhere by F3.
    searchAnswer = db::Value(std::int64_t(2));
    // F3 takes the key set in searchAnswer as if the operator had picked it, so the form moves
    // from person 1 to person 2.
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("BRUNO"));
}

TEST_F(TfFuncionaTest, NewBondAsksToCopyThePreviousOneOnly)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    // The bond with the larger registration is inactive on purpose. Since it is the one copied, an
    // "S" in the new bond's ATIVO can only have been set by the form and not taken over from the
    // source.
    exec(vinculo(2, QStringLiteral("0000200"), 1, "1", "N"));
    TfFunciona* f = abrir();
    // Bruno has no bond: no question, nothing copied.
    f->PageControl1()->setCurrentIndex(1);
    // The form is on Bruno, the highest number, who has no bond to copy. CARGO stays null while
    // CD_FUNCIONA is already 2, so the link to the person is filled even when nothing is copied.
    f->BTNnovoClick();
    ASSERT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_TRUE(dm.tblVincFunc().fieldByName("CARGO").isNull());
    EXPECT_EQ(dm.tblVincFunc().fieldByName("CD_FUNCIONA").asInt(), 2);
    f->BTNCancelarClick();

    // Ana: the bond with the largest registration (the inactive 0000200) lends its data.
    f->PageControl1()->setCurrentIndex(0);
    // The person is changed from the first tab, and the bonds tab is entered again afterwards, so
    // that its dataset holds Ana's bonds when the new one is started.
    ASSERT_TRUE(f->mostrarPessoa(1));
    f->PageControl1()->setCurrentIndex(1);
    question.answer = true;
    f->BTNnovoClick();
    ASSERT_EQ(question.asked.size(), 1);
    EXPECT_EQ(question.lastTitle, QStringLiteral("Pergunta"));
    ds::Dataset& v = dm.tblVincFunc();
    EXPECT_EQ(v.fieldByName("CARGO").asInt(), 1);
    EXPECT_EQ(v.fieldByName("CONTA").asString(), QStringLiteral("000000123456"));
    EXPECT_EQ(v.fieldByName("ATIVO").asString(), QStringLiteral("S"));
    EXPECT_EQ(v.fieldByName("PROCESSA").asString(), QStringLiteral("S"));
    // The registration identifies the bond and must not be copied: two bonds with 0000200 would be
    // indistinguishable. It is left null for the save to number.
    EXPECT_TRUE(v.fieldByName("MATRICULA").isNull());
    EXPECT_TRUE(f->flag("ATIVO")->isChecked());
    EXPECT_TRUE(f->flag("APOSENTADO")->isChecked());

    // Saved with an empty registration: numbered, current, and listed in the grid.
    ASSERT_TRUE(f->control("DAT_ADMISS", 1));
    v.fieldByName("DAT_ADMISS").setAsDate(QDate(2024, 1, 2));
    v.fieldByName("HORAS_DIA").setAsInt(8);
    f->BTNSalvarClick();
    EXPECT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    // Ana's two bonds plus the new one make 3. Reading the database rather than the dataset shows
    // that the row was really stored.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = 1").toInt(), 3);
    EXPECT_EQ(v.fieldByName("CD_FUNCIONA").asInt(), 1);
    // The number given by the save has seven characters, the same width as 0000123, which the
    // padding of the search box relies on.
    EXPECT_EQ(v.fieldByName("MATRICULA").asString().size(), 7);
}

// The bond's dismissal code, "(F2)" like the other codes of the form, offers its list while the bond is edited.
TEST_F(TfFuncionaTest, F2OnTheDismissalCodeOffersTheCodesList)
{
    cadastro();
    exec(pessoa(2, QStringLiteral("BRUNO")));
    TfFunciona* f = abrir();
    f->PageControl1()->setCurrentIndex(1);
    f->BTNnovoClick();
    ASSERT_TRUE(dm.tblVincFunc().isEditing());
    auto* codigo = qobject_cast<QLineEdit*>(f->control(QStringLiteral("COD_DESLIG"), employees::forms::kFonteVinculo));
    ASSERT_NE(codigo, nullptr);
    const registers::FieldDescription* campo =
        f->description().field(QStringLiteral("COD_DESLIG"), employees::forms::kFonteVinculo);
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->caption, QStringLiteral("Cód. Desligamento (F2)"));
    QString oferecido;
    // The key click below does not return while the modal list is open, so the choice has to be
    // scheduled beforehand. The zero timer fires inside the list's own event loop, when the list
    // is the active modal widget. The locals captured by reference are still alive then, because
    // the test is waiting in keyClick().
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<ui::TFArvore*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        for (int i = 0; i < picker->quantidade(); ++i)
            if (picker->textoEntrada(i).startsWith(QStringLiteral("21 - "))) {
                // The entry is matched with its separator, "21 - ", so that a longer code starting
                // with 21 would not be taken. Its text is kept before choosing, for the check
                // after the list has closed.
                oferecido = picker->textoEntrada(i);
                picker->escolher(i);
                return;
            }
        // If the code is not offered, the list is closed without a choice. The key click then
        // returns and the test fails on the empty text instead of waiting without end.
        picker->reject();
    });
    QTest::keyClick(codigo, Qt::Key_F2);
    EXPECT_TRUE(oferecido.startsWith(QStringLiteral("21 - Rescisão sem justa causa por iniciativa do empregado")));
    EXPECT_EQ(dm.tblVincFunc().fieldByName("COD_DESLIG").asString().trimmed(), QStringLiteral("21"));
    f->BTNCancelarClick();
}

TEST_F(TfFuncionaTest, PhotoLimitsAndStoredBytes)
{
    TfFunciona* f = abrir();
    f->BTNnovoClick();
    ASSERT_TRUE(dm.TblFuncionario().isEditing());
    ds::Field& foto = dm.TblFuncionario().fieldByName("FOTO");

    // 50000 bytes is refused and 49999, further down, is accepted, so the limit itself already
    // counts as too large. Both files hold the same small picture and differ in padding, so size
    // alone decides.
    const QString grande = jpeg(50000, QStringLiteral("grande.jpg"));
    // escolherFoto stands in for the file dialog and returns the path the operator would have
    // picked.
    f->escolherFoto = [&] { return grande; };
    f->BtnFotoClick();
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Diminua o tamanho da imagem!\rLimite: 50Kb"));
    EXPECT_TRUE(foto.isNull());

    const QString png = QDir(dir.path()).filePath(QStringLiteral("foto.png"));
    // A picture of 10 by 10 pixels is far below the size limit, so the refusal can come from the
    // format alone.
    QImage(10, 10, QImage::Format_RGB32).save(png);
    f->escolherFoto = [&] { return png; };
    f->BtnFotoClick();
    EXPECT_EQ(sink.texts().value(1),
              QStringLiteral("Formato de imagem não suportado! Formato suportado: Jpeg ou Bitmap"));
    EXPECT_TRUE(foto.isNull());

    // The extension is spelled in capitals and in its long form, so the format check must accept
    // that spelling as well as ".jpg".
    const QString certa = jpeg(49999, QStringLiteral("certa.JPEG"));
    QFile arquivo(certa);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    f->escolherFoto = [&] { return certa; };
    f->BtnFotoClick();
    // The field must hold the file's bytes unchanged, padding included. Decoding the picture and
    // encoding it again would give a different length and fail here.
    EXPECT_EQ(foto.asBytes(), bytes);
    EXPECT_FALSE(f->foto()->pixmap().isNull());
    grab(f, QStringLiteral("funciona-pessoa-nova-foto.png"));
    EXPECT_EQ(f->btnFoto()->text(), QStringLiteral("Apagar"));
    // The button erases a stored photo.
    f->BtnFotoClick();
    // The same button loads or erases depending on whether a photo is stored, and its caption
    // follows: "Apagar" with a photo, "Carregar" without. escolherFoto is still set here, so a
    // mistaken load would leave the field filled.
    EXPECT_TRUE(foto.isNull());
    EXPECT_EQ(f->btnFoto()->text(), QStringLiteral("Carregar"));
}

TEST_F(TfFuncionaTest, NewPersonIsSavedThroughTheRulesAndStaysCurrentByItsKey)
{
    // Another operator's person holds a higher number than the generator gives.
    exec(pessoa(1000, QStringLiteral("OUTRO")));
    TfFunciona* f = abrir();
    // cadastro() was not called, so no bond type exists and the save does not insist on PIS/PASEP
    // and CTPS, which the list below leaves out.
    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    EXPECT_EQ(p.fieldByName("TIPO_PIS_PASEP").asString(), QStringLiteral("2"));
    EXPECT_EQ(p.fieldByName("ALVARA_16ANOS").asString(), QStringLiteral("N"));
    // The name carries both accents and an apostrophe. It must come back unchanged after the save,
    // which pasting it between quotes into a statement would not achieve.
    const std::pair<const char*, const char*> valores[] = {
        {"NOME", "JOSÉ D'ÁVILA"}, {"CPF", "52998224725"}, {"RUA", "RUA B"}, {"NRUA", "10"}, {"BAIRRO", "CENTRO"},
        {"CEP", "60000000"}, {"COD_IBGE", "2304400"}, {"GRAU_INSTRUCAO", "07"}, {"RG", "123"},
        {"ORG_EMISSOR", "SSP"}, {"T_ELEITOR", "004356870906"}, {"ZONA_ELEITORAL", "1"}, {"SECAO_ELEITORAL", "1"},
        {"ESTADO_CIVIL", "C"}, {"SEXO", "M"}, {"NACIONALIDADE", "1-BRASILEIRO(A)"}, {"CD_NATURALIDADE", "2304400"},
        {"CAPCIVIL", "1 CAPAZ"}, {"MAE", "MARIA"}};
    for (const auto& [campo, valor] : valores)
        p.fieldByName(QString::fromLatin1(campo)).setAsString(QString::fromUtf8(valor));
    p.fieldByName("DATANASC").setAsDate(QDate(1990, 5, 1));
    p.fieldByName("DATA_EMISS_RG").setAsDate(QDate(2010, 5, 1));
    f->BTNSalvarClick();
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(p.fieldByName("NOME").asString(), QStringLiteral("JOSÉ D'ÁVILA"));
    // Person 1000 has the highest number, so a form that simply went to the last person after
    // saving would show OUTRO. It has to find the saved record again by its own key.
    EXPECT_NE(p.fieldByName("MATRICULA").asInt(), 1000);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 2);
}

TEST_F(TfFuncionaTest, DeletionsKeepEverythingConsistent)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    exec(vinculo(2, QStringLiteral("0000124"), 1));
    // Both court records carry CD_FUNCIONA 1 and differ by registration, so a deletion by person
    // instead of by bond would remove one too many and be noticed below.
    exec(tcm(1, QStringLiteral("0000123")));
    exec(tcm(2, QStringLiteral("0000124")));
    TfFunciona* f = abrir();

    // A person with bonds is not deleted.
    question.answer = true;
    // The answer is Yes, so it is the bonds and not a missing confirmation that keep the person in
    // place.
    f->BTNExcluirClick();
    EXPECT_EQ(sink.texts().value(0), employees::kMsgPessoaComVinculos);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 1);

    // A bond another row still refers to: nothing of it goes, not even its court record.
    exec(QStringLiteral("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF, "
                        "MATRICULA_PENSIONISTA) VALUES (1, 1, 'FILHO', 'FILHO', '2010-01-01', 'N', '0000123')"));
    f->PageControl1()->setCurrentIndex(1);
    // Checked before deleting, because the assertions that follow count rows for this
    // registration.
    ASSERT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    f->BTNExcluirClick();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Erro ao tentar excluir o Registro."));
    // The bond and its court record must go together or not at all. Here the dependant refers to
    // 0000123, the deletion fails, and the court record has to be there still, even if it was
    // removed first within the same operation.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000123'").toInt(), 1);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO").toInt(), 2);

    // Without it the bond and its court record go; the other bond's court record stays.
    exec(QStringLiteral("DELETE FROM DEPENDENTES"));
    f->BTNExcluirClick();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO").toInt(), 1);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000123'").toInt(), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000124'").toInt(), 1);
    // After the deletion the form stands on the bond that is left, not on an empty record.
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000124"));
}

TEST_F(TfFuncionaTest, DeleteInADateFieldEmptiesThatFieldOnly)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    // Both dates are filled so that the test can see the difference: Delete pressed in ANUENIO
    // must empty it and leave DATA_DESLIG at 2024-01-31. There is one bond, so the update needs no
    // condition.
    exec(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-01-31', ANUENIO = '2012-01-01'"));
    TfFunciona* f = abrir();
    f->PageControl1()->setCurrentIndex(1);
    f->BTNeditarClick();
    ASSERT_TRUE(dm.tblVincFunc().isEditing());
    QWidget* anuenio = f->control("ANUENIO", 1);
    anuenio->setFocus();
    tecla(anuenio, Qt::Key_Delete);
    EXPECT_TRUE(dm.tblVincFunc().fieldByName("ANUENIO").isNull());
    EXPECT_EQ(dm.tblVincFunc().fieldByName("DATA_DESLIG").asDate(), QDate(2024, 1, 31));
}

TEST_F(TfFuncionaTest, PopupOpensRegistersAndRestoresTheKeys)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    TfFunciona* f = abrir();
    QStringList captions;
    for (QAction* a : f->menuVinculos()->actions())
        captions << a->text();
    // The count is a fatal check because the next lines take entries 5 and 6 by position. An entry
    // added or moved in this menu means adjusting those positions.
    ASSERT_EQ(captions.size(), 9);
    f->menuVinculos()->actions().at(5)->trigger();   // "Cadastrar Vínculo"
    f->menuVinculos()->actions().at(6)->trigger();   // "Cadastrar Nível Salarial"
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TFrmVinculos:T2368601"),
                                    QStringLiteral("TFrmNiveisSalariais:T2368701")}));
    // Two other registers have been requested by now, and the form's code and name must still be
    // its own, or later actions would run under another register's identity.
    EXPECT_EQ(f->context().codigoform, QStringLiteral("P7820030"));
    EXPECT_EQ(nomeform, QStringLiteral("Ffunciona"));
    EXPECT_FALSE(f->btnCorrigir()->isVisible());

    // The menu finds the register under the class it names.
    const auto& tabela = employees::forms::employeeFormTable();
    // The table is checked by position, so the order of its first three entries is part of what
    // this test fixes. make() is called to show that the entry really builds the class it names.
    ASSERT_FALSE(tabela.empty());
    EXPECT_EQ(tabela[0].formClass, QStringLiteral("TfFunciona"));
    EXPECT_TRUE(qobject_cast<TfFunciona*>(keep(tabela[0].make(env(), nullptr))));
    EXPECT_EQ(tabela[1].formClass, QStringLiteral("TFrmFuncionarios"));
    EXPECT_EQ(tabela[2].formClass, QStringLiteral("TFrmFunc_TCM_CE"));
}

// The value is padded to eleven characters first and stripped to digits afterwards. "1234567890"
// has ten characters and gains a zero. "123.456.789" already has eleven, so it gains none and ends
// with nine digits. "123.456.789-01" is longer and just loses its punctuation, and an empty value
// becomes eleven zeros. Reversing the two steps would give 00123456789 for the third kind.
TEST(CorrigirFuncionarios, CpfPaddedThenDigits)
{
    using employees::forms::CpfCorrigido;
    const std::pair<const char*, const char*> casos[] = {
        {"123.456.789-01", "12345678901"}, {"1234567890", "01234567890"}, {"123.456.789", "123456789"},
        {"52998224725", "52998224725"}, {"", "00000000000"}};
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(CpfCorrigido(QString::fromLatin1(entrada)), QString::fromLatin1(saida)) << entrada;
}

TEST_F(TfFuncionaTest, CorrigirRewritesEveryCpfAndEmptyMother)
{
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    // Ana has a punctuated CPF and a mother's name of one blank, which must count as empty. Bruno
    // has a ten-digit CPF and a real mother's name, which must survive.
    exec(QStringLiteral("UPDATE FUNCIONARIO SET CPF = '529.982.247-25', MAE = ' ' WHERE MATRICULA = 1"));
    exec(QStringLiteral("UPDATE FUNCIONARIO SET CPF = '1234567890' WHERE MATRICULA = 2"));
    employees::forms::CorrigirCpfEMae(dm.VADIravid);
    // The commit makes the changes visible to committed(), and the retaining form keeps the
    // transaction's context open for the datasets.
    dm.commitRetaining();
    EXPECT_EQ(committed("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = 1").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(committed("SELECT MAE FROM FUNCIONARIO WHERE MATRICULA = 1").toString(), QStringLiteral("INDETERMINADO"));
    EXPECT_EQ(committed("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = 2").toString(), QStringLiteral("01234567890"));
    EXPECT_EQ(committed("SELECT MAE FROM FUNCIONARIO WHERE MATRICULA = 2").toString(), QStringLiteral("MARIA"));
}

TEST_F(TfFuncionaTest, CodeFieldsSearchWithF2AndWarnOnLeaving)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    exec(QStringLiteral("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                        "VALUES (2, 'ENFERMEIRO', '2', 3000, '225125', 'N')"));
    TfFunciona* f = abrir();
    f->PageControl1()->setCurrentIndex(1);
    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());

    // F2 in the post writes the chosen code, and the name beside follows.
    searchAnswer = db::Value(std::int64_t(2));
    tecla(f->control("CARGO", 1), Qt::Key_F2);
    // The search is noted with the lookup and the key field it was asked for, which shows that F2
    // in the post searched posts. Post 2 was inserted above so that the code changes from 1 to 2
    // and the name from MEDICO to ENFERMEIRO.
    EXPECT_EQ(searches.value(0), QStringLiteral("cdsFindCargo:CODIGO"));
    EXPECT_EQ(v.fieldByName("CARGO").asInt(), 2);
    EXPECT_EQ(f->nameLabel("CARGO", 1)->text(), QStringLiteral("ENFERMEIRO"));

    // The sector's search needs the organ first.
    v.fieldByName("ORGAO").clear();
    tecla(f->control("SETOR", 1), Qt::Key_F2);
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Preencha o código do Órgão antes de buscar o setor"));
    // The count is still the 1 from the post, so the sector's search was refused before it began,
    // and the cursor is sent to the organ that has to be filled.
    EXPECT_EQ(searches.size(), 1);
    EXPECT_TRUE(f->control("ORGAO", 1)->hasFocus());
    f->BTNCancelarClick();

    // A wrong CPF warns on leaving and keeps what was typed.
    f->PageControl1()->setCurrentIndex(0);
    f->BTNeditarClick();
    auto* cpf = qobject_cast<QLineEdit*>(f->control("CPF", 0));
    cpf->setFocus();
    // The stored CPF is selected first so that the typed one replaces it instead of being added to
    // it.
    cpf->selectAll();
    QTest::keyClicks(cpf, QStringLiteral("12345678900"));
    tecla(cpf, Qt::Key_Tab);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), employees::kMsgCpfInvalido);
    // The warning does not undo the typing: the field holds the wrong number, and the cursor comes
    // back so that the operator can correct it.
    EXPECT_EQ(dm.TblFuncionario().fieldByName("CPF").asString(), QStringLiteral("12345678900"));
    EXPECT_TRUE(cpf->hasFocus());
}

TEST_F(TfFuncionaTest, BancoDoBrasilAccountIsCheckedOnceWhenTypedAndNeverWhenEmpty)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    TfFunciona* f = abrir();
    f->PageControl1()->setCurrentIndex(1);
    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    // vinculo() writes bank 104, so the bank is changed to 001, the one whose account numbers are
    // checked here.
    v.fieldByName("BANCO").setAsString(QStringLiteral("001"));
    auto* conta = qobject_cast<QLineEdit*>(f->control("CONTA", 1));
    ASSERT_NE(conta, nullptr);
    // Behaves like an operator: enters the field, replaces its whole content or empties it with
    // Delete, and leaves with Tab. Leaving matters, because that is when the check runs.
    const auto sair = [&](const QString& digitado) {
        conta->setFocus();
        conta->selectAll();
        if (digitado.isEmpty())
            QTest::keyClick(conta, Qt::Key_Delete);
        else
            QTest::keyClicks(conta, digitado);
        tecla(conta, Qt::Key_Tab);
    };
    // Earlier messages are dropped so that the comparisons below count the account warning alone.
    sink.shown.clear();

    // Empty: nothing to check, the cursor moves on.
    sair(QString());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_FALSE(conta->hasFocus());

    // A wrong account warns and takes the cursor back, once: leaving again lets the operator go
    // (to change the bank, say).
    sair(QStringLiteral("000000012346"));
    // The whole list is compared, so a second warning for the same departure would fail too. The
    // count must still be 1 after the next Tab, when the unchanged account is let through.
    EXPECT_EQ(sink.texts(), QStringList{employees::kMsgContaBB});
    EXPECT_TRUE(conta->hasFocus());
    tecla(conta, Qt::Key_Tab);
    EXPECT_EQ(sink.texts().size(), 1);
    EXPECT_FALSE(conta->hasFocus());
    f->BTNCancelarClick();
}

TEST_F(TfFuncionaTest, PaSavesTheSagresRecordWithTheBondsRegistration)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    // A bond whose sector is in no register is not in the grid but is still shown as the only bond.
    exec(vinculo(1, QStringLiteral("0000123"), 1, "99"));
    // The bond is missing from the grid, which has 0 rows, yet it is the current record of the
    // dataset. The grid's row count is therefore no measure of whether the person has bonds.
    TfFunciona* f = abrir(QStringLiteral("PA"));
    f->PageControl1()->setCurrentIndex(1);
    EXPECT_EQ(f->gradeVinculos()->model()->rowCount(), 0);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));

    question.answer = true;
    f->BTNnovoClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    // The answer Yes copied the old bond, including its sector 99. The sector is therefore set to
    // 1, and the registration is given by hand so that the value expected in the SAGRES record is
    // known beforehand.
    v.fieldByName("MATRICULA").setAsString(QStringLiteral("0000500"));
    v.fieldByName("SETOR").setAsInt(1);
    v.fieldByName("DAT_ADMISS").setAsDate(QDate(2024, 2, 1));
    v.fieldByName("HORAS_DIA").setAsInt(8);
    // Source 2 is the SAGRES record. It has entered edit together with the bond, although the test
    // touched just the bond.
    ds::Dataset* s = f->dataSource(2)->dataset();
    ASSERT_TRUE(s && s->isEditing());
    s->fieldByName("NUMPROCESSTCMPA").setAsString(QStringLiteral("123/2024"));
    // The grid is disabled during the edit, so the operator cannot move to another bond with two
    // records half filled.
    EXPECT_FALSE(f->gradeVinculos()->isEnabled());
    grab(f, QStringLiteral("funciona-vinculo-pa.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    // The test never wrote a registration to this record. It has to take 0000500 from the bond
    // when both are saved.
    EXPECT_EQ(committed("SELECT MATRICULA FROM VINC_FUNC_SAGRESPA WHERE NUMPROCESSTCMPA = '123/2024'").toString(),
              QStringLiteral("0000500"));
    EXPECT_EQ(v.fieldByName("MATRICULA").asString(), QStringLiteral("0000500"));
    // Two bonds exist now, but the grid lists one: the new bond has a registered sector and the
    // old one still has 99.
    EXPECT_EQ(f->gradeVinculos()->model()->rowCount(), 1);
}

namespace {

// The maintenance form as the register sees it, on a pay row of a person.
struct ManutencaoFalsa : calculation::ManutencaoFolha
{
    // Empty means that the maintenance form has no current pay row. This is the one value the
    // tests change; the other answers stay neutral, and the form never reports itself busy.
    std::optional<std::int64_t> pessoa;
    calculation::FolhaManutencao folha() const override { return {}; }
    std::optional<std::int64_t> pessoaAtual() const override { return pessoa; }
    QString matriculaAtual() const override { return {}; }
    std::optional<std::int64_t> eventoAtual() const override { return std::nullopt; }
    bool ocupada() const override { return false; }
    void setOcupada(bool) override {}
};

} // namespace

// The same form is handed the maintenance form twice, so the second call shows that an open
// register moves to the person given and not just a new one. Bruno, number 2, is shown first,
// which makes the move to Ana visible.
TEST_F(TfFuncionaTest, OpensOnTheMaintenanceFormsPerson)
{
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    TfFunciona* f = abrir();
    ManutencaoFalsa m;
    f->abrirComManutencao(m);   // no current pay row: the highest-numbered person stays
    EXPECT_EQ(dm.TblFuncionario().fieldByName("MATRICULA").asInt(), 2);
    m.pessoa = 1;
    f->abrirComManutencao(m);
    EXPECT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("ANA"));
    EXPECT_EQ(f->PageControl1()->currentIndex(), 0);
}

namespace {

// The base-salary event that the rows of linhaFolha() point to by code 1 and CPROV 'SB'. It must
// be inserted by any test that expects a base salary to be computed.
const char* const kEventoSB =
    "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, "
    "CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, PERMITE_REPETICAO, "
    "TIPO, OPERACAO, TIPOBASE, VALOR_FIXO, ATIVO, ORDEM) VALUES (1, 'VENCIMENTO', 'N', 'N', 'N', 'S', 'N', 'N', 'N', "
    "'SB', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '+', 'M', '02', 'N', 'S', '001')";

// Gives one base-salary row of the 2024 normal payroll for person 1. The month is two-digit text,
// "06" and not "6", because the counts compare it as text. The amounts are zero, so a value other
// than zero found later must have been calculated.
QString linhaFolha(const QString& matricula, const char* mes)
{
    return QStringLiteral(
               "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
               "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES "
               "('2024-06-01', '2024', '%2', 't', 1, '%1', 1, 'SB', 'P', 'M', 'S', 30, 0, 0, 'C', 'N', 'N', '1', 3, 1, "
               "1, 7, 5, 3, 1, 1)")
        .arg(matricula)
        .arg(QString::fromLatin1(mes));
}

} // namespace

// A new installation: the register opens with nobody (the bond dataset has never opened in
// this run). The first person's bond page carries the required markers from the start, not
// only after a refused save.
TEST_F(TfFuncionaTest, BondsRequiredFieldsAreMarkedFromTheStart)
{
    cadastro();
    TfFunciona* f = abrir();
    // This is the condition the test is about: if the bond dataset had been opened already, its
    // fields would be known and the markers would prove nothing.
    ASSERT_FALSE(dm.tblVincFunc().isActive());
    // The person and the bond are inserted after the form has opened on nobody.
    // abrirComManutencao() then brings her in without opening a second form.
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    ManutencaoFalsa m;
    m.pessoa = 1;
    f->abrirComManutencao(m);
    tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->PageControl1()->currentIndex(), 1);
    ASSERT_TRUE(dm.tblVincFunc().isActive());
    QApplication::processEvents();
    QStringList marcados;
    // The markers are part of the label text, a trailing asterisk, so all labels of the form are
    // collected and the expected captions looked up among them.
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->text().endsWith(u'*'))
            marcados << l->text();
    for (const char* r : {"Unidade Orçamentária (F2)*", "Departamento (F2)*", "Fonte (F2)*",
                          "Exposição a Agentes Nocivos*", "Órgão (F2)*", "Setor (F2)*", "Lotação (F2)*", "Cargo (F2)*",
                          "Admissão*"})
        EXPECT_TRUE(marcados.contains(QString::fromUtf8(r))) << r << " in " << marcados.join('|').toStdString();
    // No message may have appeared: a refused save would also mark the fields, and the markers
    // must not depend on one.
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    grab(f, QStringLiteral("funciona-vinculo-obrigatorios.png"));
}

// The person's fields SEFIP's worker record asks for the category of one of their bonds are marked
// as required ones are: a bond of category 01 marks PIS/PASEP, CTPS, its series and the birth date. A
// person without bonds is marked by the bond types reported to SEFIP, a field only when every type
// asks for it: with a type of category 13 beside the 01, only the PIS/PASEP.
TEST_F(TfFuncionaTest, FieldsSefipRequiresForTheBondsCategoryAreMarked)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    // The bond belongs to Bruno, who is shown first, and Ana has none. One form can thus show both
    // cases: marking by a bond's category and marking by the registered bond types.
    exec(vinculo(1, QStringLiteral("0000123"), 2));
    TfFunciona* f = abrir();
    ASSERT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("BRUNO"));
    // Finds the label through the control it belongs to, so the test does not depend on the
    // caption. Without a label it returns an empty text, which fails the asterisk check instead of
    // crashing.
    const auto rotulo = [f](const char* campo) {
        QLabel* l = ui::etiquetaDoControle(f->control(QString::fromLatin1(campo), 0), f);
        return l ? l->text() : QString();
    };
    const char* campos[] = {"PIS_PASEP", "CTPS", "SERIE_CTPS", "DATANASC"};
    for (const char* c : campos)
        EXPECT_TRUE(rotulo(c).endsWith(u'*')) << c << ": " << rotulo(c).toStdString();
    EXPECT_EQ(rotulo("SERIE_CTPS"), QStringLiteral("Série*"));
    grab(f, QStringLiteral("funciona-exigidos-sefip.png"));

    // The second type is added after Bruno has been checked. Ana then faces categories 1 and 13
    // together, and since CTPS and its series are not asked for by both, their asterisks disappear
    // while that of the PIS/PASEP stays.
    exec("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
         "VINCULO_DIRF) VALUES (2, 'AUTONOMO', '1', 'S', '10', 'S', 13, 'N', 1)");
    ManutencaoFalsa m;
    m.pessoa = 1;
    f->abrirComManutencao(m);
    ASSERT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("ANA"));
    EXPECT_EQ(rotulo("SERIE_CTPS"), QStringLiteral("Série"));
    EXPECT_EQ(rotulo("CTPS"), QStringLiteral("CTPS"));
    EXPECT_TRUE(rotulo("PIS_PASEP").endsWith(u'*')) << rotulo("PIS_PASEP").toStdString();
}

// On an empty installation whose bond types are all of SEFIP category 01, the very first "Novo" marks
// PIS/PASEP, CTPS and its series as every later one does, and the save refuses the person without them,
// naming them in one message with the cursor in the first; filled, the person is saved.
TEST_F(TfFuncionaTest, FirstNewPersonIsMarkedAndRefusedWithoutWhatSefipAsks)
{
    cadastro();
    TfFunciona* f = abrir();
    ASSERT_TRUE(dm.TblFuncionario().isEmpty());
    const auto rotulo = [f](const char* campo) {
        QLabel* l = ui::etiquetaDoControle(f->control(QString::fromLatin1(campo), 0), f);
        return l ? l->text() : QString();
    };
    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    // The asterisks must be there before any save is tried, although no person has ever been shown
    // in this form.
    for (const char* c : {"PIS_PASEP", "CTPS", "SERIE_CTPS", "DATANASC"})
        EXPECT_TRUE(rotulo(c).endsWith(u'*')) << c << ": " << rotulo(c).toStdString();
    preencherPessoaNova(p);
    f->BTNSalvarClick();
    EXPECT_TRUE(p.isEditing());
    // The refusal must come before anything is written: the record is still in edit and the table
    // still empty.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 0);
    ASSERT_FALSE(sink.texts().isEmpty());
    EXPECT_TRUE(sink.texts().last().startsWith(
        QStringLiteral("Preencha os campos \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\": a SEFIP os exige")))
        << sink.texts().join(" | ").toStdString();
    QWidget* pis = f->control(QStringLiteral("PIS_PASEP"), 0);
    // The control may be made of several widgets, so focus on a child inside it counts as being in
    // the field.
    EXPECT_TRUE(pis->hasFocus() || QApplication::focusWidget() == pis || pis->isAncestorOf(QApplication::focusWidget()));

    p.fieldByName("PIS_PASEP").setAsString(QStringLiteral("12034567899"));
    p.fieldByName("CTPS").setAsString(QStringLiteral("1234567"));
    p.fieldByName("SERIE_CTPS").setAsString(QStringLiteral("00123"));
    f->BTNSalvarClick();
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    // Joining both columns in one query checks them together. A null in either would make the
    // whole result null and fail the comparison.
    EXPECT_EQ(committed("SELECT CTPS || '/' || SERIE_CTPS FROM FUNCIONARIO").toString(), QStringLiteral("1234567/00123"));
}

// On a database without any bond type no category is known: the first person is saved without the
// documents SEFIP asks for, and the save says so, with what SEFIP asks and that the bond's save will
// tell. Once a bond of category 01 exists, its save names what the person lacks, and the bond is
// saved; filled, the bond's save says nothing more.
TEST_F(TfFuncionaTest, WithoutBondTypesThePersonsSaveWarnsAndTheBondsSaveNamesWhatTheCategoryAsks)
{
    // The form opens before cadastro() has run, so there is no bond type and no category can be
    // known. The same gap that stops the save in the test above has to become a warning here.
    TfFunciona* f = abrir();
    ASSERT_TRUE(dm.TblFuncionario().isEmpty());
    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    preencherPessoaNova(p);
    f->BTNSalvarClick();
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), 1);
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().text,
              QStringLiteral("A pessoa foi salva sem \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\", e nenhum tipo de "
                             "vínculo está cadastrado para saber a categoria do seu vínculo. A SEFIP exige o PIS/PASEP "
                             "de todo trabalhador, e a CTPS com a série nas categorias 01, 03, 04, 06, 07 e 26: o "
                             "trabalhador sem eles fica fora do arquivo. Preencha-os assim que os tiver; ao salvar o "
                             "vínculo, o programa diz o que a categoria dele exige."));
    EXPECT_EQ(sink.shown.last().icon, data::MessageSink::Icon::Warning);
    // The number comes from the generator and is not known beforehand, so it is read from the
    // single stored row and given to the bond below.
    const int pessoa = committed("SELECT MATRICULA FROM FUNCIONARIO").toInt();
    f->close();

    // A bond of category 01: its save names the three documents and keeps the bond.
    cadastro();
    exec(vinculo(1, QStringLiteral("0000123"), pessoa));
    sink.shown.clear();
    f = abrir();
    f->PageControl1()->setCurrentIndex(1);
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_EQ(v.fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    f->BTNeditarClick();
    // vinculo() writes 160 hours, so finding 150 in the database shows that the bond was stored in
    // spite of the warning about the person.
    v.fieldByName("HORAS_TRAB").setAsInt(150);
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT HORAS_TRAB FROM VINCULOS_FUNCIONARIO").toInt(), 150);
    const QString aviso = QStringLiteral(
        "O vínculo foi salvo, mas a pessoa está sem \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\": a SEFIP os exige "
        "para a categoria do vínculo e deixa fora do arquivo o trabalhador sem eles. Preencha-os nos dados pessoais e "
        "salve a pessoa.");
    EXPECT_TRUE(sink.texts().contains(aviso)) << sink.texts().join(" | ").toStdString();

    // Filled (the work card's series alone missing, then none): the save names what is left.
    exec(QStringLiteral("UPDATE FUNCIONARIO SET PIS_PASEP = '12034567899', CTPS = '1234567'"));
    sink.shown.clear();
    f->BTNeditarClick();
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_TRUE(sink.texts().contains(QStringLiteral(
        "O vínculo foi salvo, mas a pessoa está sem \"Série da CTPS\": a SEFIP o exige para a categoria do vínculo e "
        "deixa fora do arquivo o trabalhador sem ele. Preencha-o nos dados pessoais e salve a pessoa.")))
        << sink.texts().join(" | ").toStdString();
    exec(QStringLiteral("UPDATE FUNCIONARIO SET SERIE_CTPS = '00123'"));
    sink.shown.clear();
    f->BTNeditarClick();
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    // Other messages are allowed after a complete save; what must not appear is one that mentions
    // SEFIP.
    for (const QString& t : sink.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("SEFIP"))) << t.toStdString();
}

TEST_F(TfFuncionaTest, SavedBondKeepsTheLatestNormalPayrollInStep)
{
    cadastro();
    exec(QString::fromLatin1(kEventoSB));
    exec(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', SALBASE = '01'"));
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    exec(vinculo(2, QStringLiteral("0000124"), 1));
    // The latest payroll is that of 06/2024, and bond 0000123 has a row in it. The other bond
    // starts with a row of 05 alone, so the June rows can be attributed to the first bond.
    exec(linhaFolha(QStringLiteral("0000123"), "06"));
    exec(linhaFolha(QStringLiteral("0000124"), "05"));
    // Counts the rows of month 06 alone, so older payrolls do not disturb the result.
    const auto linhas = [this](const char* mat) {
        return committed(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '%1' AND MES_REF = '06'")
                             .arg(QLatin1String(mat)))
            .toInt();
    };

    // Elsewhere than CE: deactivation only. Unticking "Ativo ?" offers to delete the rows of 06/2024.
    TfFunciona* f = abrir(QStringLiteral("BA"));
    f->PageControl1()->setCurrentIndex(1);
    f->gradeVinculos()->setFocus();
    // Ana has two bonds, so the one under test is located explicitly and checked before it is
    // changed.
    dm.tblVincFunc().locate(QStringLiteral("MATRICULA"), db::Value(QStringLiteral("0000123")));
    ASSERT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    f->BTNeditarClick();
    f->flag("ATIVO")->setChecked(false);
    // Yes here means that the pay rows may be deleted. The June row goes, while the bond itself
    // stays and remains the current one.
    question.answer = true;
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_TRUE(question.asked.contains(employees::kMsgPerguntaDesativado));
    EXPECT_TRUE(sink.texts().contains(employees::kMsgVencimentosExcluidos));
    EXPECT_EQ(linhas("0000123"), 0);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    // Active again: the base salary is offered in every state; answered No, nothing is written.
    question.asked.clear();
    question.answer = false;
    f->BTNeditarClick();
    f->flag("ATIVO")->setChecked(true);
    f->BTNSalvarClick();
    // The complete list is compared: re-activation must ask about the base salary and nothing
    // else, and the answer No must leave June without a row for this bond.
    EXPECT_EQ(question.asked, QStringList{employees::kMsgPerguntaSalarioBase}) << question.asked.join(" | ").toStdString();
    EXPECT_EQ(linhas("0000123"), 0);
    f->close();
    question.answer = true;

    // CE too: re-activation offers the base salary and computes it with the newer engine (post's 5,000.00).
    // The sector does not require the court data: the incomplete court record stays in edit, unsaved.
    exec(linhaFolha(QStringLiteral("0000124"), "06"));
    exec(QStringLiteral("UPDATE SETOR SET INF_TCM = 'N'"));
    TfFunciona* ce = abrir(QStringLiteral("CE"));
    ce->PageControl1()->setCurrentIndex(1);
    dm.tblVincFunc().locate(QStringLiteral("MATRICULA"), db::Value(QStringLiteral("0000123")));
    ce->BTNeditarClick();
    // Nothing is changed in this edit. The bond is active but has no row in the latest payroll,
    // and that alone is enough for the save to offer the base salary.
    ce->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_TRUE(question.asked.contains(employees::kMsgPerguntaSalarioBase));
    EXPECT_TRUE(sink.texts().contains(employees::kMsgSalarioBaseIncluido)) << sink.texts().join(" | ").toStdString();
    // The amount is the SALARIO_BASE of post 1. The row had been deleted and the helper writes
    // zeros, so 5000.00 shows that the calculation really ran.
    EXPECT_EQ(committed("SELECT VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = '0000123' AND MES_REF = '06' AND CPROV = 'SB'")
                  .toCurrency()
                  .toString(2),
              QStringLiteral("5000.00"));
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    // Every missing court field at once, by its label; the acts' "Número" and "Data" by their group.
    const QString faltando = sink.texts().filter(QStringLiteral("Preencha os campos")).value(0);
    EXPECT_TRUE(faltando.startsWith(QStringLiteral("Preencha os campos \"Data da Posse\", \"Tipo de Cargo\", ")))
        << sink.texts().join(" | ").toStdString();
    // More than one act has a field labelled just "Número", so the bare label would not tell the
    // operator which one to fill.
    EXPECT_EQ(faltando.count(QStringLiteral("\"Número\"")), 0) << faltando.toStdString();
    // The bond is saved while its court record is not: source 3 stays in edit with what was typed,
    // and the table is still empty.
    EXPECT_TRUE(ce->dataSource(3)->dataset()->isEditing());
    EXPECT_EQ(committed("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE").toInt(), 0);
}

TEST_F(TfFuncionaTest, CeSaveChecksThePensionerAndTheRequiredCourtRecord)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    TfFunciona* f = abrir(QStringLiteral("CE"));
    f->PageControl1()->setCurrentIndex(1);
    ASSERT_NE(f->abaTcm(), nullptr);
    f->BTNeditarClick();
    // Source 3 is the court record. It enters edit together with the bond and is saved or refused
    // with it.
    ds::Dataset& t = *f->dataSource(3)->dataset();
    ASSERT_TRUE(t.isEditing());
    tecla(f, Qt::Key_F7);
    EXPECT_EQ(f->subAbas()->currentWidget(), f->abaTcm());
    // The dismissal group follows the bond's dismissal date and code.
    auto grupo = [f](const QString& titulo) {
        for (QGroupBox* b : f->abaTcm()->findChildren<QGroupBox*>())
            if (b->title() == titulo)
                return b;
        return static_cast<QGroupBox*>(nullptr);
    };
    ASSERT_NE(grupo(employees::forms::kGruposTcm[3]), nullptr);
    EXPECT_FALSE(grupo(employees::forms::kGruposTcm[3])->isVisible());
    // The date and the code act separately: the date alone brings up group 4, while group 3 waits
    // until the code 11 is written too.
    dm.tblVincFunc().fieldByName("DATA_DESLIG").setAsDate(QDate(2024, 1, 31));
    EXPECT_FALSE(grupo(employees::forms::kGruposTcm[3])->isVisible());
    EXPECT_TRUE(grupo(employees::forms::kGruposTcm[4])->isVisible());
    dm.tblVincFunc().fieldByName("COD_DESLIG").setAsString(QStringLiteral("11"));
    EXPECT_TRUE(grupo(employees::forms::kGruposTcm[3])->isVisible());

    // A pensioner with another kind of dismissal, or none, is refused.
    t.fieldByName("MATRIC_PEN").setAsString(QStringLiteral("0000999"));
    // "A" is another kind of dismissal and the empty text is none at all. Messages are cleared in
    // each round so that the exact comparison sees the refusal of that round.
    for (const char* tipo : {"A", ""}) {
        t.fieldByName("TIPO_DESLIG").setAsString(QString::fromLatin1(tipo));
        sink.shown.clear();
        f->BTNSalvarClick();
        EXPECT_EQ(sink.texts(), QStringList{employees::kMsgPensionistaSoMorte}) << tipo;
        EXPECT_TRUE(dm.tblVincFunc().isEditing());
    }
    // With "O - Morte" it passes; the incomplete record is then refused where the court data are required.
    t.fieldByName("TIPO_DESLIG").setAsString(QStringLiteral("O"));
    sink.shown.clear();
    f->BTNSalvarClick();
    ASSERT_FALSE(sink.texts().empty());
    // The sector was left as inserted, without the INF_TCM = 'N' other tests set, so the court
    // data are required. Both records must stay in edit, so nothing typed is lost.
    EXPECT_EQ(sink.texts().last(), employees::kMsgPreenchaTcm);
    EXPECT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_TRUE(t.isEditing());

    // Complete: both saved, the record under the bond's registration.
    const std::pair<const char*, db::Value> valores[] = {
        {"DATA_POSSE", QDate(2010, 1, 1)}, {"TIPO_DE_CARGO", QStringLiteral("01")}, {"F_INGRESSO", QStringLiteral("C")},
        {"SIT_FUNC", QStringLiteral("1")}, {"TR_SERV_PUBLICO", QStringLiteral("J")}, {"REG_FUNC", QStringLiteral("E")},
        {"REG_PREV", QStringLiteral("P")}, {"NUM_EXPED", QStringLiteral("1")}, {"DATA_EXPED", QDate(2010, 1, 1)},
        {"TIPO_EXPED", QStringLiteral("P")}, {"NUM_AMPARO", QStringLiteral("2")}, {"DATA_AMPARO", QDate(2009, 1, 1)},
        {"DATA_PUBLI_AMPARO", QDate(2009, 1, 2)}, {"TIPO_AMPARO", QStringLiteral("M")}};
    // The values are typed database values, so dates and texts can go through the same loop.
    for (const auto& [c, v] : valores)
        t.fieldByName(QString::fromLatin1(c)).setValue(v);
    grab(f, QStringLiteral("funciona-vinculo-tcm.png"));
    sink.shown.clear();
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    // The joined text reads 0000123, C, 1, O and 0000999. The test never gave the record a
    // registration, so the first part must come from the bond; a null in any column would make the
    // whole result null.
    EXPECT_EQ(committed("SELECT MATRICULA || F_INGRESSO || SIT_FUNC || TIPO_DESLIG || MATRIC_PEN FROM FUNCIONARIO_TCMCE")
                  .toString(),
              QStringLiteral("0000123C1O0000999"));

    // A stored functional situation that is no digit shows no item (no conversion error).
    exec(QStringLiteral("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = 'X'"));
    // The value was changed behind the form, and ticking this box makes it read the records again.
    // The box list then has index -1, no selection, while the field keeps the X instead of being
    // overwritten.
    f->visualizarInativos()->setChecked(true);
    auto* sit = qobject_cast<QComboBox*>(f->control(QStringLiteral("SIT_FUNC"), 3));
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(sit->currentIndex(), -1);
    EXPECT_EQ(f->dataSource(3)->dataset()->fieldByName("SIT_FUNC").asString(), QStringLiteral("X"));
}

TEST_F(TfFuncionaTest, CeRetiredAndPensionerBondsKeepTheirBenefitRow)
{
    cadastro();
    // The same number serves as the code and as TIPO_VINCULO, because one argument fills both
    // places marked %1.
    for (auto [codigo, nome] : {std::pair{15, "APOSENTADO"}, std::pair{16, "PENSIONISTA"}})
        exec(QStringLiteral("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                            "LICITACAO, VINCULO_DIRF, TIPO_VINCULO) VALUES (%1, '%2', '1', 'S', '10', 'S', 1, 'N', 1, "
                            "'%1')")
                 .arg(codigo)
                 .arg(QLatin1String(nome)));
    exec(QStringLiteral("UPDATE SETOR SET INF_TCM = 'N'"));
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));

    // Outside CE there is no benefit page at all.
    EXPECT_EQ(abrir(QStringLiteral("BA"))->abaBeneficio(), nullptr);

    TfFunciona* f = abrir(QStringLiteral("CE"));
    f->show();
    f->PageControl1()->setCurrentIndex(1);
    ASSERT_NE(f->abaBeneficio(), nullptr);
    EXPECT_FALSE(f->abaBeneficioVisivel());
    ds::Dataset& b = *f->dataSource(employees::forms::kFonteBeneficio)->dataset();
    // Finds a benefit group by its position in kGruposBeneficio. Group 0 belongs to retirement and
    // group 1 to pension, while group 2 is shown with retirement as well. isHidden() is asked
    // rather than isVisible(), so the answer does not depend on which page is in front.
    auto grupo = [f](int i) {
        for (QGroupBox* g : f->abaBeneficio()->findChildren<QGroupBox*>())
            if (g->title() == employees::forms::kGruposBeneficio[i])
                return g;
        return static_cast<QGroupBox*>(nullptr);
    };

    // A retirement type: the page with the retirement group, a benefit row appended with the edit.
    f->BTNeditarClick();
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(15);
    ASSERT_TRUE(f->abaBeneficioVisivel());
    tecla(f, Qt::Key_F11);
    EXPECT_EQ(f->subAbas()->currentWidget(), f->abaBeneficio());
    EXPECT_FALSE(grupo(0)->isHidden());
    EXPECT_TRUE(grupo(1)->isHidden());
    EXPECT_FALSE(grupo(2)->isHidden());
    // No benefit row is stored yet, so choosing the retirement type must append one. After it is
    // saved, the pension type has to find the same row and open it for edit.
    ASSERT_EQ(b.state(), ds::DatasetState::Insert);
    auto* beneficio = qobject_cast<QComboBox*>(f->control(QStringLiteral("TPBENEFICIO"), employees::forms::kFonteBeneficio));
    ASSERT_NE(beneficio, nullptr);
    beneficio->setCurrentIndex(4);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the
    // signal is sent by hand. The item at index 4 is stored as 5, which the query after the save
    // confirms.
    emit beneficio->activated(4);
    b.fieldByName("NUMACORDAO").setAsString(QStringLiteral("AC-1"));
    grab(f, QStringLiteral("funciona-aposentados.png"));
    // The court record is incomplete but not required: the bond is saved, and so is its benefit row.
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    // The registration in the first part was not written by the test; it has to come from the
    // bond.
    EXPECT_EQ(committed("SELECT MATRICULA || '/' || TPBENEFICIO || '/' || NUMACORDAO FROM BENEFICIO_RPPS").toString(),
              QStringLiteral("0000123/5/AC-1"));
    EXPECT_TRUE(f->abaBeneficioVisivel());
    EXPECT_EQ(b.fieldByName("TPBENEFICIO").asString(), QStringLiteral("5"));

    // A pension type edits the same row: the former servant's registration is padded on leaving it.
    f->BTNeditarClick();
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(16);
    EXPECT_TRUE(grupo(0)->isHidden());
    EXPECT_FALSE(grupo(1)->isHidden());
    ASSERT_EQ(b.state(), ds::DatasetState::Edit);
    auto* ex = qobject_cast<QLineEdit*>(f->control(QStringLiteral("MATRICULA_EXSERV"), employees::forms::kFonteBeneficio));
    ASSERT_NE(ex, nullptr);
    // A field on a hidden page cannot take the focus, so the benefit page is brought to the front
    // first.
    f->subAbas()->setCurrentWidget(f->abaBeneficio());
    ex->setFocus();
    QTest::keyClicks(ex, QStringLiteral("123"));
    // The focus does not really leave the field, so the signal that leaving would send is emitted
    // here. 123 is padded to 0000123, Ana's own bond, and her name appears beside it.
    emit ex->editingFinished();
    EXPECT_EQ(b.fieldByName("MATRICULA_EXSERV").asString(), QStringLiteral("0000123"));
    EXPECT_EQ(f->nameLabel(QStringLiteral("MATRICULA_EXSERV"), employees::forms::kFonteBeneficio)->text(),
              QStringLiteral("ANA"));
    // Cancel leaves the stored row as it was.
    f->BTNCancelarClick();
    EXPECT_FALSE(b.isEditing());
    // The padded registration was in the dataset but never saved, so the stored column must still
    // be null.
    EXPECT_TRUE(committed("SELECT MATRICULA_EXSERV FROM BENEFICIO_RPPS").isNull());

    // Another type hides the page; its benefit row is neither changed nor saved.
    f->BTNeditarClick();
    // This change is made while the page is still showing and must be dropped when the type goes
    // back to 1. If it were saved with the bond, the last query would find AC-2 instead of AC-1.
    b.fieldByName("NUMACORDAO").setAsString(QStringLiteral("AC-2"));
    dm.tblVincFunc().fieldByName("VINCULO").setAsInt(1);
    EXPECT_FALSE(f->abaBeneficioVisivel());
    EXPECT_FALSE(b.isEditing());
    EXPECT_TRUE(f->control(QStringLiteral("DAT_ADMISS"), employees::forms::kFonteVinculo)->isEnabled());
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT NUMACORDAO FROM BENEFICIO_RPPS").toString(), QStringLiteral("AC-1"));
}

// The bond list keeps its height while a clerk types in the bond's fields below it: names that
// come and go beside the codes never move the fields under the cursor.
TEST_F(TfFuncionaTest, TheBondListKeepsItsHeightWhileTheClerkTypes)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(1, QStringLiteral("0000123"), 1));
    TfFunciona* f = abrir();
    // A fixed window size makes the layout repeatable, so a change in height can come from the
    // typing alone.
    f->resize(1366, 738);
    QApplication::processEvents();
    tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->PageControl1()->currentIndex(), 1);
    f->BTNeditarClick();
    ASSERT_TRUE(dm.tblVincFunc().isEditing());
    QApplication::processEvents();
    ui::DBGrid* lista = f->gradeVinculos();
    // The height is measured after the edit has begun and the layout has settled, so changes
    // caused by entering edit do not count.
    const int altura = lista->height();
    // The lower edge is also taken in the form's coordinates, because the list could keep its
    // height and still be pushed up or down together with the fields below it.
    const QPoint onde = lista->mapTo(f, QPoint(0, lista->height()));
    for (const char* campo : {"SETOR", "LOTACAO", "CARGO", "ORGAO", "FONTE", "DEPARTAMENTO"}) {
        auto* codigo = qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(campo), 1));
        // Some code fields may be composite controls, in which case the editable line is found
        // inside them.
        if (!codigo)
            codigo = f->control(QString::fromLatin1(campo), 1)->findChild<QLineEdit*>();
        ASSERT_NE(codigo, nullptr) << campo;
        codigo->setFocus();
        codigo->selectAll();
        // One and two digits and then an empty text take the name beside the code through its
        // changes. Events run after each text, since the layout would otherwise not have reacted
        // before the measurement.
        for (const QString& texto : {QStringLiteral("9"), QStringLiteral("99"), QString()}) {
            codigo->setText(texto);
            QApplication::processEvents();
            EXPECT_EQ(lista->height(), altura) << campo << " " << texto.toStdString();
            EXPECT_EQ(lista->mapTo(f, QPoint(0, lista->height())), onde) << campo;
        }
    }
    grab(f, QStringLiteral("funciona-vinculo-1366.png"));
}

} // namespace tf_funciona_test

