// The payroll maintenance form driven by keys only, offscreen, on the
// embedded database with the real engines: the registration padded, a whole
// insert, the occurrence alert once per bond, refused rights and the
// automatic new item; pictures of the screen where ZZ_SCREENSHOT_DIR points.

#include "../calculation/MotorFixture.h"
#include "../employees/DependentesDb.h"
#include "../ui/UiTestSupport.h"

#include "data/TDm.h"
#include "payroll/forms/TfManuProve.h"
#include "ui/DBEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using calctest::M;
using payroll::forms::TfManuProve;

namespace {

class ManuProveForm : public ::testing::Test
{
protected:
    calctest::MotorFixture fx;
    uitest::RecordingSink sink;
    uitest::FakeQuestion pergunta;
    uitest::FakeGate gate;
    std::unique_ptr<TDm> dm;
    QString codigoform = QStringLiteral("R000025S");
    QString nomeform;
    std::unique_ptr<TfManuProve> form;

    void SetUp() override
    {
        deptest::pessoa(fx.tx, 1, "ANA");
        deptest::pessoa(fx.tx, 2, "BETO", "11144477735");
        fx.vinculo("0000011", 1, 1);
        fx.vinculo("0000044", 2, 1);
        fx.linha("0000011", 1, {calctest::ev::SB, "30"});
        fx.linha("0000011", 1, {calctest::ev::IN});
        fx.tx.execute("INSERT INTO VINC_FUNC_OCORRENCIAS (ID, MATRICULA, TITULO, DATA, DESCRICAO, ALERTA) "
                      "VALUES (1, '0000011', 'PENDENCIA', '2024-01-10', 'Documento', 'S')");
        fx.tx.execute("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                      "DATA_FINAL, FERIAS, MES_INI, ANO_INI, MES_FIM, ANO_FIM) VALUES (1, 1, '0000011', '01', "
                      "'LICENCA MEDICA', '2024-04-10', '2024-06-10', 'N', '04', '2024', '06', '2024')");
        fx.tx.commitRetaining();
        // The engine computes the bond once, as the opening left it.
        fx.calcular("0000011", 1);
        fx.tx.commitRetaining();

        dm = std::make_unique<TDm>(&sink);
        db::ConnectParams p;
        p.database = fx.files.mainPath();
        dm->connectMain(p);
    }

    void TearDown() override { form.reset(); }

    void abrir(const char* mes = "05")
    {
        payroll::forms::ManuProveContext c;
        c.dm = dm.get();
        c.gate = &gate;
        c.codigoform = &codigoform;
        c.nomeform = &nomeform;
        c.folha = {"2024", QString::fromLatin1(mes), "N", calculation::tdNone};
        c.usuario = QStringLiteral("ana");
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.motores = calculation::motoresDoPrograma();
        c.env.mensagens = &sink;
        c.pesquisar = [](const QString&, const FuncaoGeral::SqlParams&, const QString&) {
            return std::optional<QString>();
        };
        c.inserirFerias = [](const QString&, std::int64_t) {};
        c.errorHandler = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        };
        form = std::make_unique<TfManuProve>(std::move(c));
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->DBEFunc()->setFocus();
        QApplication::processEvents();
    }

    QWidget* foco() const { return QApplication::focusWidget(); }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(foco(), Qt::Key(k), m); }
    // An accelerator (Alt+letter) presses its button with a short animation.
    void atalho(int k)
    {
        QTest::keyClick(foco(), Qt::Key(k), Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return !form->editando(); }, 2000);
    }
    void digitar(const char* t) { QTest::keyClicks(foco(), QString::fromLatin1(t)); }
    QString rotulo(const char* n) const { return form->rotulo(QString::fromLatin1(n))->text(); }

    void foto(const QString& nome)
    {
        const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(dir + QLatin1Char('/') + nome + QStringLiteral(".png")));
    }

    int historico(const char* inicio)
    {
        return int(db::scalar(dm->VADIravid,
                              "SELECT COUNT(*) FROM HISTORICO_REGISTROS WHERE DESC_OPERACAO STARTING WITH :T",
                              {{"T", QString::fromUtf8(inicio)}})
                       .toInt());
    }
};

TEST_F(ManuProveForm, OpensEmptyThenPadsTheRegistrationAndAlertsOncePerBond)
{
    abrir();
    EXPECT_EQ(form->DBGProv()->rowCount(), 0);
    EXPECT_EQ(rotulo("LProventos"), "0,00");
    EXPECT_EQ(rotulo("LMes"), "05 - Maio");

    digitar("11");
    EXPECT_TRUE(sink.texts().isEmpty()) << "no alert while typing";
    const int itens = int(fx.folha("0000011").size());
    EXPECT_EQ(form->DBGProv()->rowCount(), itens);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(form->DBEFunc()->text(), "0000011");
    EXPECT_EQ(rotulo("LNome"), "ANA");
    EXPECT_EQ(rotulo("LObs"), "LICENCA MEDICA");
    EXPECT_EQ(rotulo("LInicio"), "10/04/2024");
    EXPECT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.value(0).title, "Alerta");
    foto(QStringLiteral("manutencao_navegando"));

    // Back into the field and out again: the same bond is not alerted twice.
    form->DBEFunc()->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(sink.shown.size(), 1);

    // Esc goes back to the registration, and there closes the form.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), form->DBEFunc());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(codigoform, "P7820030");
}

TEST_F(ManuProveForm, AVacationPaidInThePayrollWithoutItsThirdIsSaidOnTheStatusLine)
{
    // The first bond's vacation is paid in this normal payroll; the second's in the vacation advance.
    fx.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                  "ANO_REF, MES_REF, TIPOFOLHA) VALUES (1, 1, '0000011', '2022-05-01', '2023-04-30', '2024-05-01', "
                  "'2024-05-30', '2024', '05', 'N')");
    fx.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                  "ANO_REF, MES_REF, TIPOFOLHA) VALUES (2, 2, '0000044', '2022-05-01', '2023-04-30', '2024-05-01', "
                  "'2024-05-30', '2024', '05', 'F')");
    fx.linha("0000044", 2, {calctest::ev::SB, "30"});
    fx.tx.commitRetaining();
    abrir();
    digitar("11");
    tecla(Qt::Key_Tab);
    QLabel* status = form->rotulo(QStringLiteral("LStatus"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Férias pagas nesta folha sem o 1/3 de férias")))
        << status->text().toStdString();
    form->DBEFunc()->setFocus();
    form->DBEFunc()->selectAll();
    digitar("44");
    tecla(Qt::Key_Tab);
    EXPECT_FALSE(status->isVisible()) << status->text().toStdString();
    // With its third the first bond has nothing to say.
    fx.linha("0000011", 1, {calctest::ev::UT});
    fx.tx.commitRetaining();
    form->DBEFunc()->setFocus();
    form->DBEFunc()->selectAll();
    digitar("11");
    tecla(Qt::Key_Tab);
    EXPECT_FALSE(status->isVisible()) << status->text().toStdString();
}

TEST_F(ManuProveForm, ANegativeNetIsSaidOnTheStatusLine)
{
    // A typed loan deduction larger than the month's pay.
    fx.linha("0000011", 1, {calctest::ev::PDDESC, "1", "0", "999999.00", 'D'});
    fx.tx.commitRetaining();
    abrir();
    digitar("11");
    tecla(Qt::Key_Tab);
    QLabel* status = form->rotulo(QStringLiteral("LStatus"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Líquido negativo: -"))) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(rotulo("LLiquido"))) << status->text().toStdString();
    foto(QStringLiteral("manutencao_liquido_negativo"));
    // The second bond is paid: nothing to say.
    form->DBEFunc()->setFocus();
    form->DBEFunc()->selectAll();
    digitar("44");
    tecla(Qt::Key_Tab);
    EXPECT_FALSE(status->isVisible()) << status->text().toStdString();
}

TEST_F(ManuProveForm, TheHeaderNamesTheThirteenthPayrollByItsKind)
{
    for (const auto& [td, nome] : {std::pair{calculation::tdFinal, "Décimo Terceiro"},
                                   std::pair{calculation::tdAdiantamento, "Adiantamento de Décimo Terceiro"}}) {
        payroll::forms::ManuProveContext c;
        c.dm = dm.get();
        c.gate = &gate;
        c.codigoform = &codigoform;
        c.nomeform = &nomeform;
        c.folha = {"2024", "12", "D", td};
        c.usuario = QStringLiteral("ana");
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.motores = calculation::motoresDoPrograma();
        c.env.mensagens = &sink;
        TfManuProve f(std::move(c));
        EXPECT_EQ(f.rotulo(QStringLiteral("LTipoFolha"))->text(), QString::fromUtf8(nome));
    }
}

TEST_F(ManuProveForm, WholeInsertByKeysSavesRecomputesAndLogsIt)
{
    abrir();
    digitar("11");
    tecla(Qt::Key_Tab);
    sink.shown.clear();
    tecla(Qt::Key_Insert);
    ASSERT_TRUE(form->inserindo());
    EXPECT_EQ(gate.asks, QStringList{"T236730:INSERIR"});
    EXPECT_EQ(codigoform, "T236730");
    EXPECT_EQ(foco(), form->DBEProv());
    digitar(QByteArray::number(int(calctest::ev::PD)).constData());
    EXPECT_EQ(rotulo("LTipo"), "Provento");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), form->DBEValor());
    QTest::keyClick(foco(), Qt::Key_A, Qt::ControlModifier);
    digitar("150");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), form->DBEQtdeProv());
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    foto(QStringLiteral("manutencao_inserindo"));
    atalho(Qt::Key_S);
    EXPECT_FALSE(form->editando()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(foco(), form->botao("BTNNovo"));
    EXPECT_EQ(historico("Inserção do Vínculo: "), 1);
    const auto pd = fx.de(fx.folha("0000011"), "PD");
    ASSERT_EQ(pd.size(), 1u);
    EXPECT_EQ(pd.front().baseCalculo, M("150"));
    EXPECT_EQ(form->DBGProv()->rowCount(), int(fx.folha("0000011").size()));
    EXPECT_EQ(form->eventoAtual(), std::optional<std::int64_t>(calctest::ev::PD));

    // Esc with the focus elsewhere goes back to the registration field.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), form->DBEFunc());
}

TEST_F(ManuProveForm, EscCancelsTheInsertAndRefusedRightsStopTheButtons)
{
    abrir();
    digitar("11");
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Insert);
    ASSERT_TRUE(form->inserindo());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(form->editando());
    const std::size_t itens = fx.folha("0000011").size();
    EXPECT_EQ(form->DBGProv()->rowCount(), int(itens));

    gate.granted.clear();
    gate.asks.clear();
    tecla(Qt::Key_Insert);
    form->BTNEditarClick();
    pergunta.answer = true;
    form->BTNExcluirClick();
    form->BTNCalcularClick();
    EXPECT_FALSE(form->editando());
    EXPECT_EQ(gate.asks, (QStringList{"T236730:INSERIR", "T236730:EDITAR", "T236730:EXCLUIR", "T236730:EDITAR"}));
    EXPECT_TRUE(pergunta.asked.isEmpty());
    EXPECT_EQ(fx.folha("0000011").size(), itens);
}

TEST_F(ManuProveForm, BondWithoutItemsStartsAnAutomaticInsertAskedOnTheFormsOwnCode)
{
    abrir();
    codigoform = QStringLiteral("T2368801");   // left by a form opened meanwhile
    digitar("44");
    EXPECT_EQ(form->DBGProv()->rowCount(), 0);
    tecla(Qt::Key_Tab);
    ASSERT_TRUE(form->inserindo());
    EXPECT_EQ(gate.asks, QStringList{"T236730:INSERIR"});
    EXPECT_EQ(foco(), form->DBEProv());
    EXPECT_EQ(rotulo("LNome"), "BETO");
    digitar(QByteArray::number(int(calctest::ev::SB)).constData());
    atalho(Qt::Key_S);
    EXPECT_FALSE(form->editando()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(historico("Inserção do Vínculo: "), 1);
    EXPECT_EQ(historico("Alteração do Vínculo: "), 0);
    const auto sb = fx.de(fx.folha("0000044"), "SB");
    ASSERT_EQ(sb.size(), 1u);
    EXPECT_EQ(sb.front().quantidade, M("30"));
    EXPECT_GT(sb.front().vlTotalPro.value_or(M("0")), M("0"));
}

TEST_F(ManuProveForm, F3SearchesTheCompetencesBondsAndTheChoiceIsLoadedAndAlertedOnce)
{
    QStringList listas;
    FuncaoGeral::SqlParams privados;
    abrir();
    // The search answers the bond chosen.
    form->definirPesquisa([&](const QString& lista, const FuncaoGeral::SqlParams& p, const QString& coluna) {
        listas << lista + ":" + coluna;
        privados = p;
        return std::optional<QString>(QStringLiteral("0000011"));
    });
    tecla(Qt::Key_F3);
    EXPECT_EQ(listas, QStringList{"cdsFindVincFuncFolha:MATRICULA"});
    ASSERT_EQ(privados.size(), 3u);
    EXPECT_EQ(privados[0].second.toString(), "05");
    EXPECT_EQ(privados[1].second.toString(), "2024");
    EXPECT_EQ(privados[2].second.toString(), "N");
    EXPECT_EQ(form->DBEFunc()->text(), "0000011");
    EXPECT_EQ(rotulo("LNome"), "ANA");
    EXPECT_EQ(sink.texts().size(), 1);
    // Settling on the same bond in the field does not alert it again.
    form->DBEFunc()->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(sink.texts().size(), 1);
    // A row of the list, clicked, becomes the item shown; Enter in the list goes to "&Novo".
    const int ultima = form->DBGProv()->rowCount() - 1;
    const QRect r = form->DBGProv()->visualItemRect(form->DBGProv()->item(ultima, 0));
    QTest::mouseClick(form->DBGProv()->viewport(), Qt::LeftButton, {}, r.center());
    const qlonglong codigo = form->DBGProv()->item(ultima, 0)->data(Qt::UserRole).toLongLong();
    std::int64_t evento = 0;
    for (const auto& l : fx.folha("0000011"))
        if (l.codigo == codigo)
            evento = l.cdProvento;
    EXPECT_EQ(form->eventoAtual(), std::optional<std::int64_t>(evento));
    EXPECT_EQ(form->DBEProv()->text(), QString::number(evento));
    form->DBGProv()->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), form->botao("BTNNovo"));
}

// The group's caption says F2 searches in "Funcionário": it does while browsing too, over the
// bonds that are processed; the bond chosen loads as if typed and left (one without items in
// this payroll starts its first item).
TEST_F(ManuProveForm, F2InTheRegistrationSearchesTheBondsWhileBrowsing)
{
    QStringList listas;
    QString resposta = QStringLiteral("0000011");
    abrir();
    form->definirPesquisa([&](const QString& lista, const FuncaoGeral::SqlParams&, const QString& coluna) {
        listas << lista + ":" + coluna;
        return std::optional<QString>(resposta);
    });
    ASSERT_EQ(foco(), form->DBEFunc());
    tecla(Qt::Key_F2);
    EXPECT_EQ(listas, QStringList{"cdsFindVincFuncProcessa:MATRICULA"});
    EXPECT_EQ(form->DBEFunc()->text(), "0000011");
    EXPECT_EQ(rotulo("LNome"), "ANA");
    EXPECT_GT(form->DBGProv()->rowCount(), 0);
    EXPECT_FALSE(form->editando());

    resposta = QStringLiteral("0000044");
    form->DBEFunc()->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(listas.size(), 2);
    EXPECT_EQ(form->DBEFunc()->text(), "0000044");
    EXPECT_TRUE(form->inserindo());
    EXPECT_EQ(rotulo("LNome"), "BETO");
}

// At 1366 pixels a long organ, posting or post name is shown whole (wrapped in its column).
TEST_F(ManuProveForm, LongNamesOfTheBondShowWholeAt1366Pixels)
{
    fx.tx.execute("UPDATE ORGAO SET NOME = 'SECRETARIA MUNICIPAL DE ADMINISTRACAO, PLANEJAMENTO E GESTAO'");
    fx.tx.execute("UPDATE LOTACAO SET NOME = 'UNIDADE BASICA DE SAUDE DA FAMILIA DO DISTRITO DE SAO JOSE DO NORTE'");
    fx.tx.execute("UPDATE CARGOS SET NOME = 'AGENTE COMUNITARIO DE SAUDE E DE COMBATE AS ENDEMIAS - NIVEL'");
    fx.tx.commitRetaining();
    abrir();
    form->resize(1366, 768 - 60);
    digitar("11");
    tecla(Qt::Key_Tab);
    // The wrapped names' heights are laid out after their texts are set.
    QApplication::processEvents();
    form->layout()->activate();
    QApplication::processEvents();
    EXPECT_LE(form->width(), 1366);
    for (const char* n : {"LOrgao", "LLotacao", "LCargo"}) {
        QLabel* l = form->rotulo(QString::fromLatin1(n));
        ASSERT_NE(l, nullptr) << n;
        EXPECT_GT(l->text().size(), 50) << n << " " << l->text().toStdString();
        EXPECT_EQ(l->toolTip(), l->text()) << n;
        // Every line of the text fits the label's box, and the box the form.
        const QRect texto = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text());
        EXPECT_LE(texto.width(), l->width()) << n;
        EXPECT_LE(texto.height(), l->height()) << n;
        EXPECT_LE(l->mapTo(form.get(), QPoint(l->width(), 0)).x(), form->width()) << n;
    }
    foto(QStringLiteral("manutencao-nomes-longos"));
}

TEST_F(ManuProveForm, MonthThirteenWarnsAboutEventsAndTheAbsenceKindTakesOnlyHOrD)
{
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET FALTA = '03'");
    fx.tx.commitRetaining();
    abrir("13");
    EXPECT_EQ(rotulo("LMes"), "13 - 13º Salário");
    digitar("11");
    tecla(Qt::Key_Tab);                      // no item in month 13: a new one
    ASSERT_TRUE(form->inserindo());
    sink.shown.clear();
    digitar(QByteArray::number(int(calctest::ev::DE)).constData());   // "2" (CS) then "25" (DE): both refused
    EXPECT_TRUE(sink.texts().isEmpty()) << "no message box while the code is typed";
    tecla(Qt::Key_Tab);
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgNaoPermitido13});
    EXPECT_EQ(sink.shown.value(0).title, "Erro");
    form->DBEProv()->setFocus();

    // An event that does not count for the thirteenth, left: the warning with its two blanks.
    sink.shown.clear();
    form->DBEProv()->selectAll();
    digitar(QByteArray::number(int(calctest::ev::AS)).constData());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Esse evento não incide no 13º.  ")});

    // An absence: the H/D edit appears and takes H or D only, in capitals.
    sink.shown.clear();
    form->DBEProv()->setFocus();
    form->DBEProv()->selectAll();
    digitar(QByteArray::number(int(calctest::ev::FA)).constData());
    auto* falta = form->findChild<ui::DBEdit*>(QStringLiteral("DBEFalta"));
    ASSERT_TRUE(falta);
    EXPECT_TRUE(falta->isVisible());
    falta->setFocus();
    digitar("x1h");
    EXPECT_EQ(falta->text(), "H");
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(form->editando());
}

TEST_F(ManuProveForm, RetroactiveMonthRefusesNewEditDeleteAndCalcularButNotSave)
{
    abrir();
    digitar("11");
    tecla(Qt::Key_Tab);
    form->BTNEditarClick();
    ASSERT_TRUE(form->editando());
    // Another operator opens June while the item is in edit.
    fx.linha("0000044", 2, {calctest::ev::SB, "30", "0", nullptr, 'C', "2024", "06"});
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET FECHA_FOLHA = 'S'");
    fx.tx.commitRetaining();
    sink.shown.clear();
    form->BTNSalvarClick();
    EXPECT_FALSE(form->editando()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(historico("Alteração do Vínculo: "), 1);

    sink.shown.clear();
    form->BTNNovoClick();
    form->BTNEditarClick();
    pergunta.answer = true;
    form->BTNExcluirClick();
    form->BTNCalcularClick();
    EXPECT_FALSE(form->editando());
    EXPECT_EQ(sink.texts(), QStringList(4, payroll::kMsgRetroativo));
    EXPECT_TRUE(pergunta.asked.isEmpty());
}

} // namespace
