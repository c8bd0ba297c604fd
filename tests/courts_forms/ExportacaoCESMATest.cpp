// The CESMA files over the small March 2026 payroll: the servants union (paid, on leave,
// dismissed) byte by byte, "Apenas Ativos", the posts file with its blanks, the pre-checks
// and the four reports through the form.
#include "courts/ExportacaoCESMA.h"
#include "courts/forms/TFrmFiltroIN51.h"

#include "ReportsFixture.h"
#include "TcuCesmaDb.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace cesma_test {

struct Parado : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

struct Resposta : ui::IQuestion
{
    bool sim = true;
    QStringList perguntas;
    bool askYesNo(const QString& titulo, const QString& texto) override
    {
        perguntas << titulo + u'|' + texto;
        return sim;
    }
};

class CESMA : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        auto& tx = dm.VADIravid;
        tcu_cesma_db::inserir(tx);
        tx.execute("insert into ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE) values (1, 'UN-01', 'UNIDADE UM')");
        tx.execute("insert into ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE) values (2, 'UN-02', 'UNIDADE DOIS')");
        tx.execute("update ORGAO set CD_IN51_TCEMA = CODIGO");
        tx.execute("insert into CARGOS_IN51_TCEMA (CODIGO, CD_CARGO, ESPECIALIDADE_CARGO_TCEMA, REQUISITO_CARGO_TCEMA, "
                   "CH_CARGO_TCEMA, OBS_CARGO_TCEMA, VAGA_AMPLA_CARGO_TCEMA, VAGA_DEFIC_CARGO_TCEMA, VAGA_COTA_CARGO_TCEMA, "
                   "TIP_NORMAT_CARGO_TCEMA, NR_LEI_CARGO_TCEMA, ANO_LEI_CARGO_TCEMA, DT_PUBLIC_CARGO_TCEMA, "
                   "MEIO_PUBLIC_CARGO_TCEMA) values (1, 1, 'ATENDIMENTO', 'MÉDIO', '40', 'OBS', 10, 1, 2, '2- Decreto', "
                   "123, '2019', '2019-03-05', 'DIÁRIO OFICIAL')");
        tx.execute("insert into CARGOS_IN51_TCEMA (CODIGO, CD_CARGO, ESPECIALIDADE_CARGO_TCEMA, REQUISITO_CARGO_TCEMA, "
                   "CH_CARGO_TCEMA) values (2, 2, 'ESP', 'REQ', '40')");
        // FABIO is on leave from February to April without pay; IVO's leave has no end.
        tx.execute("delete from FOLHA where MATRICULA = '0000006'");
        listagem_fixture::pessoa(tx, 9, QStringLiteral("IVO"));
        listagem_fixture::vinculo(tx, {"0000009", 9, 23, 1, 1, "2021-01-01", "N", "N", "001"});
        tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, ANO_INI, "
                   "MES_INI) values (9, 9, '0000009', '08', '08 - LICENÇA', '2026-01-01', '2026', '01')");
        tx.execute("update FUNCIONARIO set NOME = 'CÁRLA|SOUZA' where MATRICULA = 3");
        tx.execute("update FUNCIONARIO set NOME = 'DAVÍ JOÃO' where MATRICULA = 4");
        dm.commitRetaining();
        pasta = root.filePath(QStringLiteral("cesma"));
        QDir().mkpath(pasta);
    }

    courts::cesma::OpcoesServidores opcoes()
    {
        courts::cesma::OpcoesServidores o;
        o.escolhas.ano = QStringLiteral("2026");
        o.escolhas.mes = QStringLiteral("03");
        o.escolhas.vinculos = {3, 23, 30, 31};
        return o;
    }

    static QByteArray ler(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString pasta;
};

TEST_F(CESMA, ServidoresUniaoSemRepeticao)
{
    Parado a;
    bool vazio = true;
    const QString arq = pasta + QStringLiteral("/Servidores.CSV");
    ASSERT_EQ(courts::cesma::gravarServidores(ctx(), opcoes(), arq, a, &vazio), data::ResultadoExportacao::Gerada);
    EXPECT_FALSE(vazio);
    // DAVI is on leave and paid: once, with his pay. ELZA was dismissed in March; FABIO on
    // leave without pay; IVO's leave has no end.
    const QByteArray esperado = QStringLiteral("1|UN-01|00000000001|ANA|1850|10/01/2020|S\r\n"
                                               "1|UN-01|00000000002|BRUNO|0|01/06/2021|S\r\n"
                                               "1|UN-01|00000000003|CARLA SOUZA|1000|15/03/2022|S\r\n"
                                               "1|UN-02|00000000004|DAVI JOAO|2000|20/05/2019|S\r\n"
                                               "1|UN-01|00000000005|ELZA|0|01/08/2017|N\r\n"
                                               "1|UN-01|00000000006|FABIO|0|01/02/2018|S\r\n"
                                               "1|UN-01|00000000007|GUSTAVO|100|01/02/1990|N\r\n"
                                               "1|UN-01|00000000008|HELENA|900|01/05/2020|S\r\n")
                                    .toUtf8();
    EXPECT_EQ(ler(arq), esperado);

    auto o = opcoes();
    o.situacao = courts::cesma::Situacao::Ativos;
    ASSERT_EQ(courts::cesma::gravarServidores(ctx(), o, arq, a, &vazio), data::ResultadoExportacao::Gerada);
    const QString ativos = QString::fromUtf8(ler(arq));
    EXPECT_EQ(ativos.count(QStringLiteral("\r\n")), 6);
    EXPECT_EQ(ativos.indexOf(QStringLiteral("ELZA")), -1);
    o.situacao = courts::cesma::Situacao::Inativos;
    ASSERT_EQ(courts::cesma::gravarServidores(ctx(), o, arq, a, &vazio), data::ResultadoExportacao::Gerada);
    EXPECT_EQ(QString::fromUtf8(ler(arq)), QStringLiteral("1|UN-01|00000000005|ELZA|0|01/08/2017|N\r\n"
                                                          "1|UN-01|00000000007|GUSTAVO|100|01/02/1990|N\r\n"));

    o.escolhas.mes = QStringLiteral("08");
    QFile::remove(arq);
    ASSERT_EQ(courts::cesma::gravarServidores(ctx(), o, arq, a, &vazio), data::ResultadoExportacao::Gerada);
    EXPECT_TRUE(vazio);
    EXPECT_FALSE(QFile::exists(arq));
}

TEST_F(CESMA, CargosComBrancosETipoNormativo)
{
    Parado a;
    bool vazio = true;
    const QString arq = pasta + QStringLiteral("/Cargos.CSV");
    ASSERT_EQ(courts::cesma::gravarCargos(ctx(), QString(), arq, a, &vazio), data::ResultadoExportacao::Gerada);
    EXPECT_EQ(ler(arq), QByteArray("2|ASSESSOR ESPECIAL|ESP|REQ|40| | | | | | | | | |\r\n"
                                   "1|AUXILIAR ADMINISTRATIVO|ATENDIMENTO|MEDIO|40|OBS|10|1|2|2|123|2019|05/03/2019|"
                                   "DIARIO OFICIAL|\r\n"));
    ASSERT_EQ(courts::cesma::gravarCargos(ctx(), QStringLiteral("2"), arq, a, &vazio), data::ResultadoExportacao::Gerada);
    EXPECT_EQ(ler(arq), QByteArray("2|ASSESSOR ESPECIAL|ESP|REQ|40| | | | | | | | | |\r\n"));
}

TEST(CESMAValor, FormaMaisCurta)
{
    EXPECT_EQ(courts::cesma::valorCurto(listagem_fixture::M("1234.50")), QStringLiteral("1234.5"));
    EXPECT_EQ(courts::cesma::valorCurto(listagem_fixture::M("0")), QStringLiteral("0"));
    EXPECT_EQ(courts::cesma::valorCurto(listagem_fixture::M("10")), QStringLiteral("10"));
    EXPECT_EQ(courts::cesma::valorCurto(listagem_fixture::M("0.05")), QStringLiteral("0.05"));
}

class FormCESMA : public CESMA
{
protected:
    void SetUp() override
    {
        CESMA::SetUp();
        sys::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        form.reset();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        CESMA::TearDown();
    }
    courts::forms::TFrmFiltroIN51* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202603");
        c.question = &resposta;
        form = std::make_unique<courts::forms::TFrmFiltroIN51>(c);
        form->mostrarDocumento = [this](const report::Document& d) { docs.push_back(d); };
        form->show();
        QApplication::processEvents();
        form->EAno->setText(QStringLiteral("2026"));
        form->CBMes_ref->setCurrentIndex(form->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        for (int i = 0; i < form->CLBVinculo->count(); ++i)
            form->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return form.get();
    }
    std::unique_ptr<courts::forms::TFrmFiltroIN51> form;
    std::vector<report::Document> docs;
    Resposta resposta;
};

TEST_F(FormCESMA, PastaAntesDoTipoEGeracaoComRelatorio)
{
    auto* f = abrir();
    EXPECT_FALSE(f->RBServid->isChecked());
    EXPECT_FALSE(f->RBCarg->isChecked());
    EXPECT_TRUE(f->RBAtivInat->isChecked());
    f->DECaminho->setText(pasta);
    EXPECT_TRUE(f->ECamin->text().isEmpty());
    EXPECT_TRUE(mensagens.textos.contains(QStringLiteral("Informe qual o arquivo a ser gerado")));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Informe o tipo de arquivo a ser gerado!"));

    f->RBServid->click();
    f->DECaminho->setText(QString());
    f->DECaminho->setText(pasta);
    EXPECT_EQ(f->ECamin->text(), pasta + QStringLiteral("/Servidores.CSV"));
    f->RBCarg->click();
    EXPECT_EQ(f->ECamin->text(), pasta + QStringLiteral("/Cargos.CSV"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(resposta.perguntas.last(),
              QStringLiteral("Zevor Ozoze|Arquivo de Cargos CESMA gerado com sucesso. Deseja visualizar relatório com os dados exportados?"));
    ASSERT_EQ(docs.size(), 1u);
    QString pdf = pdfPages(docs.back(), QStringLiteral("cargos_cesma.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("CARGOS EXPORTADOS CESMA IN51"), QStringLiteral("ASSESSOR ESPECIAL"),
                                                    QStringLiteral("AUXILIAR ADMINISTRATIVO"), QStringLiteral("Informações do Cargo"),
                                                    QStringLiteral("2- Decreto"), QStringLiteral("DIÁRIO OFICIAL")}),
              QString());

    f->RBServid->click();
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 2u);
    pdf = pdfPages(docs.back(), QStringLiteral("servidores_cesma.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("SERVIDORES EXPORTADOS CESMA IN51"), QStringLiteral("Funcionário:"),
                                                    QStringLiteral("ANA"), QStringLiteral("Salário:"), QStringLiteral("1.850,00"),
                                                    QStringLiteral("Cód. Unidade:"), QStringLiteral("UN-01"),
                                                    QStringLiteral("HELENA")}),
              QString());
    EXPECT_FALSE(report::renderPage(docs.back(), 0, 60).isNull());
}

TEST_F(FormCESMA, PreChecagensMostramAsInconsistencias)
{
    dm.VADIravid.execute("update ORGAO set CD_IN51_TCEMA = null where CODIGO = 2");
    dm.VADIravid.execute("delete from CARGOS_IN51_TCEMA where CD_CARGO = 2");
    dm.commitRetaining();
    auto* f = abrir();
    f->RBServid->click();
    f->DECaminho->setText(pasta);
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.contains(
        QStringLiteral("Existem Órgãos sem a informação da Unidade CESMA. Clique em OK para ver o relatório.")));
    ASSERT_EQ(docs.size(), 1u);
    QString pdf = pdfPages(docs.back(), QStringLiteral("orgaos_cesma.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("INCONSISTÊNCIAS CESMA - ÓRGÃOS"), QStringLiteral("SECRETARIA DE SAUDE"),
                                                    QStringLiteral("Não informada")}),
              QString());
    EXPECT_EQ(pdf.indexOf(QStringLiteral("SECRETARIA DE ADMINISTRACAO")), -1);
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/Servidores.CSV")));

    f->RBCarg->click();
    EXPECT_FALSE(f->executarOK());
    ASSERT_EQ(docs.size(), 2u);
    pdf = pdfPages(docs.back(), QStringLiteral("cargos_incons.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("INCONSISTÊNCIAS CESMA - CARGOS"), QStringLiteral("ASSESSOR ESPECIAL"),
                                                    QStringLiteral("Não informada")}),
              QString());
    EXPECT_EQ(pdf.indexOf(QStringLiteral("AUXILIAR ADMINISTRATIVO")), -1);

    dm.VADIravid.execute("update ORGAO set CD_IN51_TCEMA = 2 where CODIGO = 2");
    dm.commitRetaining();
    f->BtInconsOrgao->click();
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Não foram encontradas inconsistências."));
}

} // namespace cesma_test
