// The Caixa (CNAB 240 and CNAB 150), HSBC and Banco da Amazônia remittance forms offscreen: each
// fits the screen with its buttons in view and its own Alt letters; the Caixa account's counter
// advances only with a file written; an account value of another width is refused before any
// file; the CNAB 150 basic codes reach the database only as numbers; an HSBC run makes its folder
// and records the operation; an Amazônia run shows its summary.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmFiltroPagamentoAmazonia.h"
#include "bank/forms/TFrmFiltroPagamentoCaixa.h"
#include "bank/forms/TFrmFiltroPagamentoHsbc.h"
#include "bank/forms/TFrmPagCaixaCNAB150.h"
#include "bank/forms/TFrmResPAg.h"
#include "ui/CampoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
namespace outrosbancosform_test {

using namespace bank::forms;

// Two tests compare against this text, one as a whole message and one as its ending, so its
// wording must stay identical to what the forms show. In both it follows a "\r\r" that separates
// it from the list of empty fields.
const QString kSemConta = QStringLiteral(
    "Esses dados não se digitam: escolha a conta no botão \"Contas\", que os preenche (as contas da entidade são "
    "cadastradas em Utilitários > Entidade > Contas bancárias da Entidade).");

// Fixture of these tests. The base class supplies the database, the temporary folder, the message
// sink and the scripted question; this class adds one Caixa account, builders that return a filled
// form, and readers for what a run leaves behind. A test fills a form, calls executarOK() and then
// checks the messages, the file's bytes, the account's counter and the captured summaries.
class PagamentoOutrosBancosForm : public bankformtest::BankFormTest
{
protected:
    // What is kept of a summary window: its two label texts and the parameters it was given,
    // copied so that they can be checked after the run has ended.
    struct Resumo
    {
        QString valor, qtde;
        bank::reports::ParametrosPagamento parametros;
    };
    // Grows with each summary shown during a test and is not cleared between runs. A size still at
    // 1 after a second run therefore proves that this run showed no summary.
    std::vector<Resumo> resumos;

    void SetUp() override
    {
        BankFormTest::SetUp();
        // Puts the employees in bank 104, the one the Caixa forms pay. The HSBC and Amazônia tests
        // overwrite this with 399 and 003 before they open their forms.
        dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set BANCO = '104'");
        // ULT_REMESSA holds the number the next file will carry, not the last one sent: with 6 the
        // forms propose 06, the file goes out as 000006 and the counter becomes 7. Branch and
        // account are stored with their check digit as the last character, so 01234 is shown as
        // 0123-4.
        dm.VADIravid.execute(
            "insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV, ULT_REMESSA, TIPO_COMPROMISSO, "
            "NR_COMPROMISSO, TIPO_PAGAMENTO) values (1, 'FOPAG CAIXA', '104', '01234', '000000054321', '123456', 6, '11', "
            "'0001', '1')");
        dm.commitRetaining();
    }

    QString arquivo(const char* nome = "REMESSA.REM") const { return dir.filePath(QString::fromLatin1(nome)); }
    qint64 ultRemessa() { return committed(QStringLiteral("select ULT_REMESSA from CONTAS_ENTIDADE where CODIGO = 1")).toInt(); }
    int historicos() { return int(committed(QStringLiteral("select count(*) from HISTORICO_REGISTROS")).toInt()); }

    // A template because the form classes each carry their own mostrarResumo member. Replacing
    // that hook records the summary instead of opening a window, which would otherwise wait for
    // somebody to close it.
    template <typename F>
    void guardarResumo(F* f)
    {
        f->mostrarResumo = [this](TFrmResPAg& r) { resumos.push_back({r.LValor->text(), r.LQtde->text(), r.parametros}); };
    }

    // Returns a form ready to write: May 2024, a payment date, the seeded account and a path in
    // the temporary folder. Each call builds a new form, so its proposed number comes from the
    // counter as it stands at that moment.
    TFrmFiltroPagamentoCaixa* caixa()
    {
        auto* f = keep(new TFrmFiltroPagamentoCaixa(contexto()));
        competencia(f);
        f->DEDataLanc->setData(QDate(2024, 5, 31));
        f->Eagencia->setText(QStringLiteral("01234"));
        f->Econta->setText(QStringLiteral("000000054321"));
        // Set last of the three, so that branch and account are already in place when the load
        // takes place.
        f->EcodConv->setText(QStringLiteral("123456")); // loads the account
        f->edtCodVAN->setText(QStringLiteral("000"));
        f->caminho->setText(arquivo());
        guardarResumo(f);
        return f;
    }

    // Unlike caixa(), this leaves the account unloaded: the tests call carregarConta() themselves,
    // in the place of the account button. The output path of this form is in Edit1.
    TFrmPagCaixaCNAB150* cnab150()
    {
        auto* f = keep(new TFrmPagCaixaCNAB150(contexto()));
        f->CBBMov->setCurrentIndex(f->CBBMov->findData(QStringLiteral("N")));
        // The run needs bond types selected, so all those listed are checked.
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->Eagencia->setText(QStringLiteral("01234"));
        f->Econta->setText(QStringLiteral("000000054321"));
        f->EcodConv->setText(QStringLiteral("123456"));
        f->DEDataLanc->setData(QDate(2024, 5, 31));
        f->Edit1->setText(arquivo());
        guardarResumo(f);
        return f;
    }
};

TEST_F(PagamentoOutrosBancosForm, OffscreenEachFitsWithItsButtonsInViewAndItsOwnAltLetters)
{
    // Each entry is a factory and not a ready form, because the loop needs two instances: one in
    // the default font and one built under the desktop font.
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> formas = {
        {"TFrmFiltroPagamentoCaixa", [this] { return keep(new TFrmFiltroPagamentoCaixa(contexto())); }},
        {"TFrmFiltroPagamentoHsbc", [this] { return keep(new TFrmFiltroPagamentoHsbc(contexto())); }},
        {"TFrmFiltroPagamentoAmazonia", [this] { return keep(new TFrmFiltroPagamentoAmazonia(contexto())); }},
        {"TFrmPagCaixaCNAB150", [this] { return keep(new TFrmPagCaixaCNAB150(contexto())); }},
        {"TFArvoreInstMov", [this] { return keep(new TFArvoreInstMov()); }},
    };
    for (const auto& [nome, abrir] : formas) {
        QDialog* f = abrir();
        // The form gets the size it asks for itself, and the events are processed so that the
        // layout has placed the buttons before their positions are read.
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->width(), 1366) << nome;
        EXPECT_LE(f->height(), 740) << nome;
        // The bottom right corner is the first to leave the form when it is too small. It is
        // mapped from the button's own coordinates to the form's, since a button may sit inside
        // nested panels. Hidden buttons have no useful position and are skipped.
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible())
                EXPECT_TRUE(f->rect().contains(b->mapTo(f, b->rect().bottomRight()))) << nome << " " << b->text().toStdString();
        EXPECT_EQ(letrasRepetidas(f), QStringList()) << nome;
        foto(f, QString::fromLatin1(nome) + QStringLiteral(".png"));
        // The branch, account and agreement as long as they can be typed, each in view whole in the
        // letters of a desktop.
        FonteDaTela tela;
        // Opened after the font object exists, so that the widgets are built and measured in that
        // font.
        QDialog* g = abrir();
        // A form without one of these fields is passed over. So is an edit with a limit above 20:
        // a QLineEdit without a limit of its own reports 32767, and filling that many digits would
        // always look cut.
        for (const char* campo : {"Eagencia", "Econta", "EcodConv"})
            if (auto* e = g->findChild<QLineEdit*>(QString::fromLatin1(campo)); e && e->maxLength() <= 20)
                e->setText(QString(e->maxLength(), u'8'));
        EXPECT_EQ(textosCortados(g), QStringList()) << nome;
        EXPECT_LE(g->sizeHint().width(), 1366) << nome;
    }
    EXPECT_EQ(TFArvoreInstMov::entradas().size(), 12);
}

// Nine refusals run first, each from a complete form with one thing spoiled, and the counter must
// stay at 6 through all of them. Then one good run moves it to 7, and a repeat answered with "No"
// leaves it there.
TEST_F(PagamentoOutrosBancosForm, CaixaCounterAdvancesOnlyWithAWrittenFile)
{
    // Builds the expected refusal, so preencha("Remessa") gives: Preencha o campo "Remessa". The
    // name is read as UTF-8 because of the accents in "Cód.Convênio".
    const auto preencha = [](const char* campo) { return QStringLiteral("Preencha o campo \"%1\"").arg(QString::fromUtf8(campo)); };
    // One refusal: preparar spoils the filled form or the data, and the other members tell what
    // must be seen after the run.
    struct Caso
    {
        const char* nome;
        std::function<void(TFrmFiltroPagamentoCaixa*)> preparar;
        QString mensagem; // the one message shown
        qint64 contador;  // ULT_REMESSA afterwards
        bool arquivo;
    };
    // The order matters for the last case only: it commits a payroll row that the loop does not
    // take back, so a case placed after it would meet the negative net pay as well.
    const Caso casos[] = {
        {"no file name", [](auto* f) { f->caminho->clear(); }, preencha("Salvar em"), 6, false},
        {"no payment date", [](auto* f) { f->DEDataLanc->limpar(); }, preencha("Dta. Pagamento"), 6, false},
        {"a remittance that is no number", [](auto* f) { f->Erem->setText(QStringLiteral("7A")); }, preencha("Remessa"), 6, false},
        // No file goes out as 000000: an empty or zero number is refused, not written.
        {"no remittance", [](auto* f) { f->Erem->clear(); }, preencha("Remessa"), 6, false},
        {"remittance zero", [](auto* f) { f->Erem->setText(QStringLiteral("0")); }, preencha("Remessa"), 6, false},
        // The agreement is not typed: the refusal sends the clerk to the account button.
        {"no account loaded", [](auto* f) { f->EcodConv->setText(QStringLiteral("999999")); },
         preencha("Cód.Convênio") + QStringLiteral("\r\r") + kSemConta, 6, false},
        {"a payment form of 2 characters",
         [](auto* f) {
             // Older registers kept it in a wider column; the edit shows what the account holds.
             f->edtTipoPagamento->setMaxLength(2);
             // The limit is raised first because setText cuts the text to maxLength; with a limit
             // of 1 the edit would hold "1" and the refusal would not be reached.
             f->edtTipoPagamento->setText(QStringLiteral("12"));
         },
         QStringLiteral("O campo \"Tipo de Pagamento\" da conta do convênio deve ter 1 caractere(s); está com \"12\". "
                        "Corrija o cadastro da conta antes de gerar a remessa."),
         6, false},
        {"no rows", [](auto* f) { f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("F"), Qt::MatchStartsWith)); },
         QStringLiteral("Não existe nenhum registro cadastrado para essa competência"), 6, false},
        {"negative net pay", [this](auto*) { remessatest::linha(dm.VADIravid, 3, 2, 2, "9999.99"); dm.commitRetaining(); },
         QStringLiteral("Existem funcionários com valor líquido negativo, o arquivo não será gerado."), 6, false},
    };
    for (const Caso& c : casos) {
        sink.shown.clear();
        TFrmFiltroPagamentoCaixa* f = caixa();
        // Makes sure the account did load, so that the message seen below comes from the spoiled
        // field and not from a missing account.
        ASSERT_TRUE(f->conta().has_value());
        EXPECT_EQ(f->Erem->text(), QStringLiteral("06"));
        c.preparar(f);
        f->executarOK();
        // Comparing the whole list also proves that a single message was shown, with no second
        // refusal after it.
        EXPECT_EQ(sink.texts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(ultRemessa(), c.contador) << c.nome;
        EXPECT_EQ(QFile::exists(arquivo()), c.arquivo) << c.nome;
        EXPECT_TRUE(resumos.empty()) << c.nome;
    }

    // Written: the counter goes with the file, and the form proposes the next number.
    dm.VADIravid.execute("delete from FOLHA where CD_PROVENTO = 2 and MATRICULA = '0000003'");
    // The rows removed here include the deduction left by the last refusal; with it still there
    // this run would be refused for negative net pay too.
    dm.commitRetaining();
    sink.shown.clear();
    TFrmFiltroPagamentoCaixa* f = caixa();
    // The first grouping choice must reach the summary as CD_ORGAO, which is checked further down.
    f->RgGroupItens->button(0)->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(ultRemessa(), 7);
    // The same form, not a new one, must already show the next number, because the repeat below
    // runs from it.
    EXPECT_EQ(f->Erem->text(), QStringLiteral("07"));
    const QByteArray bytes = remessatest::ler(arquivo());
    // Two detail lines for each of the 4 payments, plus the headers and trailers of file and
    // batch: 12 line ends.
    EXPECT_EQ(bytes.count("\r\n"), 2 * 4 + 4); // the zero net pay included
    // Offset 157 is position 158 of the file header, where CNAB 240 keeps the file's sequence
    // number. It carries the 6 the counter held before the run, not the 7 it holds now.
    EXPECT_EQ(bytes.mid(157, 6), QByteArray("000006"));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].qtde, QStringLiteral("4"));
    EXPECT_EQ(resumos[0].parametros.tipocont, QStringLiteral("REMPAGCX"));
    EXPECT_EQ(resumos[0].parametros.campoAgrupamento, QStringLiteral("CD_ORGAO"));
    // This form leaves no row in HISTORICO_REGISTROS, unlike the CNAB 150 and HSBC runs.
    EXPECT_EQ(historicos(), 0);

    // The same payroll again: asked first; "No" writes nothing and keeps the counter.
    question.answer = false;
    // The result is true although nothing is written, so true alone does not prove a file. The
    // unchanged counter, proposed number and summary count do that.
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(question.asked.size(), 1);
    // The question names the competence, the payroll type, the day of the earlier run, which is
    // today, and the path in the separators of the platform.
    EXPECT_EQ(question.asked.at(0),
              QStringLiteral("A remessa da folha 05/2024 (Folha Normal) já foi gerada em %1 (arquivo %2). Gerar outra?")
                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QDir::toNativeSeparators(arquivo())));
    EXPECT_EQ(ultRemessa(), 7);
    EXPECT_EQ(f->Erem->text(), QStringLiteral("07"));
    EXPECT_EQ(resumos.size(), 1u);
}

// An account that never sent a file (its counter empty or zero) shows "01" and its first CNAB 240 file
// goes out as 000001; the next one, after the question, as 000002, and the account then proposes 03.
// The CNAB 150 file of such an account likewise starts at 000001.
TEST_F(PagamentoOutrosBancosForm, CaixaFirstFileOfANewAccountIsOneAndTheNextTwo)
{
    dm.VADIravid.execute("delete from FOLHA where CD_PROVENTO = 2 and MATRICULA = '0000003'");
    const auto sequencia = [](const QString& caminho) { return remessatest::ler(caminho).mid(157, 6); };
    // The values go into the statement as they are, without quotes, so that NULL is the SQL
    // keyword and not a text.
    for (const char* contador : {"NULL", "0"}) {
        dm.VADIravid.execute(QStringLiteral("update CONTAS_ENTIDADE set ULT_REMESSA = %1 where CODIGO = 1")
                                 .arg(QLatin1String(contador)));
        // The first pass leaves its two files on record. Without this the first run of the second
        // pass would already bring the question, and the count of one question below would become
        // two.
        dm.VADIravid.execute("delete from ARQUIVOS_GERADOS");
        dm.commitRetaining();
        sink.shown.clear();
        question.asked.clear();
        TFrmFiltroPagamentoCaixa* f = caixa();
        EXPECT_EQ(f->Erem->text(), QStringLiteral("01")) << contador;
        ASSERT_TRUE(f->executarOK());
        EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
        EXPECT_EQ(sequencia(arquivo()), QByteArray("000001")) << contador;
        // Empty or zero is sent as 1, so the counter jumps from there straight to 2, the next
        // number to use.
        EXPECT_EQ(ultRemessa(), 2) << contador;
        EXPECT_EQ(f->Erem->text(), QStringLiteral("02")) << contador;

        // "Yes" lets the repeated payroll be written, and another file name keeps the first file
        // for comparison.
        question.answer = true;
        f->caminho->setText(arquivo("SEGUNDA.REM"));
        ASSERT_TRUE(f->executarOK());
        EXPECT_EQ(question.asked.size(), 1) << contador;
        EXPECT_EQ(sequencia(arquivo("SEGUNDA.REM")), QByteArray("000002")) << contador;
        EXPECT_EQ(ultRemessa(), 3) << contador;
        // A newly opened form proposes 03, which shows that the number comes from the stored
        // counter and not from the state of the form used before.
        EXPECT_EQ(caixa()->Erem->text(), QStringLiteral("03")) << contador;
        // Removed so that the second pass cannot read a file left by the first one and succeed
        // with it.
        QFile::remove(arquivo());
        QFile::remove(arquivo("SEGUNDA.REM"));
    }

    // The two CNAB 240 runs raised the counter to 3, so it is emptied again for the CNAB 150 form
    // to start as a new account.
    dm.VADIravid.execute("update CONTAS_ENTIDADE set ULT_REMESSA = NULL where CODIGO = 1");
    dm.commitRetaining();
    TFrmPagCaixaCNAB150* g = cnab150();
    g->carregarConta();
    EXPECT_EQ(g->ERem->text(), QStringLiteral("01"));
    question.answer = false;   // no report: the summary
    ASSERT_TRUE(g->executarOK());
    EXPECT_EQ(remessatest::ler(arquivo()).mid(73, 6), QByteArray("000001"));   // positions 74-79
    EXPECT_EQ(ultRemessa(), 2);
    EXPECT_EQ(g->ERem->text(), QStringLiteral("02"));
}

// Three texts in each of six code fields, 18 runs in all. If the text were pasted into a query,
// the first would select every row, the second would break the quoting and the third would add a
// statement. The run must end with one message and no file.
TEST_F(PagamentoOutrosBancosForm, Cnab150CodesThatAreNoNumbersGiveAMessageAndTouchNothing)
{
    // Taken before the runs, so that the count at the end shows whether any payroll row
    // disappeared.
    const qint64 linhas = committed(QStringLiteral("select count(*) from FOLHA")).toInt();
    for (const char* valor : {"1 or 1=1", "'", "1; delete from FOLHA"}) {
        for (const char* campo : {"EOrg", "ESetor", "EdtCargo", "EFonte", "EdtLotacao", "EDepto"}) {
            sink.shown.clear();
            TFrmPagCaixaCNAB150* f = cnab150();
            // The account as the picker leaves it.
            f->carregarConta();
            f->findChild<QLineEdit*>(QString::fromLatin1(campo))->setText(QString::fromLatin1(valor));
            // A refused code still returns true here; the message and the missing file are what
            // tell the refusal.
            EXPECT_TRUE(f->executarOK()) << campo << " " << valor;
            EXPECT_EQ(sink.shown.size(), 1) << campo << " " << valor;
            EXPECT_FALSE(QFile::exists(arquivo())) << campo;
            f->close();
        }
    }
    EXPECT_EQ(committed(QStringLiteral("select count(*) from FOLHA")).toInt(), linhas);
    EXPECT_EQ(ultRemessa(), 6);
    EXPECT_EQ(historicos(), 0);
}

// Runs the same form twice: the first time the report is declined and the summary appears, the
// second time it is accepted and the report takes the summary's place. Both runs advance the
// counter, from 6 to 7 and then to 8.
TEST_F(PagamentoOutrosBancosForm, Cnab150RunWritesTheFileRecordsItAndAdvancesTheCounter)
{
    TFrmPagCaixaCNAB150* f = cnab150();
    // The form loads the account as its button does after the picker.
    f->carregarConta();
    ASSERT_TRUE(f->conta().has_value());
    EXPECT_EQ(f->ERem->text(), QStringLiteral("06"));
    EXPECT_EQ(f->EtipoCompromisso->text(), QStringLiteral("11"));
    question.answer = false;
    ASSERT_TRUE(f->executarOK());
    // A notice and not a refusal: the file is written all the same, and the summary counts all 4
    // payments.
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Existe(m) Funcionario(s) com valor liquido zerado")});
    const QByteArray bytes = remessatest::ler(arquivo());
    // CNAB 150 has a single line for each payment, here 4, with one header and one trailer.
    EXPECT_EQ(bytes.count("\r\n"), 4 + 2);
    // After the record letter and the remittance code 1 comes a field of 20: agreement 123456,
    // commitment type 11 and commitment number 0001 joined into 12 characters, then 8 blanks. The
    // entity's name follows.
    EXPECT_TRUE(bytes.startsWith("A1123456110001        PREFEITURA MUNICIPAL")) << bytes.left(40).toStdString();
    EXPECT_EQ(ultRemessa(), 7);
    EXPECT_EQ(f->ERem->text(), QStringLiteral("07"));
    EXPECT_EQ(historicos(), 1);
    // Only the beginning is compared, because the text goes on with the date.
    EXPECT_TRUE(committed(QStringLiteral("select DESC_OPERACAO from HISTORICO_REGISTROS"))
                    .toString()
                    .startsWith(QStringLiteral("Geração de Remessa - Caixa Econômica. Data: ")));
    EXPECT_EQ(question.asked, QStringList{QStringLiteral("Deseja Imprimir o Relatório do Pagamento ?")});
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].qtde, QStringLiteral("4"));
    EXPECT_EQ(resumos[0].parametros.tipocont, QStringLiteral("REMPAGCX150"));
    EXPECT_TRUE(resumos[0].parametros.comp.isEmpty()); // nothing else filled

    // Answered Yes, the report opens instead of the summary.
    std::vector<report::Document> docs;
    // Receives the report in place of a window, so that its text can be searched.
    f->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    question.answer = true;
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].texts(0).join(u'\n').contains(QStringLiteral("BRUNO LIMA")));
    EXPECT_EQ(resumos.size(), 1u);
    EXPECT_EQ(ultRemessa(), 8);
}

// HSBC differs from the other forms here in two ways: it creates the missing folders of the chosen
// path, and it accepts payrolls that are still open.
TEST_F(PagamentoOutrosBancosForm, HsbcRunMakesItsFolderWritesAndRecordsIt)
{
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set BANCO = '399'");
    dm.VADIravid.execute("delete from FP_GERADA"); // an open payroll is paid like a closed one
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroPagamentoHsbc(contexto()));
    competencia(f);
    f->DEDataLanc->setData(QDate(2024, 5, 31));
    f->Eagencia->setText(QStringLiteral("01234"));
    f->Econta->setText(QStringLiteral("000000054321"));
    f->EcodConv->setText(QStringLiteral("123456"));
    f->EMod->setText(QStringLiteral("1"));
    // Setting the text does not make the edit lose the focus, so the exit step that pads "1" to
    // "01" is called directly.
    f->EModExit();
    EXPECT_EQ(f->EMod->text(), QStringLiteral("01"));
    // Neither "novas" nor "pastas" exists yet, so a file found at this path proves that the run
    // created both levels.
    const QString nome = dir.filePath(QStringLiteral("novas/pastas/HSBC.REM"));
    f->caminho->setText(nome);
    guardarResumo(f);
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    const QByteArray bytes = remessatest::ler(nome);
    EXPECT_EQ(bytes.count("\r\n"), 2 * 4 + 4);
    // Each line takes 240 characters and 2 for the line end. The file header fills 242 and the
    // batch header another 242, so the third line starts at 484, and 73 more reach its position
    // 74. The 16 characters are registration 0000001, then 01, then 7 blanks.
    EXPECT_EQ(bytes.mid(242 + 240 + 2 + 73, 16), QByteArray("000000101       ")); // first segment A: registration and "01"
    EXPECT_EQ(historicos(), 1);
    // The history row identifies the account by branch, account and agreement as the form was
    // given them, zeros included.
    EXPECT_EQ(committed(QStringLiteral("select DESCRICAO_CAMPO from HISTORICO_REGISTROS")).toString(),
              QStringLiteral("01234 000000054321 123456"));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].parametros.tipocont, QStringLiteral("REMPAGHSBC"));
    // The form had a payment date, but this summary is not given it.
    EXPECT_TRUE(resumos[0].parametros.dataPagamento.isEmpty());

    // The payment date is required.
    f->DEDataLanc->limpar();
    sink.shown.clear();
    f->executarOK();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha o campo \"Dta. Pagamento\"")});
}

// The first run lacks only the payment date and must stop before the file; the same form then
// succeeds once the date is filled in.
TEST_F(PagamentoOutrosBancosForm, AmazoniaRunShowsItsSummaryAndAnEmptyDateIsRefused)
{
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set BANCO = '003'");
    dm.commitRetaining();
    auto* f = keep(new TFrmFiltroPagamentoAmazonia(contexto()));
    competencia(f);
    f->Eagencia->setText(QStringLiteral("01234"));
    f->Econta->setText(QStringLiteral("000000054321"));
    f->EcodConv->setText(QStringLiteral("123456789"));
    f->caminho->setText(arquivo());
    // Checked, this must reach the summary as a grouping by SETOR.
    f->CBBAgrupar->setChecked(true);
    guardarResumo(f);
    f->executarOK();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha o campo \"Dta. Pagamento\"")});
    EXPECT_FALSE(QFile::exists(arquivo()));

    sink.shown.clear();
    f->DEDataLanc->setData(QDate(2024, 5, 31));
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(u'|').toStdString();
    const QByteArray bytes = remessatest::ler(arquivo());
    // One detail line for each of the 4 payments and 4 lines of headers and trailers, 8 in all;
    // the Caixa and HSBC files have two detail lines for each payment.
    EXPECT_EQ(bytes.count("\r\n"), 4 + 4);
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].valor, QStringLiteral("R$ 4.705,35"));
    EXPECT_EQ(resumos[0].parametros.tipocont, QStringLiteral("PAGAMAZONIA"));
    EXPECT_EQ(resumos[0].parametros.campoAgrupamento, QStringLiteral("SETOR"));
    EXPECT_EQ(historicos(), 0);
}

// Every payment form says what to do about an open payroll (close it first, and where) and
// refuses a folder that does not exist before anything is read, in a sentence; the paying branch
// and account are shown with their check digits.
TEST_F(PagamentoOutrosBancosForm, OpenPayrollsAndAMissingFolderAreSaidAndTheAccountShowsItsCheckDigits)
{
    const QString abertas = QStringLiteral(
        "Os critérios selecionados retornaram funcionários que compõem folhas abertas, não foi possível gerar a "
        "remessa. Feche a folha primeiro em Movimentação > Fechamento de Folha e gere a remessa novamente.");
    // Two levels are missing, so the later check on "nao" also shows that the refusal created no
    // part of the path.
    const QString semPasta = dir.filePath(QStringLiteral("nao/existe/REMESSA.REM"));
    const QString pastaInexistente
        = QStringLiteral("A pasta \"%1\" não existe. Escolha em \"Salvar em\" uma pasta que exista e gere o arquivo "
                         "novamente.")
              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("nao/existe"))));
    // The callbacks take a plain QWidget because the forms name their path field differently,
    // caminho or Edit1; each callback casts back to the class its own abrir created.
    struct Caso
    {
        const char* nome;
        std::function<QWidget*()> abrir;
        std::function<QLineEdit*(QWidget*)> caminho;
        std::function<void(QWidget*)> ok;
        // False for the CNAB 150 form, which skips the open payroll part of the loop.
        bool confereAbertas;
    };
    // Moves the employees to the bank of the form about to open; each case must call it, since the
    // previous one left them in another bank.
    const auto banco = [this](const char* codigo) {
        dm.VADIravid.execute(QStringLiteral("update VINCULOS_FUNCIONARIO set BANCO = '%1'").arg(QString::fromLatin1(codigo)));
        dm.commitRetaining();
    };
    using Amazonia = TFrmFiltroPagamentoAmazonia;
    using Caixa = TFrmFiltroPagamentoCaixa;
    using Cnab150 = TFrmPagCaixaCNAB150;
    const Caso casos[] = {
        {"Caixa CNAB 240", [this, banco] {
             banco("104");
             return caixa();
         },
         [](QWidget* f) { return static_cast<Caixa*>(f)->caminho; },
         [](QWidget* f) { static_cast<Caixa*>(f)->executarOK(); }, true},
        {"Banco da Amazônia",
         [this, banco] {
             banco("003");
             auto* f = keep(new Amazonia(contexto()));
             competencia(f);
             f->DEDataLanc->setData(QDate(2024, 5, 31));
             f->Eagencia->setText(QStringLiteral("01234"));
             f->Econta->setText(QStringLiteral("000000054321"));
             f->EcodConv->setText(QStringLiteral("123456789"));
             f->caminho->setText(arquivo());
             return f;
         },
         [](QWidget* f) { return static_cast<Amazonia*>(f)->caminho; },
         [](QWidget* f) { static_cast<Amazonia*>(f)->executarOK(); }, true},
        {"Caixa CNAB 150",
         [this, banco] {
             banco("104");
             Cnab150* f = cnab150();
             f->carregarConta(); // as its button does after the picker
             return f;
         },
         [](QWidget* f) { return static_cast<Cnab150*>(f)->Edit1; },
         [](QWidget* f) { static_cast<Cnab150*>(f)->executarOK(); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget* f = c.abrir();
        auto* agencia = f->findChild<QLineEdit*>(QStringLiteral("Eagencia"));
        auto* conta = f->findChild<QLineEdit*>(QStringLiteral("Econta"));
        ASSERT_TRUE(agencia && conta);
        // The last character is the check digit. The branch keeps its leading zero, 01234 becoming
        // 0123-4, while the account loses its zeros, 000000054321 becoming 5432-1.
        EXPECT_EQ(agencia->text(), QStringLiteral("0123-4"));
        EXPECT_EQ(conta->text(), QStringLiteral("5432-1"));

        // The payrolls are still closed here, so the folder is the only thing wrong.
        c.caminho(f)->setText(semPasta);
        sink.shown.clear();
        c.ok(f);
        EXPECT_EQ(sink.texts(), QStringList{pastaInexistente});
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("nao"))).exists());

        if (c.confereAbertas) {
            c.caminho(f)->setText(arquivo());
            // Without its rows in FP_GERADA a payroll counts as open. The path is valid again by
            // now, so the refusal can come only from that.
            dm.VADIravid.execute("delete from FP_GERADA");
            dm.commitRetaining();
            sink.shown.clear();
            c.ok(f);
            EXPECT_EQ(sink.texts(), QStringList{abertas});
            EXPECT_FALSE(QFile::exists(arquivo()));
            // Closes the payrolls again, because the next case expects them closed when it tests
            // the folder.
            remessatest::fechar(dm.VADIravid, "null");
            dm.commitRetaining();
        }
        EXPECT_EQ(historicos(), 0);
    }
}

// The fields the account button fills look read-only and say where they come from; a refusal of
// them names the button; the button with no Caixa account registered says so and where to
// register one, and opens no empty window.
TEST_F(PagamentoOutrosBancosForm, CaixaAccountFieldsLookReadOnlyAndThePickerWithoutAccountsSaysWhereToRegister)
{
    const QString dica = QStringLiteral("Vem da conta escolhida no botão \"Contas\" e não se digita. As contas da "
                                        "entidade são cadastradas em Utilitários > Entidade > Contas bancárias da Entidade.");
    const QString semContas = QStringLiteral(
        "Nenhuma conta do banco 104 (Caixa Econômica Federal) está cadastrada para a entidade. Cadastre-a em "
        "Utilitários > Entidade > Contas bancárias da Entidade, com o banco 104, e escolha-a aqui.");
    // What differs between the two Caixa forms: the names of their fields and button, and the
    // class whose executarOK() is called.
    struct Caso
    {
        const char* nome;
        std::function<QWidget*()> abrir;
        QStringList campos;        // filled by the account button
        const char* digitavel;     // an edit the clerk types, for its look
        const char* botao;
        std::function<void(QWidget*)> ok;
    };
    const Caso casos[] = {
        {"Caixa CNAB 240", [this] { return keep(new TFrmFiltroPagamentoCaixa(contexto())); },
         {"Eagencia", "Econta", "EDescBanco", "EcodConv", "edtTpComp", "ECompromisso", "edtTipoPagamento"}, "Erem",
         "BtnSElConta", [](QWidget* f) { static_cast<TFrmFiltroPagamentoCaixa*>(f)->executarOK(); }},
        {"Caixa CNAB 150", [this] { return keep(new TFrmPagCaixaCNAB150(contexto())); },
         {"EcodConv", "Eagencia", "Econta", "EtipoCompromisso", "EnrCompromisso"}, "ERem", "TBXButton1",
         [](QWidget* f) { static_cast<TFrmPagCaixaCNAB150*>(f)->executarOK(); }},
    };
    // Any window the account button opens is closed at once and counted.
    int janelas = 0;
    // A modal window opened by the click would hold the test inside its own event loop. The timer
    // keeps firing in that loop, so it can close the window, and the count then reports it.
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&janelas] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++janelas;
            w->close();
        }
    });
    fechar.start(20);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget* f = c.abrir();
        // The background of an ordinary edit on the same form is the reference from which the
        // filled fields must differ.
        const QColor branco = f->findChild<QLineEdit*>(QString::fromLatin1(c.digitavel))->palette().color(QPalette::Base);
        for (const QString& nome : c.campos) {
            SCOPED_TRACE(nome.toStdString());
            auto* e = f->findChild<QLineEdit*>(nome);
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->isReadOnly());
            // Looking read-only means having the background of the window around it, not just
            // refusing the keys.
            EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
            EXPECT_NE(e->palette().color(QPalette::Base), branco);
            EXPECT_EQ(e->toolTip(), dica);
        }
        auto* botao = f->findChild<QPushButton*>(QString::fromLatin1(c.botao));
        ASSERT_TRUE(botao);
        EXPECT_EQ(botao->text(), QStringLiteral("Contas"));

        // Nothing chosen: the refusal names the agreement, branch and account, and the button.
        // (The CNAB 150 form starts on the open competence.)
        if (auto* base = qobject_cast<ui::TFrmFiltroBase*>(f))
            competencia(base);
        sink.shown.clear();
        c.ok(f);
        ASSERT_EQ(sink.texts().size(), 1);
        // Only the ending is fixed: the fields listed before it differ from form to form, so the
        // three account fields are looked for separately.
        EXPECT_TRUE(sink.texts()[0].endsWith(QStringLiteral("\r\r") + kSemConta)) << sink.texts()[0].toStdString();
        EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("\"Cód.Convênio\", \"Agência\", \"Conta\"")))
            << sink.texts()[0].toStdString();

        // No Caixa account registered: said, with where to register one; no window opens.
        dm.VADIravid.execute("delete from CONTAS_ENTIDADE");
        dm.commitRetaining();
        sink.shown.clear();
        botao->click();
        EXPECT_EQ(janelas, 0);
        EXPECT_EQ(sink.texts(), QStringList{semContas});
        EXPECT_TRUE(f->findChild<QLineEdit*>(QStringLiteral("Eagencia"))->text().isEmpty());
    }
}

} // namespace outrosbancosform_test
} // namespace
