#pragma once
// "Níveis Salariais": the levels and, on the second page, the CS events of the
// current level with their percentages.

#include "calculation/CalculoFolha.h"
#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

class TFrmNiveisSalariais : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmNiveisSalariais(RegisterEnv env, QWidget* parent = nullptr);

    // The older engine the carrying into the payroll computes with (tests
    // replace it); by default the program's.
    calculation::FabricaCalculo& motorAntigo() { return m_motorAntigo; }

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;

protected:
    bool canLeavePage(int from, int to) const override;
    void pageChanged(int pageIndex) override;
    // After an existing level was saved and committed: carrying its salary
    // into the latest normal payroll. Not called for a new level.
    virtual void carregarSalarioNaFolha(std::int64_t nivel);

private:
    bool onEventsPage() const;
    void loadLevelEvents(std::optional<std::int64_t> locateId);

    calculation::FabricaCalculo m_motorAntigo = calculation::motoresDoPrograma().antigo;
};

} // namespace registers::forms
