#pragma once
// "Rescisão": the rescission records of the bonds. A record takes the
// dismissal and admission dates from its bond on save, with the kind of
// rescission, the notice and the competence of the payroll that pays it
// (the dismissal month when none is given). From it the rescission is
// computed into that payroll; deleting it can remove its pay rows and
// recompute the bond.

#include "leave/Rescisao.h"
#include "leave/TermoRescisaoTRCT.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/DBGrid.h"

#include <QGroupBox>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace leave::forms {

class TFrmRescisao : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmRescisao(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmRescisao() override;

    QComboBox* CBBTIPO_RESC = nullptr;
    QComboBox* CBBT_Aviso = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QLabel* LDataAdmiss = nullptr;
    QLabel* LOrigemDeslig = nullptr;   // where the dismissal date comes from and where it is typed
    // The bond's complete acquisition periods without a vacation registered by the dismissal, named.
    QLabel* LPeriodosVencidos = nullptr;
    QLabel* LRegraRescisao = nullptr;  // what the kind and notice chosen pay, when they differ from the usual
    QPushButton* BtnCalcularRescisao = nullptr;
    QPushButton* BtnGerarTRCT = nullptr;
    ds::Dataset* historico() const { return m_historico; }
    ui::DBGrid* gridHistorico() const { return m_gridHistorico; }

    // The open competence ("YYYYMM") New proposes; read from the configuration when the form opens.
    QString comp_aberta;
    // The engines the deletion recomputes with (tests replace them).
    calculation::Motores motores;
    // Opens the calculation of a rescission into its receipt competence; by default modally.
    std::function<void(std::int64_t codigo, const CompetenciaRescisao& recebimento)> abrirCalculo;
    // Prints the rescission term (TRCT) of the current rescission in the payment
    // competence on the screen; by default in a preview (tests replace it).
    std::function<void(const ParametrosTRCT&)> gerarTRCT;

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    void TBXButton2Click();      // "Calcular Rescisão"
    void bsSkinButton1Click();   // "Gerar TRCT"
    void historicoEscolhido();
    void exibedados();

protected:
    // The kind and notice combos stand for TIPO and TAVISOPREVIO, which a save writes from them:
    // a required one left empty is named by its caption and focused.
    QWidget* controleDoCampo(const ds::Dataset& dataset, const QString& campo) const override;

private:
    void mostrar(bool competencia);
    // The bond's periods due by the dismissal named in LPeriodosVencidos; hidden without one.
    void mostrarPeriodosVencidos(const QString& matricula);
    void mostrarRegra();
    void prepararPesquisaDesligados();
    std::optional<std::int64_t> codigoAtual() const;
    AmbienteRescisao ambiente();

    ds::Dataset* m_historico = nullptr;
    QPointer<ui::DBGrid> m_gridHistorico;
    QPointer<QGroupBox> m_grupoHistorico;
};

} // namespace leave::forms
