// The demonstratives N10, N14, N15 and N25 through their screens over the small
// March 2026 payroll, with a retired person of two benefit bonds (GUSTAVO),
// and, for N25, own-scheme deductions, an own-scheme bond by option (HELENA)
// and the organs' IN51 units. The files are compared with texts written by
// hand from the rows of the fixture.
#include "pension/forms/TFrmFiltroRptDemonstrativo14.h"
#include "pension/forms/TFrmFiltroRptDemonstrativoN10.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace demonstrativos_segurados_test {

using listagem_fixture::M;

struct Saida
{
    report::Report definicao;
    report::DataSource linhas;
};

class DemonstrativosSegurados : public reports_fixture::BaseRelatorios
{
protected:
    std::vector<Saida> saidas;
    std::vector<std::unique_ptr<QDialog>> forms;
    QStringList erros;

    void SetUp() override
    {
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        db::Transaction& tx = dm.VADIravid;
        listagem_fixture::inserir(tx);
        tx.execute("update VINCULOS set DESC_PTR = 'S', TPFOLHA = '1'");
        tx.execute("update VINCULOS set TPADMMARANHAODEMONSTRATIVO = '2' where CODIGO = 23");
        tx.execute("update VINCULOS set TPADMMARANHAODEMONSTRATIVO = '1' where CODIGO = 3");
        tx.execute("update FAP_COMPETENCIA set RAT = 2, INSS_EMPRESA = 20");
        for (const auto& [codigo, nome, regime, folha, beneficio] :
             {std::tuple{40, "APOSENTADO", "2", "2", "1"}, std::tuple{41, "COMISSIONADO", "3", "1", ""}})
            tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                       "REG_PREV, VINCULO_DIRF, DESC_PTR, TPFOLHA, TPBENEFICIOMARANHAODEMONST) values (:C, :N, '1', 'S', "
                       "'10', 'S', 1, 'N', :R, 1, 'S', :F, :B)",
                       {{"C", codigo}, {"N", nome}, {"R", regime}, {"F", folha},
                        {"B", *beneficio ? db::Value(beneficio) : db::Value()}});
        // GUSTAVO: two retirement bonds of the same dates; HELENA: own scheme by option.
        listagem_fixture::pessoa(tx, 7, QStringLiteral("GUSTAVO"));
        listagem_fixture::pessoa(tx, 8, QStringLiteral("SEM USO"));
        listagem_fixture::pessoa(tx, 9, QStringLiteral("HELENA"));
        listagem_fixture::vinculo(tx, {"0000007", 7, 40, 1, 1, "2010-01-01", "N", "N", "001"});
        listagem_fixture::vinculo(tx, {"0000008", 8, 40, 1, 1, "2012-01-01", "N", "N", "001"});
        listagem_fixture::vinculo(tx, {"0000009", 9, 41, 1, 1, "2023-01-02", "N", "N", "001"});
        tx.execute("update VINCULOS_FUNCIONARIO set CD_FUNCIONA = 7 where MATRICULA = '0000008'");
        tx.execute("update VINCULOS_FUNCIONARIO set OPT_PM = 'S' where MATRICULA = '0000009'");
        tx.execute("update VINCULOS_FUNCIONARIO set DATA_INSCR_SEGURADO_DEMONS = '2015-02-01', "
                   "DATA_CONSESSAO_SEGURADO_DEMONS = '2020-03-01' where VINCULO = 40");
        listagem_fixture::linha(tx, "0000007", 1, "30", "1000", "1000");
        listagem_fixture::linha(tx, "0000008", 1, "30", "2000", "2000");
        listagem_fixture::linha(tx, "0000009", 1, "30", "500", "500");
        // The own-scheme deduction.
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (33, 'PREVIDENCIA MUNICIPAL', '-', 'S', 'P', 'N', 'N', "
                   "'N', 'S', 'S', 'S', 'S', 'PM', 'S', 'N', 'N', 'S', 'N', 'O', 33, 'N')");
        for (const auto& [matricula, valor] :
             {std::pair{"0000003", "110"}, std::pair{"0000007", "100"}, std::pair{"0000009", "50"}})
            tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                       "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                       "VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
                       "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) select null, current_date, '2026', '03', "
                       "'maria', VF.CD_FUNCIONA, VF.MATRICULA, 33, 'PM', 'D', 'P', 'S', 1, 0, 0, :V, 'C', 'N', 'N', "
                       "'1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, VF.CARGO, VF.VINCULO "
                       "from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = :M",
                       {{"M", matricula}, {"V", M(valor)}});
        tx.execute("insert into ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE) values (1, 'UG-ADM', 'ADM')");
        tx.execute("insert into ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE) values (2, 'UG-SAU', 'SAU')");
        tx.execute("update ORGAO set CD_IN51_TCEMA = CODIGO");
        dm.commitRetaining();
    }
    void TearDown() override
    {
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        forms.clear();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }

    template <class F>
    F* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto* f = new F(c, QStringLiteral("MARIA"));
        forms.emplace_back(f);
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) { saidas.push_back({r, d}); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(ui::TFrmFiltroBase* f, const char* mes = "03")
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(*mes ? f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith) : 0);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    static QByteArray lerArquivo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    // The file of one demonstrative, written through the screen.
    QByteArray arquivo(pension::forms::TFrmFiltroRptDemonstrativo14* f, int tipo, const QString& nome)
    {
        f->cbbtipo->setCurrentIndex(tipo);
        f->CBGeraCSV->setChecked(true);
        f->ECaminhoCSV->setText(root.filePath(nome));
        EXPECT_TRUE(f->executarOK());
        return lerArquivo(root.filePath(nome));
    }

    QString textoPdf(const Saida& s, const QString& nome)
    {
        return pdfPages(report::layout(s.definicao, s.linhas), nome).join(u'\f');
    }
};

QByteArray crlf(const char* texto)
{
    return QByteArray(texto).replace("\n", "\r\n");
}

TEST_F(DemonstrativosSegurados, N14ArquivoDuasVezesERelatorio)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativo14>();
    competencia(f);
    const QByteArray esperado = crlf(
        "\"NOME\";\"CPF\";\"PISPASEP\";\"DATA ADMISSAO\";\"ORGAO - LOTACAO\";\"CARGO\";\"TIPO ADMISSAO\";\"REMUNERACAO\"\n"
        "\"ANA\";\"00000000001\";\"12000000001\";\"10/01/2020\";\"SECRETARIA DE ADMINISTRACAO - PESSOAL\";"
        "\"AUXILIAR ADMINISTRAT\";\"N\xe3o Efetivo\";\"1.850,00\"\n"
        "\"CARLA\";\"00000000003\";\"12000000003\";\"15/03/2022\";\"SECRETARIA DE ADMINISTRACAO - PESSOAL\";"
        "\"AUXILIAR ADMINISTRAT\";\"Efetivo\";\"1.000,00\"\n"
        "\"DAVI\";\"00000000004\";\"12000000004\";\"20/05/2019\";\"SECRETARIA DE SAUDE - POSTO DE SAUDE\";"
        "\"AUXILIAR ADMINISTRAT\";\"N\xe3o Efetivo\";\"2.000,00\"\n"
        "\"FABIO\";\"00000000006\";\"12000000006\";\"01/02/2018\";\"SECRETARIA DE ADMINISTRACAO - PESSOAL\";"
        "\"AUXILIAR ADMINISTRAT\";\"N\xe3o Efetivo\";\"1.200,00\"\n"
        "\"HELENA\";\"00000000009\";\"12000000009\";\"02/01/2023\";\"SECRETARIA DE ADMINISTRACAO - PESSOAL\";"
        "\"AUXILIAR ADMINISTRAT\";\"\";\"500,00\"\n");
    EXPECT_EQ(arquivo(f, 0, QStringLiteral("n14.csv")), esperado);
    // A second run on the same screen: the same rows, not twice.
    EXPECT_EQ(arquivo(f, 0, QStringLiteral("n14.csv")), esperado);
    EXPECT_TRUE(mensagens.textos.contains(QStringLiteral("Operação Completada com sucesso.")));

    // The report prints the post whole.
    f->CBGeraCSV->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString pdf = textoPdf(saidas[0], QStringLiteral("n14.pdf"));
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("Data/Hora"), QStringLiteral("DEMONSTRATIVO Nº14"),
                                                    QStringLiteral("Competência: 03 de 2026"), QStringLiteral("FILTROS:"),
                                                    QStringLiteral("VÍNCULOS:"), QStringLiteral("SERVIDORES MUNICIPAIS ATIVOS"),
                                                    QStringLiteral("REMUNERAÇÃO"), QStringLiteral("ANA"),
                                                    QStringLiteral("AUXILIAR ADMINISTRATIVO"), QStringLiteral("1.850,00"),
                                                    QStringLiteral("CÂMARA MUNICIPAL DE TESTE")}),
              QString());
    EXPECT_FALSE(pdf.contains(QStringLiteral("GUSTAVO")));
}

TEST_F(DemonstrativosSegurados, N15UmaLinhaPorPessoaEDatas)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativo14>();
    competencia(f);
    EXPECT_EQ(arquivo(f, 1, QStringLiteral("n15.csv")),
              crlf("\"NOME\";\"CPF\";\"DATA INSCRICAO SEGURADO\";\"DATA CONCESSAO SEGURADO\";\"TIPO BENEFICIO\";\"TOTAL\"\n"
                   "\"GUSTAVO\";\"00000000007\";\"01.02.2015\";\"01.03.2020\";\"Aposentadoria\";\"3.000,00\"\n"));
    f->CBGeraCSV->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(reports_fixture::missingInOrder(textoPdf(saidas[0], QStringLiteral("n15.pdf")),
                                              {QStringLiteral("DEMONSTRATIVO Nº15"), QStringLiteral("Beneficiário"),
                                               QStringLiteral("GUSTAVO"), QStringLiteral("01/02/2015"),
                                               QStringLiteral("01/03/2020"), QStringLiteral("Aposentadoria"),
                                               QStringLiteral("3.000,00")}),
              QString());
}

TEST_F(DemonstrativosSegurados, N25CotasPorGrupoDeFolhaArquivoIgualAoRelatorio)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativo14>();
    competencia(f);
    // Organ 1, general: IN of ANA and FABIO; (1850 + 1200) x (2 x 1.05 + 20) % = 674.05.
    // Organ 1, own, active: PM of CARLA (type 3, regime 2) only; 11 % of the bases of CARLA (1000)
    // and HELENA (500, regime 3 by option). Inactive: GUSTAVO's PM and 11 % of his 3000.
    // Organ 2: DAVI's IN and 2000 x 22.1 %.
    const QByteArray csv = arquivo(f, 2, QStringLiteral("n25.csv"));
    const QList<QByteArray> linhas = csv.split('\n');
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[0], "\"COMPETENCIA\";\"ORGAO\";\"FOLHA DE PAGAMENTO\";\"COTA PARTE EMPREGADOS\";"
                         "\"COTA PARTE EMPREGADOR\";\"REGIME PREVIDENCIA\";\"DOCUMENTO\"\r");
    QList<QByteArray> corpo = linhas.mid(1);
    corpo.removeAll(QByteArray());
    std::sort(corpo.begin(), corpo.end());
    const QList<QByteArray> esperado = {
        "\"032026\";\"UG-ADM\";\"Ativo\";\"110,00\";\"165,00\";\"RPPS\";\"\"\r",  // IN rows of own-scheme bonds
        "\"032026\";\"UG-ADM\";\"Ativo\";\"110,00\";\"165,00\";\"RPPS\";\"\"\r",  // PM rows of regime 2
        "\"032026\";\"UG-ADM\";\"Ativo\";\"110,00\";\"165,00\";\"RPPS\";\"\"\r",  // PM rows of regime 3
        "\"032026\";\"UG-ADM\";\"Ativo\";\"335,50\";\"674,05\";\"RGPS\";\"\"\r",
        "\"032026\";\"UG-ADM\";\"Inativo\";\"100,00\";\"330,00\";\"RPPS\";\"\"\r",
        "\"032026\";\"UG-SAU\";\"Ativo\";\"220,00\";\"442,00\";\"RGPS\";\"\"\r",
    };
    EXPECT_EQ(corpo, esperado);

    // The printed demonstrative shows the same shares.
    f->CBGeraCSV->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString pdf = textoPdf(saidas[0], QStringLiteral("n25.pdf"));
    for (const char* v : {"335,50", "674,05", "110,00", "165,00", "100,00", "330,00", "220,00", "442,00",
                          "UG-ADM - SECRETARIA DE ADMINISTRACAO", "Inativo", "RPPS", "RGPS", "COTA PARTE EMPREGADOR"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(v))) << v;
}

TEST_F(DemonstrativosSegurados, N25DizOsVinculosForaDaParteDoEmpregador)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativo14>();
    competencia(f);
    f->cbbtipo->setCurrentIndex(2);
    // The line follows the lines, once, only when a bond type leaves own-scheme bonds out of the employer share.
    for (const char* descPtr : {"S", "N"}) {
        SCOPED_TRACE(descPtr);
        exec(QStringLiteral("update VINCULOS set DESC_PTR = '%1' where CODIGO = 3").arg(QString::fromLatin1(descPtr)));
        ASSERT_TRUE(f->executarOK());
        const QString pdf = textoPdf(saidas.back(), QStringLiteral("n25_patronal_%1.pdf").arg(QString::fromLatin1(descPtr)))
                                .simplified();
        if (*descPtr == 'S') {
            EXPECT_FALSE(pdf.contains(QStringLiteral("Fora da"))) << pdf.toStdString();
            continue;
        }
        EXPECT_EQ(pdf.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 1) << pdf.toStdString();
        EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("RGPS"), QStringLiteral("Fora da parte patronal"),
                                                        QStringLiteral("3 - ESTATUTARIO (1)"),
                                                        QStringLiteral("Marque-o em Cadastros > Vínculos para incluí-los.")}),
                  QString())
            << pdf.toStdString();
    }
}

TEST_F(DemonstrativosSegurados, CaminhoVazioVazioETipoVazio)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativo14>();
    competencia(f);
    // N14 checks the path before its statement: an empty competence still asks for the path.
    f->CBGeraCSV->setChecked(true);
    f->EAno->setText(QStringLiteral("2030"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(mensagens.textos.size() - 1), QStringLiteral("Informe o caminho do arquivo"));
    // N15 and N25 select first: the empty result comes before the path.
    for (int tipo : {1, 2}) {
        f->cbbtipo->setCurrentIndex(tipo);
        EXPECT_FALSE(f->executarOK());
        EXPECT_EQ(mensagens.textos.value(mensagens.textos.size() - 1),
                  QStringLiteral("Essa consulta não retornou nenhum registro."));
    }
    // The proposed file name; a new type empties the path.
    f->escolherArquivo = [](const QString& proposto) { return QStringLiteral("/tmp/") + proposto; };
    f->btnProcurarClick();
    EXPECT_EQ(f->ECaminhoCSV->text(), QStringLiteral("/tmp/Demonstrativo N25.CSV"));
    f->cbbtipo->setCurrentIndex(3);
    EXPECT_TRUE(f->ECaminhoCSV->text().isEmpty());
    const int antes = int(mensagens.textos.size());
    EXPECT_TRUE(f->executarOK()); // the empty item does nothing
    EXPECT_EQ(int(mensagens.textos.size()), antes);
    EXPECT_TRUE(saidas.empty());
}

TEST_F(DemonstrativosSegurados, N10ListaNivelEDoisCargos)
{
    db::Transaction& tx = dm.VADIravid;
    // DAVI's salary paid under another post: two lines.
    tx.execute("update FOLHA set CD_CARGO = 2 where MATRICULA = '0000004' and CD_PROVENTO = 1");
    tx.execute("update VINCULOS_FUNCIONARIO set CD_NIVSAL = null where MATRICULA = '0000003'");
    dm.commitRetaining();

    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN10>();
    competencia(f);
    f->CBFiltros->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].linhas.isCursor());
    const QString pdf = textoPdf(saidas[0], QStringLiteral("n10.pdf"));
    EXPECT_EQ(reports_fixture::missingInOrder(
                  pdf, {QStringLiteral("DEMONSTRATIVO Nº10"), QStringLiteral("ÓRGÃO:"), QStringLiteral("TODOS"),
                        QStringLiteral("RELAÇÃO DOS SERVIDORES MUNICIPAIS E SEUS VENCIMENTOS"),
                        QStringLiteral("Anexo o Quadro de Pessoal"), QStringLiteral("Vencimentos"),
                        QStringLiteral("1-AUXILIAR ADMINISTRATIVO"), QStringLiteral("000.000.000-01"),
                        QStringLiteral("1200000000-1"), QStringLiteral("ANA"), QStringLiteral("1-NS-01"),
                        QStringLiteral("1.850,00"), QStringLiteral("Total dos vencimentos dos servidores municipais R$")}),
              QString());
    EXPECT_EQ(pdf.count(QStringLiteral("DAVI")), 2);
    EXPECT_TRUE(pdf.contains(QStringLiteral("2-ASSESSOR ESPECIAL")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("CARLA")));

    // The month left empty selects nothing.
    competencia(f, "");
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(mensagens.textos.size() - 1),
              QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(DemonstrativosSegurados, FormulariosCabemNaTelaComAtalhosUnicos)
{
    std::vector<QDialog*> fs{abrir<pension::forms::TFrmFiltroRptDemonstrativo14>(),
                             abrir<pension::forms::TFrmFiltroRptDemonstrativoN10>()};
    for (QDialog* f : fs) {
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->frameGeometry().width(), 1366) << f->objectName().toStdString();
        EXPECT_LE(f->frameGeometry().height(), 768) << f->objectName().toStdString();
        QMap<QChar, QString> atalhos;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(f))
                continue;
            QString t = w->property("text").toString();
            if (t.isEmpty())
                t = w->property("title").toString();
            const int i = t.indexOf(u'&');
            if (i < 0 || i + 1 >= t.size() || t[i + 1] == u'&')
                continue;
            const QChar c = t[i + 1].toLower();
            EXPECT_FALSE(atalhos.contains(c)) << f->objectName().toStdString() << ": " << t.toStdString() << " / "
                                              << atalhos.value(c).toStdString();
            atalhos[c] = t;
        }
        const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!dir.isEmpty())
            f->grab().save(dir + "/" + f->objectName() + ".png");
    }
}

} // namespace demonstrativos_segurados_test
