// The mass payroll maintenance forms, offscreen, over a small synthetic
// entity with its month computed: the filter's refusals and selection, the
// operation form's layouts, picking and a run.

#include "PayrollFormsSupport.h"
#include "../payroll/FolhaSintetica.h"

#include "payroll/forms/TFrmMovFolha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Answers the questions in turn (No once the list is used up) and records them.
struct Respostas : ui::IQuestion
{
    // Used from the front, one answer per question. A run that goes through takes two: yes to
    // execute, no to another operation.
    QList<bool> respostas;
    // Grows with each question until a test clears it, so a check on its size needs a clear()
    // first.
    QStringList perguntas;
    bool askYesNo(const QString&, const QString& text) override
    {
        perguntas << text;
        return respostas.isEmpty() ? false : respostas.takeFirst();
    }
};

// Fixture in which the filter form hands the operation form to a callback instead of displaying
// it. A test stores its steps in aoAbrir and clicks OK on the filter, so those steps run inside
// that click.
class ManutencaoMassaFormTest : public payrolltest::PayrollFormTest
{
protected:
    Respostas respostas;
    // Steps to run on the operation form. They must be set before the filter's OK click and may be
    // replaced between clicks.
    std::function<void(payroll::forms::TFrmMovFolha&)> aoAbrir;
    // Counts the openings. It shows that a refused filter opens nothing, and that the checks
    // inside aoAbrir really ran.
    int aberturas = 0;

    void SetUp() override
    {
        regtest::RegisterFormTest::SetUp();
        folhasintetica::prepararFolha(dm.VADIravid, 20, sink);
        // Drops whatever the preparation reported, since the tests compare the whole message list.
        sink.shown.clear();
    }
    db::Transaction& tx() { return dm.VADIravid; }
    QString escalar(const QString& sql) { return db::scalar(tx(), sql).toString().trimmed(); }

    payroll::forms::TFrmFiltroMovFolha* filtro()
    {
        payroll::forms::MovFolhaContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        // Uses the queue rather than the fixture's single answer, because one run asks questions
        // that need different replies.
        c.pergunta = &respostas;
        c.nomeform = &nomeform;
        // This user name is later looked for in the USUARIO column of the rows the operation
        // inserts.
        c.usuario = "ANA";
        c.calcular = folhasintetica::calculoDoTeste(tx(), sink);
        c.abrirOperacao = [this](payroll::forms::TFrmMovFolha& f) {
            ++aberturas;
            // Calling an empty std::function throws, so an opening without steps is only counted.
            if (aoAbrir)
                aoAbrir(f);
        };
        auto* f = new payroll::forms::TFrmFiltroMovFolha(std::move(c));
        forms << f;
        return f;
    }
    // Selects by the beginning of the text, such as the operation's number. If nothing matches,
    // findText() gives -1 and the box is left without a selection.
    static void escolher(QComboBox* c, const char* inicio)
    {
        c->setCurrentIndex(c->findText(QString::fromUtf8(inicio), Qt::MatchStartsWith));
    }
    // The widget is shown and events are processed before the grab, so that its layout is settled.
    static void foto(QWidget* w, const QString& nome)
    {
        w->show();
        QApplication::processEvents();
        const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
        QDir().mkpath(shots);
        w->grab().save(shots + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

TEST_F(ManutencaoMassaFormTest, FilterRefusesThenOpensTheOperationOverItsSelection)
{
    auto* f = filtro();
    EXPECT_EQ(nomeform, "FILTROMOVFOLHA");
    EXPECT_EQ(f->CBBMov->currentIndex(), -1);
    EXPECT_TRUE(f->CBFuncFol->isChecked());
    EXPECT_TRUE(f->EOrg->isVisibleTo(f));
    EXPECT_FALSE(f->ENUM_ORGAO->isVisibleTo(f));
    ASSERT_GT(f->CLBVinculo->count(), 0);

    // No operation, then no payroll type, then no bond type: refused before anything is selected.
    f->BTNOK1Click();
    escolher(f->CBBMov, "3");
    f->BTNOK1Click();
    escolher(f->CBBTIPOFOLHA, "N");
    // Unmarks the bond types. The signal is emitted by hand because only a user's choice triggers
    // it; index 0 marks them again below.
    emit f->ComboBox1->activated(1);
    f->BTNOK1Click();
    // The sink was not cleared between the three clicks, so the list also proves the order in
    // which the fields are checked.
    EXPECT_EQ(sink.texts(), (QStringList{payroll::kMsgSelecioneMovimento, payroll::kMsgManutencaoSemTipoFolha,
                                         "Selecione pelo menos um tipo de vínculo."}));
    EXPECT_EQ(aberturas, 0);
    emit f->ComboBox1->activated(0);
    sink.shown.clear();

    // One bond by its registration (padded when the field is left): deleted from the payroll.
    f->EFunc->setText("2");
    // setText() does not emit editingFinished(), so leaving the field is simulated. The handler
    // pads "2" to the seven digits of a stored registration.
    emit f->EFunc->editingFinished();
    EXPECT_EQ(f->EFunc->text(), "0000002");
    EXPECT_FALSE(f->nomeDe(f->EFunc).isEmpty());
    aoAbrir = [&](payroll::forms::TFrmMovFolha& op) {
        EXPECT_EQ(nomeform, "MOVFOLHA");
        EXPECT_EQ(op.LTmov->text(), "Tipo de Movimento : Exclusão de Funcionário");
        EXPECT_FALSE(op.Eprov->isVisibleTo(&op));
        // A failed ASSERT returns from this lambda only, not from the test, whose own checks still
        // run after the click.
        ASSERT_EQ(op.DBGOrigem->rowCount(), 1);
        op.TransfereTodosDados(true);
        EXPECT_EQ(op.DBGDestinos->rowCount(), 1);
        // Yes runs the deletion, and no declines the offer of another operation.
        respostas.respostas = {true, false};
        op.BtnExec1Click();
    };
    f->BTNOK1Click();
    EXPECT_EQ(aberturas, 1);
    // The form name was MOVFOLHA inside the callback and must be the filter's again once the
    // operation form is done.
    EXPECT_EQ(nomeform, "FILTROMOVFOLHA");
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgOperacaoCompletada});
    // Titled after the form, not after the employees' movement.
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().title, QStringLiteral("Zevor Ozoze - Manutenção da Folha"));
    EXPECT_EQ(respostas.perguntas.last(), payroll::kMsgOutraOperacao);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000002'"), "0");

    // Nothing left to select for that registration.
    sink.shown.clear();
    f->BTNOK1Click();
    EXPECT_EQ(sink.texts(), QStringList{"Essa consulta não retornou nenhum registro."});
    foto(f, "manutencao_massa_filtro");
}

TEST_F(ManutencaoMassaFormTest, InsertEventWithAGridQuantityAndTheLeavePanel)
{
    auto* f = filtro();
    escolher(f->CBBMov, "2");
    escolher(f->CBBTIPOFOLHA, "N");
    aoAbrir = [&](payroll::forms::TFrmMovFolha& op) {
        EXPECT_EQ(op.LTmov->text(), "Tipo de Movimento : Inclusão de Evento");
        EXPECT_TRUE(op.EQtde->isVisibleTo(&op));
        EXPECT_FALSE(op.PAfastamento->isVisibleTo(&op));
        // Rows 0 and 2 are picked below, so at least three are needed.
        ASSERT_GE(op.DBGOrigem->rowCount(), 3);
        // The origin search filters by registration or name; two rows picked, in the selection's order.
        op.EBuscaOrigem->setText("ZZZZ");
        for (int r = 0; r < op.DBGOrigem->rowCount(); ++r)
            EXPECT_TRUE(op.DBGOrigem->isRowHidden(r));
        op.EBuscaOrigem->clear();
        // The registrations are read before anything is picked, because the final checks must know
        // which bond received which quantity.
        const QString primeira = op.DBGOrigem->item(0, 0)->text();
        const QString terceira = op.DBGOrigem->item(2, 0)->text();
        op.DBGOrigem->selectRow(2);
        op.TransfereDados(true);
        op.DBGOrigem->selectRow(0);
        op.TransfereDados(true);
        ASSERT_EQ(op.DBGDestinos->rowCount(), 2);
        EXPECT_EQ(op.DBGDestinos->item(0, 0)->text(), primeira);
        // Gives the first bond its own quantity in the grid, which must win over the general one
        // typed in EQtde.
        op.DBGDestinos->item(0, 2)->setText("4");
        foto(&op, "manutencao_massa_operacao");

        // Without an event: refused, nothing written, nothing more asked.
        respostas.respostas = {true};
        // Cleared so that the size check below counts only this attempt: the one question comes
        // before the missing event is noticed.
        respostas.perguntas.clear();
        op.BtnExec1Click();
        EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgSelecioneEvento});
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.last().title, "Erro");
        EXPECT_EQ(respostas.perguntas.size(), 1);
        sink.shown.clear();

        op.Eprov->setText(QString::number(entidade::evHoraExtra));
        EXPECT_FALSE(op.LNomeEvento->text().isEmpty());
        op.EQtde->setText("3");
        respostas.respostas = {true, false};
        op.BtnExec1Click();
        EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgOperacaoCompletada});
        EXPECT_EQ(op.LProg->text(), "Funcionário 2 de 2");
        // Looks only at rows written by ANA today, so an overtime row that the synthetic month
        // already had cannot satisfy the check.
        const auto qtde = [&](const QString& m) {
            return db::scalar(tx(),
                              "SELECT MAX(QUANTIDADE) FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 6 AND "
                              "USUARIO = 'ANA' AND DAT_GERAR = CURRENT_DATE",
                              {{"M", m}})
                .toString()
                .toDouble();
        };
        // The first bond keeps the 4 typed in its grid row, and the other takes the general 3.
        EXPECT_EQ(qtde(primeira), 4.0);
        EXPECT_EQ(qtde(terceira), 3.0);
    };
    f->BTNOK1Click();
    EXPECT_EQ(aberturas, 1);

    // The leave operation shows its panel and refuses missing fields.
    escolher(f->CBBMov, "6");
    sink.shown.clear();
    // Replaces the previous steps before the same filter form is used again with another
    // operation.
    aoAbrir = [&](payroll::forms::TFrmMovFolha& op) {
        EXPECT_EQ(op.LTmov->text(), "Tipo de Movimento : Afastar funcionários");
        EXPECT_TRUE(op.PAfastamento->isVisibleTo(&op));
        EXPECT_FALSE(op.LObs->isVisibleTo(&op));
        EXPECT_EQ(op.CBBTipoAfast->count(), 20);
        op.TransfereTodosDados(true);
        respostas.respostas = {true, false};
        op.BtnExec1Click();
        EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgPreenchaCampos});
        foto(&op, "manutencao_massa_afastamento");
    };
    f->BTNOK1Click();
    EXPECT_EQ(aberturas, 2);
    // The refusal must leave no leave record behind.
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM AFASTAMENTO"), "0");
}

} // namespace
