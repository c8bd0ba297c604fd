// The education forms offscreen: the INEP import's organ edits kept in step, its refusals and
// the operator's rights; the SIOPE form's years and file name; the Anexo 27 form's year, its
// folder shown from the start and a run from "OK" answering the question.

#include "../courts/EducacaoDb.h"

#include "courts/forms/TFrmImportaLotacoesINEP.h"
#include "courts/forms/TfrmGerarAnexo27.h"
#include "courts/forms/TfrmSiope.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace educacao_forms_test {

using namespace sagrestest;

struct Resposta : ui::IQuestion
{
    bool sim = false;
    int vezes = 0;
    bool askYesNo(const QString&, const QString&) override
    {
        ++vezes;
        return sim;
    }
};

class EducacaoForms : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste, true};
    db::Attachment att, attAnexo;
    db::Transaction tx, txAnexo;
    QTemporaryDir root;
    Mensagens mensagens;
    QList<QPointer<QDialog>> forms;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        p.database = tdb.anexo27Path();
        attAnexo = db::Attachment::attach(p);
        txAnexo.start(attAnexo);
    }
    void TearDown() override
    {
        for (const auto& f : forms)
            delete f.data();
    }
    FuncaoGeral::SqlEnv env()
    {
        FuncaoGeral::SqlEnv e;
        e.root = root.path();
        e.mensagens = &mensagens;
        e.hoje = [] { return QDate(2024, 6, 15); };
        return e;
    }
    template <class F> F* mostrar(F* f)
    {
        forms << f;
        f->show();
        QApplication::processEvents();
        return f;
    }
};

TEST_F(EducacaoForms, InepImportOrganRightsAndRun)
{
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (5, 'EDUCACAO', '07', '07')");
    tx.commitRetaining();
    QStringList pedidos;
    bool permitido = false;
    courts::forms::ImportaLotacoesINEPContext c;
    c.tx = &tx;
    c.env = env();
    c.checarpermissoes = [&](const QString& codigo, const QString& direito) {
        pedidos << codigo + u' ' + direito;
        return permitido || direito == QLatin1String("INSERIR");
    };
    const QString arquivo = root.filePath(QStringLiteral("escolas.txt"));
    c.escolherArquivo = [&] { return arquivo; };
    auto* f = mostrar(new courts::forms::TFrmImportaLotacoesINEP(std::move(c)));

    f->BtnOK->click();
    EXPECT_EQ(mensagens.textos.last(), courts::inep::kSemOrgao);
    f->EOrg->setText(QStringLiteral("5"));
    EXPECT_EQ(f->Lorgao->text(), QStringLiteral("EDUCACAO"));
    EXPECT_EQ(f->ENumOrg->text(), QStringLiteral("07"));
    f->ENumOrg->setText(QStringLiteral("99"));
    EXPECT_EQ(f->EOrg->text(), QString());
    f->ENumOrg->setText(QStringLiteral("07"));
    EXPECT_EQ(f->EOrg->text(), QStringLiteral("5"));

    f->BitBtn1->click();
    EXPECT_EQ(f->EArquivo->text(), arquivo);
    f->BtnOK->click();
    EXPECT_EQ(mensagens.textos.last(), courts::inep::kArquivoInvalido);

    QFile arq(arquivo);
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write("CODIGO;NOME\r\n12345678;ESCOLA A\r\n87654321;ESCOLA B\r\n");
    arq.close();
    // An operator who may insert but not edit postings is refused; nothing is written.
    f->BtnOK->click();
    EXPECT_EQ(pedidos, QStringList({"T2367001 INSERIR", "T2367001 EDITAR"}));
    EXPECT_EQ(db::scalar(tx, QStringLiteral("select count(*) from ESCOLAS_SIOPE")).toInt(), 0);

    permitido = true;
    f->cbImportaLotacoes->setChecked(true);
    f->BtnOK->click();
    EXPECT_TRUE(f->ultimoResultado().importado) << f->ultimoResultado().erro.toStdString();
    EXPECT_EQ(db::scalar(tx, QStringLiteral("select count(*) from LOTACAO where CD_ORGAO = 5")).toInt(), 2);
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Associando Lotações 2 de 2"));
}

TEST_F(EducacaoForms, SiopeYearsAndFileName)
{
    educacaotest::siope(tx);
    tx.commitRetaining();
    courts::forms::SiopeContext c;
    c.tx = &tx;
    c.env = env();
    auto* f = mostrar(new courts::forms::TfrmSiope(std::move(c)));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("SIOPE"));
    ASSERT_EQ(f->Cbano->count(), 2024 - 2008 + 1);
    EXPECT_EQ(f->Cbano->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(f->Cbano->itemText(f->Cbano->count() - 1), QStringLiteral("2024"));
    EXPECT_EQ(f->Cbmes->itemText(2), QStringLiteral("03 - Bimestre"));

    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos.last(), courts::siope::kInformeAnoBimestre);

    f->Cbano->setCurrentText(QStringLiteral("2019"));
    f->Cbmes->setCurrentIndex(2);
    const QString ibge = FuncaoGeral::RetornaIBGE(FuncaoGeral::DbCtx{tx, env()});
    EXPECT_EQ(f->ECaminho->text(), QDir(root.path()).filePath(ibge + QStringLiteral("01_201903.CSV")));
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("A Folha 201905 não existe.\rA Folha 201906 não existe."));
}

TEST_F(EducacaoForms, Anexo27FolderYearAndARunAnsweringNo)
{
    educacaotest::anexo(tx);
    pessoa(tx, kBruno);
    exec(tx, "update FUNCIONARIO set RG = '' where MATRICULA = 2");
    educacaotest::paga(tx, {2, 1, "1000.00", "02", 2, 1, "2023"});
    tx.commitRetaining();
    Resposta resposta;
    courts::forms::GerarAnexo27Context c;
    c.tx = &tx;
    c.anexo = &txAnexo;
    c.env = env();
    c.pergunta = &resposta;
    int relatorios = 0;
    c.mostrarErros = [&](const data::ErrosExportacao&) { ++relatorios; };
    auto* f = mostrar(new courts::forms::TfrmGerarAnexo27(std::move(c)));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gera Anexo 27"));
    EXPECT_EQ(f->eano->text(), QStringLiteral("2023"));
    const QString arquivo = root.filePath(QStringLiteral("SIAIRN/0123/FUNDEFBBAAS.TXT"));
    EXPECT_EQ(f->ECaminho->text(), arquivo);

    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos.last(), courts::anexo27::kInformeSemestre);
    EXPECT_EQ(resposta.vezes, 0);

    f->Cbmes->setCurrentIndex(0);
    f->JvDateEdit1->setText(QStringLiteral("31/02/2023"));
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Data da Geração inválida."));
    f->JvDateEdit1->setData(QDate(2023, 7, 1));
    f->BTNOK->click(); // the missing RG is found; "No" writes the file
    EXPECT_EQ(resposta.vezes, 1);
    EXPECT_EQ(relatorios, 0);
    EXPECT_EQ(f->ultimaSaida().resultado, courts::anexo27::Resultado::Gerada);
    const QStringList l = linhas(arquivo);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.first().mid(18, 10), QStringLiteral("01/07/2023"));
    EXPECT_EQ(mensagens.textos.last(), courts::anexo27::kSucesso);
}

} // namespace educacao_forms_test
