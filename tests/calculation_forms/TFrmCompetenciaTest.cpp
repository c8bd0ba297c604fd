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
#include "calculation/CalculoLote.h"
#include "calculation/forms/TFrmCompetencia.h"
#include "leave/FeriasColetivas.h"
#include "leave/forms/LeaveForms.h"
#include "leave/forms/TFrmFeriasColetivas.h"
#include "ui/TFrmStatus.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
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
    QStringList abertas;            // the open competence told to the session
    QStringList erros;              // what reached the error handler
    QStringList gerados;            // calculations of generated payrolls: "type:configured engine:bonds"
    // The collective-vacation filter: given the candidates, the chosen bonds (none: closed).
    std::function<std::optional<std::vector<leave::VinculoEscolhido>>(const std::vector<leave::CandidatoColetivo>&)>
        coletivas;
    // The forms the competence form opens by name; false: none registered.
    bool comFormularios = true;
    ui::NamedForms formas;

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
        c.competenciaAberta = [this](const QString& comp) { abertas << comp; };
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
        if (comMotores)
            c.calcularGerados = [this](const QString& ano, const QString& mes, QChar tipo, bool configurado,
                                       const std::vector<calculation::VinculoLote>& v,
                                       const std::function<bool(int, int)>& progresso) {
                gerados << QStringLiteral("%1:%2:%3").arg(tipo).arg(configurado).arg(v.size());
                std::optional<calculation::Motor> motor;
                if (!configurado)
                    motor = calculation::Motor::Novo;
                calculation::calcularVinculosLote({dm.VADIravid, ano, mes, tipo, motor, "ANA", QDate(2024, 6, 3), sink},
                                                  v, [&](int n, int total) {
                                                      if (n == cancelarEm)
                                                          cancelarNaJanela();
                                                      return progresso(n, total);
                                                  });
            };
        formas = ui::NamedForms();
        formas.registrar("TFrmRptFimContrato", [this](QWidget*, const ui::FormValues& v) {
            relatorios << v.value("ano").toString() + v.value("mes").toString();
            return std::optional<ui::FormValues>(ui::FormValues{});
        });
        if (coletivas) {
            // The filter stood in for, over the values the form hands it.
            formas.registrar("TFrmFeriasColetivas", [this](QWidget*, const ui::FormValues& v) {
                EXPECT_EQ(v.value("ano").toString() + v.value("mes").toString(), "202406");
                EXPECT_FALSE(v.value("confirmar").toBool());
                std::vector<leave::CandidatoColetivo> candidatos;
                for (const QVariant& x : v.value("candidatos").toList()) {
                    const QVariantMap m = x.toMap();
                    candidatos.push_back({m.value("matricula").toString(), m.value("nome").toString(), 0,
                                          m.value("fe").toString(), m.value("cdFunciona").toLongLong()});
                }
                const std::optional<std::vector<leave::VinculoEscolhido>> e = coletivas(candidatos);
                if (!e)
                    return std::optional<ui::FormValues>();
                QVariantList escolhidos;
                for (const leave::VinculoEscolhido& x : *e)
                    escolhidos << QVariantMap{{"matricula", x.matricula},
                                              {"cargo", qlonglong(x.cargo)},
                                              {"cdFunciona", qlonglong(x.cdFunciona)}};
                return std::optional(ui::FormValues{{"escolhidos", escolhidos}});
            });
        } else {
            leave::forms::registrarFormasPorNome(formas, {&dm, &sink, &pergunta, c.errorHandler, {}, true});
        }
        if (comFormularios)
            c.formularios = &formas;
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
    // The operator's "Cancelar" on the run's status window.
    static void cancelarNaJanela()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ui::TFrmStatus*>(w); s && s->isVisible()) {
                ASSERT_TRUE(s->BTNCancelar->isVisible());
                s->BTNCancelar->click();
                return;
            }
        ADD_FAILURE() << "no status window";
    }
    // The run filter's answers: every bond type, the event.
    static void respostas(const char* evento, bool incInativo = false)
    {
        calculation::RespostasFiltroFolha& r = calculation::respostasFiltroFolha();
        r = {};
        r.vinculos = {1, 2, 3, 4};
        r.evento = QString::fromLatin1(evento);
        r.incInativo = incInativo;
    }
    // The registrations with rows of the payroll type in the competence.
    QStringList bonds(const char* tipo, const char* ano, const char* mes)
    {
        db::Query q(dm.VADIravid, "SELECT DISTINCT MATRICULA FROM FOLHA WHERE TIPOFOLHA = :T AND ANO_REF = :A "
                                  "AND MES_REF = :M ORDER BY MATRICULA");
        q.bind("T", tipo).bind("A", ano).bind("M", mes).execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    static QStringList menos(int total, std::initializer_list<int> fora)
    {
        QStringList r;
        for (int v = 1; v <= total; ++v)
            if (std::find(fora.begin(), fora.end(), v) == fora.end())
                r << entidade::Perfil::matricula(v);
        return r;
    }
    int linhas(const char* ano, const char* mes)
    {
        return int(valor(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '%1' AND MES_REF = '%2'")
                             .arg(QLatin1String(ano), QLatin1String(mes)))
                       .toInt());
    }
};

TEST_F(CompetenciaTest, NoNormalPayrollGoesToMaintenanceRecordingTheOpenCompetenceAndTheEntitysRates)
{
    // The entity of a new installation, its rates typed on its form.
    exec("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
         "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, PERC_PMSS, "
         "PM_FUND_RESERVA, ENT_PADRAO, DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, "
         "CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) VALUES (1, 'MUNICIPIO', "
         "'12345678000190', '1', '1244', '582', '8411600', '1', '2', 'RUA', '10', 'CENTRO', '60000000', '2304400', "
         "'PREFEITO', '2402', 2, 1, 20, 14, 2, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
         "'0000', '0000', '0000')");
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
    // The first opening is the open competence the filters start on, at once and after the next login.
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    EXPECT_EQ(abertas, QStringList{"202406"});
    // The month's employer rates start from the entity's.
    EXPECT_EQ(valor("SELECT FAP || '|' || RAT || '|' || INSS_EMPRESA || '|' || PERC_PMSS || '|' || PM_FUND_RESERVA "
                    "FROM FAP_COMPETENCIA WHERE ANO = '2024' AND MES = '06'")
                  .toString(),
              "1.0000|2.0000|20.0000|14.0000|2.0000");
}

// After a closing the dialog proposes the month after the one closed (December: January of the
// next year); while the latest month is open, that month.
TEST_F(CompetenciaTest, AfterAClosingTheNextMonthIsProposed)
{
    gerar("2019", "12");
    fechar("2019", "12");
    {
        auto f = form();
        EXPECT_EQ(f->EAno->text(), "2020");
        EXPECT_EQ(f->CBMes_ref->currentText(), "01 - Janeiro");
    }
    // January's rows present and January open: January stays proposed.
    exec("UPDATE FOLHA SET ANO_REF = '2020', MES_REF = '01'");
    auto f = form();
    EXPECT_EQ(f->EAno->text(), "2020");
    EXPECT_EQ(f->CBMes_ref->currentText(), "01 - Janeiro");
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
    ASSERT_FALSE(pergunta.asked.empty());
    EXPECT_EQ(pergunta.asked.last(), "Deseja realmente abrir a folha de \"JANEIRO DE 2021\" ?");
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
    // The message names the item of "Tipo de Folha" that opens the advance (the form has no parcel box).
    EXPECT_EQ(sink.texts(), QStringList{calculation::mensagemDecimoAdiantamento("Adiantamento de Décimo Terceiro")});
    EXPECT_TRUE(sink.texts().value(0).contains("\"Tipo de Folha\""));
    EXPECT_FALSE(sink.texts().value(0).contains("desmarque"));
    {
        QStringList itens;
        for (int i = 0; i < f->JvDBLookupCombo1->count(); ++i)
            itens << f->JvDBLookupCombo1->itemText(i);
        EXPECT_TRUE(itens.contains("Adiantamento de Décimo Terceiro")) << itens.join('|').toStdString();
    }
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
    exec("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES ('2024', '05', 1.1, 3, 22, 13)");
    pergunta.answer = true;
    const int antes = valor("SELECT COUNT(*) FROM FOLHA").toInt();
    const QString taxasDe = QStringLiteral("SELECT FAP || '|' || RAT || '|' || INSS_EMPRESA || '|' || PERC_PMSS FROM "
                                           "FAP_COMPETENCIA WHERE ANO = '2024' AND MES = '%1'");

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
    EXPECT_TRUE(valor(taxasDe.arg("06")).isNull());

    // A second OK opens the month.
    calculo = nullptr;
    sink.shown.clear();
    f->BTNOK->click();
    EXPECT_EQ(calculados, (QList<int>{30, 30}));
    EXPECT_GT(linhas("2024", "06"), 30);
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    EXPECT_EQ(abertas, QStringList{"202406"});
    // May's employer rates carried into June.
    EXPECT_EQ(valor(taxasDe.arg("06")).toString(), "1.1000|3.0000|22.0000|13.0000");
    EXPECT_EQ(relatorios, QStringList{"202406"});
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0], (calculation::FolhaManutencao{"2024", "06", "N", calculation::tdNone}));
}

TEST_F(CompetenciaTest, ANewMonthWithoutTheEndOfContractReportIsStillHandedOver)
{
    gerar("2024", "05");
    fechar("2024", "05");
    pergunta.answer = true;
    comFormularios = false;
    auto f = form(true);
    escolher(f.get(), "2024", 6, "Folha Normal");
    f->BTNOK->click();
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    EXPECT_EQ(sink.texts(), QStringList{ui::kMsgFormularioIndisponivel});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    ASSERT_EQ(entregues.size(), 1);
}

TEST_F(CompetenciaTest, TheEnginesComputeTheNewMonthAndACancelLeavesNothing)
{
    gerar("2024", "05");
    fechar("2024", "05");
    exec("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_PMSS) VALUES ('2024', '05', 1.1, 3, 22, 13)");
    pergunta.answer = true;
    const int antes = valor("SELECT COUNT(*) FROM FOLHA").toInt();
    const QString taxasDe = QStringLiteral("SELECT FAP || '|' || RAT || '|' || INSS_EMPRESA || '|' || PERC_PMSS FROM "
                                           "FAP_COMPETENCIA WHERE ANO = '2024' AND MES = '%1'");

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

namespace {

// The generated payrolls over 30 bonds of May 2024: bond 3 inactive, bond 4
// not processed, bond 5 with a thirteenth advance in March.
class GeracaoTest : public CompetenciaTest
{
protected:
    void SetUp() override
    {
        CompetenciaTest::SetUp();
        gerar("2024", "05");
        fechar("2024", "05");
        exec("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000003'");
        exec("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = '0000004'");
        exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "SELECT DAT_GERAR, '2024', '03', USUARIO, CD_FUNCIONA, MATRICULA, 14, 'DS', 'P', 'M', 'N', 1, 0, 100, "
             "'C', 'D', 'A', '1', CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
             "FROM FOLHA WHERE MATRICULA = '0000005' AND CPROV = 'SB'");
        // May as computed: its base salaries paid (the thirteenth's base).
        exec("UPDATE FOLHA SET VL_TOTAL_PRO = BASE_CALCULO WHERE ANO_REF = '2024' AND MES_REF = '05' AND CPROV = 'SB'");
        // The salary advance: 40 % of the month before.
        exec("UPDATE PROVENTOS SET VALOR_FIXO = 'S', VALOR = 40, BASE_SALMIN = 'N', TIPOBASE = '01' WHERE CODIGO = 15");
        exec("UPDATE PARAMS_SYSTEM SET FRM_FERIAS_AUTOMATICO = 'S'");
        comMotores = true;
        pergunta.answer = true;   // other open payrolls of the month: go on
    }
    // "MATRICULA|CPROV|TIPODECIMO|ACAO|TIPO_CALCULO|USUARIO|DAT_GERAR|organ as the bond's|computed" of a payroll's rows.
    QStringList itens(const char* tipo, const char* ano, const char* mes, const char* cprov)
    {
        db::Query q(dm.VADIravid,
                    "SELECT F.MATRICULA, F.CPROV, F.TIPODECIMO, F.ACAO, F.TIPO_CALCULO, F.USUARIO, F.DAT_GERAR, "
                    "CASE WHEN F.CD_ORGAO = VF.ORGAO AND F.CD_CARGO = VF.CARGO AND F.VINCULO = VF.VINCULO THEN 'VF' "
                    "ELSE 'X' END, CASE WHEN F.VL_TOTAL_PRO > 0 THEN 'calc' ELSE 'zero' END FROM FOLHA F "
                    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE F.TIPOFOLHA = :T "
                    "AND F.ANO_REF = :A AND F.MES_REF = :M AND F.CPROV = :C ORDER BY F.MATRICULA, F.CD_PROVENTO");
        q.bind("T", tipo).bind("A", ano).bind("M", mes).bind("C", cprov).execute();
        QStringList r;
        while (q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString(), q.value(5).toString(), q.value(6).toDate().toString(Qt::ISODate),
                             q.value(7).toString(), q.value(8).toString()}
                     .join('|');
        return r;
    }
    int total(const char* tabela) { return int(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt()); }
};

TEST_F(GeracaoTest, EachPayrollGetsItsBondsItemRowsComputed)
{
    auto f = form();

    // Thirteenth advance in June: active processed bonds of May, none with a thirteenth earlier in the year.
    respostas("14");
    escolher(f.get(), "2024", 6, "Adiantamento de Décimo Terceiro");
    f->BTNOK->click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(bonds("D", "2024", "06"), menos(30, {3, 4, 5}));
    EXPECT_EQ(itens("D", "2024", "06", "DS").value(0), "0000001|DS|A|C|1|ANA|2024-06-03|VF|calc");
    EXPECT_EQ(itens("D", "2024", "06", "DS").filter("|calc").size(), 27);
    EXPECT_EQ(gerados, QStringList{"D:0:27"});
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues.last(), (calculation::FolhaManutencao{"2024", "06", "D", calculation::tdAdiantamento}));

    // Salary advance: active processed bonds with rows in the latest competence present (June, by the advance).
    respostas("15");
    escolher(f.get(), "2024", 6, "Adiantamento de Salário");
    f->BTNOK->click();
    EXPECT_EQ(bonds("A", "2024", "06"), menos(30, {3, 4, 5}));
    EXPECT_EQ(itens("A", "2024", "06", "AS").value(1), "0000002|AS|N|C|1|ANA|2024-06-03|VF|calc");
    // Bond 1: 40 % of its May base salary of 2,000.00.
    EXPECT_EQ(valor("SELECT VL_TOTAL_PRO FROM FOLHA WHERE TIPOFOLHA = 'A' AND MATRICULA = '0000001'").toString(),
              "800.00");
    EXPECT_EQ(gerados.last(), "A:0:27");
    EXPECT_EQ(entregues.last(), (calculation::FolhaManutencao{"2024", "06", "A", calculation::tdNone}));

    // Vacation advance: the candidates (FE "1" for the June admissions), the chosen ones get FE and UT.
    respostas("");
    std::vector<leave::CandidatoColetivo> vistos;
    coletivas = [&](const std::vector<leave::CandidatoColetivo>& c) {
        vistos = c;
        return std::optional(leave::lerVinculosEscolhidos(dm.VADIravid, {"0000017", "0000001", "0000010"}));
    };
    f = form();
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    ASSERT_EQ(vistos.size(), 28u);
    EXPECT_EQ(vistos[0].matricula, "0000001");
    QStringList fe1;
    for (const auto& c : vistos)
        if (c.fe == "1")
            fe1 << c.matricula;
    EXPECT_EQ(fe1, (QStringList{"0000005", "0000017", "0000029"}));
    EXPECT_EQ(itens("F", "2024", "06", "FE"), (QStringList{"0000001|FE|N|C|1|ANA|2024-06-03|VF|calc",
                                                           "0000010|FE|N|C|1|ANA|2024-06-03|VF|calc",
                                                           "0000017|FE|N|C|1|ANA|2024-06-03|VF|calc"}));
    EXPECT_EQ(itens("F", "2024", "06", "UT").filter("|calc").size(), 3);
    EXPECT_EQ(gerados.last(), "F:0:3");
    EXPECT_EQ(entregues.last(), (calculation::FolhaManutencao{"2024", "06", "F", calculation::tdNone}));

    // Thirteenth advance in December: bonds with rows in the year, inactive too, but not those paid earlier.
    respostas("14");
    escolher(f.get(), "2024", 12, "Adiantamento de Décimo Terceiro");
    f->BTNOK->click();
    EXPECT_EQ(bonds("D", "2024", "12"), (QStringList{"0000003", "0000004"}));

    // Final thirteenth with inactive bonds: every bond with rows in the year, by the configured engine.
    respostas("14", true);
    escolher(f.get(), "2024", 11, "Décimo Terceiro");
    f->BTNOK->click();
    EXPECT_EQ(bonds("D", "2024", "11"), menos(30, {}));
    EXPECT_EQ(itens("D", "2024", "11", "DS").value(2), "0000003|DS|F|C|1|ANA|2024-06-03|VF|calc");
    EXPECT_EQ(gerados.last(), "D:1:30");
    EXPECT_EQ(entregues.last(), (calculation::FolhaManutencao{"2024", "11", "D", calculation::tdFinal}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// No second payment: a bond dismissed in the month and one whose rescission is paid in it get no
// thirteenth advance (the rescission pays the proportional thirteenth); the end message names them.
TEST_F(GeracaoTest, BondsDismissedOrWithARescissionInTheMonthAreLeftOutAndNamed)
{
    // The installation's history starts before the year (one normal row of December 2023), so the advance
    // reads no month the database does not hold and the end message is the one about the dismissed bonds.
    exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
         "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
         "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT FIRST 1 "
         "DAT_GERAR, '2023', '12', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
         "FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
         "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE TIPOFOLHA = 'N' "
         "ORDER BY CODIGO");
    exec("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-06-20' WHERE MATRICULA = '0000001'");
    exec("INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, FERIAS_VENCIDAS, "
         "ANO_REF, MES_REF) VALUES (1, '0000002', '2024-05-31', '2010-01-01', '2', '1', 'N', '2024', '06')");
    auto f = form();
    respostas("14");
    escolher(f.get(), "2024", 6, "Adiantamento de Décimo Terceiro");
    f->BTNOK->click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(bonds("D", "2024", "06"), menos(30, {1, 2, 3, 4, 5}));
    EXPECT_EQ(gerados, QStringList{"D:0:25"});
    ASSERT_EQ(sink.texts().size(), 1) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(sink.texts()[0].startsWith("2 vínculo(s) ficaram fora desta folha")) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains("0000001 - ")) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains("0000002 - ")) << sink.texts()[0].toStdString();
    ASSERT_EQ(entregues.size(), 1);
}

TEST_F(GeracaoTest, ACancelOrAFailingBondLeavesEverythingAsBefore)
{
    const int folha = total("FOLHA");
    const int ferias = total("FERIAS");

    // Vacation advance: the records the filter wrote and the rows go back when bond 7's organ is refused.
    exec("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = '0000007'");
    respostas("");
    coletivas = [&](const std::vector<leave::CandidatoColetivo>& c) {
        leave::PeriodosFerias p{QDate(2024, 6, 1), QDate(2024, 6, 30), QDate(2023, 1, 1), QDate(2023, 12, 31)};
        leave::gravarFeriasColetivas(dm.VADIravid, "2024", "06", c, p);
        QStringList todas;
        for (const auto& x : c)
            todas << x.matricula;
        return std::optional(leave::lerVinculosEscolhidos(dm.VADIravid, todas));
    };
    auto f = form();
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith("Erro na geração da matrícula 0000007:")) << erros[0].toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_EQ(total("FOLHA"), folha);
    EXPECT_EQ(total("FERIAS"), ferias);

    // Thirteenth advance: "Cancelar" while computing bond 5.
    exec("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 1 WHERE MATRICULA = '0000007'");
    erros.clear();
    respostas("14");
    cancelarEm = 5;
    escolher(f.get(), "2024", 6, "Adiantamento de Décimo Terceiro");
    f->BTNOK->click();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_EQ(total("FOLHA"), folha);

    // A second OK generates it.
    cancelarEm = 0;
    f->BTNOK->click();
    EXPECT_EQ(bonds("D", "2024", "06").size(), 27);
    ASSERT_EQ(entregues.size(), 1);
}

TEST_F(GeracaoTest, TheCollectiveVacationFilterChoosesTheBonds)
{
    // The dialog itself, driven once it shows: the bonds found by "000002", no vacation records asked.
    exec("UPDATE PARAMS_SYSTEM SET FRM_FERIAS_AUTOMATICO = 'N'");
    respostas("");
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<leave::forms::TFrmFeriasColetivas*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        visto = true;
        EXPECT_EQ(d->GridOrigem->rowCount(), 28);
        d->EBuscaOrigem->setText("000002");
        d->BtnIncluirTodos->click();
        d->BTNExecutar->click();
    });
    auto f = form();
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    EXPECT_TRUE(visto);
    QStringList esperados{"0000002"};
    for (int v = 20; v <= 29; ++v)
        esperados << entidade::Perfil::matricula(v);
    EXPECT_EQ(bonds("F", "2024", "06"), esperados);
    EXPECT_EQ(gerados, QStringList{"F:0:11"});
    ASSERT_EQ(entregues.size(), 1);
}

TEST_F(GeracaoTest, VacationFilterClosedOrWithoutCandidates)
{
    // Closed without "&Executar": nothing generated, the form stays open.
    respostas("");
    coletivas = [](const auto&) { return std::optional<std::vector<leave::VinculoEscolhido>>(); };
    auto f = form();
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    EXPECT_TRUE(bonds("F", "2024", "06").isEmpty());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(gerados.isEmpty());

    // No candidate: the message, then the maintenance form on the empty payroll.
    calculation::respostasFiltroFolha().vinculos = {99};
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{calculation::kMsgSemFerias});
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0].tipofolha, "F");
}

TEST_F(GeracaoTest, AVacationAdvanceWithoutTheFilterGeneratesNothing)
{
    comFormularios = false;
    respostas("");
    auto f = form();
    escolher(f.get(), "2024", 6, "Adiantamento de Férias");
    f->BTNOK->click();
    EXPECT_EQ(erros, QStringList{ui::kMsgFormularioIndisponivel});
    EXPECT_TRUE(bonds("F", "2024", "06").isEmpty());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_TRUE(f->isVisible());
}

} // namespace
