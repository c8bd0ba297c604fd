// The older Banco do Brasil payslip form offscreen: its own filter controls (bond types, a
// registration zero-filled), the net-pay flag taken from the competence's event history, the
// refusal without bond types; and F7 on the return-file reader opening the value comparison.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmCCBB.h"
#include "bank/forms/TFrmRetorno.h"
#include "ui/CampoData.h"

#include <QTest>

namespace {
namespace frm_ccbb_test {

using bank::forms::TFrmCCBB;

// Fixture for the payslip form and the return reader. Messages are not cleared during a test, so
// the first test finds them by position: 0 for the missing bond type, 1 for the success, 2 for the
// empty selection.
class CCBBForm : public bankformtest::BankFormTest
{
protected:
    // Month index 4 is May, since the list counts from zero. No bond type is checked, so a run
    // started from here is refused until the test checks one.
    TFrmCCBB* abrir()
    {
        auto* f = keep(new TFrmCCBB(contexto()));
        f->EAno->setText(QStringLiteral("2024"));
        f->CbMes->setCurrentIndex(4);
        f->CBBMov->setCurrentIndex(f->CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        f->dbDataCC->setData(QDate(2024, 6, 5));
        f->ECCBB->setText(dir.filePath(QStringLiteral("EDO0001.TXT")));
        return f;
    }
};

TEST_F(CCBBForm, WritesTheSelectedBondWithTheHistoryNetPayFlag)
{
    // In 2024/05 'N' the history counts event 3 in net pay and not event 2.
    int codigo = 0;
    // Events 1 and 3 are marked "S" and event 2 "N". The event number then shows in the file which
    // flag was used, since only event 2 must be absent.
    for (const auto& [evento, liquido] : {std::pair{1, "S"}, std::pair{2, "N"}, std::pair{3, "S"}})
        dm.VADIravid.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, "
                             "ACUM_LIQUIDO) values (:C, '2024', '05', 'N', :E, :L)",
                             {{"C", ++codigo}, {"E", evento}, {"L", liquido}});
    dm.commitRetaining();
    TFrmCCBB* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Contra - Cheque BB"));
    EXPECT_EQ(f->CbMes->currentText(), QStringLiteral("05 - MAIO"));
    ASSERT_EQ(f->CLBVinculo->count(), 1);
    EXPECT_EQ(f->CLBVinculo->item(0)->text(), QStringLiteral(" 1-ESTATUTARIO"));
    EXPECT_EQ(f->CLBVinculo->item(0)->checkState(), Qt::Unchecked);

    f->BtnOk->click();
    // value() gives an empty text when the message is missing, so the comparison fails without
    // reading past the end of the list.
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Selecione os Vínculos."));
    EXPECT_FALSE(QFile::exists(f->ECCBB->text()));

    f->CLBVinculo->item(0)->setCheckState(Qt::Checked);
    f->EFunc->setText(QStringLiteral("2"));
    // setText does not emit editingFinished, so it is sent by hand; it pads "2" to 0000002 and
    // brings up the name. The organ below needs no such signal.
    emit f->EFunc->editingFinished();
    EXPECT_EQ(f->EFunc->text(), QStringLiteral("0000002"));
    EXPECT_EQ(f->Lfunc->text(), QStringLiteral("BRUNO LIMA"));
    f->EOrg->setText(QStringLiteral("1"));
    EXPECT_EQ(f->Lorgao->text(), QStringLiteral("SECRETARIA DE ADMINISTRACAO"));
    f->BtnOk->click();
    EXPECT_EQ(sink.texts().value(1), QStringLiteral("Operação completada com sucesso."));
    const QString arquivo = QString::fromLatin1(remessatest::ler(f->ECCBB->text()));
    // The file ends with a line end, which would leave an empty last part; skipping it keeps the
    // count at 20 lines.
    const QStringList linhas = arquivo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Header, BRUNO's recipient record with 2 + 15 lines, the trailer counting one recipient.
    ASSERT_EQ(linhas.size(), 1 + 1 + 17 + 1);
    EXPECT_TRUE(arquivo.contains(QStringLiteral("EVENTO 3")));
    EXPECT_FALSE(arquivo.contains(QStringLiteral("EVENTO 2")));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("MAIO")));

    // An organ the bond is not in selects nobody.
    f->EOrg->setText(QStringLiteral("2"));
    // The bond type and BRUNO's registration are still selected, so the organ alone empties the
    // result.
    f->BtnOk->click();
    EXPECT_EQ(sink.texts().value(2), QStringLiteral("Nenhum registro encontrado com esses critérios"));

    f->resize(1366, 768);
    // The picture is saved only when the variable names a folder; an ordinary run writes none.
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmCCBB.png"));
}

// The lists are written one after the other, each line closed by CRLF, and an empty list adds
// nothing, not even a blank line. A missing folder is not created: the result is false.
TEST_F(CCBBForm, WritesTheLinesOfThreeLists)
{
    const QString caminho = dir.filePath(QStringLiteral("ccbb.txt"));
    ASSERT_TRUE(TFrmCCBB::GeraArquivoCCBB({QStringLiteral("A")}, {}, {QStringLiteral("B"), QStringLiteral("C")}, caminho));
    EXPECT_EQ(remessatest::ler(caminho), QByteArray("A\r\nB\r\nC\r\n"));
    EXPECT_FALSE(TFrmCCBB::GeraArquivoCCBB({QStringLiteral("A")}, {}, {}, dir.filePath(QStringLiteral("nao/existe/x.txt"))));
}

TEST_F(CCBBForm, F7OnTheReturnReaderOpensTheValueComparison)
{
    bank::forms::RetornoContext c;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    c.retorno = QStringLiteral("PAGAMENTOBB");
    c.question = &question;
    QWidget* pai = nullptr;
    // Stands in for the comparison window and keeps the parent it is given, which must be the
    // reader itself.
    c.comparativoConsig = [&pai](QWidget* p) { pai = p; };
    auto* f = keep(new bank::forms::TFrmRetorno(std::move(c)));
    // The key goes to the form directly, with no field in between.
    QTest::keyClick(f, Qt::Key_F7);
    EXPECT_EQ(pai, f);
}

} // namespace frm_ccbb_test
} // namespace
