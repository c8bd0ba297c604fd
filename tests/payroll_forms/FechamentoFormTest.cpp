// The closing, reopening and batch recalculation forms, offscreen, over a
// small synthetic entity with its month computed.

#include "PayrollFormsSupport.h"
#include "../payroll/FolhaSintetica.h"

#include "payroll/forms/TFrmFechamentoFolha.h"
#include "payroll/forms/TFrmRecalculo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Drives the closing form, its reopening mode and the batch recalculation form through their
// widgets, and checks the result in three places: the messages recorded by the shared sink, the
// rows left in the database and the text of the widgets. SetUp computes the month of 20 employees,
// then fechamento() or recalculo() builds a context over the fixture's data module, sink and form
// name and creates the form on it. Tests that prepare special rows commit them before creating the
// form. The sink accumulates, so it is cleared between steps whose whole message list is compared.
class FolhaFormTest : public payrolltest::PayrollFormTest
{
protected:
    QTemporaryDir temp;
    std::optional<report::Document> relatorio;

    void SetUp() override
    {
        // The synthetic entity brings its own structure.
        regtest::RegisterFormTest::SetUp();
        folhasintetica::prepararFolha(dm.VADIravid, 20, sink);
        // Preparing the month is given the same sink, so anything it reported is dropped here. The
        // tests compare complete message lists and must start from an empty one.
        sink.shown.clear();
    }
    db::Transaction& tx() { return dm.VADIravid; }
    // Returns a single value as trimmed text, which is why counts are compared with strings such
    // as "0" and "1".
    QString escalar(const char* sql) { return db::scalar(tx(), QString::fromLatin1(sql)).toString().trimmed(); }

    // With abertura true the same form class reopens a closed month instead of closing it. The
    // context is moved into the form, so each field has to be set before the constructor call.
    payroll::forms::TFrmFechamentoFolha* fechamento(bool abertura = false)
    {
        payroll::forms::FechamentoContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.abertura = abertura;
        c.nomeform = &nomeform;
        c.pastaTemp = temp.path();
        c.calcular = folhasintetica::calculoDoTeste(tx(), sink);
        // Keeps a copy of the report, so a test can see after the click whether one was shown and
        // read its text.
        c.mostrarRelatorio = [this](const report::Document& d) { relatorio = d; };
        auto* f = new payroll::forms::TFrmFechamentoFolha(std::move(c));
        forms << f;
        return f;
    }
    payroll::forms::TFrmRecalculo* recalculo()
    {
        payroll::forms::RecalculoContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &question;
        c.nomeform = &nomeform;
        c.calcular = folhasintetica::calculoDoTeste(tx(), sink);
        auto* f = new payroll::forms::TFrmRecalculo(std::move(c));
        forms << f;
        return f;
    }
    // Shows the widget and lets pending events run first, so the picture has the final layout. The
    // result of save() is not tested, so a picture that cannot be written does not fail the test.
    static void foto(QWidget* w, const QString& nome)
    {
        w->show();
        QApplication::processEvents();
        const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
        QDir().mkpath(shots);
        w->grab().save(shots + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

TEST_F(FolhaFormTest, ClosingFromTheFormAndItsRefusals)
{
    auto* f = fechamento();
    EXPECT_EQ(nomeform, "FRMFECHAMENTOFOLHA");
    EXPECT_EQ(f->EAno->text(), "2024");
    EXPECT_EQ(f->CBMes_ref->currentText(), "05 - Maio");
    EXPECT_TRUE(f->CBBMov->currentText().startsWith("N"));

    f->CBTipoFechamento->setCurrentIndex(3);   // por Setor
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::forms::kMsgTipoNaoDisponivel});
    // The refusal has to come before any closing row is written.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FP_GERADA"), "0");

    sink.shown.clear();
    f->CBTipoFechamento->setCurrentIndex(0);
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgFechada});
    ASSERT_EQ(f->Grade->rowCount(), 1);
    EXPECT_EQ(f->Grade->item(0, 0)->text(), "GERAL");
    // The last progress text counts the 20 employees requested in SetUp.
    EXPECT_TRUE(f->LProg->text().startsWith("Fechando a Folha: Funcionário 20 de 20-")) << f->LProg->text().toStdString();
    foto(f, "fechamento_folha");

    sink.shown.clear();
    // The same form is used again: the second click meets the closing stored by the first.
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgJaFechada});
    sink.shown.clear();
    f->EAno->setText("24");
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::forms::kMsgAno4});
}

TEST_F(FolhaFormTest, InconsistenciesShowTheirReport)
{
    // Picks an employee who has deductions. With the earnings zeroed below, the net is 0 minus the
    // deductions, which is negative and must stop the closing.
    const QString mat = escalar("SELECT FIRST 1 MATRICULA FROM FOLHA WHERE TIPOPROV = 'D' ORDER BY MATRICULA");
    tx().execute("UPDATE FOLHA SET VL_TOTAL_PRO = 0 WHERE MATRICULA = :M AND TIPOPROV = 'P'", {{"M", mat}});
    dm.commitRetaining();
    auto* f = fechamento();
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgInconsistencias});
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FP_GERADA"), "0");
    // An empty optional must not be dereferenced, so the test stops here if no report was shown.
    ASSERT_TRUE(relatorio);
    const QString texto = textoPdf(*relatorio, "inconsistencias_fechamento");
    EXPECT_TRUE(emOrdem(texto, {"RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA", mat,
                                "Funcionário com salário líquido negativo."}))
        << texto.toStdString();
}

TEST_F(FolhaFormTest, ReopeningFromTheForm)
{
    fechamento()->BTNOK->click();
    // The reopening below means nothing unless the month was really closed first.
    ASSERT_EQ(escalar("SELECT COUNT(*) FROM FP_GERADA"), "1");
    sink.shown.clear();
    auto* a = fechamento(true);
    a->BTNOK->click();
    // The first click reopens the only closed entry, so the second finds none left.
    a->BTNOK->click();
    EXPECT_EQ(sink.texts(), (QStringList{payroll::kMsgReaberta, payroll::kMsgNaoHaFechadas}));
    EXPECT_EQ(a->Grade->rowCount(), 0);
}

TEST_F(FolhaFormTest, RecalculationFromTheForm)
{
    // Blanks the computed earnings, except the 'SB' rows, so that a NULL total marks a row not yet
    // recalculated. The counts at the end rely on this mark.
    tx().execute("UPDATE FOLHA SET VL_TOTAL_PRO = NULL WHERE CPROV <> 'SB' AND TIPOPROV = 'P'");
    dm.commitRetaining();
    auto* f = recalculo();
    EXPECT_EQ(nomeform, "FRMRECALCULO");
    ASSERT_GT(f->CLBVinculo->count(), 0);
    EXPECT_EQ(f->CLBVinculo->item(0)->text().left(3), " 1-");

    // No type, no bond type, a type without rows.
    f->BTNExecutarClick();
    question.answer = true;
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    f->CBMarcar->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so it
    // is emitted by hand. Index 1 leaves no bond type marked, and index 0, used further down,
    // marks them again.
    emit f->CBMarcar->activated(1);
    f->BTNExecutarClick();
    EXPECT_EQ(sink.texts(), (QStringList{payroll::forms::kMsgInformeTipo, "Selecione pelo menos um tipo de vínculo."}));
    emit f->CBMarcar->activated(0);
    sink.shown.clear();
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("A", Qt::MatchStartsWith));
    f->BTNExecutarClick();
    EXPECT_EQ(sink.texts(), QStringList{payroll::forms::kMsgSemRegistros});

    // The thirteenth-salary entry shows its parcel box.
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("D", Qt::MatchStartsWith));
    // isVisibleTo() also answers for a form that has not been shown yet, where isVisible() would
    // be false.
    EXPECT_TRUE(f->CBTipoParcela->isVisibleTo(f));

    sink.shown.clear();
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
    EXPECT_FALSE(f->CBTipoParcela->isVisibleTo(f));
    f->EOrg->setText("1");
    EXPECT_FALSE(f->nomeDe(f->EOrg).isEmpty());
    f->BTNExecutarClick();
    EXPECT_EQ(sink.texts(), QStringList{payroll::forms::kMsgSucesso});
    // Organ 1 was the filter: no blank total may remain there, while the next check needs some
    // elsewhere, proving that the other organs were left alone.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE TIPOPROV = 'P' AND VL_TOTAL_PRO IS NULL AND CD_ORGAO = 1"), "0");
    EXPECT_NE(escalar("SELECT COUNT(*) FROM FOLHA WHERE TIPOPROV = 'P' AND VL_TOTAL_PRO IS NULL"), "0");
    EXPECT_TRUE(f->LProg->text().startsWith("Funcionário "));
    foto(f, "recalculo_folha");
}

} // namespace
