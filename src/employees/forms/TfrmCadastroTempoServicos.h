#pragma once
// "Cadastro Tempo de Serviço": per person, periods of service with the days
// that do not count (absences, leaves, suspensions, other), which the
// service-time certificate reads. The period must lie in one year and the
// days not counted must fit in it. A grid over every period with the person's
// name loads the clicked period into the register.

#include "registers/forms/TfrmCadastro.h"

class QGroupBox;

namespace ds {
class Dataset;
}

namespace ui {
class DataSource;
class DBGrid;
}

namespace employees::forms {

registers::RegisterDescription descricaoTempoServicos();

class TfrmCadastroTempoServicos : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmCadastroTempoServicos(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TfrmCadastroTempoServicos() override;

    ui::DBGrid* gridVisualizacao() const { return m_grid; }
    ds::Dataset* visualizacao() const { return m_lista; }
    QPushButton* BTNLocalizar2 = nullptr;   // "&Localizar (geral)": the general search dialog

    // Loads the grid's current period into the register (a grid click).
    void carregarDaGrade();

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizar2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void atualizarGrade();
    void conferirFuncionario();
    void seguirEstado();

    ds::Dataset* m_lista = nullptr;
    ui::DataSource* m_fonteLista = nullptr;
    ui::DBGrid* m_grid = nullptr;
    QGroupBox* m_grupoGrade = nullptr;
    bool m_conferindo = false;
};

} // namespace employees::forms
