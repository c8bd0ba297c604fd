// The return-file reader's dialog in the deduction modes: the margin box and the answer row by
// mode, an import with the margin ticked filling the comparison rows and printing its summary,
// and "Gerar..." writing the bank's answer.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmRetorno.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace frm_retorno_descontos_test {

using bank::forms::TFrmRetorno;

// Fixture for the reader in its deduction modes. The mode is fixed when the form is built, by the
// retorno text in the context, so each mode tried needs a form of its own from abrir(); messages
// and questions go to the fixture's sink and question.
class TFrmRetornoDescontos : public bankformtest::BankFormTest
{
protected:
    TFrmRetorno* abrir(const QString& retorno)
    {
        bank::forms::RetornoContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        // A fixed day, so that nothing in these tests depends on when they run.
        c.env.hoje = [] { return QDate(2024, 6, 3); };
        c.retorno = retorno;
        c.usuario = QStringLiteral("maria");
        c.question = &question;
        return keep(new TFrmRetorno(std::move(c)));
    }
};

TEST_F(TFrmRetornoDescontos, MarginBoxAndAnswerRowByMode)
{
    // What each mode should show: margem is the margin box, resposta the button and the path of
    // the answer file, which appear or stay hidden together.
    struct Caso
    {
        const char* modo;
        bool margem;
        bool resposta;
    };
    for (const Caso c : {Caso{"CONSIGBB", true, false}, Caso{"CONSIGCEF", true, true}, Caso{"CONSIGCRUZSUL", false, false},
                         Caso{"IMPORTAEVECSV", false, false}, Caso{"COMVOCE", false, false}}) {
        SCOPED_TRACE(c.modo);
        TFrmRetorno* f = abrir(QString::fromLatin1(c.modo));
        // Needed before the checks: isVisible() is false for a control whose window is not shown,
        // and the expected true values would fail.
        f->show();
        EXPECT_EQ(f->cbbMargem->isVisible(), c.margem);
        EXPECT_EQ(f->BitBtn2->isVisible(), c.resposta);
        EXPECT_EQ(f->EArqExp->isVisible(), c.resposta);
        EXPECT_FALSE(f->BitBtn3->isVisible());
        EXPECT_FALSE(f->BitBtn4->isVisible());
        EXPECT_TRUE(letrasRepetidas(f).isEmpty()) << letrasRepetidas(f).join(u',').toStdString();
        foto(f, QStringLiteral("TFrmRetorno-desconto-%1.png").arg(QString::fromLatin1(c.modo)));
    }
}

TEST_F(TFrmRetornoDescontos, CaixaImportThenAnswer)
{
    // Without its FP_GERADA row the payroll counts as open, the state in which the payment form
    // refuses to run.
    remessatest::exec(dm.VADIravid, "DELETE FROM FP_GERADA");
    remessatest::exec(dm.VADIravid,
                      "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                      "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                      "AC_ISS, CLASSIFICACAO, ORDEM) values (5, 'EMPRESTIMO', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', "
                      "'S', 'S', 'EC', 'S', 'N', 'N', 'S', 'N', 'O', '005')");
    dm.commitRetaining();
    // A detail line of fixed columns. Each replacement is as long as the stretch it replaces, so
    // the later offsets stay right; a longer or shorter text would shift every field after it.
    QString detalhe(150, u' ');
    detalhe.replace(0, 1, QStringLiteral("2"));
    detalhe.replace(42, 7, QStringLiteral("0000002"));
    detalhe.replace(54, 10, QStringLiteral("BRUNO LIMA"));
    // Seventeen digits, the last two being cents: 100000000 is read as 1.000.000,00, the amount
    // the summary prints.
    detalhe.replace(89, 17, QStringLiteral("00000000100000000"));
    detalhe.replace(127, 11, QStringLiteral("22222222222"));
    const QString caminho = dir.filePath(QStringLiteral("consig.txt"));
    {
        // The inner block ends the life of this QFile, which closes it and flushes the text to
        // disk before the form opens the same path.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("1REMESSA\r\n") + detalhe + QStringLiteral("\r\n3")).toLatin1());
    }

    // CONSIGCEF is the one mode of the table above with both the margin box and the answer row, so
    // a single form can go through the import and then "Gerar...".
    TFrmRetorno* f = abrir(QStringLiteral("CONSIGCEF"));
    QStringList impressas;
    f->imprimir = [&](const textprint::TextDocument& doc) { impressas << QStringList(doc.pageText(0)).join(u'\n'); };
    f->Eeve->setText(QStringLiteral("5"));
    f->EArquivo->setText(caminho);
    f->cbbMargem->setChecked(true);
    f->BTNOKClick();
    // If nothing was printed, the failure shows the first message the form gave, guarded because
    // the sink may be empty as well.
    ASSERT_EQ(impressas.size(), 1) << (sink.shown.isEmpty() ? std::string() : sink.shown.at(0).text.toStdString());
    // 1.000.000,00 is over 30% of BRUNO's net: the summary says so and a second comparison row is added.
    EXPECT_TRUE(impressas.at(0).contains(QStringLiteral("1.000.000,00 Margem inferior a 30%")));
    EXPECT_EQ(f->cdsArquivo.rowCount(), 2);
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Importando dados: Registro 1 de 1"));

    f->EArqExp->setText(dir.filePath(QStringLiteral("resposta")));
    f->BitBtn2->click();
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_EQ(sink.shown.last().text, QStringLiteral("Arquivo gerado com sucesso!"));
    // The path given is a folder, which the test does not create; the file name is the form's own
    // and carries the payroll's month, 202405, not June, the month of hoje.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("resposta/CONSIG202405.txt"))));
}

} // namespace frm_retorno_descontos_test
} // namespace
