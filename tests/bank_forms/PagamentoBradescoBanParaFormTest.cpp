// The Bradesco and Banpará remittance forms offscreen: each fits the screen with its buttons in view
// and its own Alt letters; a Bradesco run warns of each zero net pay, writes its file, advances the
// counters with the history row and shows the next numbers; an empty payment date is refused before
// anything; a Banpará run writes both files from the organ's account, and a negative net pay
// refuses it with no file.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmFiltroBanPara.h"
#include "bank/forms/TFrmFiltroPagamentoBradesco.h"
#include "bank/forms/TFrmResPAg.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
namespace bradescobanparaform_test {

using namespace bank::forms;

// Drives the two payment forms from seeded counters and one registered account to the files and
// the rows they leave behind. SetUp prepares those rows on top of the base database, and each run
// test then moves two bonds to the bank in question before opening its form. Files go to the
// temporary folder, and the counters and history are read through another attachment, so only what
// the run committed counts. The payment summary is caught by a hook that fills resumos and
// valores, which therefore hold one entry for each summary the form would have shown.
class PagamentoBradescoBanParaForm : public bankformtest::BankFormTest
{
protected:
    std::vector<bank::reports::ParametrosPagamento> resumos;
    std::vector<QString> valores;

    void SetUp() override
    {
        // The base has to come first: it opens the connection and creates the entity that these
        // statements change.
        BankFormTest::SetUp();
        // Known starting counters make the later numbers predictable. SEQPAGDATA holds day, month
        // and a sequence: 300501 is the first of 30 May.
        dm.VADIravid.execute("update PARAMS_SYSTEM set CODULTPAGBRA = 33, NUMREMPAGBRA = 11, SEQPAGDATA = '300501', "
                             "NREM_PG_BRADESCO = 41");
        // The entity's only account: bank 037, organ 1, and 77 as the organ's code at the bank,
        // which ends up in the names of the files.
        dm.VADIravid.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV, CD_ORGAO, "
                             "COD_ORG_BANCO) values (1, 'PREFEITURA', '037', '01234', '000000054321', 'X12345678', 1, '77')");
        dm.commitRetaining();
    }

    // Counts through committed(), so a history row left in an open transaction would not be seen.
    int historicos() { return int(committed(QStringLiteral("select count(*) from HISTORICO_REGISTROS")).toInt()); }

    // A template so that both forms can use it. The parameters and the text are copied while the
    // summary is still there; capturing this holds because TearDown deletes the forms before the
    // fixture's members go.
    template <typename F>
    void guardarResumo(F* f)
    {
        f->mostrarResumo = [this](TFrmResPAg& r) {
            resumos.push_back(r.parametros);
            valores.push_back(r.LValor->text());
        };
    }
};

TEST_F(PagamentoBradescoBanParaForm, OffscreenEachFitsWithItsButtonsInViewAndItsOwnAltLetters)
{
    // Functions and not ready forms, so each form is built when its turn comes; the name labels
    // the failures and the picture.
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> formas = {
        {"TFrmFiltroPagamentoBradesco", [this] { return keep(new TFrmFiltroPagamentoBradesco(contexto())); }},
        {"TFrmFiltroBanPara", [this] { return keep(new TFrmFiltroBanPara(contexto())); }},
    };
    for (const auto& [nome, abrir] : formas) {
        QDialog* f = abrir();
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366) << nome;
        EXPECT_LE(f->height(), 740) << nome;
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible())
                EXPECT_TRUE(f->rect().contains(b->mapTo(f, b->rect().bottomRight()))) << nome << " " << b->text().toStdString();
        EXPECT_EQ(letrasRepetidas(f), QStringList()) << nome;
        foto(f, QString::fromLatin1(nome) + QStringLiteral(".png"));
    }
}

TEST_F(PagamentoBradescoBanParaForm, BradescoRunAdvancesTheCountersWithTheFileAndAnEmptyDateIsRefused)
{
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set BANCO = '237' where MATRICULA in ('0000001', '0000002')");
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroPagamentoBradesco(contexto()));
    // The form proposes the next numbers, the stored 33 and 11 plus one, in seven digits.
    EXPECT_EQ(f->ECodPag->text(), QStringLiteral("0000034"));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("0000012"));
    competencia(f);
    // Fixes today's date to the day in SEQPAGDATA, so the sequence goes from 01 to 02 whatever day
    // the test runs.
    f->hoje = QDate(2024, 5, 30);
    f->CBBTipoPag->setCurrentIndex(2);
    f->Eagencia->setText(QStringLiteral("01234"));
    f->Econta->setText(QStringLiteral("000000054321"));
    f->EcodConv->setText(QStringLiteral("123456789"));
    // Accepts the proposed name inside the temporary folder, so the path field shows which name
    // the form proposed.
    f->escolherArquivo = [this](const QString& proposto) { return dir.filePath(proposto); };
    guardarResumo(f);

    // No payment date: no name proposed, and OK refuses too.
    f->BitBtn1Click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha a Data do Lancamento")});
    // A path typed by hand gets past the picker's own check, leaving executarOK to refuse the
    // missing date itself.
    f->caminho->setText(dir.filePath(QStringLiteral("SEM_DATA.REM")));
    f->executarOK();
    EXPECT_EQ(sink.texts().size(), 2);
    // Stops here on an empty list, since last() needs at least one element.
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Preencha a Data do Lancamento"));
    EXPECT_FALSE(QFile::exists(f->caminho->text()));

    sink.shown.clear();
    f->DEDataLanc->setData(QDate(2024, 5, 31));
    f->BitBtn1Click();
    // The name joins the payment date, 31 May, with the next sequence of the day, 02, giving
    // SA310502; the counter itself keeps today's day, 3005.
    EXPECT_EQ(f->caminho->text(), dir.filePath(QStringLiteral("SA310502.REM")));
    ASSERT_TRUE(f->executarOK());
    // A zero net pay only warns: the run goes on and writes the file.
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Existe(m) Funcionario(s) com valor liquido zerado 0000001")});
    EXPECT_EQ(remessatest::ler(f->caminho->text()).count("\r\n"), 2 * 2 + 4);
    // The four counters in one string: the first three moved by one, NREM_PG_BRADESCO by two, from
    // 41 to 43.
    EXPECT_EQ(committed(QStringLiteral("select CODULTPAGBRA || '/' || NUMREMPAGBRA || '/' || SEQPAGDATA || '/' || "
                                       "NREM_PG_BRADESCO from PARAMS_SYSTEM"))
                  .toString(),
              QStringLiteral("34/12/300502/43"));
    EXPECT_EQ(historicos(), 1);
    // The fields are refreshed after the run, so the same open form is ready for payment 35 and
    // remittance 13.
    EXPECT_EQ(f->ECodPag->text(), QStringLiteral("0000035"));
    EXPECT_EQ(f->Erem->text(), QStringLiteral("0000013"));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].tipocont, QStringLiteral("REMPAGBDSC"));
    EXPECT_EQ(valores[0], QStringLiteral("R$ 2.224,50"));
}

// Bradesco's branch, account and company code are typed or filled by the account button, and say
// so; the description only comes from the button and looks read-only; a refusal of them names the
// button; the button with no Bradesco account registered says so and where to register one.
TEST_F(PagamentoBradescoBanParaForm, BradescoAccountFieldsSayWhereTheyComeFromAndThePickerWithoutAccountsTells)
{
    auto* f = keep(new TFrmFiltroPagamentoBradesco(contexto()));
    const QString onde = QStringLiteral("Utilitários > Entidade > Contas bancárias da Entidade");
    for (QLineEdit* e : {f->Eagencia, f->Econta, f->EcodConv}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_FALSE(e->isReadOnly());
        EXPECT_EQ(e->toolTip(), QStringLiteral("Preenchido pela conta escolhida no botão \"Contas\", ou digitado. As "
                                               "contas da entidade são cadastradas em ") + onde + u'.');
    }
    EXPECT_TRUE(f->EDescBanco->isReadOnly());
    // A read-only look means the background of the window in place of the white of an editable
    // field, hence the comparison with Eagencia too.
    EXPECT_EQ(f->EDescBanco->palette().color(QPalette::Base), f->EDescBanco->palette().color(QPalette::Window));
    EXPECT_NE(f->EDescBanco->palette().color(QPalette::Base), f->Eagencia->palette().color(QPalette::Base));
    EXPECT_TRUE(f->EDescBanco->toolTip().startsWith(QStringLiteral("Vem da conta escolhida no botão \"Contas\"")));
    EXPECT_EQ(f->BtnSElConta->text(), QStringLiteral("Contas"));

    competencia(f);
    f->DEDataLanc->setData(QDate(2024, 5, 31));
    f->caminho->setText(dir.filePath(QStringLiteral("BRADESCO.REM")));
    // Date and path are filled, so the refusal can only be about the account fields.
    f->executarOK();
    EXPECT_EQ(sink.texts(),
              QStringList{QStringLiteral("Preencha os campos \"Cód.Empresa\", \"Agência\" e \"Conta\"\r\rDigite-os ou "
                                         "escolha a conta no botão \"Contas\", que os preenche (as contas da entidade "
                                         "são cadastradas em ") + onde + QStringLiteral(").")});

    // The fixture's only account is Banpará's.
    int janelas = 0;
    // A modal window opened by the click would hold the test in its own event loop. The timer
    // still fires there, closes the window and counts it, so a wrong opening shows as a failure
    // and not as a hang.
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&janelas] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++janelas;
            w->close();
        }
    });
    fechar.start(20);
    sink.shown.clear();
    f->BtnSElConta->click();
    EXPECT_EQ(janelas, 0);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Nenhuma conta do banco 237 (Bradesco) está cadastrada para a "
                                                       "entidade. Cadastre-a em ") + onde
                                        + QStringLiteral(", com o banco 237, e escolha-a aqui.")});
}

TEST_F(PagamentoBradescoBanParaForm, BanparaRunWritesBothFilesAndANegativeNetPayNone)
{
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set BANCO = '037' where MATRICULA in ('0000001', '0000002')");
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroBanPara(contexto()));
    competencia(f);
    ASSERT_EQ(f->contas().size(), 1u);
    // This form takes a folder, because one run writes two files whose names it makes itself.
    f->caminho->setText(dir.path());
    // This payment type brings the sequence box into view, and its value becomes the type code in
    // two digits: 3 gives 03.
    f->CBBTipoPag->setCurrentIndex(1);
    EXPECT_TRUE(f->SEEveSeq->isVisible());
    f->SEEveSeq->setValue(3);
    EXPECT_EQ(f->tipoPagamento(), QStringLiteral("03"));
    guardarResumo(f);

    // One account is registered but none is chosen yet, and the form asks for the organ instead of
    // picking it by itself.
    f->executarOK();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Selecione o órgão referente ao pagamento")});
    // The account sets the organ filter; the organ typed chooses the account back.
    f->DBLkpContas->setCurrentIndex(0);
    EXPECT_EQ(f->EOrg->text(), QStringLiteral("1"));
    f->EOrg->clear();
    EXPECT_EQ(f->DBLkpContas->currentIndex(), -1);
    f->EOrg->setText(QStringLiteral("1"));
    EXPECT_EQ(f->DBLkpContas->currentIndex(), 0);

    // The extra row, 9999.99 in VL_TOTAL_DSP, takes the net pay of 0000002 below zero.
    remessatest::linha(dm.VADIravid, 2, 1, 2, "9999.99");
    dm.commitRetaining();
    sink.shown.clear();
    f->executarOK();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral(
                                "Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente ")});
    // The folder has to be empty of files, which covers both outputs at once: one bad bond holds
    // back the whole run.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Removes just the extra row, found by its amount, so the same form can run again on the
    // original payroll.
    dm.VADIravid.execute("delete from FOLHA where MATRICULA = '0000002' and VL_TOTAL_DSP = 9999.99");
    dm.commitRetaining();
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso.")});
    const QByteArray credito = remessatest::ler(dir.filePath(QStringLiteral("CREDITO77.txt")));
    EXPECT_EQ(credito.count("\r\n"), 4);
    // Offset 53 counts from the start of the file, so this reads the payment type chosen above out
    // of the first line.
    EXPECT_EQ(credito.mid(53, 2), QByteArray("03"));
    // Four records of 482 bytes plus the line end: 1936 bytes.
    EXPECT_EQ(remessatest::ler(dir.filePath(QStringLiteral("CADASTRO77.txt"))).size(), 4 * (482 + 2));
    // One row after three attempts: the two refusals left no history and showed no summary.
    EXPECT_EQ(historicos(), 1);
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].tipocont, QStringLiteral("REMPAGBPARA"));
    // Branch and account come from the registered account, joined by a slash.
    EXPECT_EQ(resumos[0].agContaFopag, QStringLiteral("01234/000000054321"));
}

} // namespace bradescobanparaform_test
} // namespace
