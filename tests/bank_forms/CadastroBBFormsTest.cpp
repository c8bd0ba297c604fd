// The account-opening, PASEP registration and PASEP FOPAG forms offscreen: each fits 1366x768 with
// its buttons in view and its own Alt letters; the lists are built as the operator builds them (a
// registration that names no bond refused, bonds by account or without PIS appended after the
// entries already there, "Excluir" removing the selected ones), missing inputs refused with a
// message and no file, and the files written.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmAberturaBB.h"
#include "bank/forms/TFrmFiltroContraChequeBB.h"
#include "bank/forms/TFrmFiltroPasepFopag.h"
#include "bank/forms/TFrmInscPasep.h"
#include "bank/forms/TFrmPasepFop.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
namespace cadastrobbform_test {

// Drives the forms that build bond lists or year files for the bank, from a seeded database to the
// file on disk. Each test commits the rows it needs, opens a form through keep(contexto()), runs
// confere on it, then sets widgets and triggers buttons or executarOK. Results are read from three
// places: the messages gathered in sink, the list shown by the form and the file in the temporary
// folder. Because sink keeps adding messages, a test clears sink.shown before a step whose
// messages it compares whole.
class CadastroBBForms : public bankformtest::BankFormTest
{
protected:
    // Takes the form at its preferred size, so the limits apply to what its layout asks for and
    // not to a size set elsewhere. Only the bottom right corner of a visible button is tested,
    // which is enough to catch one pushed past the right or lower edge.
    void confere(QWidget* f, const QString& foto)
    {
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366);
        EXPECT_LE(f->height(), 740);
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible())
                EXPECT_TRUE(f->rect().contains(b->mapTo(f, b->rect().bottomRight()))) << b->text().toStdString();
        EXPECT_EQ(letrasRepetidas(f), QStringList());
        // The parameter hides the inherited method of the same name, hence this->.
        this->foto(f, foto);
    }

    // Column 0 of the top-level rows in list order, so the comparisons check the order of
    // insertion as well as the contents.
    static QStringList matriculas(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0);
        return r;
    }

    // Counts CRLF pairs, so a last line without its line end would not be counted.
    int linhas(const QString& arquivo) { return int(remessatest::ler(arquivo).count("\r\n")); }
};

TEST_F(CadastroBBForms, AccountOpeningBuildsItsListAndRefusesMissingInputs)
{
    // Committed before the form is built, because the form shows the stored MCIBB as soon as it
    // opens.
    dm.VADIravid.execute("update ENTIDADE set MCIBB = '12345', SETEX = 'AB1'");
    dm.commitRetaining();
    auto* f = keep(new bank::forms::TFrmAberturaBB(contexto()));
    confere(f, QStringLiteral("TFrmAberturaBB.png"));
    EXPECT_EQ(f->EMCI->text(), QStringLiteral("12345"));
    // setText does not emit editingFinished, so the test emits it to run the step that pads to
    // nine digits: 12345 becomes 000012345.
    Q_EMIT f->EMCI->editingFinished();
    EXPECT_EQ(f->EMCI->text(), QStringLiteral("000012345"));

    // Setting the text alone already looks up the name; the button is what adds the bond.
    f->lista->EMatric->setText(QStringLiteral("0000003"));
    EXPECT_EQ(f->lista->LNome->text(), QStringLiteral("CARLA SOUZA"));
    f->lista->TBXButton1->click();
    f->lista->EMatric->setText(QStringLiteral("0000099"));
    f->lista->TBXButton1->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("A matrícula 0000099 não corresponde a nenhum vínculo.")});
    f->lista->EMatric->setText(QStringLiteral("0000001"));
    f->lista->TBXButton1->click();
    // This account is a search filter, padded to 12 digits on leaving the field; the account
    // written to the file goes in Econta further down.
    f->EfiltConta->setText(QStringLiteral("987654"));
    Q_EMIT f->EfiltConta->editingFinished();
    EXPECT_EQ(f->EfiltConta->text(), QStringLiteral("000000987654"));
    f->TBXButton3->click();
    // 0000002 lands after the two entries typed by hand, and 0000001 is still listed once.
    EXPECT_EQ(matriculas(f->lista->LVFunc), (QStringList{"0000003", "0000001", "0000002"}));
    // Row 1 is 0000001, the second one added; the others keep their order after the removal.
    f->lista->LVFunc->topLevelItem(1)->setSelected(true);
    f->lista->TBXButton2->click();
    EXPECT_EQ(matriculas(f->lista->LVFunc), (QStringList{"0000003", "0000002"}));

    const QString arquivo = dir.filePath(QStringLiteral("MCI00007.REM"));
    f->ERem->setText(QStringLiteral("7"));
    Q_EMIT f->ERem->editingFinished();
    // Stands in for the file dialog, which would block the test. The proposed name carries the
    // number in five digits, 7 giving MCI00007.REM. The path is captured by reference, so it has
    // to live until the click.
    f->escolherArquivo = [&arquivo](const QString& proposto) {
        EXPECT_EQ(proposto, QStringLiteral("MCI00007.REM"));
        return arquivo;
    };
    f->BitBtn1->click();
    EXPECT_EQ(f->Edit1->text(), arquivo);
    sink.shown.clear();
    // All the missing inputs come in a single message, so the operator can fill them in one go.
    f->BTNOK->click(); // no date, agency or account
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral(
                                "Informe a data de emissão, a agência (4 dígitos e o dígito verificador), a conta "
                                "(11 dígitos e o dígito verificador).")});
    EXPECT_FALSE(QFile::exists(arquivo));
    f->DData->setData(QDate(2024, 6, 10));
    // Five digits are the four of the agency plus its check digit; the account likewise has 11
    // plus one.
    f->Eagencia->setText(QStringLiteral("43215"));
    f->Econta->setText(QStringLiteral("000000987654"));
    sink.shown.clear();
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação Finalizada com Sucesso")});
    // Two bonds are left in the list, at seven lines each, plus two lines for the file as a whole:
    // 16.
    EXPECT_EQ(linhas(arquivo), 2 + 2 * 7);
}

TEST_F(CadastroBBForms, PasepRegistrationTicksTypesAndAddsTheBondsWithoutPis)
{
    // Bond 4 gets a PIS so that the button for bonds without one has somebody to leave out.
    dm.VADIravid.execute("update FUNCIONARIO set PIS_PASEP = '12345678901' where MATRICULA = 4");
    dm.commitRetaining();
    auto* f = keep(new bank::forms::TFrmInscPasep(contexto()));
    confere(f, QStringLiteral("TFrmInscPasep.png"));
    ASSERT_EQ(f->CLBVinculo->count(), 1);
    EXPECT_EQ(f->CLBVinculo->item(0)->text(), QStringLiteral(" 1-ESTATUTARIO"));
    EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
    // Unticking a type by hand moves the combo off its first entry, so it does not go on claiming
    // that all are ticked.
    f->CLBVinculo->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("Desmarcar Todos"));
    // With no type ticked the button finds no bond and the list stays empty.
    f->TBXButton3->click();
    EXPECT_EQ(f->lista->LVFunc->topLevelItemCount(), 0);
    f->ComboBox1->setCurrentIndex(0);
    // A programmatic index change does not emit activated, so the handler is called directly.
    f->ComboBox1Change();
    EXPECT_EQ(f->CLBVinculo->item(0)->checkState(), Qt::Checked);

    f->lista->EMatric->setText(QStringLiteral("0000004"));
    // Typing the registration accepts 0000004 although it has a PIS; the button then appends the
    // three that have none.
    f->lista->TBXButton1->click();
    f->TBXButton3->click();
    EXPECT_EQ(matriculas(f->lista->LVFunc), (QStringList{"0000004", "0000001", "0000002", "0000003"}));
    // A validator does not stop setText, so the test asks whether the content is acceptable. The
    // field is emptied again, and the file is written with it empty.
    f->Econv->setText(QStringLiteral("12a3"));
    EXPECT_FALSE(f->Econv->hasAcceptableInput()); // digits only
    f->Econv->clear();

    const QString arquivo = dir.filePath(QStringLiteral("FPSFP056.TXT"));
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Informe o arquivo em que a remessa será salva.")});
    f->Edit1->setText(arquivo);
    sink.shown.clear();
    f->BTNOK->click();
    // Success is silent on this form: no message, and the six lines in the file show that it ran.
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(linhas(arquivo), 6);
}

TEST_F(CadastroBBForms, PasepFopagFormsListBadRegistersOrWriteTheFile)
{
    auto* f = keep(new bank::forms::TFrmFiltroPasepFopag(contexto()));
    confere(f, QStringLiteral("TFrmFiltroPasepFopag.png"));
    EXPECT_FALSE(f->CBMes_ref->isVisible());
    f->EAno->setText(QStringLiteral("2024"));
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    const QString arquivo = dir.filePath(QStringLiteral("FPSF900.REM"));
    f->ECaminho->setText(arquivo);
    // Nobody has a PIS yet: the four are listed and nothing is written.
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.texts()[0].count(QStringLiteral("não tem 11 dígitos")), 4);
    EXPECT_FALSE(QFile::exists(arquivo));

    // Ten fixed digits followed by the registration make the 11 the form requires: 10000000004 for
    // registration 4.
    dm.VADIravid.execute("update FUNCIONARIO set PIS_PASEP = '1000000000' || MATRICULA, CEP = '60123000'");
    dm.commitRetaining();
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação Finalizada com Sucesso")});
    EXPECT_EQ(linhas(arquivo), 6);

    sink.shown.clear();
    f->EAno->setText(QStringLiteral("2023"));
    // The file of the run before has to go, or its presence would hide whether this run wrote one.
    QFile::remove(arquivo);
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Nenhum registro encontrado com esses critérios")});
    EXPECT_FALSE(QFile::exists(arquivo));

    auto* g = keep(new bank::forms::TFrmPasepFop(contexto()));
    confere(g, QStringLiteral("TFrmPasepFop.png"));
    g->EAno->setText(QStringLiteral("2024"));
    g->CBFiltro->setCurrentIndex(0);
    // The code is resolved to its name while typed. It narrows the output to three lines, against
    // six for the whole entity.
    g->ECodigo->setText(QStringLiteral("2"));
    EXPECT_EQ(g->LNomeFiltro->text(), QStringLiteral("SECRETARIA DE SAUDE"));
    g->ECaminho->setText(arquivo);
    sink.shown.clear();
    g->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação Finalizada com Sucesso")});
    EXPECT_EQ(linhas(arquivo), 3);
}

TEST_F(CadastroBBForms, PayslipFileNeedsItsDateAndWritesEveryBondOfBancoDoBrasil)
{
    auto* f = keep(new bank::forms::TFrmFiltroContraChequeBB(contexto()));
    confere(f, QStringLiteral("TFrmFiltroContraChequeBB.png"));
    competencia(f);
    const QString arquivo = dir.filePath(QStringLiteral("EDO0001.TXT"));
    f->escolherArquivo = [&arquivo](const QString& proposto) {
        EXPECT_EQ(proposto, QStringLiteral("EDO0001.TXT"));
        return arquivo;
    };
    f->BtnProcurar->click();
    EXPECT_EQ(f->ECCBB->text(), arquivo);
    // Here a missing input does make executarOK return false, and the file chosen above is not
    // created.
    EXPECT_FALSE(f->executarOK()); // refused: no date
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("erro de conversão")));
    EXPECT_FALSE(QFile::exists(arquivo));
    f->dbDataCC->setData(QDate(2024, 6, 3));
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação completada com sucesso.")});
    // Header, four recipients with N + 15 lines each (2, 2, 1 and 1 printed rows), trailer.
    EXPECT_EQ(linhas(arquivo), 1 + 18 + 18 + 17 + 17 + 1);
}

} // namespace cadastrobbform_test
} // namespace
