// The leaves register and the leave types: the save steps, the admission
// check, the institute box by type code and pension regime, the two-digit
// codes, the SEFIP hints, the history and the type form's own permission code.

#include "LeaveFormsSupport.h"

#include "leave/Afastamentos.h"
#include "leave/forms/LeaveForms.h"
#include "leave/forms/TFrmAfast.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBCheckBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using leave::forms::TFrmAfast;

class TFrmAfastTest : public leavetest::LeaveFormTest
{
protected:
    void SetUp() override
    {
        LeaveFormTest::SetUp();
        for (auto [codigo, regime] : {std::pair{1, "1"}, std::pair{2, "2"}})
            tx().execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                         "LICITACAO, REG_PREV, VINCULO_DIRF) values (:C, 'TIPO', '1 - PERMANENTE', 'S', '10', 'S', 1, "
                         "'N', :R, 1)",
                         {{"C", codigo}, {"R", regime}});
        leavetest::pessoa(tx(), 7, "MARIA DA SILVA");
        leavetest::pessoa(tx(), 8, "JOSE SOUZA");
        leavetest::vinculo(tx(), 1, "0000123", 7, "2020-03-10", "S", 2);   // own regime
        leavetest::vinculo(tx(), 2, "0000456", 8, "2020-03-10", "S", 1);   // general regime
        dm.commitRetaining();
    }

    TFrmAfast* abrir()
    {
        auto* f = keep(new TFrmAfast(env(QStringLiteral("CE"), QStringLiteral("T2368901"))));
        return f;
    }
    static ds::Field& campo(TFrmAfast* f, const char* nome) { return f->dataset(0)->fieldByName(QString::fromLatin1(nome)); }
    static void digitaMatricula(TFrmAfast* f, const QString& texto)
    {
        auto* e = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
        e->setText(texto);
        emit e->textEdited(texto);
        emit e->editingFinished();
    }
    // A new leave of the bond with the type, from `inicio`.
    void novo(TFrmAfast* f, const QString& matricula, const char* tipo, const char* inicio)
    {
        f->BTNnovo->click();
        digitaMatricula(f, matricula);
        campo(f, "COD_AFAST").setAsString(QString::fromLatin1(tipo));
        campo(f, "DATA_INICIAL").setValue(leavetest::iso(inicio));
    }
};

TEST_F(TFrmAfastTest, SavesTheBondsPersonTheTypesDescriptionAndFlagsFromTheAdmissionDayOn)
{
    auto* f = abrir();
    EXPECT_EQ(nomeform, "AFASTAMENTO");
    novo(f, "123", "07", "2020-03-09");
    EXPECT_EQ(campo(f, "MATRICULA").asString(), "0000123");
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA DA SILVA");
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts(), QStringList{leave::kMsgAfastAntesAdmissao});
    EXPECT_EQ(sink.shown.value(0).title, "Atenção");
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from AFASTAMENTO").toInt(), 0);

    campo(f, "DATA_INICIAL").setValue(leavetest::iso("2020-03-10"));
    f->BTNSalvar->click();
    EXPECT_FALSE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select COD_AFAST || '|' || T_AFAST || '|' || CD_FUNCIONA || '|' || FERIAS || '|' || PAG_INST "
                        "|| '|' || trim(coalesce(MES_INI, '') || coalesce(ANO_INI, '') || coalesce(MES_FIM, '') || "
                        "coalesce(ANO_FIM, '')) from AFASTAMENTO")
                  .toString(),
              "07|07 - LICENÇA DOENÇA EM FAMILIA|7|N|N|");
    ASSERT_TRUE(f->historico()->isActive());
    EXPECT_EQ(f->historico()->recordCount(), 1);
    EXPECT_TRUE(f->grupoHistorico()->isEnabled());
    grab(f, "afastamentos.png");

    // Without a bond: the required-field message, nothing stored.
    sink.shown.clear();
    f->BTNnovo->click();
    campo(f, "COD_AFAST").setAsString("01");
    campo(f, "DATA_INICIAL").setValue(leavetest::iso("2021-01-01"));
    f->BTNSalvar->click();
    EXPECT_EQ(sink.shown.size(), 1);
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from AFASTAMENTO").toInt(), 1);
    // Insert while editing starts no other record.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(f, &insert);
    EXPECT_EQ(f->dataset(0)->state(), ds::DatasetState::Insert);
    EXPECT_TRUE(campo(f, "DATA_INICIAL").value().toDate().isValid());
}

TEST_F(TFrmAfastTest, InstituteBoxShowsForInstituteTypesOfOwnRegimeBondsOnly)
{
    struct Caso
    {
        const char* matricula;
        const char* tipo;
        bool mostra;
        const char* gravado;
    };
    const Caso casos[] = {
        {"0000123", "04", true, "S"},  {"0000456", "04", false, "N"}, {"0000123", "15", true, "S"},
        {"0000123", "01", false, "N"}, {"0000123", "08", true, "S"},
    };
    auto* f = abrir();
    for (const Caso& c : casos) {
        novo(f, c.matricula, c.tipo, "2021-05-01");
        EXPECT_EQ(f->caixaInstituto()->isVisibleTo(f), c.mostra) << c.matricula << c.tipo;
        campo(f, "PAG_INST").setAsString("S");   // ticked while shown, or left from before
        f->BTNSalvar->click();
        ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
        EXPECT_EQ(campo(f, "PAG_INST").asString(), c.gravado) << c.matricula << c.tipo;
    }
    // A stored leave of code 15 of an own-regime bond shows the box ticked.
    exec("update AFASTAMENTO set PAG_INST = 'S' where COD_AFAST = '15'");
    auto* g = abrir();
    ASSERT_TRUE(g->dataset(0)->locate("COD_AFAST", QStringLiteral("15")));
    EXPECT_TRUE(g->caixaInstituto()->isVisibleTo(g));
    EXPECT_TRUE(qobject_cast<ui::DBCheckBox*>(g->caixaInstituto())->isChecked());
}

TEST_F(TFrmAfastTest, ListsShowTwoDigitCodesAndSefipHintsAndTheHistoryShowsOneLeave)
{
    exec("insert into TIPO_AFAST (CODIGO, DESCRICAO) values (25, 'LICENCA ESPECIAL')");
    leavetest::afastamento(tx(), 1, "0000123", 7, "2021-01-01", "2021-02-01", "S", "07", "07 - LICENÇA DOENÇA EM FAMILIA");
    leavetest::afastamento(tx(), 2, "0000123", 7, "2022-01-01", nullptr, "N");
    leavetest::afastamento(tx(), 3, "0000456", 8, "2022-01-01", nullptr, "N");
    dm.commitRetaining();
    auto* f = abrir();
    auto* tipos = qobject_cast<QComboBox*>(f->control("COD_AFAST"));
    QStringList itens;
    for (int i = 0; i < tipos->count(); ++i)
        itens << tipos->itemText(i);
    EXPECT_TRUE(itens.contains(QStringLiteral("07  07 - LICENÇA DOENÇA EM FAMILIA"))) << itens.join("|").toStdString();
    EXPECT_TRUE(itens.contains(QStringLiteral("25  LICENCA ESPECIAL")));

    auto* mov = qobject_cast<QComboBox*>(f->control("COD_MOV_SEFIP"));
    const int x = mov->findText(leave::itensSefipAfastamento().at(13));
    ASSERT_GE(x, 0);
    EXPECT_EQ(mov->itemData(x, Qt::ToolTipRole).toString(), "Hint for: X - Licença sem vencimentos.");
    auto* ret = qobject_cast<QComboBox*>(f->control("COD_RET_SEFIP"));
    EXPECT_EQ(ret->itemData(ret->findText(leave::itensSefipRetorno().at(0)), Qt::ToolTipRole).toString(),
              "Hint for: Z1 - Retorno de afastamento temporário por motivo de licença-maternidade;");

    // The first leave's bond: two leaves in its history; choosing the second shows it alone.
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 1));
    ASSERT_EQ(f->historico()->recordCount(), 2);
    f->historico()->last();
    f->historicoEscolhido();
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_EQ(campo(f, "CODIGO").value().toInt(), 2);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(f->findChild<QWidget*>("rgFERIAS0"))->isChecked(), true);

    // F3: the chosen bond's leaves.
    searchAnswer = db::Value(QStringLiteral("0000456"));
    f->BTNLocalizarClick();
    EXPECT_TRUE(searches.contains("cdsFindVincFuncAfast:MATRICULA"));
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_EQ(campo(f, "CODIGO").value().toInt(), 3);
}

TEST_F(TFrmAfastTest, LeaveTypesAskTheLeavesRegistersRightsAndStoreTheirDescriptionInCapitals)
{
    const auto& table = leave::forms::leaveFormTable();
    const auto it = std::find_if(table.begin(), table.end(), [](const auto& e) { return e.formClass == "TFrmTipoAfast"; });
    ASSERT_NE(it, table.end());
    auto e = env();   // the menu sets no code
    auto* f = keep(static_cast<registers::forms::TfrmCadastro*>(it->make(std::move(e), nullptr)));
    EXPECT_EQ(f->windowTitle(), "Tipo de Afastamento");
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.value(0), "T2368901:INSERIR");
    auto* descricao = qobject_cast<QLineEdit*>(f->control("DESCRICAO"));
    EXPECT_TRUE(descricao->hasFocus() || QApplication::focusWidget() == nullptr);
    descricao->setText(QStringLiteral("licença capacitação"));
    emit descricao->textEdited(descricao->text());
    auto* tipo = qobject_cast<QComboBox*>(f->control("TIPO"));
    tipo->setCurrentIndex(1);
    emit tipo->activated(1);
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join("|").toStdString();
    EXPECT_FALSE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select DESCRICAO || '|' || TIPO from TIPO_AFAST where CODIGO > 24").toString(),
              "LICENÇA CAPACITAÇÃO|2");
    // Codes shown in two digits, in the field and the grid.
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 7));
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("CODIGO"))->text(), "07");
    QAbstractItemModel* grade = f->grid(0)->model();
    EXPECT_EQ(grade->data(grade->index(6, 0)).toString(), "07");
    grab(f, "tipo-afastamento.png");
}

} // namespace
