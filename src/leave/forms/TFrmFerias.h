#pragma once
// "Cadastro de Férias": the vacation records of the bonds. Beside the record
// it shows the bond's name, admission, how many acquisition periods have a
// record ("Férias Gozadas") and how many are still due ("Férias a Gozar"),
// and the bond's history. A bond set on a new or edited record proposes the
// period after the taken ones; saving warns of leaves without vacation rights
// in the period and stores the record anyway, and refuses a record paid in a
// payroll already closed.

#include "leave/PeriodosAquisitivos.h"
#include "leave/reports/TFrmSelTipoRptFerias.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/DBGrid.h"

#include <QGroupBox>
#include <QPointer>

class QLabel;
class QPushButton;

namespace ds {
class Dataset;
}

namespace leave::forms {

class TFrmFerias : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmFerias(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmFerias() override;

    // The counts of a bond's periods on the form's day (0 and 0 when no bond has it).
    SituacaoFerias info_ferias(const QString& matricula);

    ds::Dataset* historico() const { return m_historico; }
    ui::DBGrid* gridHistorico() const { return m_gridHistorico; }
    QLabel* labelGozadas() const { return m_gozadas; }
    QLabel* labelAGozar() const { return m_aGozar; }
    QLabel* labelAdmissao() const { return m_admissao; }

    // "Imprimir": the vacation documents of the current record.
    QPushButton* BTNImprimir = nullptr;
    // Opens the documents' chooser for the record; by default modally over the form.
    std::function<void(const reports::TFrmSelTipoRptFerias::Registro&)> abrirImpressao;
    // The vacation-third event when several exist (code, name, ordered by
    // name): the index chosen, none when the picker was closed. By default
    // the base salary's picker with the third's text.
    std::function<std::optional<int>(const std::vector<std::pair<std::int64_t, QString>>&)> escolherEventoTerco;

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    // A row of the history chosen: the register shows that record alone.
    void historicoEscolhido();
    void BTNImprimirClick();

private:
    void exibedados();
    void limpatela();
    // The bond of the record being edited is set: person, counts, proposed period.
    void vinculoInformado();
    QString matriculaAtual() const;
    // The payroll the record names is closed (a new record, or one moved to
    // another payroll): the message that refuses the save; empty otherwise.
    QString recusaFolhaFechada();
    // The record saved is paid in a normal or complementary payroll that is
    // open: the bond's third's row there, computed, unless it has one.
    void tercoNaFolhaAberta();

    ds::Dataset* m_historico = nullptr;
    QPointer<ui::DBGrid> m_gridHistorico;
    QPointer<QGroupBox> m_grupoHistorico;
    QLabel* m_gozadas = nullptr;
    QLabel* m_aGozar = nullptr;
    QLabel* m_admissao = nullptr;
};

} // namespace leave::forms
