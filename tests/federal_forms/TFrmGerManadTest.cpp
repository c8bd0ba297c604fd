#include "federal/forms/TFrmGerManad.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "ui/CampoData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace frm_ger_manad_test {

using federal::forms::TFrmGerManad;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// Three bonds of the general regime reported to SEFIP in one organ; bond 1 paid in March 2011.
class FrmGerManad : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    QString proposto;
    QString escolhido;
    bool renomeiaFalha = false;
    std::unique_ptr<TFrmGerManad> form;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 3;
        p.orgaos = 1;
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        tx.execute("DELETE FROM DEPENDENTES");
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', RAZAO_SOCIAL = 'PREFEITURA TESTE'");
        tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'CE'"); // the declarant's state, which the file requires
        tx.execute("UPDATE VINCULOS SET REG_PREV = '1', INFSEFIP = 'S'");
        tx.execute("UPDATE PROVENTOS SET INSS = 'S', IR = 'S' WHERE CODIGO = 1");
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2011', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, 1, 'SB', 'P', "
                   "'+', 'M', 1, 0, 'C', 'N', 'N', '1', 1, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, 1500, 0 FROM VINCULOS_FUNCIONARIO VF "
                   "WHERE VF.MATRICULA = '0000001'");
        tx.commitRetaining();

        federal::forms::GerManadContext c;
        c.tx = &tx;
        c.env.mensagens = &mensagens;
        c.escolherArquivo = [this](const QString& p) {
            proposto = p;
            return escolhido;
        };
        c.renomear = [this](const QString& de, const QString& para, QString* erro) {
            if (renomeiaFalha) {
                *erro = QStringLiteral("disco cheio");
                return false;
            }
            QFile::remove(para);
            return QFile::rename(de, para);
        };
        form = std::make_unique<TFrmGerManad>(std::move(c));
    }

    static QStringList linhas(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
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

TEST_F(FrmGerManad, CabeNaTelaEGeraOArquivoDosControles)
{
    form->resize(1366, 768);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Geração do MANAD dados da Folha de Pagamento"));
    EXPECT_EQ(letrasRepetidas(form.get()), QStringList());
    EXPECT_FALSE(form->LVContab->isVisible());
    EXPECT_TRUE(form->BTNOK->isVisible());
    EXPECT_TRUE(form->BitBtn1->isVisible());
    form->resize(form->sizeHint());
    EXPECT_LE(form->width(), 1366);
    EXPECT_LE(form->height(), 740);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        form->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmGerManad.png"));

    // Typing goes to upper case, the e-mail to lower case.
    QTest::keyClicks(form->ENomeContab, QStringLiteral("jose contador"));
    QTest::keyClicks(form->EEmailContab, QStringLiteral("Jose@Contab.COM"));
    EXPECT_EQ(form->ENomeContab->text(), QStringLiteral("JOSE CONTADOR"));
    EXPECT_EQ(form->EEmailContab->text(), QStringLiteral("jose@contab.com"));

    // An empty path is refused with a message; a cancelled dialog keeps the path.
    form->BTNOK->click();
    ASSERT_EQ(mensagens.textos, QStringList{QStringLiteral("Informe o caminho do arquivo.")});
    form->BitBtn1->click();
    EXPECT_EQ(proposto, QStringLiteral("manad.txt"));
    EXPECT_TRUE(form->Ecaminho->text().isEmpty());
    escolhido = QDir(pasta.path()).filePath(QStringLiteral("manad.txt"));
    form->BitBtn1->click();
    EXPECT_EQ(form->Ecaminho->text(), escolhido);

    // Without a period: refused.
    mensagens.textos.clear();
    form->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Informe o início e o fim do período.")});
    EXPECT_FALSE(QFile::exists(escolhido));

    form->DeIniPeriodo->setData(QDate(2011, 1, 1));
    form->DEFimPeriodo->setData(QDate(2011, 12, 31));
    form->CBBFinalidade->setCurrentIndex(0);
    form->ECrcContab->setText(QStringLiteral("CE-123"));
    form->DeIniServContab->setData(QDate(2010, 5, 1));
    form->ENomeEmpTec->setText(QStringLiteral("EMPRESA TEC"));
    form->ECnpjEmptTec->setText(QStringLiteral("99888777000166"));
    form->deIniServEmpTec->setData(QDate(2009, 2, 1));

    // A file that cannot be put in place: the error, no success, no file.
    mensagens.textos.clear();
    renomeiaFalha = true;
    form->BTNOK->click();
    ASSERT_FALSE(mensagens.textos.isEmpty());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Erro ao tentar gerar o arquivo"));
    EXPECT_FALSE(mensagens.textos.contains(QStringLiteral("Arquivo gerado com sucesso")));
    EXPECT_FALSE(QFile::exists(escolhido));

    mensagens.textos.clear();
    renomeiaFalha = false;
    form->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Arquivo gerado com sucesso")});
    EXPECT_TRUE(form->BTNOK->isEnabled());
    const QStringList l = linhas(escolhido);
    ASSERT_GT(l.size(), 10);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("0000|PREFEITURA TESTE|11222333000181|")));
    EXPECT_TRUE(l[0].endsWith(QStringLiteral("|01012011|31122011|003|61|2"))) << l[0].toStdString();
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("0050|JOSE CONTADOR|||CE-123|01052010|")));
    EXPECT_TRUE(l[2].endsWith(QStringLiteral("|jose@contab.com")));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("0100|EMPRESA TEC||01022009|"))) << l[3].toStdString();
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^K050\\|"))).size(), 1);
    EXPECT_EQ(l.last(), QStringLiteral("9999|%1").arg(l.size()));
    EXPECT_EQ(form->Lprog->text(), QStringLiteral(" Gerando Itens de Folha de Pagamento 1 de 1"));
}

TEST_F(FrmGerManad, AdicionarGuardaOContabilistaSemMudarOArquivo)
{
    form->ENomeContab->setText(QStringLiteral("MARIA"));
    form->ECrcContab->setText(QStringLiteral("CE-1"));
    form->BtnAdicionar->click();
    form->ENomeContab->setText(QStringLiteral("PEDRO"));
    form->ECrcContab->setText(QStringLiteral("CE-2"));
    form->BtnAdicionar->click();
    ASSERT_EQ(form->contabilistas().size(), 2);
    EXPECT_EQ(form->contabilistas()[0].nome, QStringLiteral("MARIA"));
    ASSERT_EQ(form->LVContab->topLevelItemCount(), 2);
    EXPECT_EQ(form->LVContab->topLevelItem(1)->text(0), QStringLiteral("PEDRO"));
    EXPECT_EQ(form->LVContab->topLevelItem(1)->text(1), QStringLiteral("CE-2"));
    // The file takes the accountant from the edits.
    EXPECT_EQ(form->parametros().contabilista.nome, QStringLiteral("PEDRO"));
}

} // namespace frm_ger_manad_test
