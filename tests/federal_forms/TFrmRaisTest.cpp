#include "federal/forms/TFrmRais.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "platform/textprint/TextDocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace frm_rais_test {

using federal::forms::TFrmRais;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    QList<Icon> icones;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon icon) override
    {
        textos << text;
        icones << icon;
    }
};

// Two bonds of a RAIS bond type; bond 2 paid in February, before its admission in March.
class FrmRais : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    QList<QStringList> impressos;
    std::unique_ptr<TFrmRais> form;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 2;
        p.orgaos = 1;
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', RAZAO_SOCIAL = 'PREFEITURA TESTE', "
                   "END_INTERNET = 'rh@pref.gov'");
        tx.execute("UPDATE ORGAO SET CD_SUBENT = NULL");
        tx.execute("UPDATE VINCULOS SET RAIS = 'S', VINCULO_RAIS = '30'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = IIF(MATRICULA = '0000002', '2024-03-01', "
                   "'2020-01-01'), DATA_DESLIG = NULL");
        tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '12345678919', NOME = 'SERVIDOR ' || MATRICULA");
        tx.execute("UPDATE PROVENTOS SET INSS = IIF(CODIGO = 1, 'S', 'N'), AC_PMSS = 'N'");
        for (const char* mes : {"02", "03"})
            tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, "
                       "VL_TOTAL_PRO, VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, "
                       "1, 'SB', 'P', '+', 'S', 1, 1500, 'C', 'N', 'N', '1', 1, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, "
                       "VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, 1500, 0 FROM VINCULOS_FUNCIONARIO VF",
                       {{"MES", mes}});
        tx.commitRetaining();

        federal::forms::RaisContext c;
        c.tx = &tx;
        c.env.mensagens = &mensagens;
        // No errors file named: it goes beside the declaration, in the folder chosen.
        c.hoje = QDate(2025, 2, 3);
        c.escolherArquivo = [this](const QString&) { return pasta.filePath(QStringLiteral("RAIS.DEC")); };
        c.imprimir = [this](const textprint::TextDocument& doc) {
            for (int i = 0; i < int(doc.pages().size()); ++i)
                impressos << doc.pageText(i);
        };
        c.pesquisar = [](const QString& lista, const QString&) -> std::optional<QString> {
            return lista == QLatin1String("TBLSUBENTIDADES") ? std::optional<QString>(QStringLiteral("1"))
                                                             : std::nullopt;
        };
        form = std::make_unique<TFrmRais>(std::move(c));
    }

    static QStringList letrasRepetidas(QWidget* f)
    {
        QHash<QString, QString> donos;
        QStringList repetidas;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString texto;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texto = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                texto = l->text();
            const QString k = QKeySequence::mnemonic(texto).toString();
            if (k.isEmpty())
                continue;
            if (donos.contains(k))
                repetidas << texto + QStringLiteral(" / ") + donos.value(k);
            donos.insert(k, texto);
        }
        return repetidas;
    }
};

TEST_F(FrmRais, CabeNaTelaGeraEImprimeOsErros)
{
    form->resize(1366, 768);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gerar RAIS"));
    EXPECT_EQ(letrasRepetidas(form.get()), QStringList());
    EXPECT_TRUE(form->BtnOK->isVisible());
    EXPECT_TRUE(form->BitBtn1->isVisible());
    form->resize(form->sizeHint());
    EXPECT_LE(form->width(), 1366);
    EXPECT_LE(form->height(), 740);
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        form->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmRais.png"));

    // F2 on the sub-entity brings the code and shows its name.
    form->ESubEntidade->setFocus();
    QTest::keyClick(form->ESubEntidade, Qt::Key_F2);
    EXPECT_EQ(form->ESubEntidade->text(), QStringLiteral("1"));
    EXPECT_EQ(form->LSubEntidade->text(), QStringLiteral("PREFEITURA TESTE"));
    form->ESubEntidade->clear();
    EXPECT_TRUE(form->LSubEntidade->text().isEmpty());

    // Enter moves to the next control.
    form->EAnoBase->setFocus();
    QTest::keyClick(form->EAnoBase, Qt::Key_Return);
    EXPECT_FALSE(form->EAnoBase->hasFocus());

    // Refusals: no path, then a base year that is not four digits.
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Informe o caminho do arquivo.")});
    form->BitBtn1->click();
    EXPECT_EQ(form->Ecaminho->text(), pasta.filePath(QStringLiteral("RAIS.DEC")));
    form->EAnoBase->setText(QStringLiteral("24"));
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Informe o ano base com quatro dígitos."));
    EXPECT_FALSE(QFile::exists(form->Ecaminho->text()));

    mensagens.textos.clear();
    form->EAnoBase->setText(QStringLiteral("2024"));
    form->CBBMes->setCurrentIndex(4);
    form->Eproprietarios->setText(QStringLiteral("3"));
    form->CBBTipoPonto->setCurrentIndex(2);
    form->BtnOK->click();
    // The end says what was written and where, as the other files do, and, the database holding
    // only February and March of the year, that the other months are not in the file: a warning,
    // not a success.
    EXPECT_EQ(mensagens.textos,
              QStringList{QStringLiteral("Arquivo gerado:\r%1\r\r2 vínculo(s) declarado(s) de 2 com "
                                         "remuneração no ano.\r\rO banco de dados não tem folha normal de janeiro, "
                                         "abril, maio, junho, julho, agosto, setembro, outubro, novembro e dezembro de "
                                         "2024 (a primeira folha desta instalação é a de 02/2024; a última é a de "
                                         "03/2024): o arquivo declara só os meses que ele tem.\rOs erros encontrados "
                                         "não impediram a geração; estão em %2 e no relatório de erros impresso.")
                              .arg(pasta.filePath(QStringLiteral("RAIS.DEC")), pasta.filePath(QStringLiteral("Erros.txt")))});
    EXPECT_EQ(mensagens.icones.last(), data::MessageSink::Icon::Warning);
    QFile f(form->Ecaminho->text());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> l = f.readAll().split('\n');
    ASSERT_EQ(l.size(), 6);   // five lines and the empty rest after the last CR LF
    EXPECT_EQ(l[1].mid(275, 6), QByteArray("000305"));
    EXPECT_EQ(l[1].mid(452, 2), QByteArray("02"));
    EXPECT_EQ(form->Lprog->text(), QStringLiteral("Funcionário 2 de 2"));
    // The errors file beside the declaration (never the program's folder), with the bond it names.
    QFile erros(pasta.filePath(QStringLiteral("Erros.txt")));
    ASSERT_TRUE(erros.open(QIODevice::ReadOnly));
    EXPECT_TRUE(erros.readAll().contains("0000002"));

    ASSERT_EQ(impressos.size(), 1);
    const QStringList pagina = impressos[0];
    ASSERT_EQ(pagina.size(), 7 + 3);
    EXPECT_EQ(pagina[1], QStringLiteral("CLIENTE    : PREFEITURA TESTE"));
    EXPECT_EQ(pagina[7], QStringLiteral("Servidor :0000002-SERVIDOR 2"));
    EXPECT_EQ(pagina[9], QStringLiteral("                Mês: Fevereiro Admissão: 01/03/2024 Valor:       1.500,00"));
}

// A base year before the installation's first payroll: no file (nor errors file, nor listing),
// and the message names that payroll.
TEST_F(FrmRais, AnoAnteriorAPrimeiraFolhaNaoGeraArquivo)
{
    form->BitBtn1->click();
    form->EAnoBase->setText(QStringLiteral("2023"));
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("O ano de 2023 é anterior à primeira folha desta instalação, "
                                                           "a de 02/2024: o banco de dados não tem nenhuma folha de "
                                                           "2023. Nenhum arquivo foi gerado.")});
    EXPECT_EQ(mensagens.icones, QList<data::MessageSink::Icon>{data::MessageSink::Icon::Warning});
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_TRUE(form->BtnOK->isEnabled());
}

// The form starts on the year before today's with the time-keeping type of an establishment with
// bonds (not "00", the RAIS negativa); a folder typed for the declaration is refused as a folder,
// with nothing else in the message.
TEST_F(FrmRais, ComecaNoAnoAnteriorComVinculosERecusaUmaPasta)
{
    EXPECT_EQ(form->EAnoBase->text(), QStringLiteral("2024"));
    EXPECT_TRUE(form->CBBTipoPonto->currentText().startsWith(QStringLiteral("01 - "))) << form->CBBTipoPonto->currentText().toStdString();

    form->Ecaminho->setText(pasta.path());
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(pasta.path())});
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList());

    // With no bond registered the form starts on "00".
    tx.execute("DELETE FROM FOLHA");
    tx.execute("DELETE FROM VINCULOS_FUNCIONARIO");
    tx.commitRetaining();
    federal::forms::RaisContext c;
    c.tx = &tx;
    c.env.mensagens = &mensagens;
    c.hoje = QDate(2026, 1, 10);
    TFrmRais vazio(std::move(c));
    EXPECT_EQ(vazio.EAnoBase->text(), QStringLiteral("2025"));
    EXPECT_EQ(vazio.CBBTipoPonto->currentIndex(), 0);
}

} // namespace frm_rais_test
