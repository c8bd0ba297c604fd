// The Banco do Brasil consignment check's form: the event it proposes and the event's name.

#include "Printers.h"
#include "loans/forms/TfrmRetornoConsignacaoBancoBrasil.h"

#include "TestDatabase.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
namespace frm_retorno_consignacao_bb_test {

// Checks the consignment return form on a real test database: which event it proposes, how the
// event's name follows the code, and that text which is no code clears the name. The fixture opens
// a transaction, the test inserts event 599 in it, and the form looks the name up through that
// same transaction, so no commit is needed.
struct Sink : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

class RetornoConsignacaoBBForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    Sink sink;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }
};

TEST_F(RetornoConsignacaoBBForm, FormProposesTheEventAndShowsItsName)
{
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
               "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
               "ORDEM) values (599, 'CONSIGNADO BB', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'EC', 'S', 'N', "
               "'N', 'S', 'N', 'O', '599')");
    loans::forms::RetornoConsignacaoBBContext c;
    c.tx = &tx;
    c.env.mensagens = &sink;
    loans::forms::TfrmRetornoConsignacaoBancoBrasil f(c);
    EXPECT_EQ(f.EEve->text(), QStringLiteral("599"));
    EXPECT_TRUE(f.feArquivo->text().isEmpty());
    // The field already holds 599, and setting an equal text emits no change signal, hence the
    // direct call that follows.
    f.EEve->setText(QStringLiteral("599"));
    f.EEveChange();
    EXPECT_EQ(f.LEvento->text(), QStringLiteral("CONSIGNADO BB"));
    // This time the text does change, so the label must clear without EEveChange being called by
    // hand.
    f.EEve->setText(QStringLiteral("1 or 1=1"));
    EXPECT_TRUE(f.LEvento->text().isEmpty());
    f.resize(1366, 768);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TfrmRetornoConsignacaoBancoBrasil.png"));
}

} // namespace frm_retorno_consignacao_bb_test
} // namespace
