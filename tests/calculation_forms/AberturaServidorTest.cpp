// Two operators open the same month at once through a Firebird server: the
// first opens it, the second gets the program's conflict message (never the
// engine's own text) and leaves nothing behind.

#include "EntidadeSintetica.h"
#include "FirebirdServer.h"
#include "TestDatabase.h"

#include "../ui/UiTestSupport.h"
#include "calculation/CalculoAbertura.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "calculation/forms/TFrmCompetencia.h"
#include "data/DbErrorMessages.h"
#include "data/TDm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using calculation::forms::TFrmCompetencia;

// One operator's program: its own connection through the server, the
// application's error handling and the configured engine.
struct Operador
{
    uitest::RecordingSink sink;
    uitest::FakeQuestion pergunta;
    TDm dm{&sink};
    QStringList entregues;
    // The end-of-contract report the opening of a normal month shows, stood in for.
    ui::NamedForms formas;
    // Called at each step of the calculation (0 before the first bond).
    std::function<void(int)> noCalculo;
    std::unique_ptr<TFrmCompetencia> form;

    Operador(const db::ConnectParams& params, const QString& nome)
    {
        dm.connectMain(params);
        pergunta.answer = true;
        calculation::forms::CompetenciaContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.operador = nome;
        c.hoje = [] { return QDate(2024, 6, 3); };
        c.checarpermissoes = [](const QString&, const QString&) { return true; };
        c.abrirManutencao = [this](const calculation::FolhaManutencao& f) {
            entregues << f.compano + f.compmes;
            return true;
        };
        formas.registrar("TFrmRptFimContrato",
                         [](QWidget*, const ui::FormValues&) { return std::optional<ui::FormValues>(ui::FormValues{}); });
        c.formularios = &formas;
        c.errorHandler = [this](std::exception_ptr e) { data::AppException(e, &dm.VADIravid, sink); };
        c.calcular = [this, nome](const QString& ano, const QString& mes,
                                  const std::vector<calculation::VinculoACalcular>& v,
                                  const std::function<bool(int, int)>& progresso) {
            if (noCalculo)
                noCalculo(0);
            const auto passo = [this, &progresso](int n, int total) {
                if (noCalculo)
                    noCalculo(n);
                return !progresso || progresso(n, total);
            };
            const calculation::CalculoAbertura a{
                FuncaoGeral::ContextoDe(dm, nullptr, {}),
                calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                ano, mes, nome, QDate(2024, 6, 3), sink};
            calculation::calcularVinculosAbertura(a, v, passo);
        };
        form = std::make_unique<TFrmCompetencia>(std::move(c));
        form->show();
        form->EAno->setText("2024");
        form->CBMes_ref->setCurrentIndex(5);
        form->JvDBLookupCombo1->setCurrentIndex(form->JvDBLookupCombo1->findText("Folha Normal"));
    }
    ~Operador()
    {
        form.reset();
        dm.disconnectAll();
    }
};

// Beto confirms the same opening while Ana's is still uncommitted: as Ana's
// carried rows wait for their calculation, or halfway through it. Ana's
// opening goes on; Beto gets the conflict message, never the server's text,
// and his carried rows go with his rollback.
TEST(AberturaServidor, TheSecondOpeningOfTheSameMonthGetsTheConflictMessage)
{
    testsupport::FirebirdServer* server = nullptr;
    try {
        server = &testsupport::FirebirdServer::shared();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const QString conflito =
        "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário";
    const struct
    {
        const char* quando;
        int passo;   // Ana's calculation step at which Beto confirms
    } casos[] = {{"before Ana's calculation", 0}, {"halfway through Ana's calculation", 10}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quando);
        testsupport::TestDatabase tdb;
        {
            db::ConnectParams local;
            local.database = tdb.mainPath();
            db::Attachment att = db::Attachment::attach(local);
            db::Transaction tx(att);
            entidade::Parametros p;
            p.vinculos = 20;   // normal month 2024/05, closed
            entidade::gerar(tx, p);
            tx.execute("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES "
                       "(GEN_ID(GEN_FP_GERADA_ID, 1), '2024', '05', 'N', 'FECHADA')");
            tx.commit();
            att.detach();
        }
        db::ConnectParams params;
        params.database = server->remotePath(tdb.mainPath());
        params.user = server->user();
        params.password = server->password();

        Operador ana(params, "ANA");
        Operador beto(params, "BETO");
        ASSERT_TRUE(ana.form->JvDBLookupCombo1->currentIndex() >= 0);
        bool confirmou = false;
        ana.noCalculo = [&](int passo) {
            if (passo == caso.passo && !confirmou) {
                confirmou = true;
                beto.form->BTNOK->click();
            }
        };
        ana.form->BTNOK->click();
        ASSERT_TRUE(confirmou);

        EXPECT_TRUE(ana.sink.shown.empty()) << ana.sink.texts().join("|").toStdString();
        EXPECT_EQ(ana.entregues, QStringList{"202406"});
        ASSERT_EQ(beto.sink.shown.size(), 1u) << beto.sink.texts().join("|").toStdString();
        const QString said = beto.sink.shown[0].text;
        EXPECT_TRUE(said.endsWith(conflito)) << said.toStdString();
        EXPECT_FALSE(said.contains("deadlock") || said.contains("TRG_")) << said.toStdString();
        EXPECT_EQ(beto.sink.shown[0].title, data::kAttentionTitle);
        EXPECT_TRUE(beto.entregues.isEmpty());
        EXPECT_TRUE(beto.form->isVisible());

        // The month is opened once: Beto's carried rows went with his rollback.
        EXPECT_EQ(db::scalar(beto.dm.VADIravid,
                             "SELECT COUNT(*) FROM (SELECT MATRICULA, CD_PROVENTO FROM FOLHA WHERE ANO_REF = '2024' "
                             "AND MES_REF = '06' GROUP BY MATRICULA, CD_PROVENTO HAVING COUNT(*) > 1)")
                      .toInt(),
                  0);
        EXPECT_EQ(db::scalar(beto.dm.VADIravid, "SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202406");
    }
}

} // namespace
