// The custom event report: the events restricted by year, month and payroll type
// as the choices combine; a table chosen through two fields joined once and tables
// compared as whole names; conditions only from the field dialog, bound, and an
// ordering over catalogue fields only; a malformed catalogue told by file and line
// with nothing run; the report's header with the year alone.

#include "reports/listings/EventoPersonalizado.h"
#include "reports/listings/reports/TFrmFiltroRptEvePer.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {
namespace evento_per_teste {

using listings::reports::TFrmFiltroRptEvePer;

const char* const kCatalogo =
    "1;;P;CODIGO;P.CODIGO;Código;50;S\n"
    "2;;P;NOME;P.NOME;Evento;250;S\n"
    "3;;H;ACUM_LIQUIDO;H.ACUM_LIQUIDO;Líquido;10;S\n"
    "4;;H;INSS;H.INSS;INSS;10;S\n"
    "5;;HX;MES_HX;\"HX.MES_REF MES_HX\";\"Mês Ant.\";10;S\n"
    "PAI;\"PROVENTOS P\"\n"
    "J1;\"LEFT JOIN PROVENTOS_HISTORICOS H ON H.CD_PROVENTO = P.CODIGO\";H\n"
    "J2;\"LEFT JOIN PROVENTOS_HISTORICOS HX ON HX.CD_PROVENTO = P.CODIGO AND HX.MES_REF = '02'\";HX\n";

class EventoPersonalizadoTest : public reports_fixture::BaseRelatorios
{
protected:
    std::vector<report::Document> saidas;
    QList<QPointer<TFrmFiltroRptEvePer>> forms;

    void SetUp() override
    {
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        listagem_fixture::inserir(dm.VADIravid);
        // An event paid in no payroll.
        exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
             "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
             "ORDEM, AC_PMSS) values (50, 'NAO PAGO', '+', 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'GR', 'S', "
             "'N', 'N', 'S', 'N', 'O', '050', 'N')");
        dm.commitRetaining();
        escrever(kCatalogo);
    }
    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }

    void escrever(const QByteArray& conteudo)
    {
        QDir().mkpath(sys::configFolder());
        QFile f(TFrmFiltroRptEvePer::arquivoCatalogo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString::fromUtf8(conteudo).toLatin1()); // the installations' files are in Windows-1252
    }

    TFrmFiltroRptEvePer* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = "202603";
        auto* f = new TFrmFiltroRptEvePer(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d) { saidas.push_back(d); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    // The events of the statement, by code.
    QStringList eventos(const listings::EscolhasEvePer& e)
    {
        const auto linhas = data::lerArquivoDefinicoesCampos(TFrmFiltroRptEvePer::arquivoCatalogo());
        const listings::ConsultaEvePer c = listings::consultaEvePer(linhas, e);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST_F(EventoPersonalizadoTest, CompetenceRestrictionByTheChoicesFilled)
{
    struct Caso
    {
        const char *ano, *mes, *tipo;
        QStringList esperado;
    };
    const QStringList pagos = {"1", "2", "3", "6", "7", "9", "17"}; // credits, then debits, by order
    const Caso casos[] = {
        {"2026", "03", "N", pagos},
        {"2026", "02", "N", {"1"}},
        {"2026", "03", "C", {"3"}},
        {"2026", "", "", pagos},
        {"2025", "", "", {}},
        {"2026", "", "N", pagos + QStringList{"50"}}, // a type without month restricts nothing
        {"2026", "03", "", pagos + QStringList{"50"}},
        {"", "", "", pagos + QStringList{"50"}},
    };
    for (const Caso& c : casos) {
        listings::EscolhasEvePer e;
        e.campos = {"1", "2"};
        e.ano = c.ano;
        e.mes = c.mes;
        e.tipoFolha = c.tipo;
        QStringList r = eventos(e);
        QStringList esperado = c.esperado;
        if (esperado.contains("50")) { // 50 is a credit: it comes before the debits
            esperado.removeAll("50");
            esperado.insert(3, "50");
        }
        EXPECT_EQ(r, esperado) << c.ano << "/" << c.mes << "/" << c.tipo;
    }
}

TEST_F(EventoPersonalizadoTest, TablesJoinedOnceAsWholeNamesAndOrderingOverCatalogueFields)
{
    const auto catalogo = data::lerArquivoDefinicoesCampos(TFrmFiltroRptEvePer::arquivoCatalogo());
    listings::EscolhasEvePer e;
    // HX first, then H (a name contained in HX) through two of its fields: each joined once.
    e.campos = {"5", "3", "4", "1"};
    const listings::ConsultaEvePer c = listings::consultaEvePer(catalogo, e);
    EXPECT_EQ(c.sql.count("PROVENTOS_HISTORICOS H "), 1) << c.sql.toStdString();
    EXPECT_EQ(c.sql.count("PROVENTOS_HISTORICOS HX "), 1) << c.sql.toStdString();
    EXPECT_EQ(eventos(e).size(), 8);
    // A field of P alone: no join.
    e.campos = {"2"};
    EXPECT_FALSE(listings::consultaEvePer(catalogo, e).sql.contains("JOIN"));

    e.ordem = "Order By P.NOME, H.INSS desc";
    EXPECT_TRUE(listings::consultaEvePer(catalogo, e).sql.endsWith(" ORDER BY P.NOME, H.INSS desc"));
    for (const char* ruim : {"Order By P.NOME; DELETE FROM PROVENTOS", "Order By (SELECT 1 FROM RDB$DATABASE)",
                             "P.NOME", "Order By P.TIPO"})
        EXPECT_THROW(listings::consultaEvePer(catalogo, {{"2"}, {}, {}, {}, {}, ruim}),
                     listings::EventoPersonalizadoErro)
            << ruim;
    EXPECT_THROW(listings::consultaEvePer(catalogo, {}), listings::EventoPersonalizadoErro);
    EXPECT_THROW(listings::consultaEvePer({}, {{"2"}, {}, {}, {}, {}, {}}), listings::EventoPersonalizadoErro)
        << "no main table";
}

TEST_F(EventoPersonalizadoTest, OkPrintsTheChosenFieldsWithTheDialogsConditions)
{
    TFrmFiltroRptEvePer* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Relatório Personalizado");
    EXPECT_EQ(f->EAno->text(), "2026");
    EXPECT_EQ(f->CBMes_ref->currentIndex(), 3);
    EXPECT_EQ(f->CBBTIPOFOLHA->currentText(), "N-Normal");
    ASSERT_EQ(f->LBOrigem->count(), 5);
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-evento-per.png"));
    EXPECT_FALSE(f->executar());
    EXPECT_EQ(mensagens.textos.last(), "Selecione pelo menos um campo.");

    f->LBOrigem->item(0)->setSelected(true);
    f->LBOrigem->item(1)->setSelected(true);
    f->TBXButton1Click();
    // A condition comes only from the field dialog, its value bound; the memos take no typing.
    EXPECT_TRUE(f->memFiltro->isReadOnly());
    EXPECT_TRUE(f->MemOrd->isReadOnly());
    f->abrirFiltro = [](const QString& campo, const QString&, int, int, int& seq) {
        FuncaoGeral::EntradaFiltro en;
        en.iniciadoCom = "SAL' OR 1=1 --";
        en.ordenar = true;
        return FuncaoGeral::AdicionarFiltro(campo, en, seq);
    };
    f->LbDestino->setCurrentRow(1);
    f->LbDestino->item(1)->setSelected(true);
    f->LbDestinoMouseDown(1, 1);
    ASSERT_EQ(f->conditions().size(), 1u);
    EXPECT_TRUE(f->executar() == false);
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.") << "the quote is a value, not SQL";

    f->abrirFiltro = [](const QString& campo, const QString&, int, int, int& seq) {
        FuncaoGeral::EntradaFiltro en;
        en.iniciadoCom = "SAL";
        return FuncaoGeral::AdicionarFiltro(campo, en, seq);
    };
    f->limparCondicoes();
    f->LbDestinoMouseDown(1, 1);
    f->EdtTituloRel->setText("EVENTOS DO SALARIO");
    ASSERT_TRUE(f->executar());
    ASSERT_EQ(saidas.size(), 1u);
    const QString pdf = pdfPages(saidas[0], "evento-per.pdf").join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {"EVENTOS DO SALARIO", "2026", "N-Normal", "Código", "Evento", "1",
                                                    "SALARIO BASE"}),
              "")
        << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("Março")) << "the header shows the year alone";
    EXPECT_FALSE(pdf.contains("INSS"));
}

// The catalogue a new installation ships (config/RptEve.tbq): every field
// runs on the database, and a choice of them prints.
TEST_F(EventoPersonalizadoTest, ShippedCatalogueReadsRunsAndPrints)
{
    QFile shipped(QStringLiteral(ZZ_SOURCE_DIR "/config/RptEve.tbq"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    {
        QFile f(TFrmFiltroRptEvePer::arquivoCatalogo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(shipped.readAll());
    }
    const auto catalogo = data::lerArquivoDefinicoesCampos(TFrmFiltroRptEvePer::arquivoCatalogo());
    listings::EscolhasEvePer todos;
    for (const auto& l : catalogo)
        if (l.ehCampo())
            todos.campos << l.identificador();
    ASSERT_EQ(todos.campos.size(), 22);
    EXPECT_EQ(eventos(todos).size(), 8);

    TFrmFiltroRptEvePer* f = abrir();
    ASSERT_TRUE(f->erroCatalogo().isEmpty()) << f->erroCatalogo().toStdString();
    ASSERT_EQ(f->LBOrigem->count(), 22);
    QStringList titulos;
    for (int i = 0; i < f->LBOrigem->count(); ++i)
        titulos << f->LBOrigem->item(i)->text();
    for (const char* t : {" 1-Código", " 2-Evento", "10-INSS", "11-IRRF", "13-13º Salário", "14-1/3 de Férias"})
        EXPECT_TRUE(titulos.contains(QString::fromUtf8(t))) << t << " in " << titulos.join('|').toStdString();
    for (const char* t : {" 1-Código", " 2-Evento", " 4-Categoria", "10-INSS", "11-IRRF", "14-1/3 de Férias"})
        for (int i = 0; i < f->LBOrigem->count(); ++i)
            if (f->LBOrigem->item(i)->text() == QString::fromUtf8(t))
                f->LBOrigem->item(i)->setSelected(true);
    f->TBXButton1Click();
    f->CBMes_ref->setCurrentIndex(0);
    f->CBBTIPOFOLHA->setCurrentIndex(0);
    f->EAno->clear();
    ASSERT_TRUE(f->executar()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(saidas.size(), 1u);
    const QString pdf = pdfPages(saidas[0], "evento-per-modelo.pdf").join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {"Código", "Evento", "Categoria", "INSS", "IRRF", "1/3 de Férias",
                                                    "SALARIO BASE"}),
              "")
        << pdf.toStdString();
}

TEST_F(EventoPersonalizadoTest, MalformedCatalogueIsToldAndNothingRuns)
{
    escrever("1;;P;CODIGO;P.CODIGO;Código;10;S\nPAI;\"PROVENTOS P\"\nJ1;\"LEFT JOIN X ON 1 = 1\"\n");
    TFrmFiltroRptEvePer* f = abrir();
    EXPECT_TRUE(f->erroCatalogo().contains("RptEve.tbq")) << f->erroCatalogo().toStdString();
    EXPECT_TRUE(f->erroCatalogo().contains("linha 3")) << f->erroCatalogo().toStdString();
    EXPECT_EQ(f->LBOrigem->count(), 0);
    EXPECT_FALSE(f->executar());
    EXPECT_TRUE(saidas.empty());
}

// Bounded fuzz: a mutated event catalogue is read or refused naming the file, and a
// catalogue read makes a statement or the operator's message, never a crash.
TEST(CatalogoEventos, MutatedCataloguesAreReadOrRefused)
{
    const QByteArray semente = QString::fromUtf8(kCatalogo).toLatin1();
    std::mt19937 rng(53);
    const auto inicio = std::chrono::steady_clock::now();
    int entradas = 0, consultas = 0;
    while (entradas < 20000 && std::chrono::steady_clock::now() - inicio < std::chrono::seconds(10)) {
        QByteArray b = semente;
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) {
            const int at = int(rng() % (b.size() + 1));
            const char c = "\";; \r\n0123456789JPAI\xe9\x00"[rng() % 22];
            switch (rng() % 3) {
            case 0: b.insert(at, c); break;
            case 1: if (at < b.size()) b.remove(at, 1 + int(rng() % 5)); break;
            default: if (at < b.size()) b[at] = c;
            }
        }
        ++entradas;
        try {
            const auto linhas = data::lerDefinicoesCampos(b, "RptEve.tbq");
            listings::EscolhasEvePer e;
            for (const auto& l : linhas)
                if (l.ehCampo())
                    e.campos << l.identificador();
            e.ano = "2026";
            e.ordem = "Order By P.NOME";
            try {
                (void)listings::consultaEvePer(linhas, e);
                ++consultas;
            } catch (const listings::EventoPersonalizadoErro& x) {
                ASSERT_FALSE(x.mensagem().isEmpty());
            }
        } catch (const data::ErroDefinicaoCampos& x) {
            ASSERT_TRUE(QString::fromUtf8(x.what()).contains("RptEve.tbq"));
        }
    }
    std::printf("event catalogues: %d inputs, %d statements\n", entradas, consultas);
    EXPECT_GT(entradas, 1000);
    EXPECT_GT(consultas, 0);
    EXPECT_LT(consultas, entradas);
}

} // namespace evento_per_teste
} // namespace
