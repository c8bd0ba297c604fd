// The competence form driven offscreen: its refusals in order, the hand-over
// to the maintenance form, and a new normal month opened in one transaction
// (carried, handed to the calculation, committed once; rolled back whole when
// the calculation fails).

#include "FormsFixture.h"

#include "EntidadeSintetica.h"
#include "calculation/AberturaCompetencia.h"
#include "calculation/CalculoAbertura.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "calculation/forms/TFrmCompetencia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using calculation::forms::TFrmCompetencia;

class CompetenciaTest : public aberturatest::FormsTest
{
protected:
    uitest::FakeQuestion pergunta;
    QList<calculation::FolhaManutencao> entregues;
    QStringList filtros;            // "tipo:pedeEvento" asked of the run filter
    bool filtroConfirma = true;
    std::function<void(const std::vector<calculation::VinculoACalcular>&)> calculo;
    bool comMotores = false;        // the program's calculation: the configured engine over every bond
    int cancelarEm = 0;             // with the engines: the bond whose progress answers "cancel"
    QList<int> calculados;
    QStringList relatorios;
    QStringList erros;              // what reached the error handler         // competences of the end-of-contract report

    void gerar(const char* ano, const char* mes, int vinculos = 30)
    {
        entidade::Parametros p;
        p.vinculos = vinculos;
        p.ano = QString::fromLatin1(ano);
        p.mes = QString::fromLatin1(mes);
        entidade::gerar(dm.VADIravid, p);
        dm.commitRetaining();
    }
    void fechar(const char* ano, const char* mes)
    {
        exec(QStringLiteral("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES "
                            "(GEN_ID(GEN_FP_GERADA_ID, 1), '%1', '%2', 'N', 'FECHADA')")
                 .arg(QLatin1String(ano), QLatin1String(mes)));
    }
    void TearDown() override { calculation::respostasFiltroFolha() = {}; }

    std::unique_ptr<TFrmCompetencia> form(bool comCalculo = false)
    {
        calculation::forms::CompetenciaContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.operador = "ANA";
        c.hoje = [] { return QDate(2024, 6, 3); };
        c.checarpermissoes = [](const QString&, const QString&) { return true; };
        c.abrirManutencao = [this](const calculation::FolhaManutencao& f) {
            entregues << f;
            return true;
        };
        c.filtro = [this](QChar tipo, bool pedeEvento) {
            filtros << QStringLiteral("%1:%2").arg(tipo).arg(pedeEvento);
            return filtroConfirma;
        };
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        c.fimContrato = [this](const QString& ano, const QString& mes) { relatorios << ano + mes; };
        if (comCalculo)
            c.calcular = [this](const QString&, const QString&, const std::vector<calculation::VinculoACalcular>& v,
                                const auto&) {
                calculados << int(v.size());
                if (calculo)
                    calculo(v);
            };
        if (comMotores)
            c.calcular = [this](const QString& ano, const QString& mes,
                                const std::vector<calculation::VinculoACalcular>& v,
                                const std::function<bool(int, int)>& progresso) {
                calculados << int(v.size());
                const calculation::CalculoAbertura a{
                    FuncaoGeral::ContextoDe(dm, nullptr, {}),
                    calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                    ano, mes, "ANA", QDate(2024, 6, 3), sink};
                calculation::calcularVinculosAbertura(a, v, [&](int n, int total) {
                    return n != cancelarEm && progresso(n, total);
                });
            };
        auto f = std::make_unique<TFrmCompetencia>(std::move(c));
        f->show();
        return f;
    }
    static void escolher(TFrmCompetencia* f, const char* ano, int mes, const char* tipo)
    {
        f->EAno->setText(QString::fromLatin1(ano));
        f->CBMes_ref->setCurrentIndex(mes - 1);
        f->JvDBLookupCombo1->setCurrentIndex(f->JvDBLookupCombo1->findText(QString::fromUtf8(tipo)));
        ASSERT_GE(f->JvDBLookupCombo1->currentIndex(), 0) << tipo;
    }
    int linhas(const char* ano, const char* mes)
    {
        return int(valor(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '%1' AND MES_REF = '%2'")
                             .arg(QLatin1String(ano), QLatin1String(mes)))
                       .toInt());
    }
};

TEST_F(CompetenciaTest, NoNormalPayrollGoesToMaintenanceWritingNothing)
{
    auto f = form();
    EXPECT_EQ(f->JvDBLookupCombo1->currentText(), "Folha Normal");
    escolher(f.get(), "2024", 6, "Folha Normal");
    f->BTNOK->click();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_TRUE(pergunta.asked.isEmpty());
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0], (calculation::FolhaManutencao{"2024", "06", "N", calculation::tdNone}));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), 0);
    EXPECT_TRUE(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").isNull());
}

TEST_F(CompetenciaTest, RefusalsInOrder)
{
    gerar("2019", "12");
    {
        // The latest competence present is preset.
        auto f = form();
        EXPECT_EQ(f->EAno->text(), "2019");
        EXPECT_EQ(f->CBMes_ref->currentText(), "12 - Dezembro");
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/competencia.png"));
        // The previous normal month still open.
        escolher(f.get(), "2020", 1, "Folha Normal");
        f->BTNOK->click();
        EXPECT_EQ(sink.texts(), QStringList{"Feche a \"Folha Normal de Dezembro de 2019\" antes de iniciar a do mês seguinte."});
        EXPECT_EQ(sink.shown.value(0).title, "Atenção");
        EXPECT_TRUE(f->isVisible());
    }
    fechar("2019", "12");
    const struct { const char* ano; int mes; const char* mensagem; bool pergunta; } casos[] = {
        {"2020", 2, "Só é permitido abrir a folha do mês seguinte", false},
        {"2020", 1, nullptr, true},
        {"2021", 1, nullptr, true},   // a later year with month 01
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ano + std::to_string(c.mes));
        sink.shown.clear();
        pergunta.asked.clear();
        auto f = form();
        escolher(f.get(), c.ano, c.mes, "Folha Normal");
        f->BTNOK->click();   // the question answered No
        EXPECT_EQ(sink.texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        EXPECT_EQ(pergunta.asked.size(), c.pergunta ? 1 : 0);
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(pergunta.asked.last(), "Deseja Realmente abrir a folha de \"JANEIRO DE 2021\" ?");
    EXPECT_EQ(pergunta.lastTitle, "Confirmação");

    // Without the calculation a new month is refused, nothing written.
    sink.shown.clear();
    pergunta.answer = true;
    auto f = form();
    escolher(f.get(), "2020", 1, "Folha Normal");
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{calculation::forms::kMsgSemCalculo});
    EXPECT_EQ(linhas("2020", "01"), 0);
    EXPECT_TRUE(entregues.isEmpty());

    // The final thirteenth over an advance of the same month.
    exec("UPDATE FOLHA SET TIPOFOLHA = 'D', TIPODECIMO = 'A' WHERE MATRICULA = '0000001'");
    sink.shown.clear();
    escolher(f.get(), "2019", 12, "Décimo Terceiro");
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{calculation::kMsgDecimoAdiantamento});
    EXPECT_EQ(sink.shown.value(0).icon, data::MessageSink::Icon::Error);
    EXPECT_TRUE(filtros.isEmpty());
}

TEST_F(CompetenciaTest, RunFilterBeforeGenerating)
{
    gerar("2024", "05");
    fechar("2024", "05");
    auto f = form();
    // Salary advance: the filter with its event; cancelled, nothing more.
    filtroConfirma = false;
    escolher(f.get(), "2024", 6, "Adiantamento de Salário");
    f->BTNOK->click();
    EXPECT_EQ(filtros, QStringList{"A:1"});
    EXPECT_TRUE(sink.shown.isEmpty());
    // Vacation advance: the filter without its event; confirmed, but no generation without the calculation.
    filtroConfirma = true;
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    EXPECT_EQ(filtros.last(), "F:0");
    EXPECT_EQ(sink.texts(), QStringList{calculation::forms::kMsgSemCalculo});
    EXPECT_EQ(linhas("2024", "06"), 0);
    EXPECT_TRUE(entregues.isEmpty());
    // "Incluir Manualmente" kept from an earlier filter: the thirteenth advance goes straight to maintenance.
    calculation::respostasFiltroFolha().incManu = true;
    escolher(f.get(), "2024", 6, "Adiantamento de Décimo Terceiro");
    f->BTNOK->click();
    EXPECT_EQ(filtros.size(), 2);
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0], (calculation::FolhaManutencao{"2024", "06", "D", calculation::tdAdiantamento}));
    EXPECT_EQ(f->tipoDecimo(), calculation::tdAdiantamento);
}

TEST_F(CompetenciaTest, NewNormalMonthInOneTransaction)
{
    gerar("2024", "05");
    fechar("2024", "05");
    pergunta.answer = true;
    const int antes = valor("SELECT COUNT(*) FROM FOLHA").toInt();

    // The calculation fails: every table as before, the form open.
    calculo = [](const auto&) { throw std::runtime_error("falha no cálculo do vínculo 0000007"); };
    auto f = form(true);
    escolher(f.get(), "2024", 6, "Folha Normal");
    f->BTNOK->click();
    EXPECT_EQ(calculados, QList<int>{30});
    EXPECT_EQ(erros, QStringList{"falha no cálculo do vínculo 0000007"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), antes);
    EXPECT_TRUE(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").isNull());

    // A second OK opens the month.
    calculo = nullptr;
    sink.shown.clear();
    f->BTNOK->click();
    EXPECT_EQ(calculados, (QList<int>{30, 30}));
    EXPECT_GT(linhas("2024", "06"), 30);
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    EXPECT_EQ(relatorios, QStringList{"202406"});
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0], (calculation::FolhaManutencao{"2024", "06", "N", calculation::tdNone}));
}

TEST_F(CompetenciaTest, TheEnginesComputeTheNewMonthAndACancelLeavesNothing)
{
    gerar("2024", "05");
    fechar("2024", "05");
    pergunta.answer = true;
    const int antes = valor("SELECT COUNT(*) FROM FOLHA").toInt();

    comMotores = true;
    cancelarEm = 7;
    auto f = form();
    escolher(f.get(), "2024", 6, "Folha Normal");
    f->BTNOK->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());   // a cancel shows nothing
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), antes);
    EXPECT_TRUE(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").isNull());

    cancelarEm = 0;
    f->BTNOK->click();
    EXPECT_EQ(calculados, (QList<int>{30, 30}));
    EXPECT_GT(linhas("2024", "06"), 30);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' AND VL_TOTAL_PRO IS NULL "
                    "AND VL_TOTAL_DSP IS NULL").toInt(),
              0);
    EXPECT_EQ(valor("SELECT VL_TOTAL_PRO FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' AND "
                    "MATRICULA = '0000001' AND CPROV = 'SB'").toString(),
              "2000.00");
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    ASSERT_EQ(entregues.size(), 1);
}

} // namespace
