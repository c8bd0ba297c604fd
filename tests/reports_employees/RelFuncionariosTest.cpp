// The employee selection over a small entity (each choice as a row of one
// table), its columns and codes in words, the analytic and synthetic reports
// read back from their PDFs, and the analytic filter's flow.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"

#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/UMalaDireta.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "reports/employees/reports/TFrmFiltroRptFuncionarios.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <set>

namespace rel_funcionarios_test {

using data::ParRadio;
using data::SelecaoFuncionariosEscolhas;

// Persons 7 ANA (two bonds), 8 BRUNO, 9 CARLA; bond 0000124 differs in every flag.
class SelecaoFuncionarios : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA DE ALBUQUERQUE MARANHAO", "11144477735");
        deptest::pessoa(tx, 9, "CARLA DIAS");
        tx.execute("UPDATE FUNCIONARIO SET DATANASC = '1990-05-20', ESTADO_CIVIL = 'S', GRAU_INSTRUCAO = '10' "
                   "WHERE MATRICULA = 8");
        tx.execute("INSERT INTO CURSO (ID, NOME) VALUES (3, 'DIREITO')");
        tx.execute("INSERT INTO ESPECIALIZACAO (ID, NOME) VALUES (4, 'DIREITO PUBLICO')");
        tx.execute("UPDATE FUNCIONARIO SET ID_CURSO = 3, ID_ESPECIALIZACAO = 4 WHERE MATRICULA = 7");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8, "N");
        deptest::vinculo(tx, 3, "0000125", 7);
        deptest::vinculo(tx, 4, "0000126", 9);
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CONTRA_CHEQUE = 'S', PIRRF = 'S', NIVEL = 'S', BANCO = '104', "
                   "DAT_ADMISS = '2021-05-10', TURNO = 1 WHERE CODIGO = 2");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-03-15', DAT_ADMISS = '2022-01-01' WHERE CODIGO = 3");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2019-07-01', TURNO = 9 WHERE CODIGO = 4");
        auto tcm = [&](int codigo, const char* matricula, int pessoa, const char* exped) {
            tx.execute("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, "
                       "F_INGRESSO, SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, "
                       "NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO, TIPO_DESLIG) VALUES (:K, :M, :P, "
                       "'2020-02-01', '1', 'C', '1', 'J', 'E', 'P', :N, '2020-01-20', 'P', '5/2019', '2019-03-01', "
                       "'2019-03-02', 'M', 'B')",
                       {{"K", codigo}, {"M", QString::fromLatin1(matricula)}, {"P", pessoa},
                        {"N", QString::fromLatin1(exped)}});
        };
        tcm(1, "0000123", 7, "30/2020");
        tcm(2, "0000124", 8, "10/2020");
        tcm(3, "0000126", 9, "20/2020");
        deptest::evento(tx, 1, "+", "M");
        deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1500), "0000123", 7);
        dm.commitRetaining();
    }

    static SelecaoFuncionariosEscolhas todos()
    {
        SelecaoFuncionariosEscolhas e;
        e.base.vinculos = {1};
        return e;
    }

    // The selected rows' bond numbers, in the order read.
    QStringList matriculas(const SelecaoFuncionariosEscolhas& e)
    {
        const data::ConsultaSelecao s = data::selecaoFuncionarios(e);
        db::Query q(dm.VADIravid, s.sql);
        for (const auto& [n, v] : s.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(QStringLiteral("MATRICULA")).toString().trimmed();
        return r;
    }
    static QStringList ordenadas(QStringList l)
    {
        l.sort();
        return l;
    }
};

TEST_F(SelecaoFuncionarios, EachChoiceNarrowsTheBonds)
{
    struct Caso
    {
        const char* nome;
        std::function<void(SelecaoFuncionariosEscolhas&)> escolher;
        QStringList esperadas;
    };
    const QStringList todas{"0000123", "0000124", "0000125", "0000126"};
    const QStringList iguais{"0000123", "0000125", "0000126"};
    const std::vector<Caso> casos = {
        {"nothing chosen", [](auto&) {}, todas},
        {"Ativo", [](auto& e) { e.ativo = ParRadio::Primeiro; }, iguais},
        {"Inativo", [](auto& e) { e.ativo = ParRadio::Segundo; }, {"0000124"}},
        // The flags whose 'S' means the opposite of the first button's caption.
        {"Com Conta", [](auto& e) { e.comConta = ParRadio::Primeiro; }, iguais},
        {"Sem Conta", [](auto& e) { e.comConta = ParRadio::Segundo; }, {"0000124"}},
        {"Desconta IRRF", [](auto& e) { e.descontaIrrf = ParRadio::Primeiro; }, iguais},
        {"Não Desconta IRRF", [](auto& e) { e.descontaIrrf = ParRadio::Segundo; }, {"0000124"}},
        {"Calcula SF", [](auto& e) { e.calculaSF = ParRadio::Primeiro; }, iguais},
        {"Não Calcula SF", [](auto& e) { e.calculaSF = ParRadio::Segundo; }, {"0000124"}},
        {"Processa", [](auto& e) { e.processa = ParRadio::Primeiro; }, todas},
        {"Aposentado", [](auto& e) { e.aposentado = ParRadio::Primeiro; }, {}},
        {"preset competence",
         [](auto& e) { e.base.ano = "2026", e.base.mes = "03", e.base.tipoFolha = "N"; },
         {"0000123"}},
        {"competence with the month cleared", [](auto& e) { e.base.ano = "2026", e.base.tipoFolha = "N"; }, todas},
        {"admission period", [](auto& e) { e.admissaoIni = {2021, 1, 1}, e.admissaoFim = {2021, 12, 31}; }, {"0000124"}},
        {"admission start only", [](auto& e) { e.admissaoIni = {2021, 1, 1}; }, todas},
        {"dismissal period", [](auto& e) { e.desligIni = {2024, 3, 15}, e.desligFim = {2024, 3, 15}; }, {"0000125"}},
        {"dismissal end only", [](auto& e) { e.desligFim = {2024, 12, 31}; }, todas},
        {"birth month", [](auto& e) { e.mesNascimento = 5; }, {"0000124"}},
        {"basic bank", [](auto& e) { e.banco = "104"; }, {"0000124"}},
        {"basic person", [](auto& e) { e.base.funcionario = "7"; }, {"0000123", "0000125"}},
        {"advanced bonds",
         [](auto& e) { e.base.avancado = true, e.base.listaFunc = {{"0000126", "0000124"}, false}; },
         {"0000124", "0000126"}},
        {"advanced bank excluded",
         [](auto& e) { e.base.avancado = true, e.base.listaBanco = {{"104"}, true}; },
         iguais},
        {"advanced use ignores the basic bank", [](auto& e) { e.base.avancado = true, e.banco = "999"; }, todas},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ordenadas(matriculas([&] {
                      auto e = todos();
                      c.escolher(e);
                      return e;
                  }())),
                  c.esperadas)
            << c.nome;
}

TEST_F(SelecaoFuncionarios, OrderingsAndThePersonTotal)
{
    auto ordem = [&](const char* texto) {
        auto e = todos();
        e.ordem = QString::fromUtf8(texto);
        return matriculas(e);
    };
    // By name and by person number ANA's two bonds stay together.
    EXPECT_EQ(ordem("").mid(2), (QStringList{"0000124", "0000126"}));
    EXPECT_EQ(ordem("2 - Matrícula").mid(2), (QStringList{"0000124", "0000126"}));
    EXPECT_EQ(ordem("3 - Admissão"), (QStringList{"0000126", "0000123", "0000124", "0000125"}));
    // By the appointment act's number; the bond without court data comes first (nulls first).
    EXPECT_EQ(ordem("4 - Nr. Contrato"), (QStringList{"0000125", "0000124", "0000126", "0000123"}));

    auto e = todos();
    EXPECT_EQ(reports_employees::contarPessoasSelecao(ctx(), e), 3);
    e.mesNascimento = 5;
    EXPECT_EQ(reports_employees::contarPessoasSelecao(ctx(), e), 1);
}

TEST_F(SelecaoFuncionarios, ChoicesTheDatabaseWouldRejectAreRefused)
{
    struct Caso
    {
        const char* nome;
        std::function<void(SelecaoFuncionariosEscolhas&)> escolher;
    };
    const std::vector<Caso> casos = {
        {"no bond type", [](auto& e) { e.base.vinculos.clear(); }},
        {"organ code with SQL", [](auto& e) { e.base.orgao = "1 OR 1=1"; }},
        {"bank with a quote", [](auto& e) { e.banco = "1'"; }},
        {"bank too long", [](auto& e) { e.banco = "0001"; }},
    };
    for (const Caso& c : casos) {
        auto e = todos();
        c.escolher(e);
        EXPECT_THROW(data::selecaoFuncionarios(e), data::FiltroBaseErro) << c.nome;
    }
}

TEST_F(SelecaoFuncionarios, ColumnsInOrderAndCodesInWords)
{
    auto e = todos();
    e.base.matricula = "124";
    const data::ConsultaSelecao s = data::selecaoFuncionarios(e);
    db::Query q(dm.VADIravid, s.sql);
    for (const auto& [n, v] : s.params)
        q.bind(n, v);
    q.execute();
    EXPECT_EQ(data::colunasRelatorio(q), data::colunasSelecaoFuncionarios());
    ASSERT_TRUE(q.next());
    auto texto = [&](const char* c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    EXPECT_EQ(texto("ESTADO_CIVIL"), "SOLTEIRO(A)");
    EXPECT_EQ(texto("GRAU_INSTRUCAO"), ""); // '10' is outside the table
    EXPECT_EQ(texto("SEXO"), "FEMININO");
    EXPECT_EQ(texto("TURNO"), "MANHÃ");
    EXPECT_EQ(texto("FORMA_INGRESSO"), "CARGO EFETIVO");
    EXPECT_EQ(texto("TIPO_DESLIG"), "PERDA DE BENEFÍCIO");
    EXPECT_EQ(texto("TIPO_REL_SERV_PUBLICO"), "CARGO EFETIVO");
    EXPECT_EQ(texto("RELACAO_FUNCIONAL"), "ESTATUTÁRIO");
    EXPECT_EQ(texto("REG_PREV"), "PROPRIO");
    EXPECT_EQ(texto("SITUCAO_FUNCIONAL"), "ATIVO");
    EXPECT_EQ(texto("TIPO_AMPARO"), "LEI MUNICIPAL");
    EXPECT_EQ(texto("TIPO_EXPED_NOMEACAO"), "PORTARIA");
    EXPECT_EQ(texto("NCARGO"), "AUXILIAR");
    EXPECT_EQ(texto("VNOME"), "EFETIVO");
    EXPECT_EQ(texto("NOME_MUNICIPIO1"), "FORTALEZA");
    EXPECT_EQ(q.value(QStringLiteral("HORAS_TRAB")).toInt(), 200);
    EXPECT_FALSE(q.value(QStringLiteral("SALARIO_BASE")).isNull());
    EXPECT_EQ(q.value(QStringLiteral("SALARIO_BASE")).toCurrency(), sys::Currency::fromUnits(1500));
}

TEST_F(SelecaoFuncionarios, AnalyticReportPersonBlocksBondBlocksAndTotals)
{
    const QString texto = pdfPages(reports_employees::documentoAnalitico(ctx(), todos(), false, "maria"),
                                   "funcionarios_analitico.pdf")
                              .join("\f");
    EXPECT_EQ(texto.count("DADOS PESSOAIS"), 3);
    EXPECT_EQ(texto.count("Dados do Vínculo(Empresa)"), 4);
    EXPECT_EQ(texto.count("Dados do Vínculo (TCM)"), 0);
    EXPECT_TRUE(texto.contains("RELATÓRIO DE FUNCIONÁRIOS - ANALÍTICO"));
    EXPECT_TRUE(texto.contains("maria"));
    EXPECT_TRUE(texto.contains("DIREITO PUBLICO"));
    EXPECT_EQ(reports_fixture::missingInOrder(texto, {"ANA LIMA", "0000123", "0000125", "BRUNO COSTA", "0000124",
                                                      "CARLA DIAS", "0000126", "Total de Funcionários:", "3",
                                                      "Total de Vínculos:", "4"}),
              QString());

    // With the court panel; by admission ANA's bonds are apart and her block prints twice.
    auto e = todos();
    e.ordem = "3 - Admissão";
    const QString tcm =
        pdfPages(reports_employees::documentoAnalitico(ctx(), e, true, "maria"), "funcionarios_analitico_tcm.pdf")
            .join("\f");
    EXPECT_EQ(tcm.count("DADOS PESSOAIS"), 4);
    EXPECT_EQ(tcm.count("Dados do Vínculo (TCM)"), 4);
    EXPECT_TRUE(tcm.contains("PERDA DE BENEFÍCIO"));
    EXPECT_TRUE(tcm.contains("Dados do Amparo de Reingresso"));
}

TEST_F(SelecaoFuncionarios, SyntheticReportHeaderNamesAndTotals)
{
    reports_employees::OpcoesSintetico o;
    o.operador = "maria";
    o.forgao = "1 - SECRETARIA DE ADMINISTRACAO";
    const QString texto =
        pdfPages(reports_employees::documentoSintetico(ctx(), todos(), o), "funcionarios_sintetico.pdf").join("\f");
    EXPECT_TRUE(texto.contains("1 - SECRETARIA DE ADMINISTRACAO"));
    EXPECT_EQ(texto.count("TODOS"), 4);
    EXPECT_EQ(texto.count("TODAS"), 1);
    EXPECT_TRUE(texto.contains("BRUNO COSTA DE ALBUQUERQUE MAR"));
    EXPECT_FALSE(texto.contains("BRUNO COSTA DE ALBUQUERQUE MARA"));
    EXPECT_FALSE(texto.contains("Página"));
    EXPECT_FALSE(reports_fixture::lineWith(texto, "Total de Funcionários:").isEmpty());
    EXPECT_TRUE(reports_fixture::lineWith(texto, "Total de Funcionários:").contains("3"));
    EXPECT_TRUE(reports_fixture::lineWith(texto, "Total de Vínculos:").contains("4"));
}

class FiltroFuncAnalitico : public SelecaoFuncionarios
{
protected:
    reports_employees::TFrmFiltroRptFuncAnalitico* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new reports_employees::TFrmFiltroRptFuncAnalitico(c);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        formulario.reset(f);
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->operador = "maria";
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d.pageCount()); };
        f->exportarCsv = [this](std::function<UMalaDireta::LinhasCSV()> fonte) {
            UMalaDireta::LinhasCSV l = fonte();
            const QString path = root.filePath("func.csv");
            UMalaDireta::GeraCSV(path, {}, l, mensagens);
            QFile arq(path);
            EXPECT_TRUE(arq.open(QIODevice::ReadOnly));
            csv = QString::fromLatin1(arq.readAll()).split("\r\n", Qt::SkipEmptyParts);
        };
        f->resize(1366, 768);
        f->show();
        const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        if (!fotos.isEmpty())
            f->grab().save(fotos + "/" + f->objectName() + ".png");
        return f;
    }
    std::unique_ptr<QWidget> formulario;
    std::vector<int> documentos;
    QStringList csv;
};

TEST_F(FiltroFuncAnalitico, PreviewCsvNoRowsAndRefusal)
{
    auto* f = abrir();
    // The radio pairs start unset; the ordering has no item.
    EXPECT_FALSE(f->RBComConta->isChecked() || f->RbNotComConta->isChecked());
    EXPECT_EQ(f->CBBORDEM->currentIndex(), -1);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_EQ(documentos.size(), 1u) << mensagens.textos.join(" | ").toStdString();

    // CSV: the selection's columns in order, no report.
    f->CBCSV->setChecked(true);
    f->RBComConta->setChecked(true);
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(documentos.size(), 1u);
    ASSERT_EQ(csv.size(), 4); // header and the three bonds paid into an account
    EXPECT_TRUE(csv[0].startsWith("\"NOME\";\"MAE\";\"PAI\";\"BAIRRO\";\"CPF\""));
    EXPECT_TRUE(csv[0].endsWith("\"CD_FUNCIONA\";\"TURNO\""));

    // No rows: only the message.
    csv.clear();
    mensagens.textos.clear();
    f->EMatricula->setText("9999999");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList{"Essa consulta não retornou nenhum registro."});
    EXPECT_TRUE(csv.isEmpty());

    // A bank that is no code: refused before anything runs.
    mensagens.textos.clear();
    f->EMatricula->clear();
    f->EBanco->setText("1;");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains("banco")) << mensagens.textos[0].toStdString();
    EXPECT_TRUE(csv.isEmpty());
    EXPECT_EQ(documentos.size(), 1u);
}

} // namespace rel_funcionarios_test
