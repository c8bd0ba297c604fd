// The payslip messages register: the bond-type list written by Save and read back
// from the current message, the registration padded, the names beside the targets.

#include "../registers_forms/RegisterFormsSupport.h"

#include "../employees/DependentesDb.h"

#include "payslips/forms/TfrmMensagensCC.h"

#include "platform/dataset/Dataset.h"
#include "ui/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using payslips::forms::TfrmMensagensCC;

// Drives the register of payslip messages through its controls and checks the stored rows and the
// names shown beside the targets. SetUp stores three bond types before open builds the form, which
// lists them with check boxes. Saving writes the ticked codes as comma-separated text into
// VINCULOS, and moving to another message or cancelling ticks the list again from that text. The
// helpers fill, tick and ticked stand in for the user on the message fields and on that list.
class TfrmMensagensCCTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // Code 10 is there beside 1 and 2 because it begins with the same digit as 1: reading the
        // codes by part of their text would mix them up.
        for (const auto& [codigo, nome] : std::vector<std::pair<int, const char*>>{{1, "EFETIVO"}, {2, "COMISSIONADO"}, {10, "CONTRATADO"}})
            exec(QStringLiteral("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                                "LICITACAO, REG_PREV, VINCULO_DIRF) values (%1, '%2', '1', 'S', '10', 'S', 1, 'N', '1', 1)")
                     .arg(codigo)
                     .arg(QString::fromLatin1(nome)));
    }
    TfrmMensagensCC* open() { return keep(new TfrmMensagensCC(env(QStringLiteral("CE"), QStringLiteral("U000056S")))); }

    // Returns the full captions, such as "10 - CONTRATADO", in list order and not in the order of
    // ticking.
    static QStringList ticked(TfrmMensagensCC* f)
    {
        QStringList out;
        for (int i = 0; i < f->CLBVinculos->count(); ++i)
            if (f->CLBVinculos->item(i)->checkState() == Qt::Checked)
                out << f->CLBVinculos->item(i)->text();
        return out;
    }
    // Takes the position in the list, not the code: row 2 is code 10.
    static void tick(TfrmMensagensCC* f, int row, bool on = true)
    {
        f->CLBVinculos->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The dataset must already be in insert or edit, so callers press the new button first. The
    // year and the message are typed, while month and payroll type are set straight on the
    // dataset.
    void fill(TfrmMensagensCC* f, const QString& ano, int mes, const QString& texto)
    {
        QTest::keyClicks(qobject_cast<QLineEdit*>(f->control("ANO")), ano);
        QTest::keyClick(qobject_cast<QLineEdit*>(f->control("ANO")), Qt::Key_Return);
        // Pads the month to two digits, 3 giving "03", the form in which it is stored.
        f->dataset(0)->fieldByName("MES").setAsString(QStringLiteral("%1").arg(mes, 2, 10, QChar(u'0')));
        f->dataset(0)->fieldByName("TIPOFOLHA").setAsString(QStringLiteral("N"));
        // The messages are memos: Enter starts a new line.
        auto* memo = qobject_cast<QPlainTextEdit*>(f->control("MENSAGEM"));
        // A fatal check in a helper leaves only the helper, and it compiles only because fill
        // returns void.
        ASSERT_NE(memo, nullptr);
        const QStringList linhas = texto.split(u'\n');
        // The text is typed line by line with Enter between the lines, so "BOAS\nFESTAS" takes a
        // single Enter.
        for (int i = 0; i < linhas.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, linhas[i]);
        }
    }
};

// Checks the two conversions between ticked codes and stored text on their own, with no form and
// no database.
TEST(VinculosText, CodesInOrderAndReadBack)
{
    using payslips::forms::codigosVinculos;
    using payslips::forms::listaVinculos;
    // Sorted by number, whatever the order given: 10 and 1 become "1,10".
    EXPECT_EQ(listaVinculos({10, 1}), QStringLiteral("1,10"));
    EXPECT_EQ(listaVinculos({}), QString());
    EXPECT_EQ(codigosVinculos(QStringLiteral("1,10,")), (QList<int>{1, 10}));
    // Empty text gives an empty list and not a list holding a zero.
    EXPECT_EQ(codigosVinculos(QStringLiteral("")), QList<int>{});
    // Neither code may be taken for 1 or 2, although both contain the digit 1.
    EXPECT_EQ(codigosVinculos(QStringLiteral("10,12")), (QList<int>{10, 12}));
}

// Follows two messages through one window: the first is saved with ticks, the second without, so
// ticks left over from the first would show up in the second.
TEST_F(TfrmMensagensCCTest, SaveWritesTheTickedTypesAndANewMessageStartsEmpty)
{
    auto* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Mensagens de Contracheque"));
    ASSERT_EQ(f->CLBVinculos->count(), 3);
    EXPECT_EQ(f->CLBVinculos->item(2)->text(), QStringLiteral("10 - CONTRATADO"));

    // The grid of all messages is the group " Visualização ", at rest while a message is edited.
    auto* visualizacao = qobject_cast<QGroupBox*>(f->grid(0)->parentWidget());
    ASSERT_NE(visualizacao, nullptr);
    EXPECT_EQ(visualizacao->title(), QStringLiteral(" Visualização "));
    f->BTNnovo->click();
    EXPECT_TRUE(f->control("ANO")->hasFocus());
    EXPECT_TRUE(ticked(f).isEmpty());
    // The grid is disabled during the insert, so another row can't be picked there until the
    // message is saved.
    EXPECT_FALSE(visualizacao->isEnabled());
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_FORM"))
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_FORM") + "/mensagenscc-dados.png");
    fill(f, "2024", 3, "BOAS\nFESTAS");
    // Model 6's text takes at most 90 characters, whatever is typed.
    QTest::keyClicks(qobject_cast<QPlainTextEdit*>(f->control("MENSAGEM6")), QString(95, u'X'));
    // Row 2 is ticked before row 0, yet the text stored below is "1,10": the order of ticking
    // leaves no trace.
    tick(f, 2);
    tick(f, 0);
    f->BTNSalvar->click();
    // Browse state shows that the save went through; on failure the collected messages tell why it
    // didn't.
    ASSERT_EQ(f->dataset(0)->state(), ds::DatasetState::Browse) << sink.texts().join('\n').toStdString();
    EXPECT_TRUE(visualizacao->isEnabled());
    // Finds the row by its text with a bare line feed between the lines, which also proves how the
    // line break was stored.
    const QString boasFestas = QStringLiteral(" from MENSAGENS_CC where MENSAGEM = 'BOAS' || ascii_char(10) || 'FESTAS'");
    EXPECT_EQ(committed("select VINCULOS" + boasFestas).toString(), "1,10");
    EXPECT_EQ(committed("select MES" + boasFestas).toString(), "03");
    EXPECT_EQ(committed("select MENSAGEM6" + boasFestas).toString(), QString(90, u'X'));

    // The next message of the window starts from an empty list; none ticked stores nothing.
    f->BTNnovo->click();
    EXPECT_TRUE(ticked(f).isEmpty());
    fill(f, "2024", 4, "SEM VINCULOS");
    f->BTNSalvar->click();
    // A null and an empty text are both accepted as "no bond types".
    EXPECT_EQ(committed("select coalesce(VINCULOS, '') from MENSAGENS_CC where MENSAGEM = 'SEM VINCULOS'").toString(), "");
    EXPECT_EQ(committed("select count(*) from MENSAGENS_CC").toInt(), 2);
}

// The rows are stored before the form opens, so the ticks checked here come from the stored text
// and not from anything the user did.
TEST_F(TfrmMensagensCCTest, TheListFollowsTheCurrentMessageAndCancel)
{
    exec("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) values (1, '2024', '01', 'N', 'A', '2,10,')");
    exec("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, VINCULOS) values (2, '2024', '02', 'N', 'B', '1')");
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    ASSERT_EQ(d->recordCount(), 2);
    // A trailing comma is read past.
    EXPECT_EQ(ticked(f), (QStringList{"2 - COMISSIONADO", "10 - CONTRATADO"}));
    // Two of three are ticked, a mixed state, for which the tick-all box shows no caption.
    EXPECT_EQ(f->CBMarcar->text(), QString());
    d->next();
    EXPECT_EQ(ticked(f), QStringList{"1 - EFETIVO"});
    // Ticking in an edit that is cancelled is forgotten.
    f->BTNeditar->click();
    // Row 1 is code 2, which this message doesn't hold. After the cancel the list has to match the
    // stored "1" again.
    tick(f, 1);
    f->BTNCancelar->click();
    EXPECT_EQ(ticked(f), QStringList{"1 - EFETIVO"});
}

TEST_F(TfrmMensagensCCTest, TheTickAllBoxTicksClearsAndTellsTheState)
{
    auto* f = open();
    f->BTNnovo->click();
    EXPECT_EQ(f->CBMarcar->text(), QStringLiteral("Desmarcar Todos"));
    f->CBMarcar->click();
    EXPECT_EQ(ticked(f).size(), 3);
    EXPECT_EQ(f->CBMarcar->text(), QStringLiteral("Marcar todos"));
    // Unticking a single row by hand must update the caption too, and ticking it again brings back
    // the caption for a full list.
    tick(f, 1, false);
    EXPECT_EQ(f->CBMarcar->text(), QString());
    tick(f, 1);
    EXPECT_EQ(f->CBMarcar->text(), QStringLiteral("Marcar todos"));
    f->CBMarcar->click();
    EXPECT_TRUE(ticked(f).isEmpty());
    EXPECT_EQ(f->CBMarcar->text(), QStringLiteral("Desmarcar Todos"));
}

// Only the month is filled in. The refused save must leave the dataset in insert, so what was
// entered isn't lost, and must store nothing.
TEST_F(TfrmMensagensCCTest, MissingYearIsRefusedAndTheRowStaysInInsert)
{
    auto* f = open();
    f->BTNnovo->click();
    f->dataset(0)->fieldByName("MES").setAsString(QStringLiteral("01"));
    f->BTNSalvar->click();
    EXPECT_EQ(f->dataset(0)->state(), ds::DatasetState::Insert);
    EXPECT_FALSE(sink.texts().isEmpty());
    EXPECT_EQ(committed("select count(*) from MENSAGENS_CC").toInt(), 0);
}

// Covers the position of the two groups on the filter page, then the fields as typed, then the
// name lookup for each kind of target.
TEST_F(TfrmMensagensCCTest, TargetsShowTheirNamesAndTheRegistrationIsPadded)
{
    // The three levels are numbered 01, 01 and 001. Put together they give the codes used below:
    // 01 for the body, 0101 for the unit and 0101001 for the sector.
    exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (1, 'SECRETARIA DE ADMINISTRACAO', '01', '01')");
    exec("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (1, 'GABINETE', 1, '01', '01')");
    exec("insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR) values (1, 'PESSOAL', 1, 1, '001')");
    // Registrations of seven and eight characters that share their first seven.
    for (const auto& [codigo, matricula, nome] : {std::tuple{1, "0000123", "ANA"}, std::tuple{2, "1234567", "BRUNO"},
                                                  std::tuple{3, "12345678", "CARLA"}}) {
        deptest::pessoa(dm.VADIravid, codigo, QString::fromLatin1(nome));
        deptest::vinculo(dm.VADIravid, codigo, QString::fromLatin1(matricula), codigo);
    }
    dm.commitRetaining();
    auto* f = open();
    f->BTNnovo->click();
    f->choosePage(QStringLiteral("Filtros"));
    // The bond types at the right of the target edits.
    f->show();
    // Lets the layout run; before that the positions compared below would not be the final ones.
    QApplication::processEvents();
    auto* vinculos = f->findChild<QGroupBox*>(QStringLiteral("GBVinculos"));
    QGroupBox* alvos = nullptr;
    for (QGroupBox* g : f->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral(" Filtros básicos (Use F2 para pesquisar) "))
            alvos = g;
    ASSERT_NE(vinculos, nullptr);
    ASSERT_NE(alvos, nullptr);
    // The left edge of the bond types lies at or past the right edge of the targets. The next
    // check puts its top above their bottom, so it is beside them and not below.
    EXPECT_GE(vinculos->mapTo(f, QPoint(0, 0)).x(), alvos->mapTo(f, QPoint(alvos->width(), 0)).x());
    EXPECT_LT(vinculos->mapTo(f, QPoint(0, 0)).y(), alvos->mapTo(f, QPoint(0, alvos->height())).y());
    auto* matricula = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
    ASSERT_NE(matricula, nullptr);
    // Typed digits are padded on the left to seven places when Enter is pressed: 123 is stored as
    // 0000123.
    QTest::keyClicks(matricula, "123");
    QTest::keyClick(matricula, Qt::Key_Return);
    EXPECT_EQ(f->dataset(0)->fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));

    // Digits only for the person.
    QTest::keyClicks(qobject_cast<QLineEdit*>(f->control("FUNCIONARIO")), "12a3");
    // The letter is dropped as it is typed, so 12a3 ends up as 123.
    QTest::keyClick(qobject_cast<QLineEdit*>(f->control("FUNCIONARIO")), Qt::Key_Return);
    EXPECT_EQ(f->dataset(0)->fieldByName("FUNCIONARIO").asString(), QStringLiteral("123"));

    struct Case
    {
        const char* field;
        const char* typed;
        const char* name;
    };
    // Here the values go straight into the dataset, without typing. 123 must still find 0000123,
    // and 12345678 must not be cut to the 1234567 of another employee. Sector 101001 is 0101001
    // without its leading zero and finds the same name; an unknown, non-numeric or empty target
    // leaves the label blank.
    for (const Case& c : {Case{"MATRICULA", "123", "ANA"}, Case{"MATRICULA", "1234567", "BRUNO"},
                          Case{"MATRICULA", "12345678", "CARLA"}, Case{"MATRICULA", "99", ""},
                          Case{"ORGAO", "01", "SECRETARIA DE ADMINISTRACAO"}, Case{"UNID_ORC", "0101", "GABINETE"},
                          Case{"SETOR", "0101001", "PESSOAL"}, Case{"SETOR", "101001", "PESSOAL"},
                          Case{"SETOR", "X1", ""}, Case{"SETOR", "", ""}}) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        f->dataset(0)->fieldByName(QString::fromLatin1(c.field)).setAsString(QString::fromLatin1(c.typed));
        // Gives pending events a chance to run, so the label is read after any update that was
        // queued.
        QApplication::processEvents();
        EXPECT_EQ(f->nameLabel(QString::fromLatin1(c.field))->text(), QString::fromUtf8(c.name));
    }
    // A sector that is no number shows no name and no failure.
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('\n').toStdString();
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_FORM"))
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_FORM") + "/mensagenscc.png");
}

} // namespace
