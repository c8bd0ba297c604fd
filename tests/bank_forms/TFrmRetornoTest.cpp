// The return-file reader's dialog on a throwaway database: its shape by mode, its keys, and a
// run printing the listing with OK kept disabled while the run asks the operator.

#include "BankFormsSupport.h"

#include "bank/forms/TFrmRetorno.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {
namespace frm_retorno_test {

using bank::forms::TFrmRetorno;

// Fixture for the reader's general behaviour. abrir() builds the form for one mode with the
// services it asks for replaced by the fixture's, and arquivo() writes the return file that the
// form is then pointed at; what a run prints is caught by the imprimir hook each test sets.
class TFrmRetornoTest : public bankformtest::BankFormTest
{
protected:
    QStringList pedidos;

    // ajustes changes the form from outside: a control's name as key gives it a new text, and the
    // key "ocultar" lists, separated by commas, the controls to hide.
    TFrmRetorno* abrir(const QString& retorno, const QMap<QString, QString>& ajustes = {})
    {
        bank::forms::RetornoContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.retorno = retorno;
        c.ajustes = ajustes;
        c.usuario = QStringLiteral("maria");
        c.question = &question;
        c.checarpermissoes = [this](const QString& codigo, const QString& direito) {
            pedidos << codigo + u':' + direito;
            return true;
        };
        return keep(new TFrmRetorno(std::move(c)));
    }

    // Writes the lines with CR LF between them and none after the last. Latin-1 keeps one byte per
    // character, so the columns of a line stay at their offsets. The path is the same each time
    // and the old contents are dropped.
    QString arquivo(const QStringList& linhas)
    {
        const QString caminho = dir.filePath(QStringLiteral("retorno.ret"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }
};

} // namespace frm_retorno_test
} // namespace

using namespace frm_retorno_test;

TEST_F(TFrmRetornoTest, ShapeByMode)
{
    // The expected height, and whether the CBAtivos box shows. CONSIGCEF is 51 taller than the
    // others, 257 against 206, being the mode with the answer row.
    struct Caso
    {
        const char* modo;
        int altura;
        bool ativos;
    };
    for (const Caso c : {Caso{"PASEPFOPAG", 206, true}, Caso{"CONSIGBB", 206, true}, Caso{"CONSIGCEF", 257, false},
                         Caso{"PAGAMENTOBB", 206, false}}) {
        SCOPED_TRACE(c.modo);
        TFrmRetorno* f = abrir(QString::fromLatin1(c.modo));
        EXPECT_EQ(f->height(), c.altura);
        EXPECT_EQ(f->width(), 626);
        EXPECT_EQ(f->CBAtivos->isVisible(), c.ativos);
        EXPECT_TRUE(f->Eeve->isVisible());
        EXPECT_TRUE(f->BtnOK->isVisible());
        EXPECT_TRUE(letrasRepetidas(f).isEmpty());
        foto(f, QStringLiteral("TFrmRetorno-%1.png").arg(QString::fromLatin1(c.modo)));
    }
    // The same mode as the last one in the loop, where Eeve was visible: it is the adjustments
    // that hide it here and change the caption.
    TFrmRetorno* pag = abrir(QStringLiteral("PAGAMENTOBB"),
                             {{QStringLiteral("Label1"), QStringLiteral("Selecione o Arquivo de Retorno do Pagamento BB")},
                              {QStringLiteral("ocultar"), QStringLiteral("Eeve,LEve")}});
    EXPECT_EQ(pag->windowTitle(), QStringLiteral("Informe o Caminho do Arquivo de Retorno"));
    EXPECT_EQ(pag->Label1->text(), QStringLiteral("Selecione o Arquivo de Retorno do Pagamento BB"));
    EXPECT_FALSE(pag->Eeve->isVisible());
    EXPECT_FALSE(pag->LEve->isVisible());
}

TEST_F(TFrmRetornoTest, EnterMovesOnAndEscCloses)
{
    TFrmRetorno* f = abrir(QStringLiteral("PASEPFOPAG"));
    // The window must be active for setFocus() to take effect at once, otherwise the focus check
    // after Enter would pass without showing anything.
    f->activateWindow();
    f->Eeve->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->Eeve, Qt::Key_Return);
    EXPECT_FALSE(f->Eeve->hasFocus());
    // Enter must only move the focus on; a dialog's default button could otherwise have taken the
    // key and closed the form.
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(TFrmRetornoTest, OkPrintsTheListingOfThePaymentAnswer)
{
    TFrmRetorno* f = abrir(QStringLiteral("PAGAMENTOBB"));
    QString linha(240, u' ');
    // Offsets count from zero in a line of 240: the segment letter at 13, the name from 43,
    // fifteen digits of amount from 119 with two decimals, so 12345 prints as 123,45, and the code
    // 00 from 230, which prints as EFETUADO.
    linha.replace(13, 1, QStringLiteral("A")).replace(43, 9, QStringLiteral("ANA MARIA"));
    linha.replace(119, 15, QStringLiteral("000000000012345")).replace(230, 2, QStringLiteral("00"));
    // The file is only written when the button calls the hook, and its path reaches the form the
    // way a chosen file would.
    f->escolherArquivo = [&] { return arquivo({linha}); };
    f->BitBtn1->click();
    std::vector<QStringList> impressas;
    f->imprimir = [&](const textprint::TextDocument& doc) { impressas.push_back(doc.pageText(0)); };
    f->BtnOK->click();
    ASSERT_EQ(impressas.size(), 1u) << (sink.shown.isEmpty() ? std::string() : sink.shown.at(0).text.toStdString());
    EXPECT_EQ(impressas[0].at(1), QStringLiteral("CLIENTE    : PREFEITURA MUNICIPAL DE TESTE"));
    // The payments start at index 6 of the page, after the heading lines.
    EXPECT_TRUE(impressas[0].at(6).startsWith(QStringLiteral("ANA MARIA")));
    EXPECT_TRUE(impressas[0].at(6).endsWith(QStringLiteral("123,45 EFETUADO")));
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Registro 1 de 1"));
    EXPECT_TRUE(f->BtnOK->isEnabled());
}

TEST_F(TFrmRetornoTest, OkStaysDisabledWhileTheRunAsksAndNothingPrintsWithoutAFile)
{
    // Answers "No" and notes, at the moment of asking, whether OK could be pressed. That state
    // cannot be seen from outside, since the click below returns only when the run is over.
    struct Pergunta : ui::IQuestion
    {
        QPushButton* ok = nullptr;
        // Starts as true, so the false expected later proves both that the question was asked and
        // that OK was disabled then.
        bool habilitado = true;
        bool askYesNo(const QString&, const QString&) override
        {
            habilitado = ok->isEnabled();
            return false;
        }
    } pergunta;
    // Filled by hand because abrir() always passes the fixture's question, and this test needs its
    // own.
    bank::forms::RetornoContext c;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    c.retorno = QStringLiteral("PASEPFOPAG");
    c.question = &pergunta;
    c.checarpermissoes = [](const QString&, const QString&) { return true; };
    TFrmRetorno* f = keep(new TFrmRetorno(std::move(c)));
    // Set only now: the form needs the question to be built, and the question needs the form's
    // button.
    pergunta.ok = f->BtnOK;
    int impressoes = 0;
    f->imprimir = [&](const textprint::TextDocument&) { ++impressoes; };

    // The first click comes before a path is given: it must stop at the message, with impressoes
    // still 0.
    f->BtnOK->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.at(0).text, QStringLiteral("Informe o caminho do arquivo."));

    // A PASEP row of the event already in the competence: the run asks, OK disabled meanwhile.
    remessatest::exec(dm.VADIravid, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, "
                                    "MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, "
                                    "VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
                                    "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values (null, '2024-05-31', "
                                    "'2024', '05', 'ana', 3, '0000003', 3, 'PD', 'P', 'M', 'S', 1, 0, 77, 'C', 'P', 'N', "
                                    "'1', 2, 2, 2, 1, 1, 0, 1, 1)");
    dm.commitRetaining();
    QString fopag(120, u' ');
    // Equal-length replacements again keep the later columns in place.
    fopag.replace(22, 11, QStringLiteral("11111111111")).replace(33, 11, QStringLiteral("00000000000"));
    fopag.replace(85, 1, QStringLiteral("1")).replace(106, 11, QStringLiteral("00000001000"));
    f->EArquivo->setText(arquivo({fopag}));
    f->Eeve->setText(QStringLiteral("3"));
    f->BtnOK->click();
    EXPECT_FALSE(pergunta.habilitado);
    EXPECT_TRUE(f->BtnOK->isEnabled());
    // One printing for the two clicks, so the one without a file printed nothing.
    EXPECT_EQ(impressoes, 1);
    // The row inserted above and the one the file brings: answering "No" leaves the old row in
    // place and does not stop the import.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'P'")).toInt(), 2);
}
