// The "Gerar SIAI-RN" form offscreen: what it shows from the configuration, the required boxes
// in their order with the focus on each, the CPF boxes' exit check, a run from "OK" and the
// findings of a run that writes nothing.

#include "../courts/SiaiDb.h"

#include "courts/forms/TfrmGerarSIAIRN.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace gerar_siai_rn_test {

using namespace sagrestest;
using courts::forms::TfrmGerarSIAIRN;
namespace rn = courts::siairn;

class GerarSIAIRNForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    QPointer<TfrmGerarSIAIRN> form;
    int relatorios = 0;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        siaitest::entidade(tx);
        tx.commitRetaining();
    }
    void TearDown() override { delete form.data(); }

    TfrmGerarSIAIRN* abrir()
    {
        courts::forms::GerarSIAIRNContext c;
        c.tx = &tx;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2024, 6, 15); };
        c.agora = [] { return QDateTime(QDate(2024, 6, 15), QTime(9, 30, 7)); };
        c.mostrarErros = [this](const data::ErrosExportacao&) { ++relatorios; };
        form = new TfrmGerarSIAIRN(std::move(c));
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return form;
    }

    qint64 seqGravada() { return db::scalar(tx, QStringLiteral("select SEQ_SIAI from PARAMS_SYSTEM")).toInt(); }
};

TEST_F(GerarSIAIRNForm, AbreComAConfiguracaoEGeraPeloOk)
{
    TfrmGerarSIAIRN* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gerar SIAI-RN"));
    EXPECT_EQ(f->CdUGRN(), QStringLiteral("0123"));
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("12345")); // shown whole, never cut to four
    EXPECT_EQ(f->edtNomeGeral->text(), QStringLiteral("GERAL"));
    EXPECT_EQ(f->edtCpfEnvio->text(), QStringLiteral("98765432100"));
    EXPECT_EQ(f->MaskEdit1->text(), QStringLiteral("84-3333-4444"));
    EXPECT_EQ(f->ECaminho->text(), root.filePath(QStringLiteral("SIAIRN/0123/")));
    EXPECT_EQ(f->dtageracao->date(), QDate(2024, 6, 15));
    EXPECT_EQ(f->Cbmes->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(f->Cbano->itemText(f->Cbano->count() - 1), QStringLiteral("2024"));
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 700);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TfrmGerarSIAIRN.png"));

    // The unreached status animation: ".", "..", "...", nothing.
    QStringList status;
    for (int i = 0; i < 4; ++i) {
        f->LProgresso->setText(QStringLiteral("Status:"));
        f->Timer1Timer();
        status << f->LProgresso->text();
    }
    EXPECT_EQ(status, (QStringList{"Status:.", "Status:..", "Status:...", "Status:"}));

    f->Cbmes->setCurrentIndex(4);
    f->Cbano->setCurrentIndex(f->Cbano->findText(QStringLiteral("2024")));
    f->cbretificacao->setChecked(true);
    f->BTNOK->click();
    ASSERT_EQ(f->ultimaSaida().resultado, data::ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    EXPECT_EQ(mensagens.textos.last(), rn::kSucesso);
    EXPECT_EQ(seqGravada(), 12346);
    const QByteArray folha = ler(root.filePath(QStringLiteral("SIAIRN/0123/") + rn::kArquivoFolha));
    EXPECT_TRUE(folha.contains("<chave>0123.2024.0615.0907.12345</chave>")) << folha.left(300).toStdString();
    EXPECT_TRUE(folha.contains("<retificacao>S</retificacao>"));
    // "Seq" keeps its value: a second run carries the same sequence and stores the same next one.
    f->BTNOK->click();
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("12345"));
    EXPECT_EQ(seqGravada(), 12346);
    EXPECT_TRUE(ler(root.filePath(QStringLiteral("SIAIRN/0123/") + rn::kArquivoQuadro))
                    .contains("<chave>0123.2024.0615.0907.12345</chave>"));
}

TEST_F(GerarSIAIRNForm, CaixasObrigatoriasEmOrdem)
{
    TfrmGerarSIAIRN* f = abrir();
    struct Caso
    {
        QLineEdit* caixa;
        const QString& mensagem;
    };
    // Emptied one after the other: each run stops at the first empty box.
    const Caso casos[] = {{f->edtNomeGeral, rn::kNomeGeral}, {f->edtNomeEnvio, rn::kNomeEnvio},
                          {f->edtCpfgeral, rn::kCpfGeral},   {f->edtCpfEnvio, rn::kCpfEnvio},
                          {f->edtEmailGeral, rn::kEmailGeral}, {f->edtEmailEnvio, rn::kEmailEnvio},
                          {f->MaskEdit1, rn::kTelefoneGeral}, {f->MaskEdit2, rn::kTelefoneEnvio}};
    for (const Caso& c : casos)
        c.caixa->clear();
    for (const Caso& c : casos) {
        mensagens.textos.clear();
        f->BTNOK->click();
        EXPECT_EQ(mensagens.textos, QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), c.caixa) << c.mensagem.toStdString();
        c.caixa->setText(c.caixa == f->edtCpfgeral || c.caixa == f->edtCpfEnvio ? QStringLiteral("12345678909")
                         : c.caixa->inputMask().isEmpty()                        ? QStringLiteral("X")
                                                                                 : QStringLiteral("84-1111-2222"));
    }
    // A CPF that fails the test is refused as an empty one.
    f->edtCpfEnvio->setText(QStringLiteral("12345678900"));
    mensagens.textos.clear();
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{rn::kCpfEnvio});
    f->edtCpfEnvio->setText(QStringLiteral("98765432100"));
    mensagens.textos.clear();
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{rn::kAnoMes});
    EXPECT_EQ(QApplication::focusWidget(), f->Cbano);
    EXPECT_EQ(seqGravada(), 12345);
}

TEST_F(GerarSIAIRNForm, SaidaDaCaixaDeCpf)
{
    TfrmGerarSIAIRN* f = abrir();
    // Leaving an empty box says nothing; a wrong CPF gives the message and keeps the focus.
    f->edtCpfgeral->clear();
    f->edtCpfgeral->setFocus();
    QApplication::processEvents();
    f->edtEmailGeral->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(mensagens.textos.isEmpty());
    f->edtCpfgeral->setText(QStringLiteral("12345678900"));
    f->edtCpfgeral->setFocus();
    QApplication::processEvents();
    f->edtEmailGeral->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.textos, QStringList{rn::kCpfInvalido});
    EXPECT_EQ(QApplication::focusWidget(), f->edtCpfgeral);
    // The sending person's box, called as its exit handler.
    mensagens.textos.clear();
    f->edtCpfEnvio->setText(QStringLiteral("9876543210X"));
    f->edtCpfEnvioExit();
    EXPECT_EQ(mensagens.textos, QStringList{rn::kCpfInvalido});
    EXPECT_EQ(QApplication::focusWidget(), f->edtCpfEnvio);
}

TEST_F(GerarSIAIRNForm, AchadosMostradosNadaGravado)
{
    exec(tx, "delete from EVENTOS_SIAI_RN where CD_PROVENTOS = 3");
    tx.commitRetaining();
    TfrmGerarSIAIRN* f = abrir();
    f->Cbmes->setCurrentIndex(4);
    f->Cbano->setCurrentIndex(f->Cbano->findText(QStringLiteral("2024")));
    f->BTNOK->click();
    f->BTNOK->click();
    EXPECT_EQ(relatorios, 2);
    EXPECT_EQ(f->ultimaSaida().resultado, data::ResultadoExportacao::ComErros);
    EXPECT_EQ(f->ultimaSaida().erros.tamanho(), 1u); // the same finding once, not twice
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join("|").toStdString();
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("SIAIRN/0123/") + rn::kArquivoFolha)));
    EXPECT_EQ(seqGravada(), 12345);
}

} // namespace gerar_siai_rn_test
