// The about box: the version shown, and the update history read afresh at
// each opening in any of the forms the installation writes it.

#include "app/TFrmSobre.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace sobre_test {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

TEST(TFrmSobre, ShowsTheProgramVersionWhenShown)
{
    app::TFrmSobre sobre;
    EXPECT_EQ(sobre.windowTitle(), "Sobre");
    EXPECT_EQ(sobre.ProductName->text(), "Dodid - Folha de Pagamento");
    EXPECT_EQ(sobre.Version->text(), "Versão:");
    sobre.show();
    EXPECT_EQ(sobre.Version->text(), "Versão: " + sys::appVersionString());
    EXPECT_TRUE(QRegularExpression("^Versão: \\d+\\.\\d+\\.\\d+\\.\\d+$").match(sobre.Version->text()).hasMatch());
    EXPECT_FALSE(sobre.windowFlags() & Qt::WindowCloseButtonHint);

    app::TFrmSobre::Opcoes o;
    o.versao = "2.3.0.17";
    app::TFrmSobre outra(o);
    outra.show();
    EXPECT_EQ(outra.Version->text(), "Versão: 2.3.0.17");
}

TEST(TFrmSobre, HistoryIsReadAtEachOpeningInEveryForm)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
    Mensagens mensagens;
    app::TFrmSobre::Opcoes o;
    o.raiz = raiz.path();
    o.mensagens = &mensagens;
    app::TFrmSobre sobre(o);
    QString mostrado;
    QString titulo;
    sobre.aoAbrirHistorico = [&](app::TFrmHistoricoAtualizacoes& h) {
        mostrado = h.reHistorico->toPlainText();
        titulo = h.windowTitle();
    };
    const auto gravar = [&](const QByteArray& bytes) {
        QFile f(raiz.filePath("bin/readme.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    // No file yet: said once, and the window opens empty.
    sobre.BtnHistorico->click();
    EXPECT_EQ(mostrado, "");
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains("bin/readme.txt")) << mensagens.textos[0].toStdString();

    struct Caso
    {
        const char* nome;
        QByteArray bytes;
        QString texto;
    };
    const Caso casos[] = {
        {"UTF-8", QString("Versão 2.3.0.17\r\n- Correção do cálculo").toUtf8(), "Versão 2.3.0.17\n- Correção do cálculo"},
        {"Windows-1252", QByteArray("Vers\xe3o 2.3.0.18 \x96 f\xe9rias"), "Versão 2.3.0.18 – férias"},
        {"rich text",
         QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                    "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\f0\\fs20 Vers\\'e3o 2.3.0.19\\par\r\n"
                    "\\b Corre\\u231?\\u227?o\\b0  de {\\i f\\'e9rias}\\par\r\n}"),
         "Versão 2.3.0.19\nCorreção de férias"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravar(c.bytes);
        sobre.BtnHistorico->click();
        EXPECT_EQ(mostrado, c.texto);
        EXPECT_EQ(titulo, "Históricos de atualizações");
    }
    EXPECT_EQ(mensagens.textos.size(), 1);
}

// The history a new installation ships (installed as bin/readme.txt) names the
// program's own version.
TEST(TFrmSobre, ShippedHistoryNamesThisVersion)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZZ_SOURCE_DIR "/config/historico-atualizacoes.txt"),
                            raiz.filePath("bin/readme.txt")));
    Mensagens mensagens;
    app::TFrmSobre::Opcoes o;
    o.raiz = raiz.path();
    o.mensagens = &mensagens;
    app::TFrmSobre sobre(o);
    QString mostrado;
    sobre.aoAbrirHistorico = [&](app::TFrmHistoricoAtualizacoes& h) { mostrado = h.reHistorico->toPlainText(); };
    sobre.BtnHistorico->click();
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('|').toStdString();
    EXPECT_TRUE(mostrado.contains("Histórico de atualizações")) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.contains("Versão " + sys::appVersionString())) << mostrado.toStdString();
}

} // namespace sobre_test
