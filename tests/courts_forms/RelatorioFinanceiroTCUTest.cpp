// The TCU financial report over the small March 2026 payroll: the file byte by byte against
// lines built by hand, the pensioner reported against the servant who instituted the pension,
// the critique and its text listing, the archive, the summary report, and the form run twice.
#include "courts/RelatorioFinanceiroTCU.h"
#include "courts/forms/TFrmFiltroRptFinanceiro.h"
#include "courts/reports/RelatorioErrosTexto.h"
#include "courts/reports/TRptFinanceiroTCU.h"

#include "ContextoFiltroTeste.h"
#include "ReportsFixture.h"
#include "TcuCesmaDb.h"
#include "platform/office/ZipPackage.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tcu_test {

struct SemAndamento : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

class RelatorioTCU : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        tcu_cesma_db::inserir(dm.VADIravid);
        dm.commitRetaining();
        pasta = root.filePath(QStringLiteral("tcu"));
        QDir().mkpath(pasta);
    }

    courts::tcu::OpcoesTCU opcoes(const char* teto = "1650")
    {
        courts::tcu::OpcoesTCU o;
        o.escolhas.ano = QStringLiteral("2026");
        o.escolhas.mes = QStringLiteral("03");
        o.escolhas.tipoFolha = QStringLiteral("N");
        o.escolhas.vinculos = {3, 23, 30, 31};
        o.pasta = pasta;
        o.teto = listagem_fixture::M(teto);
        o.uf = QStringLiteral("PA");
        return o;
    }

    courts::tcu::ResultadoTCU gerar(const courts::tcu::OpcoesTCU& o)
    {
        SemAndamento a;
        return courts::tcu::gerarRelatorioFinanceiro(ctx(), o, a, [this](const QStringList& l) { achados = l; });
    }

    static QByteArray ler(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString pasta;
    QStringList achados;
};

QByteArray arquivoEsperado(const char* abateDavi, const char* abateAna)
{
    const QString org1 = QStringLiteral("SECRETARIA DE ADMINISTRACAO#2#FORTALEZA#CE#");
    const QString cargo = QStringLiteral("#1#AUXILIAR ADMINISTRATIVO#1#");
    const QStringList linhas = {
        courts::tcu::kCabecalhoTCU,
        org1 + "ANA#00000000001#0000001" + cargo + "10/01/2020###40#1###03/2026#1890,00#1650,00#" + abateAna,
        org1 + "BRUNO#00000000002#0000002" + cargo + "01/06/2021###40#1###03/2026#0,00#0,00#0,00",
        org1 + "CARLA SOUZA#00000000003#0000003" + cargo + "15/03/2022###40#1###03/2026#1000,00#1000,00#0,00",
        QStringLiteral("SECRETARIA DE SAUDE#2#FORTALEZA#CE#DAVI#00000000004#0000004") + cargo
            + "20/05/2019###40#1###03/2026#2000,00#2000,00#" + abateDavi,
        org1 + "FABIO#00000000006#0000006" + cargo + "01/02/2018###40#1###03/2026#1200,00#1200,00#0,00",
        // GUSTAVO instituted HELENA's pension: no line of his own, his data on hers.
        org1 + "GUSTAVO#00000000007#0000007" + cargo + "01/02/1990#01/01/2015###5#HELENA#00000000008#03/2026#900,00#900,00#0,00",
    };
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

TEST_F(RelatorioTCU, ArquivoConfereComAsLinhasMontadasAMao)
{
    const auto r = gerar(opcoes());
    ASSERT_EQ(r.resultado, data::ResultadoExportacao::Gerada) << mensagens.textos.join(u'|').toStdString();
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
    EXPECT_EQ(r.arquivo, pasta + QStringLiteral("/PE202603.TXT"));
    // ANA's ceiling value (1,650.00: SB and AE of the normal payroll) equals the ceiling: no excess.
    EXPECT_EQ(ler(r.arquivo), arquivoEsperado("350,00", "0,00"));
    EXPECT_EQ(r.instituidores, QSet<QString>{QStringLiteral("0000007")});

    // The summary: one row per written line, the pensioner's own name and CPF, her pensioner fields.
    ASSERT_TRUE(r.resumo);
    EXPECT_EQ(r.resumo->linhas(), 6);
    const report::Document doc =
        courts::tcu::reports::TRptFinanceiroTCU::documento(ctx(), QStringLiteral("202603"), r.resumo->cursor());
    const QString pdf = pdfPages(doc, QStringLiteral("tcu.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pdf, {QStringLiteral("CONSOLIDADO DO RELATÓRIO FINANCEIRO DO TCU"), QStringLiteral("Competência: Março de 2026"),
                        QStringLiteral("Órgão"), QStringLiteral("SECRETARIA DE ADMINISTRACAO"), QStringLiteral("ANA"),
                        QStringLiteral("1.890,00"), QStringLiteral("HELENA")}),
              QString());
    EXPECT_NE(reports_fixture::lineWith(pdf, QStringLiteral("HELENA")).indexOf(QStringLiteral("00000000008")), -1);
    // A group per change of organ in row order: organ 1, organ 2 (DAVI), organ 1 again.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pdf, {QStringLiteral("CÂMARA MUNICIPAL DE TESTE"), QStringLiteral("QTDE. VINC.:                 3"),
                        QStringLiteral("2.890,00"), QStringLiteral("SECRETARIA DE SAUDE"), QStringLiteral("350,00"),
                        QStringLiteral("QTDE. VINC.:                 2"), QStringLiteral("2.100,00")}),
              QString());
    EXPECT_NE(pdf.indexOf(QStringLiteral("SECRETARIA DE SAUDE")), -1);
}

TEST_F(RelatorioTCU, TetoZeroConfiguradoLancaTudoComoAbate)
{
    dm.VADIravid.execute("update PARAMS_SYSTEM set VLR_TETO_REMUNERATORIO = 0");
    EXPECT_EQ(courts::tcu::tetoRemuneratorio(ctx(), QStringLiteral("2026"), QStringLiteral("03")), sys::Currency());
    const auto r = gerar(opcoes("0"));
    ASSERT_EQ(r.resultado, data::ResultadoExportacao::Gerada);
    const QList<QByteArray> linhas = ler(r.arquivo).split('\n');
    EXPECT_TRUE(linhas.at(1).endsWith("#1890,00#1650,00#1650,00\r"));
    EXPECT_TRUE(linhas.at(4).endsWith("#2000,00#2000,00#2000,00\r"));
    for (const QByteArray& l : linhas)
        if (!l.isEmpty()) {
            EXPECT_EQ(l.count('#'), 20) << l.toStdString();
        }
}

TEST_F(RelatorioTCU, ListaAvancadaDeBancosSelecionaPeloBancoDoVinculo)
{
    // BRUNO is paid through bank 104 and DAVI through 237; the others through 001.
    const auto semLinhasDe = [](const QStringList& nomes) {
        QList<QByteArray> r;
        for (const QByteArray& l : arquivoEsperado("350,00", "0,00").split('\n')) {
            bool fora = false;
            for (const QString& n : nomes)
                fora = fora || l.contains("#" + n.toLatin1() + "#");
            if (!fora)
                r << l;
        }
        return r.join('\n');
    };
    struct Caso
    {
        QStringList bancos;
        bool excluir;
        QStringList fora;
    };
    for (const Caso& k : {Caso{{"001"}, false, {"BRUNO", "DAVI"}}, Caso{{"237"}, true, {"DAVI"}},
                          Caso{{"104", "237"}, false, {"ANA", "CARLA SOUZA", "FABIO", "GUSTAVO"}}}) {
        auto o = opcoes();
        o.escolhas.avancado = true;
        o.escolhas.listaBanco.codigos = k.bancos;
        o.escolhas.listaBanco.excluir = k.excluir;
        const auto r = gerar(o);
        ASSERT_EQ(r.resultado, data::ResultadoExportacao::Gerada) << k.bancos.join(u',').toStdString();
        EXPECT_EQ(ler(r.arquivo), semLinhasDe(k.fora)) << k.bancos.join(u',').toStdString();
    }
}

TEST_F(RelatorioTCU, TetoSemValorConfiguradoVemDoGestorDaCompetencia)
{
    dm.VADIravid.execute("update PARAMS_SYSTEM set VLR_TETO_REMUNERATORIO = null");
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set TETO_MUNICIPAL = 'S' where MATRICULA = '0000001'");
    // March: SB, AE of the normal payroll; February: SB alone.
    EXPECT_EQ(courts::tcu::tetoRemuneratorio(ctx(), QStringLiteral("2026"), QStringLiteral("03")), listagem_fixture::M("1650"));
    EXPECT_EQ(courts::tcu::tetoRemuneratorio(ctx(), QStringLiteral("2026"), QStringLiteral("02")), listagem_fixture::M("1500"));
    EXPECT_EQ(courts::tcu::tetoRemuneratorio(ctx(), QStringLiteral("2026"), QStringLiteral("04")), sys::Currency());
}

TEST_F(RelatorioTCU, ChecagensNaOrdem)
{
    EXPECT_EQ(courts::tcu::checarTCU(ctx(), pasta, QStringLiteral("03")), QString());
    EXPECT_EQ(courts::tcu::checarTCU(ctx(), QString(), QStringLiteral("03")), QStringLiteral("Preencha o caminho do arquivo"));
    EXPECT_EQ(courts::tcu::checarTCU(ctx(), pasta, QString()), QStringLiteral("Preencha o Mês"));
    dm.VADIravid.execute("update PROVENTOS set TETO_MUNICIPAL = 'N'");
    EXPECT_TRUE(courts::tcu::checarTCU(ctx(), QString(), QString()).startsWith(QStringLiteral("Para geração deste arquivo é preciso marcar")));
    dm.VADIravid.execute("update PARAMS_SYSTEM set VLR_TETO_REMUNERATORIO = 0");
    EXPECT_TRUE(courts::tcu::checarTCU(ctx(), QString(), QString()).startsWith(QStringLiteral("Para geração deste arquivo é preciso selecionar o GESTOR")));
}

TEST_F(RelatorioTCU, CriticaDoCearaApontaCodigoDoOrgaoENadaGrava)
{
    dm.VADIravid.execute("update PARAMS_SYSTEM set TIPO_ENT_TCM = '2'");
    dm.VADIravid.execute("update ORGAO set CDORG_TCM = '5' where CODIGO = 1");
    dm.VADIravid.execute("update PROVENTOS set TETO_MUNICIPAL = null where CODIGO = 3");
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set CATEGORIA_SITUACAO = null where MATRICULA = '0000006'");
    auto o = opcoes();
    o.uf = QStringLiteral("CE");
    const auto r = gerar(o);
    EXPECT_EQ(r.resultado, data::ResultadoExportacao::ComErros);
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    const int ana = int(achados.indexOf(QStringLiteral("0000001-ANA")));
    ASSERT_GE(ana, 0) << achados.join(u'\n').toStdString();
    EXPECT_EQ(achados.at(ana + 1), QStringLiteral("    Campo \"Código do TCM do Órgão\" com valor inválido."));
    EXPECT_EQ(achados.at(ana + 2), QStringLiteral("    Campo \"Teto Remuneratório\" no Evento \"3-HORA EXTRA\" não está preenchido ."));
    EXPECT_EQ(achados.count(QStringLiteral("    Campo \"Código do TCM do Órgão\" com valor inválido.")), 6);
    EXPECT_TRUE(achados.contains(
        QStringLiteral("    Campo \"Categoria da Situação\" no cadastro de funcionários não está preenchido.")));
    // Organ 2 keeps "02": DAVI's only finding is his overtime event.
    const int davi = int(achados.indexOf(QStringLiteral("0000004-DAVI")));
    ASSERT_GE(davi, 0);
    EXPECT_EQ(achados.at(davi + 1), QStringLiteral("    Campo \"Teto Remuneratório\" no Evento \"3-HORA EXTRA\" não está preenchido ."));
    EXPECT_TRUE(davi + 2 == achados.size() || !achados.at(davi + 2).startsWith(u' '));
}

TEST_F(RelatorioTCU, PensionistaSemInstituidorEAtivoInstituidor)
{
    dm.VADIravid.execute("update BENEFICIO_RPPS set CPF_EXSERV = '99999999999' where MATRICULA = '0000008'");
    gerar(opcoes());
    EXPECT_EQ(achados, (QStringList{QStringLiteral("0000008-HELENA"),
                                    QStringLiteral("    Pensionista instituidor de pensão sem dados cadastrados no sistema.")}));
    dm.VADIravid.execute("update BENEFICIO_RPPS set CPF_EXSERV = '00000000007' where MATRICULA = '0000008'");
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set ATIVO = 'S' where MATRICULA = '0000007'");
    dm.VADIravid.execute("update BENEFICIO_RPPS set DTCONSBENEF = null where MATRICULA = '0000007'");
    achados.clear();
    gerar(opcoes());
    EXPECT_TRUE(achados.contains(QStringLiteral("    Funcionário em Atividade no Sistema(Campo ATIVO Marcado) não pode ser "
                                                "instituidor de pensão por morte (0000007-GUSTAVO).")));
    EXPECT_TRUE(achados.contains(QStringLiteral("     Data do início benefício do instituidor de Pensão 0000007-GUSTAVO que "
                                                "está num vínculo do tipo INATIVO não está preenchida.")));
}

TEST_F(RelatorioTCU, ArquivoCompactadoComNomeDoMunicipio)
{
    auto o = opcoes();
    o.formato = courts::tcu::FormatoTCU::Compactado;
    const auto r = gerar(o);
    ASSERT_EQ(r.resultado, data::ResultadoExportacao::Gerada) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("123202603PAAAAIP.zip")});
    const auto zip = office::ZipPackage::readFile(pasta + QStringLiteral("/123202603PAAAAIP.zip"));
    ASSERT_EQ(zip.entries().size(), 1u);
    EXPECT_EQ(zip.entries()[0].name, QStringLiteral("PE202603.SIP"));
    EXPECT_EQ(zip.entries()[0].data, arquivoEsperado("350,00", "0,00"));
    courts::tcu::ParametrosTCU p;
    p.codMun = QStringLiteral("123");
    p.tipoEntTcm = QStringLiteral("2");
    EXPECT_EQ(courts::tcu::nomeArquivoZipTCU(p, QStringLiteral("2016"), QStringLiteral("03"), QStringLiteral("0102")),
              QStringLiteral("1232016030102IP.zip").insert(9, u'C'));
}

TEST_F(RelatorioTCU, NadaSelecionadoNaoGravaArquivo)
{
    auto o = opcoes();
    o.escolhas.mes = QStringLiteral("07");
    const auto r = gerar(o);
    EXPECT_TRUE(r.semRegistros);
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(mensagens.textos.contains(QStringLiteral("Nenhum registro foi encontrado")));
}

TEST(RelatorioErrosTexto, SetentaEUmAchadosDaoDuasPaginas)
{
    QStringList linhas;
    for (int i = 1; i <= 71; ++i)
        linhas << QStringLiteral("achado %1").arg(i);
    const auto doc = courts::reports::relatorioErrosTexto(QStringLiteral("CÂMARA"), courts::reports::tituloErrosTCU(QStringLiteral("201603"), true),
                                                          courts::reports::tituloErrosTCU(QStringLiteral("201603"), false), linhas);
    ASSERT_EQ(doc.pages().size(), 2u);
    const QStringList p1 = doc.pageText(0);
    const QStringList p2 = doc.pageText(1);
    EXPECT_EQ(p1.at(2), QStringLiteral("RELATÓRIO  : ERROS DE GERAÇÃO DO RELATÓRIO FINANCEIRO                  COMPETÊNCIA: MARÇO DE 2016"));
    EXPECT_EQ(p1.at(3), QString(90, u'-'));
    EXPECT_EQ(p1.at(4), QStringLiteral("achado 1"));
    EXPECT_EQ(p1.at(73), QStringLiteral("achado 70"));
    EXPECT_EQ(p1.at(74), QStringLiteral("Pag.    1"));
    EXPECT_EQ(p2.at(2), QStringLiteral("RELATÓRIO  : CRÍTICAS DO RELATÓRIO FINANCEIRO DO TCU                  COMPETÊNCIA: MARÇO DE 2016"));
    EXPECT_EQ(p2.at(4), QStringLiteral("achado 71"));
}

// The form: two runs give the same file, and the ceiling follows the chosen month.
class FormTCU : public RelatorioTCU
{
protected:
    void SetUp() override
    {
        RelatorioTCU::SetUp();
        sys::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        form.reset();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        RelatorioTCU::TearDown();
    }
    courts::forms::TFrmFiltroRptFinanceiro* abrir()
    {
        const ui::FiltroBaseContext c = courts_forms_test::contextoMarco2026(dm, env);
        form = std::make_unique<courts::forms::TFrmFiltroRptFinanceiro>(c, QStringLiteral("PA"));
        form->mostrarTexto = [this](const textprint::TextDocument&) { ++textos; };
        form->mostrarDocumento = [this](const report::Document&) { ++documentos; };
        form->abrirArquivo = [this](const QString& p) { abertos << p; };
        form->show();
        QApplication::processEvents();
        form->EAno->setText(QStringLiteral("2026"));
        form->CBMes_ref->setCurrentIndex(form->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        form->CBBTIPOFOLHA->setCurrentIndex(form->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < form->CLBVinculo->count(); ++i)
            form->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        form->deArquivo->setText(pasta);
        return form.get();
    }
    std::unique_ptr<courts::forms::TFrmFiltroRptFinanceiro> form;
    int textos = 0, documentos = 0;
    QStringList abertos;
};

TEST_F(FormTCU, DuasExecucoesDaoOMesmoArquivoEOTetoSegueOMes)
{
    dm.VADIravid.execute("update PARAMS_SYSTEM set VLR_TETO_REMUNERATORIO = null");
    dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set TETO_MUNICIPAL = 'S' where MATRICULA = '0000001'");
    dm.commitRetaining();
    auto* f = abrir();
    EXPECT_EQ(f->teto(), listagem_fixture::M("1650"));
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("02"), Qt::MatchStartsWith));
    EXPECT_EQ(f->teto(), listagem_fixture::M("1500"));
    EXPECT_EQ(f->ETeto->text(), QStringLiteral("R$ 1.500,00"));
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));

    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    const QByteArray primeiro = ler(pasta + QStringLiteral("/PE202603.TXT"));
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(ler(pasta + QStringLiteral("/PE202603.TXT")), primeiro);
    EXPECT_EQ(primeiro, arquivoEsperado("350,00", "0,00"));
    EXPECT_EQ(documentos, 2);
    EXPECT_EQ(textos, 0);
}

TEST_F(FormTCU, PlanilhaEscondidaTrazTitulosECategoriaCinco)
{
    auto* f = abrir();
    EXPECT_FALSE(f->RBExcel->isVisible());
    f->RBExcel->setChecked(true);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    const QString xlsx = pasta + QStringLiteral("/PE202603.xlsx");
    ASSERT_EQ(abertos, QStringList{xlsx});
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/PE202603.TXT")));
    const auto zip = office::ZipPackage::readFile(xlsx);
    const QByteArray* strings = zip.find(QStringLiteral("xl/sharedStrings.xml"));
    ASSERT_TRUE(strings);
    const QString s = QString::fromUtf8(*strings);
    EXPECT_NE(s.indexOf(QStringLiteral("Órgão")), -1);
    EXPECT_NE(s.indexOf(QStringLiteral("Valor abate teto")), -1);
    // GUSTAVO is listed too (no skipping); his category 5 row names the benefit's instituting servant fields.
    EXPECT_NE(s.indexOf(QStringLiteral("GUSTAVO")), -1);
    const QByteArray* estilos = zip.find(QStringLiteral("xl/styles.xml"));
    ASSERT_TRUE(estilos);
    EXPECT_NE(estilos->indexOf("<b/>"), -1);
}

} // namespace tcu_test
