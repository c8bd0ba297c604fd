#pragma once
// "Relatório comparativo de folha": the current competence and payroll type (the
// base's), the previous competence, the bank, the events whose amounts are not
// compared, the movements to ignore and "Comparar Somente Eventos Fixos"; OK
// compares the two payrolls bond by bond and previews the listed bonds.

#include "platform/report/Layout.h"
#include "reports/summaries/ComparativoFolha.h"
#include "ui/TFrmFiltroBase.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QTreeWidget;

namespace summaries::reports {

class TFrmFiltroRptComparativoFolha : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptComparativoFolha(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EAnoAnt = nullptr;
    QComboBox* CBBMesAnt = nullptr;
    QLineEdit* EBanco = nullptr;
    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    QTreeWidget* LVEve = nullptr;
    QPushButton *BtnAdicionar = nullptr, *BtnExcluir = nullptr, *BtnLimpar = nullptr;
    // In AtributoEstrutura order: organs, sectors, postings, posts, bond types, sources, departments.
    std::array<QCheckBox*, NumAtributos> ignorar{};
    QCheckBox* CBFixos = nullptr;
    QProgressBar* PBar = nullptr;
    QLabel* LProg = nullptr;

    // "&Adicionar": the trimmed code and the shown name appended to the list.
    void adicionarEvento();
    // The choices as the controls stand.
    ParametrosComparativo parametros() const;

    // Where the report goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The statements of the last run.
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_comandos = 0;
};

} // namespace summaries::reports
