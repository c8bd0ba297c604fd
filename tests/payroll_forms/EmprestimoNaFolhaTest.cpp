// A loan saved through the register reaches the normal payroll: the
// instalment routine deducts it from its first competence to its tenth
// instalment and not after, although its last competence is one month later.

#include "../calculation/EntidadeCarga.h"
#include "../ui/UiTestSupport.h"

#include "calculation/Emprestimos.h"
#include "calculation/ItemLoads.h"
#include "data/PayRowStore.h"
#include "data/TDm.h"
#include "payroll/forms/TFrmEmprestimo.h"
#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Saves a loan through the register form and then runs the instalment routine for the twelve
// months of 2020 on the same database. The form works through its own connection, so each side has
// to commit before the other can see its rows. The routine counts the instalments paid as it goes,
// which means the months must run in order. The list of deductions and the loan's final counters
// are then compared.
TEST(EmprestimoNaFolha, DeductedFromJanuaryToTheTenthInstalment)
{
    calctest::EntidadeCarga carga(1);
    // The loan needs an event that is a deduction (TIPO -) of an amount (OPERACAO M); code 40 is
    // the one entered in the form below.
    carga.tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                     "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                     "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO) VALUES (40, 'Emprestimo', 'N', 'N', "
                     "'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '-', 'M', 'N')");
    carga.tx.commitRetaining();

    uitest::RecordingSink sink;
    uitest::FakeGate gate;
    uitest::FakeQuestion question;
    // Accepts the competence proposal made further down; a refusal would leave the competence
    // boxes without values.
    question.answer = true;
    TDm dm(&sink);
    db::ConnectParams p;
    p.database = carga.files.mainPath();
    dm.connectMain(p);
    registers::forms::RegisterEnv env;
    env.dm = &dm;
    env.context = ui::RegisterFormContext::fromDm(dm, gate, QStringLiteral("T2369018"));
    env.context.question = &question;
    env.sqlEnv.mensagens = &sink;
    env.sqlEnv.root = carga.files.dir() + QLatin1Char('/');
    {
        // The form lives just inside this block, so it is closed before the payroll part starts.
        payroll::forms::TFrmEmprestimo f(env);
        f.show();
        f.BTNnovo->click();
        QTest::keyClicks(qobject_cast<QLineEdit*>(f.control("MATRICULA")), "1");
        ds::Dataset* d = f.dataset(0);
        d->fieldByName("CD_PROVENTO").setAsInt(40);
        d->fieldByName("VALOR").setAsString("1000");
        d->fieldByName("VL_PREST").setAsString("100");
        d->fieldByName("QTDE_PREST").setAsInt(10);
        d->fieldByName("QTDE_PAG").setAsInt(0);
        d->fieldByName("DATA").setAsDate(QDate(2020, 1, 15));
        // Comes after the date and the number of instalments because it works from them: January
        // 2020 and 10 instalments propose 202001 to 202011.
        f.propostaCompetencias();
        f.BTNSalvar->click();
        ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join("|").toStdString();
    }
    // A full commit and a new start, so the reading below begins in a transaction opened after the
    // form had saved.
    carga.tx.commit();
    carga.tx.start(carga.att);

    using namespace calculation;
    CargaItens itens(carga.tx);
    const TabelasItens t = itens.tabelas();
    CargaEmprestimos ce(carga.tx);
    PayRowStore store(carga.tx);
    GravacaoEmprestimos grava(carga.tx, store);
    QStringList deduzidos;
    for (int m = 1; m <= 12; ++m) {
        // Pads the month to two digits, since competences are stored as text: 1 becomes 01.
        const QString mes = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        const FolhasItens f = itens.folhas("2020", mes);
        // The bond is dereferenced without a check, so 0000001 has to exist in the loaded tables.
        // Day 28 is a valid date in every month.
        const ItemContext c{t, f, *t.vinculo("0000001"), "2020", mes, QChar('N'), "teste", QDate(2020, m, 28)};
        // Loans are read again each month, so the routine sees the paid count left by the month
        // before.
        const auto parcelas = AdicionaEmprestimo(grava, c, ce.doVinculo("0000001", "2020", mes));
        for (const auto& pa : parcelas)
            deduzidos << mes + QLatin1Char(':') + pa.linha.ref.value_or(QString());
        carga.tx.commitRetaining();
    }
    // Each entry is month, instalment and total. November lies inside the loan's period, but ten
    // instalments are already paid by then, so nothing is added for it.
    EXPECT_EQ(deduzidos, QStringList({"01:1/10", "02:2/10", "03:3/10", "04:4/10", "05:5/10", "06:6/10", "07:7/10",
                                      "08:8/10", "09:9/10", "10:10/10"}));
    // The counters stop at the last deduction: 10 paid, with October 2020 as the current
    // competence.
    EXPECT_EQ(db::scalar(carga.tx, "SELECT QTDE_PAG || '|' || COMP_ATUAL FROM EMPRESTIMO").toString(), "10|202010");
}
