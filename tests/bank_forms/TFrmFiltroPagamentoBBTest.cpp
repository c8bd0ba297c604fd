// The Banco do Brasil remittance form offscreen: its checks in their order, each stopping with
// no file and no history row; a run that writes the file, records the operation and shows the
// summary, whose one button closes it whatever the answer.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmFiltroPagamentoBB.h"
#include "bank/forms/TFrmResPAg.h"
#include "ui/CampoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

namespace {

using bank::forms::TFrmFiltroPagamentoBB;
using bank::forms::TFrmResPAg;

// Fixture for driving the payment form without a modal dialog. abrir() opens a form with each
// field the checks look at filled validly, so a test only has to spoil what it is about.
// executarOK() then either stops with a message in sink or a question in question, or reaches the
// mostrarResumo hook, which plays the operator in the summary and leaves what it saw in resumos
// and documentos.
class PagamentoBBForm : public bankformtest::BankFormTest
{
protected:
    // Holds copies of the summary's texts and parameters, so that they can be checked after
    // executarOK() has returned and the dialog is closed.
    struct Resumo
    {
        QString valor, qtde;
        bank::reports::ParametrosPagamento parametros;
    };
    // Grows by one entry for each run that reaches the summary and is not cleared between runs of
    // one test: the second run of a test is resumos[1]. Empty means that no run got that far.
    std::vector<Resumo> resumos;
    std::vector<report::Document> documentos;
    bool responderSim = false;

    QString arquivo() const { return dir.filePath(QStringLiteral("PAGBB.REM")); }

    // Gives a form on May 2024 whose values pass the checks. The branch 1236X has a true check
    // digit: 1x5 + 2x4 + 3x3 + 6x2 = 34, 34 mod 11 = 1, 11 - 1 = 10, written X. A made-up digit
    // would stop each test at the branch check.
    TFrmFiltroPagamentoBB* abrir()
    {
        auto* f = keep(new TFrmFiltroPagamentoBB(contexto()));
        competencia(f);
        f->DEDataLanc->setData(QDate(2024, 5, 31));
        f->Eagencia->setText(QStringLiteral("1236X"));
        f->Econta->setText(QStringLiteral("000001234567"));
        f->EcodConv->setText(QStringLiteral("123456789"));
        f->EDescBanco->setText(QStringLiteral("CONTA FOPAG"));
        f->Edit1->setText(arquivo());
        f->geracao = QDateTime(QDate(2024, 5, 30), QTime(14, 25, 36));
        // Runs inside executarOK(), in place of the summary's own display. It uses show() and not
        // a modal loop, presses the button itself and returns, so the test never waits for an
        // operator.
        f->mostrarResumo = [this](TFrmResPAg& r) {
            resumos.push_back({r.LValor->text(), r.LQtde->text(), r.parametros});
            r.show();
            QApplication::processEvents();
            EXPECT_TRUE(r.bsSkinButton1->isVisible());
            foto(&r, QStringLiteral("TFrmResPAg.png"));
            // Collects the report where it would otherwise be displayed. It must be set before the
            // button is pressed, since a "Yes" asks for the document at once.
            r.mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
            uitest::FakeQuestion q;
            // Read when the hook runs, not when abrir() installs it, so a test may change
            // responderSim between two runs of the same form.
            q.answer = responderSim;
            r.pergunta = &q;
            r.bsSkinButton1Click();
            EXPECT_EQ(q.asked, QStringList{QStringLiteral("Deseja Imprimir o Relatório do Pagamento ?")});
            EXPECT_EQ(q.lastTitle, QStringLiteral("Confirmação"));
            EXPECT_EQ(r.result(), QDialog::Accepted); // either answer closes it
        };
        return f;
    }

    // Gives 0 after a run that stopped and one more for each file written, which is how the tests
    // tell that nothing was recorded.
    int historicos() { return int(committed(QStringLiteral("select count(*) from HISTORICO_REGISTROS")).toInt()); }
};

TEST_F(PagamentoBBForm, OffscreenItFitsAndItsAltLettersAreItsOwn)
{
    TFrmFiltroPagamentoBB* f = abrir();
    // The form is brought to the size its layout asks for before it is measured; the two limits
    // below would otherwise judge whatever size it was opened with.
    f->resize(f->sizeHint());
    QApplication::processEvents();
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 700);
    EXPECT_TRUE(f->DEDataLanc->hasFocus());
    EXPECT_FALSE(f->CBBORDEM->isVisible()); // no ordering on this form
    // The casts give the three controls, a line edit, a check box and a group, one common type,
    // which the braced list needs to be looped over.
    for (QWidget* oculto : {static_cast<QWidget*>(f->ECodMov), static_cast<QWidget*>(f->CBIncSegB),
                            static_cast<QWidget*>(f->RgGroup)})
        EXPECT_FALSE(oculto->isVisible()) << oculto->objectName().toStdString();
    // Hidden controls still hold values: the box is ticked and the movement code is 0126 although
    // the operator sees neither, so hiding them must not clear them.
    EXPECT_TRUE(f->CBIncSegB->isChecked());
    EXPECT_EQ(f->Erem->text(), QStringLiteral("01"));
    EXPECT_EQ(f->ECodMov->text(), QStringLiteral("0126"));
    // An index of -1 is a combo box with nothing chosen, and for the button group below it means
    // that no option is checked.
    EXPECT_EQ(f->CBBNIVEL->currentIndex(), -1);
    EXPECT_EQ(f->RgGroupItens->checkedId(), -1);
    // Alt letters of the visible controls: one control each.
    EXPECT_EQ(letrasRepetidas(f), QStringList());
    foto(f, QStringLiteral("TFrmFiltroPagamentoBB.png"));
    {
        // The whole account (twelve characters) and agreement (nine digits) in view, in the
        // letters of a desktop.
        FonteDaTela tela;
        // Opened while tela is in scope, because the cut texts have to be looked for in a form
        // laid out with that font and not in f, which was laid out before.
        TFrmFiltroPagamentoBB* g = abrir();
        EXPECT_EQ(textosCortados(g), QStringList());
    }

    // "Unificar matrículas" and "Agrupar por Órgão/Setor" exclude each other.
    f->CBBAgrupar->setChecked(true);
    // Each direction is tried from the state the previous one left: ticking this box must untick
    // the other, and ticking the other again must untick this one. A box already ticked would emit
    // no change and prove nothing.
    f->CBUnificarMatricula->setChecked(true);
    EXPECT_FALSE(f->CBBAgrupar->isChecked());
    f->CBBAgrupar->setChecked(true);
    EXPECT_FALSE(f->CBUnificarMatricula->isChecked());

    // "Procurar ..." proposes PAGBB.REM.
    QString proposto;
    // Stands in for the file dialog: it notes the name the form proposes and answers with a path,
    // which must land in Edit1 as it is.
    f->escolherArquivo = [&](const QString& p) {
        proposto = p;
        return QStringLiteral("/tmp/x.rem");
    };
    f->BitBtn1->click();
    EXPECT_EQ(proposto, QStringLiteral("PAGBB.REM"));
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("/tmp/x.rem"));
}

TEST_F(PagamentoBBForm, ChecksInTheirOrderStopWithNoFileAndNoHistory)
{
    // Builds the expected text for one blank or malformed field: preencha("Conta") gives Preencha
    // o campo "Conta". The labels go through fromUtf8 because several have accents.
    const auto preencha = [](const char* campo) { return QStringLiteral("Preencha o campo \"%1\"").arg(QString::fromUtf8(campo)); };
    struct Caso
    {
        const char* nome;
        // Spoils the valid form, or the data behind it, just before OK is pressed.
        std::function<void(TFrmFiltroPagamentoBB*)> preparar;
        QString mensagem;  // empty: none
        QString titulo;
        // Set for the case that ends in a question instead of a message; it also makes the loop
        // build a form whose open competence is later than the selected one.
        bool pergunta;
        // Left empty, the cursor is not checked, as for the open payroll, the payment date, the
        // month and the question.
        std::function<QWidget*(TFrmFiltroPagamentoBB*)> foco = {};  // where the cursor goes
    };
    using F = TFrmFiltroPagamentoBB;
    // Turns a pointer to a control member into a function returning that control as a plain
    // QWidget. The member's type is deduced, so one table column can hold controls of different
    // classes.
    const auto campo = [](auto F::*membro) { return std::function<QWidget*(F*)>([membro](F* f) -> QWidget* { return f->*membro; }); };
    const Caso casos[] = {
        {"open payroll, before the field checks",
         [this](TFrmFiltroPagamentoBB* f) {
             // The payroll loses its closing mark and the branch is blanked as well. Only one
             // message is expected, so this case fixes the order: the open payroll is reported and
             // the blank branch is not reached.
             dm.VADIravid.execute("delete from FP_GERADA");
             dm.commitRetaining();
             f->Eagencia->clear();
         },
         QStringLiteral("Os critérios selecionados retornaram funcionários que compõem folhas abertas, não foi "
                        "possível gerar a remessa. Feche a folha primeiro em Movimentação > Fechamento de Folha e gere "
                        "a remessa novamente."),
         QStringLiteral("Atenção"), false},
        {"agency with a letter in its digits", [](F* f) { f->Eagencia->setText(QStringLiteral("12A4X")); },
         preencha("Agência"), QStringLiteral("Erro"), false, campo(&F::Eagencia)},
        // The paying branch with its check digit, which BB's rule checks (1234's is 3).
        {"agency without its check digit", [](F* f) { f->Eagencia->setText(QStringLiteral("1234")); },
         QStringLiteral("O campo \"Agência\" tem a agência \"1234\" sem o seu dígito. O Banco do Brasil pede a "
                        "agência com o dígito, como está no cartão ou no extrato da conta: os quatro algarismos e o "
                        "dígito, sem o hífen (a agência 1584-9 se digita 15849)."),
         QStringLiteral("Erro"), false, campo(&F::Eagencia)},
        {"agency with a wrong check digit", [](F* f) { f->Eagencia->setText(QStringLiteral("1234-X")); },
         QStringLiteral("O dígito da agência no campo \"Agência\" não confere: a agência 1234 do Banco do Brasil tem "
                        "o dígito 3 (módulo 11), e foi digitado X. Confira a agência no cartão ou no extrato da conta "
                        "e digite-a com o seu dígito, sem o hífen."),
         QStringLiteral("Erro"), false, campo(&F::Eagencia)},
        {"account longer than its column", [](F* f) { f->Econta->setText(QStringLiteral("1234567890123")); },
         preencha("Conta"), QStringLiteral("Erro"), false, campo(&F::Econta)},
        {"agreement", [](F* f) { f->EcodConv->clear(); }, preencha("Cód.Convênio"), QStringLiteral("Erro"), false,
         campo(&F::EcodConv)},
        {"remittance", [](F* f) { f->Erem->clear(); }, preencha("Remessa"), QStringLiteral("Erro"), false, campo(&F::Erem)},
        {"remittance that is no number of the file's six digits", [](F* f) { f->Erem->setText(QStringLiteral("1234567")); },
         preencha("Remessa"), QStringLiteral("Erro"), false, campo(&F::Erem)},
        {"payment date", [](F* f) { f->DEDataLanc->limpar(); }, preencha("Dta. Pagamento"), QStringLiteral("Erro"), false},
        {"file name", [](F* f) { f->Edit1->clear(); }, preencha("Salvar em"), QStringLiteral("Erro"), false, campo(&F::Edit1)},
        {"month", [](F* f) { f->CBMes_ref->setCurrentIndex(0); }, preencha("Mês"), QStringLiteral("Erro"), false},
        {"several at once, named in one message, the cursor on the first",
         [](F* f) {
             // Cleared in another order than that of the table's single cases on purpose of the
             // message: whatever order they are emptied in, it lists agreement, account and file
             // name, and the cursor goes to the agreement.
             f->EcodConv->clear();
             f->Econta->clear();
             f->Edit1->clear();
         },
         QStringLiteral("Preencha os campos \"Cód.Convênio\", \"Conta\" e \"Salvar em\""), QStringLiteral("Erro"), false,
         campo(&F::EcodConv)},
        {"agreement with letters", [](F* f) { f->EcodConv->setText(QStringLiteral("12AB")); },
         QStringLiteral("O campo \"Cód.Convênio\" recebeu \"12AB\": o convênio do Banco do Brasil (banco 001) tem só "
                        "algarismos, no máximo 9, como o arquivo de remessa do banco o exige."),
         QStringLiteral("Erro"), false, campo(&F::EcodConv)},
        {"a folder that does not exist, before anything is read",
         [this](F* f) { f->Edit1->setText(dir.filePath(QStringLiteral("nao/existe/PAGBB.REM"))); },
         QStringLiteral("A pasta \"%1\" não existe. Escolha em \"Salvar em\" uma pasta que exista e gere o arquivo "
                        "novamente.")
             .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("nao/existe")))),
         QStringLiteral("Erro"), false, campo(&F::Edit1)},
        {"a folder named as the file",
         [this](F* f) { f->Edit1->setText(dir.path()); },
         QStringLiteral("\"%1\" é uma pasta. Informe em \"Salvar em\" o nome do arquivo a gerar.")
             .arg(QDir::toNativeSeparators(dir.path())),
         QStringLiteral("Erro"), false, campo(&F::Edit1)},
        {"earlier competence answered No",
         [](TFrmFiltroPagamentoBB*) {}, QString(), QString(), true},
    };
    for (const Caso& c : casos) {
        // The sink and the question belong to the fixture and outlive each case; without clearing
        // them, the counts below would include the messages and questions of earlier cases.
        sink.shown.clear();
        question.asked.clear();
        question.answer = false;
        TFrmFiltroPagamentoBB* f = abrir();
        // The open competence is part of the context given to the constructor, so the form from
        // abrir() cannot be turned into this case and a new one is filled by hand. The form
        // selects 202405 and the context says 202406, which makes the selection the earlier one.
        if (c.pergunta) {
            auto ctx = contexto();
            ctx.comp_aberta = QStringLiteral("202406");
            f = keep(new TFrmFiltroPagamentoBB(ctx));
            competencia(f);
            f->DEDataLanc->setData(QDate(2024, 5, 31));
            f->Eagencia->setText(QStringLiteral("1236X"));
            f->Econta->setText(QStringLiteral("000001234567"));
            f->EcodConv->setText(QStringLiteral("123456789"));
            f->Edit1->setText(arquivo());
        }
        c.preparar(f);
        // Keyboard focus is only reported in an active window, so the form is activated before the
        // run that is to place the cursor.
        f->activateWindow();
        // The result is true for a run that stopped too. It does not tell whether a file was
        // written; the messages, the file and the history row do.
        EXPECT_TRUE(f->executarOK()) << c.nome;
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(sink.shown.isEmpty()) << c.nome;
        } else {
            // An ASSERT and not an EXPECT, because at(0) on an empty list would abort the program.
            // It also ends the whole test, leaving the later cases unrun.
            ASSERT_EQ(sink.shown.size(), 1) << c.nome;
            EXPECT_EQ(sink.shown.at(0).text, c.mensagem) << c.nome;
            EXPECT_EQ(sink.shown.at(0).title, c.titulo) << c.nome;
        }
        // The cursor is checked only if the window really becomes active within the wait; where
        // the platform does not activate it, the case passes on its other checks.
        if (c.foco && QTest::qWaitForWindowActive(f))
            EXPECT_TRUE(c.foco(f)->hasFocus()) << c.nome;
        EXPECT_EQ(question.asked.size(), c.pergunta ? 1 : 0) << c.nome;
        if (c.pergunta) {
            EXPECT_EQ(question.asked.at(0),
                      QStringLiteral("A competência selecionada é anterior a folha atual. Tem certeza que deseja continuar ?"));
        }
        // All the cases share this path and the history table, so a case that wrote something by
        // mistake would make the following ones fail too; the first name printed is the one to
        // look at.
        EXPECT_FALSE(QFile::exists(arquivo())) << c.nome;
        EXPECT_EQ(historicos(), 0) << c.nome;
        EXPECT_TRUE(resumos.empty()) << c.nome;
        // Closes the payroll again after the first case has deleted its mark. Without it, each
        // later case would stop at the open payroll and never reach its own check.
        remessatest::fechar(dm.VADIravid, "null");
        dm.commitRetaining();
    }
}

// The entity's registered Banco do Brasil account fills the form as it opens; a branch and an
// account are shown as the bank prints them, with their check digit after a hyphen, and go into
// the file and the history filled with zeros on the left.
TEST_F(PagamentoBBForm, StartsOnTheRegisteredAccountAndTakesTheAccountAsTheBankPrintsIt)
{
    // An account of bank 104 with the lower code, 7, comes first in the table. A form that took
    // the first row without looking at the bank would show 99999 and fail below.
    dm.VADIravid.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV) values "
                         "(7, 'OUTRO BANCO', '104', '99999', '000000000099', '999999')");
    dm.VADIravid.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV) values "
                         "(8, 'CONTA FOPAG', '001', '1236X', '000001234567', '123456')");
    dm.commitRetaining();
    // Built directly, since abrir() would write its own values over those the form loads from the
    // table.
    auto* novo = keep(new TFrmFiltroPagamentoBB(contexto()));
    // The stored 1236X gains a hyphen before its last character. The account 000001234567 loses
    // its leading zeros and becomes 123456-7, while the agreement 123456 goes the other way and is
    // filled to nine digits, 000123456.
    EXPECT_EQ(novo->Eagencia->text(), QStringLiteral("1236-X"));
    EXPECT_EQ(novo->Econta->text(), QStringLiteral("123456-7"));
    EXPECT_EQ(novo->EcodConv->text(), QStringLiteral("000123456"));
    EXPECT_EQ(novo->EDescBanco->text(), QStringLiteral("CONTA FOPAG"));

    TFrmFiltroPagamentoBB* f = abrir();
    f->Eagencia->setText(QStringLiteral("0123-6"));
    f->Econta->setText(QStringLiteral("12345-6"));
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    // The run strips the hyphens and adds the zeros for its own use only; the edits must still
    // show what was typed.
    EXPECT_EQ(f->Eagencia->text(), QStringLiteral("0123-6"));
    EXPECT_EQ(f->Econta->text(), QStringLiteral("12345-6"));
    ASSERT_EQ(resumos.size(), 1u);
    // 0123-6 without its hyphen is the five characters 01236, and 12345-6 becomes 123456, filled
    // to twelve as 000000123456.
    EXPECT_EQ(resumos[0].parametros.agContaFopag, QStringLiteral("01236/000000123456"));
    // The file header: branch 0123, check digit 6, as typed; account 00000012345, check digit 6.
    const QByteArray cabecalho = remessatest::ler(arquivo()).left(240);
    // Offsets count from zero. The six characters from 52 are the branch in five digits, 00123,
    // and its check digit 6; the thirteen from 58 are the account in twelve, 000000012345, and its
    // digit 6.
    EXPECT_EQ(cabecalho.mid(52, 6), QByteArray("001236"));
    EXPECT_EQ(cabecalho.mid(58, 13), QByteArray("0000000123456"));
    EXPECT_EQ(committed(QStringLiteral("select DESCRICAO_CAMPO from HISTORICO_REGISTROS")).toString(),
              QStringLiteral("01236 000000123456 CONTA FOPAG"));
}

// The summary closes by its Esc and by its window's button, without the question.
TEST_F(PagamentoBBForm, TheSummaryClosesByEscAndByItsWindowButton)
{
    for (const bool porEsc : {true, false}) {
        TFrmResPAg r;
        r.mostrarTotais(sys::Currency::fromUnits(100), 1);
        uitest::FakeQuestion q;
        r.pergunta = &q;
        r.show();
        QApplication::processEvents();
        // close() below works on a window without a close button as well, so the button's presence
        // has to be checked by its flag.
        EXPECT_TRUE(r.windowFlags() & Qt::WindowCloseButtonHint);
        if (porEsc)
            QTest::keyClick(&r, Qt::Key_Escape);
        else
            r.close();
        QApplication::processEvents();
        EXPECT_FALSE(r.isVisible()) << porEsc;
        // Rejected tells these two ways out from the summary's own button, which ends in Accepted
        // whether the report is wanted or not.
        EXPECT_EQ(r.result(), QDialog::Rejected) << porEsc;
        EXPECT_TRUE(q.asked.isEmpty()) << porEsc;
    }
}

TEST_F(PagamentoBBForm, ARunWritesTheFileRecordsItAndShowsTheSummary)
{
    TFrmFiltroPagamentoBB* f = abrir();
    responderSim = false;
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].valor, QStringLiteral("R$ 4.705,35"));
    // The count and the progress text take in four people, though only three of them get payment
    // lines in the file.
    EXPECT_EQ(resumos[0].qtde, QStringLiteral("4")); // the zero net pay counted
    EXPECT_TRUE(documentos.empty());                  // "No": no report
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Funcionário 4 de 4"));
    const QByteArray bytes = remessatest::ler(arquivo());
    // Ten line ends: three payments of two lines are 6, and the file header, batch header, batch
    // trailer and file trailer are 4. The last line has to end in CR LF too, or the count would be
    // 9.
    EXPECT_EQ(bytes.count("\r\n"), 3 * 2 + 4); // three payments, A and B each, headers and trailers

    // A reference into resumos. The second run further down pushes another entry and may move the
    // vector's contents, so p must not be read after it.
    const bank::reports::ParametrosPagamento& p = resumos[0].parametros;
    EXPECT_EQ(p.comp, QStringLiteral("202405"));
    EXPECT_EQ(p.agContaFopag, QStringLiteral("1236X/000001234567"));
    EXPECT_EQ(p.dataPagamento, QStringLiteral("31/05/2024"));
    EXPECT_EQ(p.tipocont, QStringLiteral("REMPAGBB"));
    EXPECT_TRUE(p.campoAgrupamento.isEmpty());

    // The history row, committed once the file is in place; blank edits give blanks.
    EXPECT_EQ(historicos(), 1);
    EXPECT_EQ(committed(QStringLiteral("select METADADOS from HISTORICO_REGISTROS")).toString(), QString(30, u' '));
    EXPECT_EQ(committed(QStringLiteral("select CAMPO_CHAVE from HISTORICO_REGISTROS")).toString(), QStringLiteral("202405"));
    EXPECT_EQ(committed(QStringLiteral("select DESCRICAO_CAMPO from HISTORICO_REGISTROS")).toString(),
              QStringLiteral("1236X 000001234567 CONTA FOPAG"));
    // Only the start and the end are compared, because the date written between them changes from
    // day to day.
    const QString operacao = committed(QStringLiteral("select DESC_OPERACAO from HISTORICO_REGISTROS")).toString();
    EXPECT_TRUE(operacao.startsWith(QStringLiteral("Geração de Remessa - Banco do Brasil. Data: "))) << operacao.toStdString();
    EXPECT_TRUE(operacao.endsWith(QStringLiteral(". Competência: 202405, Tipo de Folha: N. Ag: 1236X, Conta: 000001234567, "
                                                 "Banco: CONTA FOPAG")))
        << operacao.toStdString();
    EXPECT_EQ(committed(QStringLiteral("select USUARIO from HISTORICO_REGISTROS")).toString(), QStringLiteral("maria"));

    // A second run with a person and an organ: the edits reach the row, answered "Yes" the report prints.
    f->EFuncionario->setText(QStringLiteral("2"));
    f->ENumOrg->setText(QStringLiteral("01"));
    responderSim = true;
    question.answer = true;  // the payroll's file was made already: made again
    ASSERT_TRUE(f->executarOK());
    // Nothing has cleared the list since the test began, so one entry also shows that the first
    // run asked nothing.
    ASSERT_EQ(question.asked.size(), 1);
    EXPECT_TRUE(question.asked.at(0).startsWith(QStringLiteral("A remessa da folha 05/2024 (")));
    ASSERT_EQ(resumos.size(), 2u);
    EXPECT_EQ(resumos[1].qtde, QStringLiteral("1"));
    ASSERT_EQ(documentos.size(), 1u);
    const QString texto = documentos[0].texts(0).join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("BRUNO LIMA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PAGAMENTO EM BANCO")));
    // Two history rows exist by now, so the newest is picked by its code. The person 2 is filled
    // to 0000002 and padded to ten characters, the organ 01 follows, and blanks bring the text to
    // the same thirty as in the first run.
    EXPECT_EQ(committed(QStringLiteral("select first 1 METADADOS from HISTORICO_REGISTROS order by CODIGO desc")).toString(),
              QStringLiteral("0000002   01                  "));
    // Two files were written but only the second run printed its report, so the print count is 1:
    // it counts reports and not files.
    EXPECT_EQ(committed(QStringLiteral("select sum(QTD) from CONTAGEM where TIPO = 'EMISSAO' and DESTINO = 'REMPAGBB'")).toInt(), 1);
}

// The file header's sequence is the account's remittance number: 000001, then 000002, the form's
// "Remessa" and the account's counter advancing with each file written and never with a run that
// wrote none. A second file of a payroll already sent is asked first, naming when and where.
TEST_F(PagamentoBBForm, EachFileTakesTheAccountsNextSequenceAndASecondFileIsAskedFirst)
{
    // This row is where the counter lives. It carries the same branch and account that abrir()
    // types, so that the run finds it and advances it.
    dm.VADIravid.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV) values "
                         "(8, 'CONTA FOPAG', '001', '1236X', '000001234567', '123456789')");
    dm.commitRetaining();
    // Despite its name the column holds the next number to use: null before the first file, 2 once
    // 000001 is written, 3 once 000002 is.
    const auto ultima = [this] { return committed(QStringLiteral("select ULT_REMESSA from CONTAS_ENTIDADE where CODIGO = 8")); };
    // The sequence is the six characters from offset 157, counted from zero, in the 240 characters
    // of the file header.
    const auto sequencia = [](const QString& caminho) { return remessatest::ler(caminho).left(240).mid(157, 6); };
    TFrmFiltroPagamentoBB* f = abrir();
    EXPECT_EQ(f->Erem->text(), QStringLiteral("01"));

    // A run that writes nothing (a negative net pay) leaves the number where it was.
    remessatest::linha(dm.VADIravid, 3, 2, 2, "2000.00");
    dm.commitRetaining();
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("01"));
    EXPECT_TRUE(ultima().isNull());
    // Removes only the deduction added above, told by its amount, so the same form can run again
    // on data without a negative net pay.
    dm.VADIravid.execute("delete from FOLHA where MATRICULA = '0000003' and CD_PROVENTO = 2 and VL_TOTAL_DSP = 2000");
    dm.commitRetaining();
    sink.shown.clear();

    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    // The failed run must not count as a remittance already made, or this first real file would be
    // asked about.
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(sequencia(arquivo()), QByteArray("000001"));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("02"));
    EXPECT_EQ(ultima().toInt(), 2);

    // The same payroll again: asked first; "No" writes nothing and keeps the number.
    const QString segundo = dir.filePath(QStringLiteral("PAGBB2.REM"));
    // A path of its own for the second file, so that its existence alone tells whether "No" was
    // respected and the first file stays there to be compared.
    f->Edit1->setText(segundo);
    question.answer = false;
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(question.asked.size(), 1);
    // The date expected is the day the test runs, not the 30/05/2024 that abrir() puts in geracao,
    // and the file named is the first one, not the one now in "Salvar em".
    EXPECT_EQ(question.asked.at(0),
              QStringLiteral("A remessa da folha 05/2024 (Folha Normal) já foi gerada em %1 (arquivo %2). Gerar outra?")
                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QDir::toNativeSeparators(arquivo())));
    EXPECT_EQ(question.lastTitle, QStringLiteral("Atenção"));
    EXPECT_FALSE(QFile::exists(segundo));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("02"));
    EXPECT_EQ(ultima().toInt(), 2);

    // "Yes": the second file, sequence 000002; a form opened afterwards starts on 03.
    question.asked.clear();
    question.answer = true;
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(question.asked.size(), 1);
    EXPECT_EQ(sequencia(segundo), QByteArray("000002"));
    EXPECT_EQ(sequencia(arquivo()), QByteArray("000001"));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("03"));
    EXPECT_EQ(ultima().toInt(), 3);
    // A new form has nothing of f's state, so its 03 can only come from the account's row.
    auto* outro = keep(new TFrmFiltroPagamentoBB(contexto()));
    EXPECT_EQ(outro->Erem->text(), QStringLiteral("03"));
}

TEST_F(PagamentoBBForm, ANegativeNetPayStopsWithItsMessageAndNoFile)
{
    // A deduction of 2000.00 for person 3 is more than that person earns, which takes the net pay
    // below zero.
    remessatest::linha(dm.VADIravid, 3, 2, 2, "2000.00");
    dm.commitRetaining();
    TFrmFiltroPagamentoBB* f = abrir();
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.at(0).text,
              QStringLiteral("Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente "));
    EXPECT_EQ(sink.shown.at(0).title, QStringLiteral("Erro"));
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_EQ(historicos(), 0);
    EXPECT_TRUE(resumos.empty());

    // An empty selection: its message and no file either.
    sink.shown.clear();
    // Index 0 is the blank entry, as the month case above uses it, so 6 is June, which has no
    // payroll. The negative row is still there in May, so the different message shows that the
    // rows are read for the chosen month.
    f->CBMes_ref->setCurrentIndex(6);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.at(0).text, QStringLiteral("Não existe nenhum registro cadastrado para essa competência"));
    EXPECT_FALSE(QFile::exists(arquivo()));
}

} // namespace
