#pragma once
// The competence form: the door to every payroll month. The operator chooses
// year, month and payroll type; OK refuses what may not be opened (a second
// kind of thirteenth salary in a month, a normal month whose predecessor is
// still open, a month out of sequence), opens a new normal month (leave
// flags, carry-forward, calculation of every bond, open competence,
// end-of-contract report) and, for the thirteenth-salary, salary-advance and
// vacation-advance payrolls, asks the payroll run filter (and the
// collective-vacation filter for the vacation advance), writes one item row
// per bond and computes those bonds; then it hands the competence to the
// maintenance form.
//
// The whole opening runs in the main transaction after a commit and ends with
// one commit; a failure or the operator's "Cancelar" on the status window
// rolls it back and leaves the form open.

#include "calculation/FiltroFolha.h"
#include "calculation/GeracaoFolha.h"
#include "calculation/ManutencaoFolha.h"
#include "calculation/NovoMesNormal.h"

#include "data/MessageSink.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/NamedForms.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDm;
class TDmPesquisa;

namespace calculation::forms {

struct CompetenciaContext
{
    TDm* dm = nullptr;                          // required
    TDmPesquisa* pesquisas = nullptr;           // the run filter's F2 searches
    data::MessageSink* mensagens = nullptr;     // required
    ui::IQuestion* pergunta = nullptr;          // empty: a message box
    QString operador;                           // NOME_U, the rows' USUARIO
    QString* nomeform = nullptr;
    QString* codigoform = nullptr;
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    AbrirManutencao abrirManutencao;            // hands the payroll over (the form then closes)
    // The run filter, modal; true when confirmed. Empty: TFrmFiltroFolha over respostasFiltroFolha().
    std::function<bool(QChar tipoFolha, bool pedeEvento)> filtro;
    // The calculation of the bonds of a new normal month, in the list's order,
    // by the engine the configuration names. It may ask `progresso` (position,
    // count; false: cancel). Never commits (the form commits once). Empty: an
    // opening that must calculate refuses and writes nothing.
    std::function<void(const QString& ano, const QString& mes, const std::vector<VinculoACalcular>&,
                       const std::function<bool(int, int)>& progresso)>
        calcular;
    // The calculation of the bonds a thirteenth-salary, salary-advance or
    // vacation-advance opening generated, in the list's order, for the payroll
    // type given: by the newer engine, or by the configured one when
    // `motorConfigurado` (the final thirteenth). Same progress and commit
    // rules as `calcular`. Empty: such an opening refuses and writes nothing.
    std::function<void(const QString& ano, const QString& mes, QChar tipoFolha, bool motorConfigurado,
                       const std::vector<VinculoLote>&, const std::function<bool(int, int)>& progresso)>
        calcularGerados;
    // The forms of other subsystems this form opens, by class name:
    // - "TFrmFeriasColetivas", the collective-vacation filter over the
    //   candidates of a vacation-advance payroll. It gets "ano", "mes",
    //   "confirmar" (false: it records the chosen bonds' vacations without
    //   committing them) and "candidatos" (a list of "matricula", "nome", "fe",
    //   "cdFunciona"); it answers "escolhidos" (a list of "matricula", "cargo",
    //   "cdFunciona"), or nothing when it was closed without "&Executar".
    // - "TFrmRptFimContrato", the end-of-contract report of the opened month
    //   ("ano", "mes").
    // Required when an opening reaches them.
    const ui::NamedForms* formularios = nullptr;
    // The base-salary event picker ("Selecione o evento") of the first normal
    // payroll, over the events (code, name) ordered by name: the index chosen
    // with "OK", none when closed any other way. Empty: with several events,
    // none is chosen and nothing is written.
    std::function<std::optional<int>(const std::vector<std::pair<std::int64_t, QString>>& eventos)>
        escolherEventoSalarioBase;
    // The vacation-third event picker of an opening whose payroll pays
    // vacations (several UT events), over the events ordered by name: the
    // index chosen with "OK", none when closed any other way. Empty: with
    // several events, none is chosen and nothing is written.
    std::function<std::optional<int>(const std::vector<std::pair<std::int64_t, QString>>& eventos)>
        escolherEventoTercoFerias;
    // Told the open competence ("YYYYMM") after a normal payroll was opened or
    // handed over, so that the session's filters start on it; empty: nobody.
    std::function<void(const QString& competencia)> competenciaAberta;
    std::function<QDate()> hoje;                // empty: today
    ui::ExceptionHandler errorHandler;          // empty: the application's
};

// Shown when an opening needs the calculation and the program has none.
inline const QString kMsgSemCalculo =
    QStringLiteral("O cálculo da folha não está disponível nesta versão do sistema; nada foi gerado.");

class TFrmCompetencia : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCompetencia(CompetenciaContext ctx, QWidget* parent = nullptr);

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* JvDBLookupCombo1 = nullptr;   // payroll types: NOME shown; COD_TIPO and TIPO_DECIMO kept
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QCheckBox* CBFuncCampAnt = nullptr;      // hidden: TRANSF_FOLHA_COMP_ANT
    QCheckBox* CBFolComp = nullptr;          // hidden: TRANSF_FOLHA_COMPL

    // The thirteenth code of the rows this opening generates (reset at every OK).
    TTipoDecimo tipoDecimo() const { return m_tipoDecimo; }

public slots:
    void BTNOK1Click();

private:
    FuncaoGeral::DbCtx ctx() const;
    bool vefificaFolhasAbertas(const QString& comp, QChar codTipo);
    bool filtro(QChar codTipo, bool pedeEvento);
    // The new normal month in one transaction; false when it did not go through.
    bool abrirMesNormal(const QString& comp, const QString& compAnt);
    // The first normal payroll of the database: offers a base-salary row to every
    // active bond processed in the payroll and computes them, in one transaction;
    // false when the operator gave up at the event picker or it did not go through.
    bool salariosBasePrimeiraFolha(const QString& comp);
    // The vacation-third event of the vacations paid in the payroll (code and
    // type): 0 when no row is to be written (no vacation paid in it, or no UT
    // event); none when the operator gave up at the picker.
    std::optional<std::int64_t> eventoTercoFerias(const QString& comp, QChar codTipo);
    // A complementary payroll opened: the third's row of the vacations paid in
    // it, computed, in one transaction; false when it did not go through.
    bool tercosFolhaComplementar(const QString& comp, QChar codTipo);
    // The item rows of a thirteenth-salary, salary-advance or vacation-advance
    // payroll and their calculation, in one transaction; false when it did not
    // go through (the form stays open).
    bool gerarFolha(const QString& comp, QChar codTipo, QChar tipoDecimo);
    // The vacation advance's bonds chosen in the collective-vacation filter; none when it was closed.
    std::optional<std::vector<VinculoGerado>> escolherFerias(const QString& comp, std::vector<VinculoGerado> candidatos);
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning);
    const ui::NamedForms& formularios() const;
    void entregar(const QString& comp, QChar codTipo, QChar tipoDecimo);
    // What every opening that passed its checks records before the hand-over: the open
    // competence (normal payrolls) and the month's employer rates; committed.
    void registrarAbertura(const QString& comp, QChar codTipo, const QString& compAnt);

    CompetenciaContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    TTipoDecimo m_tipoDecimo = tdNone;
};

} // namespace calculation::forms
