#pragma once
// "Margem consignável": for a competence and payroll type, the margin list printed, as a CSV
// file or merged into the operator's document template, or the per-employee margin
// declarations. The margin percentage typed is remembered for the next time the form opens.

#include "loans/MargemConsigLista.h"
#include "loans/reports/TRptMargemConsig.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <QUrl>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace loans::forms {

class TFrmFIltroRptMargemConsig : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFIltroRptMargemConsig(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* ceMargem = nullptr;
    QGroupBox* RGRelatorio = nullptr;      // " Gerar Declarações ?": "Sim" (id 0), "Não" (id 1)
    QButtonGroup* grupoRelatorio = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* CBB_Banco = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* EBanco = nullptr;
    QGroupBox* RgGroup = nullptr;          // "Agrupamento": ids in the order of AgrupamentoMargem
    QButtonGroup* grupoAgrupamento = nullptr;
    QCheckBox* CBQuebra = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QCheckBox* CBEscNome = nullptr;        // hidden
    QCheckBox* CBCsv = nullptr;
    QCheckBox* CBMargemWord = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;

    // The percentage typed (0 to 100); nullopt when it is no number in that range.
    std::optional<sys::Currency> percentual() const;
    // The choices of the form as the statements take them (after OK's checks).
    SelecaoMargemConsig selecao() const;
    reports::ParametrosRptMargemConsig parametros() const;
    bool declaracoes() const;

    // Replaceable for tests: the preview, the CSV dialog, the template choice of the mail
    // merge and the opening of the merged document.
    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(std::function<UMalaDireta::LinhasCSV()>)> exportarCsv;
    std::function<QString()> escolherModelo;
    std::function<bool(const QUrl&)> abrirDocumento;
    // The mail merge's data file ("doc/margens.csv" under the installation root).
    static QString arquivoMalaDireta();

    void done(int r) override;

protected:
    void BTNOKClick() override;

private:
    void montarControles();
    void RGRelatorioClick();
    void CBMargemWordClick();
    void lerMargem();
    void salvarMargem();
    void malaDireta(std::shared_ptr<LeitorMargemConsig> leitor);
};

} // namespace loans::forms
