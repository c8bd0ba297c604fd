#pragma once
// "Totalizadores": named sums over pay events, either one of the payroll's
// fixed sums or a list of events each added or subtracted. The group
// "Eventos " lists the event rows of the current totalizer and has its own
// buttons acting on them; deleting a totalizer deletes its event rows.

#include "registers/forms/TfrmCadastro.h"

#include <optional>

class QGroupBox;

namespace registers::forms {

RegisterDescription descricaoTotalizadores();

class TfrmTotalizadores : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmTotalizadores(RegisterEnv env, QWidget* parent = nullptr);

    // The buttons of the group "Eventos ".
    QPushButton* BTNnovoEvento = nullptr;
    QPushButton* BTNeditarEvento = nullptr;
    QPushButton* BTNSalvarEvento = nullptr;
    QPushButton* BTNCancelarEvento = nullptr;
    QPushButton* BTNExcluirEvento = nullptr;

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;

private:
    bool nosEventos() const { return IndiceDataSource == 1; }
    // Runs a button on the event rows; the buttons return to the totalizer
    // once no event row is being edited.
    void noGrupoEventos(void (TfrmTotalizadores::*acao)());
    void carregarEventos(std::optional<db::Value> localizar);
    void seguirEstado();

    QGroupBox* m_grupo = nullptr;
};

} // namespace registers::forms
