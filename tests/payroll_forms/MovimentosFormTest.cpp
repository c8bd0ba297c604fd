// The movement filter and form and the collective dismissal, offscreen, over a
// small synthetic entity (its month's input rows, not computed).

#include "../registers_forms/RegisterFormsSupport.h"
#include "EntidadeSintetica.h"

#include "payroll/forms/TFrmFiltroMovFunc.h"
#include "payroll/forms/TFrmMovFunc.h"
#include "payroll/forms/TfrmDesligamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "ui/CampoData.h"

namespace {

using namespace payroll::forms;

// Exercises the employee movement forms and the collective dismissal over 30 bonds in 2 organs,
// checking messages, labels and the bond and payroll rows. For a movement, the filter's OK click
// passes TFrmMovFunc to the mostrarMovimento callback, where the test picks bonds, types a
// destination and executes; control then returns to the filter. For a dismissal, a search fills
// the form's list, which can be trimmed before it is executed. The sink, the yes/no answer, the
// search answer and the form name are shared fixture state, so tests set or clear them before the
// step that uses them.
class MovimentosForm : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        regtest::RegisterFormTest::SetUp();
        entidade::Parametros p;
        // Tests rely on this total: excluding two registrations from a dismissal search must leave
        // 28.
        p.vinculos = 30;
        p.orgaos = 2;
        entidade::gerar(dm.VADIravid, p);
        // Gives each sector the unit with its organ's number and department 2. The numbered sector
        // test reads these values back from the moved bonds.
        dm.VADIravid.execute("UPDATE SETOR SET CD_UNID_ORC = CD_ORGAO, CD_DEPTO = 2");
        // Zero selects the plain filter, with the organ typed as a code. The numbered test sets it
        // to 1 before creating its form.
        dm.VADIravid.execute("UPDATE PARAMS_SYSTEM SET UF = 'PA', REL_ORG_UO_FON_SET = 0");
        dm.commitRetaining();
    }
    db::Transaction& tx() { return dm.VADIravid; }
    QString escalar(const QString& sql) { return db::scalar(tx(), sql).toString().trimmed(); }
    // Takes a snapshot of the posting columns of the payroll rows. The order by CODIGO makes two
    // snapshots comparable, so equality before and after a run shows that the movement left the
    // payroll alone.
    QStringList folha()
    {
        QStringList r;
        db::Query q(tx(), "SELECT CODIGO, MATRICULA, CD_ORGAO, CD_SETOR, CD_LOTA, CD_CARGO FROM FOLHA ORDER BY CODIGO");
        q.execute();
        while (q.next())
            r << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString()
                     + q.value(4).toString() + q.value(5).toString();
        return r;
    }
    // Processes events after showing, so the picture has the final layout. A picture that cannot
    // be saved does not fail the test.
    static void foto(QWidget* w, const QString& nome)
    {
        w->show();
        QApplication::processEvents();
        const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
        QDir().mkpath(shots);
        w->grab().save(shots + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

TEST_F(MovimentosForm, PlainMovementPickedAndRun)
{
    auto* f = keep(new TFrmFiltroMovFunc(env("PA")));
    EXPECT_EQ(nomeform, "FILTROMOVFUNC");
    EXPECT_FALSE(f->numerado());
    EXPECT_FALSE(f->CBBMov->isHidden());
    EXPECT_TRUE(f->CBBMov2->isHidden());
    ASSERT_EQ(f->CLBVinculo->count(), 4);
    // No movement is chosen yet, so the click must be refused without opening the movement form.
    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgSemMovimento});

    sink.shown.clear();
    f->CBBMov->setCurrentIndex(1);   // 02 - Lotação
    f->EOrg->setText("1");
    // The name appears as soon as the code is set, without leaving the field.
    EXPECT_EQ(f->LOrg->text(), "SECRETARIA 1");
    const QStringList folhaAntes = folha();
    // Set inside the callback. Without it, a form that never opened would skip the inner checks
    // unnoticed.
    bool abriu = false;
    f->mostrarMovimento = [&](TFrmMovFunc& m) {
        abriu = true;
        EXPECT_EQ(nomeform, "MOVFUNC");
        EXPECT_EQ(m.LTitOrigem->text(), "Lotação de Origem");
        EXPECT_EQ(m.LTitDestino->text(), "Lotação de Destino - F2 para Pesquisar");
        const int n = m.LBOrigem->count();
        ASSERT_GT(n, 3);
        EXPECT_TRUE(m.LBOrigem->item(0)->text().startsWith("000001 : "));
        // Picked third, then first: the destination keeps the selection's order.
        m.LBOrigem->setCurrentRow(2);
        m.BtnPassa->click();
        m.LBOrigem->setCurrentRow(0);
        m.BtnPassa->click();
        ASSERT_EQ(m.LbDestino->count(), 2);
        EXPECT_TRUE(m.LbDestino->item(0)->text().startsWith("000001"));
        EXPECT_TRUE(m.LbDestino->item(1)->text().startsWith("000003"));
        const std::vector<QString> escolhidos = m.destino();
        // Ends as the number of bonds already in posting 4 that were not picked. The loop
        // subtracts 1 for each picked bond already there, and the total is added afterwards. With
        // 5 bonds there and one of them picked, it is -1 + 5 = 4, so 4 + 2 = 6 are expected after
        // the run.
        int jaNa4 = 0;
        for (const QString& mat : escolhidos)
            jaNa4 -= escalar("SELECT LOTACAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '" + mat + "'") == "4";
        jaNa4 += escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE LOTACAO = 4").toInt();
        // The origin panel shows the clicked bond's posting.
        m.LBOrigem->setCurrentRow(0);
        // setCurrentRow() does not count as a click, so the handler is called directly.
        m.LBOrigemClick();
        EXPECT_TRUE(m.LOrigem->text().contains(" - LOTACAO ")) << m.LOrigem->text().toStdString();

        // Empty and unknown values are refused before the question.
        m.BtnExec->click();
        m.EDestino->setText("999");
        // An unknown code leaves the name empty. The refusal itself only comes with Executar.
        EXPECT_TRUE(m.LDestino->text().isEmpty());
        m.BtnExec->click();
        EXPECT_EQ(sink.texts(), (QStringList{"Informe o(a) lotação de destino.", "Não existe lotação com o código \"999\"."}));
        EXPECT_TRUE(question.asked.isEmpty());
        // F2 writes the search's key.
        searchAnswer = db::Value(QStringLiteral("4"));
        QTest::keyClick(m.EDestino, Qt::Key_F2);
        EXPECT_EQ(m.EDestino->text(), "4");
        EXPECT_EQ(m.LDestino->text(), "LOTACAO 4");
        // No: nothing changes.
        sink.shown.clear();
        question.answer = false;
        m.BtnExec->click();
        EXPECT_EQ(sink.texts(), QStringList{kMsgMovimentacaoCancelada});
        // Checked on a picked bond while the question is answered no: the cancelled run must not
        // have written the destination.
        EXPECT_NE(escalar("SELECT LOTACAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '" + escolhidos[0] + "'"), "4");
        sink.shown.clear();
        question.answer = true;
        m.BtnExec->click();
        EXPECT_EQ(sink.texts(), QStringList{kMsgMovimentacaoConcluida});
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.last().title, kTituloMovimentacao);
        EXPECT_EQ(m.LProg->text(), "Funcionário 2 de 2");
        for (const QString& mat : escolhidos)
            EXPECT_EQ(escalar("SELECT LOTACAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '" + mat + "'"), "4");
        // The bonds not picked keep their posting.
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE LOTACAO = 4"), QString::number(jaNa4 + 2));
        foto(&m, "movimentacao_funcionarios");
    };
    f->BtnOK->click();
    EXPECT_TRUE(abriu);
    // The movement form has finished, so the form name must be the filter's again.
    EXPECT_EQ(nomeform, "FILTROMOVFUNC");
    // A movement changes the bonds, not the payroll rows already generated.
    EXPECT_EQ(folha(), folhaAntes);
    foto(f, "filtro_movimentacao");
}

// F2 on the schedule searches the schedule list; the code chosen shows its hours and is written.
TEST_F(MovimentosForm, ScheduleIsSearchedWithF2AndWritten)
{
    // Only the morning times are filled, so the label is expected to show a single span of hours.
    dm.VADIravid.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, MANHA_SAIDA, TOLERANCIA) "
                         "VALUES (7, '07:00', '11:00', 0)");
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroMovFunc(env("PA")));
    f->CBBMov->setCurrentIndex(f->CBBMov->findText("10", Qt::MatchStartsWith));
    // findText() gives -1 when no entry starts with "10", so the test stops before running with no
    // movement chosen.
    ASSERT_GE(f->CBBMov->currentIndex(), 0);
    bool abriu = false;
    f->mostrarMovimento = [&](TFrmMovFunc& m) {
        abriu = true;
        searchAnswer = db::Value(QStringLiteral("7"));
        QTest::keyClick(m.EDestino, Qt::Key_F2);
        // Checks which search was opened and which field it returns, since the answer itself is
        // preset and would fit any search.
        EXPECT_EQ(searches, QStringList{"cdsFindHorario:CODIGO"});
        EXPECT_EQ(m.EDestino->text(), "7");
        EXPECT_EQ(m.LDestino->text().trimmed(), "|  07:00 às 11:00");
        m.LBOrigem->setCurrentRow(0);
        m.BtnPassa->click();
        // The picked registration is read from the form, so the final query looks at the bond that
        // was really moved.
        const std::vector<QString> escolhidos = m.destino();
        ASSERT_EQ(escolhidos.size(), 1u);
        question.answer = true;
        m.BtnExec->click();
        EXPECT_EQ(sink.texts(), QStringList{kMsgMovimentacaoConcluida});
        EXPECT_EQ(escalar("SELECT ID_HORARIO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '" + escolhidos[0] + "'"), "7");
    };
    f->BtnOK->click();
    EXPECT_TRUE(abriu);
}

// Enter in a field moves to the next control (no button is pressed behind the
// operator's back); on a focused button it presses that button.
TEST_F(MovimentosForm, EnterMovesToTheNextControl)
{
    // Sends Enter to a field and expects the focus to move to another control of the same form.
    // The window has to be active first, because Qt reports a focus widget only for the active
    // window; otherwise the check on focusWidget() would stop the step.
    const auto enterEm = [](QWidget* form, QWidget* campo) {
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        campo->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), campo);
        QTest::keyClick(campo, Qt::Key_Return);
        QWidget* foco = QApplication::focusWidget();
        EXPECT_NE(foco, campo) << campo->objectName().toStdString();
        EXPECT_TRUE(foco && form->isAncestorOf(foco)) << campo->objectName().toStdString();
    };
    auto* f = keep(new TFrmFiltroMovFunc(env("PA")));
    enterEm(f, f->EOrg);
    // With no movement chosen, pressing OK would have left a message, so an empty sink proves that
    // Enter did not reach the button.
    EXPECT_TRUE(sink.texts().isEmpty()) << "OK was not pressed";
    // The opposite case on the same form: with the focus on the button, Enter does press it and
    // the missing movement is reported.
    f->BtnOK->setFocus();
    QTest::keyClick(f->BtnOK, Qt::Key_Return);
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgSemMovimento}) << "Enter on the button presses it";

    sink.shown.clear();
    f->CBBMov->setCurrentIndex(1);
    bool abriu = false;
    f->mostrarMovimento = [&](TFrmMovFunc& m) {
        abriu = true;
        m.LBOrigem->setCurrentRow(0);
        m.BtnPassa->click();
        // One bond picked and a valid destination mean that Executar would go as far as the
        // question, so an unasked question shows that it was not pressed.
        m.EDestino->setText("4");
        enterEm(&m, m.EDestino);
        EXPECT_TRUE(question.asked.isEmpty()) << "Executar was not pressed";
        m.close();
    };
    f->BtnOK->click();
    EXPECT_TRUE(abriu);
    f->close();

    auto* d = keep(new TfrmDesligamento(env("PA")));
    enterEm(d, d->DBEMotivo);
    // The organ field is on the second page and can take the focus only while that page is shown.
    d->PageControl->setCurrentIndex(1);
    enterEm(d, d->EOrg);
    EXPECT_EQ(d->DBGrid1->rowCount(), 0) << "no search was run";
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(MovimentosForm, NumberedSectorIntoAnotherOrgan)
{
    // Switches to the numbered filter. It is committed with the other changes before the form is
    // created, and the form shows CBBMov2 and ENUM_ORGAO instead of the plain fields.
    tx().execute("UPDATE PARAMS_SYSTEM SET REL_ORG_UO_FON_SET = 1");
    // Gives the bonds a posting other than zero, so the end of the test can see that the move to
    // another organ resets it.
    tx().execute("UPDATE VINCULOS_FUNCIONARIO SET LOTACAO = 3");
    // Keeps the bonds of organ 2 out of sector 6. After the run, that sector must hold exactly the
    // bonds that came from organ 1.
    tx().execute("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 5 WHERE ORGAO = 2");
    // Counted before the move, because afterwards no bond is left in organ 1.
    const QString doOrgao1 = escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ORGAO = 1");
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroMovFunc(env("PA")));
    ASSERT_TRUE(f->numerado());
    EXPECT_TRUE(f->CBBMov->isHidden());
    EXPECT_FALSE(f->ENUM_ORGAO->isHidden());
    f->ENUM_ORGAO->setText("01");
    // The numbered field fills in the organ's plain code: "01" gives 1.
    EXPECT_EQ(f->EOrg->text(), "1");
    f->CBBMov2->setCurrentIndex(1);   // 02 - Setor
    const QStringList folhaAntes = folha();
    f->mostrarMovimento = [&](TFrmMovFunc& m) {
        EXPECT_EQ(m.LTitDestino->text(), "Setor de Destino - F2 para Pesquisar");
        m.BtnPassaTodos->click();
        EXPECT_EQ(m.LBOrigem->count(), 0);
        // The full sector number leads to sector 6, which belongs to organ 2 and unit 2, as the
        // bonds read back below confirm.
        m.EDestino->setText("0202006");
        EXPECT_EQ(m.LDestino->text(), "SETOR 6");
        question.answer = true;
        m.BtnExec->click();
        EXPECT_EQ(sink.texts(), QStringList{kMsgMovimentacaoConcluida});
    };
    f->BtnOK->click();
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ORGAO = 1"), "0");
    // The joined digits are organ 2, unit 2, sector 6, department 2 and posting 0. Moving to a
    // sector of another organ therefore rewrites the whole posting and clears the old LOTACAO of
    // 3.
    EXPECT_EQ(escalar("SELECT MIN(ORGAO) || MIN(CD_UNID_ORC) || MIN(SETOR) || MIN(DEPARTAMENTO) || MAX(LOTACAO) "
                      "FROM VINCULOS_FUNCIONARIO WHERE SETOR = 6"),
              "22620");
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE SETOR = 6"), doOrgao1);
    EXPECT_EQ(folha(), folhaAntes);
}

TEST_F(MovimentosForm, DismissalSearchTrimAndRun)
{
    auto* f = keep(new TfrmDesligamento(env("PA")));
    EXPECT_EQ(nomeform, "DESLIGCOLETIVO");
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    EXPECT_EQ(f->DBCBBCODDESLIG->count(), 24);   // the empty item and the codes up to 80
    EXPECT_TRUE(f->DBCBBCODDESLIG->itemText(23).startsWith("80 - "));
    foto(f, "desligamento_dados");

    f->BtnPesquisar->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgSelecioneTipoFolha});
    sink.shown.clear();
    // Picks the payroll type whose absence was just refused. The same search can now run.
    f->CBBTIPOFOLHA->setCurrentIndex(1);
    f->EOrg->setText("2");
    f->BtnPesquisar->click();
    EXPECT_TRUE(sink.texts().isEmpty());
    const int doOrgao2 = int(f->lista().size());
    ASSERT_GT(doOrgao2, 2);
    EXPECT_EQ(f->LTotReg->text(), QStringLiteral("Total de Registros: %1").arg(doOrgao2));
    // A second search adds up; a repeated registration is not doubled.
    f->EOrg->clear();
    f->EFunc->setText("1");
    // setText() does not signal that the field was left, so editingFinished() is called to have
    // the number padded to seven digits.
    f->EFunc->editingFinished();
    EXPECT_EQ(f->EFunc->text(), "0000001");
    f->BtnPesquisar->click();
    // If the synthetic profile puts bond 1 in organ 2, it is already in the list and the size
    // stays the same; otherwise the search adds one.
    EXPECT_EQ(int(f->lista().size()), doOrgao2 + (entidade::Perfil::orgao(1, 2) == 2 ? 0 : 1));
    f->DBGrid1->setCurrentCell(0, 0);
    // Copied before the removal, since the first list entry corresponds to the selected grid row
    // and is about to go. The checks at the end expect this bond to be untouched.
    const QString tirada = f->lista().front().matricula;
    f->BtnExcluir->click();
    f->PageControl->setCurrentIndex(1);
    foto(f, "desligamento_filtros");

    // The date and the code are required.
    sink.shown.clear();
    f->BtnExec->click();
    EXPECT_EQ(sink.texts(), QStringList{"Impossível prosseguir!\nO campo Data de Desligamento está vazio!"});
    f->DBEDataDeslig->setData(QDate(2024, 5, 31));
    f->DBCBBCODDESLIG->setCurrentIndex(2);   // 11
    f->DBEMotivo->setText("EXONERADO");
    // Also asks for the payroll rows of the dismissed bonds to be deleted, which the FOLHA count
    // below checks.
    f->cbbexcluireventos->setChecked(true);
    // The registrations are copied before the run, so the checks do not depend on what it does to
    // the form's list.
    std::vector<QString> alvo;
    for (const auto& l : f->lista())
        alvo.push_back(l.matricula);
    sink.shown.clear();
    f->BtnExec->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgDesligamentoConcluido});
    // QString::arg() replaces both %1 markers with the same number, so a list of 15 would give
    // "registro 15 de 15".
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Desligando registro %1 de %1").arg(alvo.size()));
    for (const QString& m : alvo) {
        // The joined text reads as ATIVO N, PROCESSA N, code 11 and the date 2024-05-31.
        EXPECT_EQ(escalar("SELECT ATIVO || PROCESSA || COD_DESLIG || DATA_DESLIG FROM VINCULOS_FUNCIONARIO WHERE "
                          "MATRICULA = '" + m + "'"),
                  "NN112024-05-31");
        EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '" + m + "'"), "0");
    }
    EXPECT_EQ(escalar("SELECT ATIVO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '" + tirada + "'"), "S");
    // The bond taken out of the list stays active and also keeps its payroll rows.
    EXPECT_NE(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '" + tirada + "'"), "0");

    // An emptied list dismisses nobody and says so.
    f->BtnLimpar->click();
    EXPECT_FALSE(f->LTotReg->isVisible());
    sink.shown.clear();
    f->BtnExec->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgSemFuncionariosDeslig});
}

TEST_F(MovimentosForm, DismissalAdvancedListsFilterTheBonds)
{
    auto* f = keep(new TfrmDesligamento(env("PA")));
    f->CBBTIPOFOLHA->setCurrentIndex(1);
    f->CBF_AVANC->setChecked(true);
    // Checking the box switches the filters to the advanced page.
    EXPECT_EQ(f->PCFiltros->currentIndex(), 1);
    // A reference into the form's own lists, so the entries added here are the ones the search
    // uses.
    auto& func = f->listas[TfrmDesligamento::LFunc];
    for (const char* m : {"3", "4"}) {
        func.entrada->setText(QString::fromLatin1(m));
        func.adicionar->click();
    }
    ASSERT_EQ(func.lista->topLevelItemCount(), 2);
    // Adding an entry pads the typed number and looks up the employee's name.
    EXPECT_EQ(func.lista->topLevelItem(0)->text(0), "0000003");
    EXPECT_EQ(func.lista->topLevelItem(0)->text(1), "SERVIDOR 000003");
    f->EOrg->setText("999");   // basic filters are not used with the advanced ones
    f->BtnPesquisar->click();
    ASSERT_EQ(f->lista().size(), 2u);
    // Empties the found bonds only, because searches add up. The two registrations in the advanced
    // list stay and are used again by the next search.
    f->BtnLimpar->click();
    func.tipo->setCurrentIndex(1);   // Deselecão
    f->BtnPesquisar->click();
    // The same two registrations now exclude instead of select: 30 bonds less 2 leaves 28.
    EXPECT_EQ(f->lista().size(), 28u);
}

TEST_F(MovimentosForm, DismissalInCeTakesTheActData)
{
    // SetUp stored PA, so the state in the database is changed to match the one passed to env().
    tx().execute("UPDATE PARAMS_SYSTEM SET UF = 'CE'");
    // Creates court records for two bonds only, which is why the unfiltered search below finds
    // two. Each gets the act number 'N' plus its registration, a value the final check can
    // recognise.
    tx().execute("INSERT INTO FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
                 "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
                 "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT MATRICULA, CD_FUNCIONA, '2020-01-01', '01', "
                 "'C', 'A', 'E', 'E', 'P', 'N' || MATRICULA, '2020-01-01', 'A', '1', '2020-01-01', '2020-01-01', 'L' "
                 "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IN ('0000001', '0000002')");
    dm.commitRetaining();
    auto* f = keep(new TfrmDesligamento(env("CE")));
    f->CBBTIPOFOLHA->setCurrentIndex(1);
    f->BtnPesquisar->click();
    ASSERT_EQ(f->lista().size(), 2u);   // only bonds with a court record
    // Takes the dismissal's act number from each bond's record, so the field for typing one is
    // hidden.
    f->cbBuscaNumExped->setChecked(true);
    f->PageControl->setCurrentIndex(1);
    f->PageControl->setCurrentIndex(0);
    // Checked after leaving the page and coming back, so the field must stay hidden across a page
    // change.
    EXPECT_TRUE(f->DBENumExpDeslig->isHidden());
    f->DBEDataDeslig->setData(QDate(2024, 5, 31));
    f->DBCBBCODDESLIG->setCurrentIndex(1);
    f->DBCBBTipoDeslig->setCurrentIndex(3);   // D - Demissão
    // The date, code and dismissal type are filled in, so the first gap reported is the type of
    // act.
    f->BtnExec->click();
    EXPECT_EQ(sink.texts(), QStringList{"Impossível prosseguir!\nO campo Tipo de Expediente de Desligamento está vazio!"});
    f->DBCBBTipoExpDeslig->setCurrentIndex(2);   // P-Portaria
    f->DBEDataExpDelisg->setData(QDate(2024, 5, 2));
    f->DBEDataPubliDeslig->setData(QDate(2024, 5, 3));
    // Drops the refusal, so that the next comparison sees only the result of the second attempt.
    sink.shown.clear();
    f->BtnExec->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgDesligamentoConcluido});
    // Joins, for each bond, the act number, the dismissal type and the act type: N0000001, D and P
    // give "N0000001DP". The number matches the bond's own record, which shows it was not shared
    // between the two. The ordered subquery fixes the sequence in the list.
    EXPECT_EQ(escalar("SELECT LIST(NUM_EXPED_DESLIG || TIPO_DESLIG || TIPO_EXPED_DESLIG, ',') FROM "
                      "(SELECT * FROM FUNCIONARIO_TCMCE ORDER BY MATRICULA)"),
              "N0000001DP,N0000002DP");
    foto(f, "desligamento_ce");
}

} // namespace
