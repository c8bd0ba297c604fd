// The letters on temporary hirings over the small March 2026 payroll, with ANA and CARLA
// hired on temporary bonds in the managing unit 05 (organ 1, whose officer is ANA) and DAVI in
// unit 07 (organ 2, whose officer's CPF belongs to nobody): the rows and their amounts, the
// letters as PDF text, the four-month total, the critique's text listing, and the form run
// for the CSV list twice.
#include "courts/OficioTemporarios.h"
#include "courts/forms/TFrmFiltroRptOficioTemporarios.h"
#include "courts/reports/TRptOficioContratosTemporarios.h"

#include "ContextoFiltroTeste.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace oficio_test {

using courts::oficio::LinhaOficio;
using courts::oficio::OpcoesOficio;
using courts::oficio::TipoOficio;
using listagem_fixture::M;

class OficioTemporarios : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        env.hoje = [] { return QDate(2026, 4, 10); };
        auto& tx = dm.VADIravid;
        listagem_fixture::inserir(tx);
        for (const auto& [codigo, nome, classe] : {std::tuple{40, "CONTRATADO", "3"}, std::tuple{41, "TEMPORARIO", "8"}})
            tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                       "REG_PREV, VINCULO_DIRF, TIPO_VINCULO) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', '1', 1, :T)",
                       {{"C", codigo}, {"N", nome}, {"T", classe}});
        tx.execute("update VINCULOS_FUNCIONARIO set VINCULO = 40, DTA_INI_CONTR_TEMP = '2026-01-01', "
                   "DTA_FIM_CONTR_TEMP = '2026-12-31' where MATRICULA in ('0000001', '0000003')");
        tx.execute("update VINCULOS_FUNCIONARIO set VINCULO = 41, DTA_INI_CONTR_TEMP = '2025-07-01', "
                   "DTA_FIM_CONTR_TEMP = '2026-06-30' where MATRICULA = '0000004'");
        tx.execute("update FOLHA F set F.VINCULO = (select VF.VINCULO from VINCULOS_FUNCIONARIO VF "
                   "where VF.MATRICULA = F.MATRICULA)");
        tx.execute("insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA) "
                   "values (1, 'PREFEITURA MUNICIPAL', '05', '1', 'PM')");
        tx.execute("insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA) "
                   "values (2, 'FUNDO MUNICIPAL DE SAUDE', '07', '2', 'FMS')");
        tx.execute("update ORGAO set CD_UG = 1, CPF_RESP = '00000000001' where CODIGO = 1");
        tx.execute("update ORGAO set CD_UG = 2, CPF_RESP = '99999999999' where CODIGO = 2");
        tx.execute("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) "
                   "values (1, '0000001', 1, '2026/0001')");
        // Employer's rates of March: 20 % + RAT 2 x FAP 1.05 = 22.1 %.
        tx.execute("update FAP_COMPETENCIA set INSS_EMPRESA = 20, RAT = 2 where ANO = '2026' and MES = '03'");
        // The supplementary payroll of March carries the same incidences as the normal one.
        tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                   "INSS, IR, AC_PMSS) select CODIGO + 100, ANO_REF, MES_REF, 'C', CD_PROVENTO, ACUM_LIQUIDO, INSS, IR, "
                   "AC_PMSS from PROVENTOS_HISTORICOS where TIPOFOLHA = 'N'");
        dm.commitRetaining();
    }

    static OpcoesOficio opcoes(TipoOficio tipo)
    {
        OpcoesOficio o;
        o.escolhas.ano = QStringLiteral("2026");
        o.escolhas.mes = QStringLiteral("03");
        o.escolhas.tipoFolha = QStringLiteral("N");
        o.escolhas.vinculos = {3, 23, 40, 41};
        o.tipo = tipo;
        o.contador = 5;
        o.caracteresFixos = QStringLiteral("/2016");
        if (tipo == TipoOficio::Quadrimestral) {
            o.quadrimestre = 1;
            o.textoQuadrimestre = QStringLiteral("1º Quadrimestre");
        }
        return o;
    }

    QString pdf(const report::Document& doc, const QString& nome)
    {
        return pdfPages(doc, nome).join(u'\f');
    }
};

TEST(OficioNumero, ContadorECaracteresFixos)
{
    EXPECT_EQ(courts::oficio::numeroOficio(5, QStringLiteral("/2016")), QStringLiteral("00005/2016"));
    EXPECT_EQ(courts::oficio::numeroOficio(6, QStringLiteral("/2016")), QStringLiteral("00006/2016"));
    EXPECT_EQ(courts::oficio::numeroOficio(0, QStringLiteral("OF/2016")), QStringLiteral("OF/2016"));
    EXPECT_EQ(courts::oficio::numeroOficio(-3, QString()), QString());
    EXPECT_EQ(courts::oficio::numeroOficio(12, QString()), QStringLiteral("0000000012"));

    OpcoesOficio o;
    o.tipo = TipoOficio::Quadrimestral;
    EXPECT_EQ(courts::oficio::checarOficio(o), QStringLiteral("Preencha o campo quadrimestre"));
    o.quadrimestre = 3;
    EXPECT_EQ(courts::oficio::checarOficio(o), QString());
    o.tipo = TipoOficio::Mensal;
    EXPECT_TRUE(courts::oficio::checarOficio(o).startsWith(QStringLiteral("Preencha o campo contador e/ou")));
    o.caracteresFixos = QStringLiteral("/2016");
    EXPECT_EQ(courts::oficio::checarOficio(o), QString());
    EXPECT_EQ(courts::oficio::mesesQuadrimestre(2), (QStringList{"05", "06", "07", "08"}));
}

TEST_F(OficioTemporarios, MensalUmaCartaPorUnidadeComNumeroEOrdenador)
{
    const OpcoesOficio o = opcoes(TipoOficio::Mensal);
    const std::vector<LinhaOficio> linhas = courts::oficio::selecionarOficio(ctx(), o);
    ASSERT_EQ(linhas.size(), 3u);
    // By managing unit, then name; permanent and other bonds are left out.
    EXPECT_EQ(linhas[0].nome, QStringLiteral("ANA"));
    EXPECT_EQ(linhas[1].nome, QStringLiteral("CARLA"));
    EXPECT_EQ(linhas[2].nome, QStringLiteral("DAVI"));
    EXPECT_EQ(linhas[0].cdOrgao, QStringLiteral("05"));
    EXPECT_EQ(linhas[2].cdOrgao, QStringLiteral("07"));
    // ANA: INSS base 1,500 + 150 + 200 (the supplementary payroll is not the month's type);
    // charges 1,850 x 22.1 % = 408.85 plus her INSS 203.50.
    EXPECT_EQ(linhas[0].remuneracao, M("1850"));
    ASSERT_TRUE(linhas[0].inss);
    EXPECT_EQ(*linhas[0].inss, M("612.35"));
    EXPECT_EQ(linhas[0].nrContrato, QStringLiteral("2026/0001"));
    EXPECT_EQ(linhas[1].nrContrato, QStringLiteral("INDEFINIDO"));
    EXPECT_EQ(*linhas[1].inss, M("331"));
    EXPECT_EQ(linhas[0].numContratos, 2);
    EXPECT_EQ(linhas[2].numContratos, 1);
    EXPECT_TRUE(courts::oficio::criticarOficio(linhas).isEmpty());

    const report::Document doc =
        courts::oficio::reports::TRptOficioContratosTemporarios::documento(ctx(), o, linhas, QDate(2026, 4, 10));
    const QStringList paginas = pdfPages(doc, QStringLiteral("oficio_mensal.pdf"));
    ASSERT_EQ(paginas.size(), 2);
    const QString p1 = paginas[0].simplified();
    const QString p2 = paginas[1].simplified();
    EXPECT_EQ(reports_fixture::missingInOrder(
                  p1, {QStringLiteral("O(a) PREFEITURA MUNICIPAL, através do ordenador de despesas, Sr(a). ANA, ( RG 1, "
                                      "CPF 00000000001, endereço Rua A,"),
                       QStringLiteral("1,60000000,Centro,FORTALEZA-CE e email ), informa"),
                       QStringLiteral("anexa ao Ofício nº 00005/2016, contém o total de uma(pastas/diretórios), contendo o "
                                      "total de 2 contratos temporários, celebrados no mês de Março, do exercício de 2026"),
                       QStringLiteral("Ordem"), QStringLiteral("Diretório"), QStringLiteral("1 ANA 00000000001"),
                       QStringLiteral("2026/0001 1.850,00 AUXILIAR ADMINISTRATIVO"), QStringLiteral("1.500,00"),
                       QStringLiteral("2 CARLA"), QStringLiteral("1.000,00"), QStringLiteral("Declaro, ainda,"),
                       QStringLiteral("Resolução nº 003/2016/TCM-PA."), QStringLiteral("FORTALEZA/CE,10 de Abril de 2026"),
                       QStringLiteral("ASSINATURA DO ORDENADOR DE DESPESAS RESPONSÁVEL")}),
              QString());
    EXPECT_EQ(p1.indexOf(QStringLiteral("DAVI")), -1);
    // The next unit: its own page, the next number, the list from 1, the officer not found.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  p2, {QStringLiteral("O(a) FUNDO MUNICIPAL DE SAUDE, através do ordenador de despesas, Sr(a). NÃO FOI "
                                      "ENCONTRADO SERVIDOR COM O CPF INFORMADO NO ÓRGÃO, ( RG , CPF 99999999999, endereço "
                                      "e email ),"),
                       QStringLiteral("00006/2016"), QStringLiteral("total de 1 contratos"), QStringLiteral("1 DAVI"),
                       QStringLiteral("ASSINATURA")}),
              QString());

    // Counter 0: every letter carries the fixed characters alone.
    OpcoesOficio fixos = o;
    fixos.contador = 0;
    fixos.caracteresFixos = QStringLiteral("OF-TEMP");
    const report::DataSource d =
        courts::oficio::reports::TRptOficioContratosTemporarios::dados(ctx(), fixos, linhas);
    for (int i = 0; i < d.rowCount(); ++i)
        EXPECT_EQ(report::keyText(d.value(i, QStringLiteral("NUMERO_OFICIO"))), QStringLiteral("OF-TEMP"));
    EXPECT_EQ(report::keyText(d.value(2, QStringLiteral("ORDEM"))), QStringLiteral("1"));
}

TEST_F(OficioTemporarios, QuadrimestreSomaTodasAsFolhasESemTaxasOsEncargosFicamVazios)
{
    OpcoesOficio o = opcoes(TipoOficio::Quadrimestral);
    std::vector<LinhaOficio> linhas = courts::oficio::selecionarOficio(ctx(), o);
    ASSERT_EQ(linhas.size(), 3u);
    // Every payroll type of the four months: ANA's supplementary overtime counts.
    EXPECT_EQ(linhas[0].remuneracao, M("1890"));
    EXPECT_EQ(*linhas[0].inss, M("621.19"));
    // Unit 05: (1,890 + 1,000) plus 22.1 % of it; unit 07: 2,000 plus 442.
    EXPECT_EQ(linhas[0].valorGeral, M("3528.69"));
    EXPECT_EQ(linhas[1].valorGeral, M("3528.69"));
    EXPECT_EQ(linhas[2].valorGeral, M("2442"));

    const report::Document doc =
        courts::oficio::reports::TRptOficioContratosTemporarios::documento(ctx(), o, linhas, QDate(2026, 4, 10));
    const QStringList paginas = pdfPages(doc, QStringLiteral("oficio_quad.pdf"));
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0].simplified(),
                  {QStringLiteral("informa e declara que no 1º Quadrimestre, do exercício de 2026,celebrou e manteve"),
                   QStringLiteral("do montante de R$ 3.528,69(TRÊS MIL, QUINHENTOS E VINTE E OITO REAIS E SESSENTA E NOVE "
                                  "CENTAVOS ),as quais"),
                   QStringLiteral("Despesas com encargos"), QStringLiteral("1 ANA 00000000001"),
                   QStringLiteral("AUXILIAR ADMINISTRATIVO/ 01/01/2026 2026/0001 1.890,00 AUXILIAR ADMINISTRATIVO 621,19"),
                   QStringLiteral("PESSOAL à 1.500,00 31/12/2026"), QStringLiteral("2 CARLA")}),
              QString());

    // A competence without employer rates: no charges, and a total of 0.
    exec("delete from FAP_COMPETENCIA");
    linhas = courts::oficio::selecionarOficio(ctx(), o);
    ASSERT_EQ(linhas.size(), 3u);
    for (const LinhaOficio& l : linhas) {
        EXPECT_FALSE(l.inss) << l.nome.toStdString();
        EXPECT_EQ(l.valorGeral, sys::Currency()) << l.nome.toStdString();
    }
}

TEST_F(OficioTemporarios, CriticaListaVigenciaECpfDoGestorEmTextoPaginado)
{
    exec("update VINCULOS_FUNCIONARIO set DTA_FIM_CONTR_TEMP = null where MATRICULA = '0000003'");
    exec("update ORGAO set CPF_RESP = null where CODIGO = 2");
    const auto linhas = courts::oficio::selecionarOficio(ctx(), opcoes(TipoOficio::Mensal));
    const QStringList achados = courts::oficio::criticarOficio(linhas);
    EXPECT_EQ(achados, (QStringList{QStringLiteral("0000003-CARLA"),
                                    QStringLiteral("    Período de vigência do contrato não está preenchido corretamente."),
                                    QStringLiteral("0000004-DAVI"),
                                    QStringLiteral("    CPF do Gestor não foi informado no cadastro de Órgãos.")}));
    EXPECT_EQ(courts::oficio::tituloErrosOficio(QStringLiteral("202603"), true),
              QStringLiteral("RELATÓRIO  : CRÍTICAS DO OFÍCIO DE CONTRATOS TEMPORÁRIOS DO ECONTAS                  "
                             "COMPETÊNCIA: MARÇO DE 2026"));
    EXPECT_TRUE(courts::oficio::tituloErrosOficio(QStringLiteral("202603"), false).startsWith(QStringLiteral("RELATÓRIO  :")));
}

class FormOficio : public OficioTemporarios
{
protected:
    void SetUp() override
    {
        OficioTemporarios::SetUp();
        sys::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        form.reset();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        OficioTemporarios::TearDown();
    }
    courts::forms::TFrmFiltroRptOficioTemporarios* abrir()
    {
        const ui::FiltroBaseContext c = courts_forms_test::contextoMarco2026(dm, env);
        form = std::make_unique<courts::forms::TFrmFiltroRptOficioTemporarios>(c);
        form->mostrarTexto = [this](const textprint::TextDocument& d) { textos << d; };
        form->mostrarDocumento = [this](const report::Document& d) { paginas << d.pageCount(); };
        form->abrirCSV = [this](ds::ClientDataset& lista) {
            QStringList linhas;
            for (lista.first(); !lista.eof(); lista.next()) {
                QStringList campos;
                for (int i = 0; i < lista.fieldCount(); ++i)
                    campos << lista.field(i).asString();
                linhas << campos.join(u'|');
            }
            csv << linhas;
        };
        form->show();
        QApplication::processEvents();
        form->EAno->setText(QStringLiteral("2026"));
        form->CBMes_ref->setCurrentIndex(form->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        form->CBBTIPOFOLHA->setCurrentIndex(form->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < form->CLBVinculo->count(); ++i)
            form->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return form.get();
    }
    std::unique_ptr<courts::forms::TFrmFiltroRptOficioTemporarios> form;
    QList<textprint::TextDocument> textos;
    QList<int> paginas;
    QList<QStringList> csv;
};

TEST_F(FormOficio, ChecagensCartasECsvEsvaziadoACadaExecucao)
{
    auto* f = abrir();
    // The kind of letter shows its own controls.
    EXPECT_TRUE(f->GbNumOficio->isVisible());
    EXPECT_FALSE(f->CBBQuad->isVisible());
    f->RBQuad->setChecked(true);
    EXPECT_TRUE(f->CBBQuad->isVisible());
    EXPECT_FALSE(f->CBMes_ref->isVisible());
    EXPECT_FALSE(f->GbNumOficio->isVisible());
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(mensagens.textos.size() - 1), QStringLiteral("Preencha o campo quadrimestre"));

    f->RBMensal->setChecked(true);
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().startsWith(QStringLiteral("Preencha o campo contador")));

    f->SeCont->setValue(5);
    f->ECharFixos->setText(QStringLiteral("/2016"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(paginas, QList<int>{2});

    f->CBCSV->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(csv[1], csv[0]);
    EXPECT_EQ(csv[0].join(u'\n').toStdString(),
              "1|ANA|00000000001|AUXILIAR ADMINISTRATIVO||2026/0001|1850,00|AUXILIAR ADMINISTRATIVO1.500,00\n"
              "2|CARLA|00000000003|AUXILIAR ADMINISTRATIVO||INDEFINIDO|1000,00|AUXILIAR ADMINISTRATIVO1.500,00\n"
              "3|DAVI|00000000004|AUXILIAR ADMINISTRATIVO||INDEFINIDO|2000,00|AUXILIAR ADMINISTRATIVO1.500,00");

    // A finding stops the run: the critique is listed instead.
    exec("update VINCULOS_FUNCIONARIO set DTA_INI_CONTR_TEMP = null where MATRICULA = '0000004'");
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(csv.size(), 2);
    ASSERT_EQ(textos.size(), 1);
    EXPECT_EQ(mensagens.textos.last(),
              QStringLiteral("Foram encontrados erros, analise o relatório a seguir, corrija os erros e tente novamente."));

    // No temporary bond among the checked types.
    exec("update VINCULOS set TIPO_VINCULO = '1' where CODIGO in (40, 41)");
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Consulta não retornou registros, verifique o campo tipo de vínculo "
                                                      "no cadastro de vínculo"));
}

} // namespace oficio_test
