#pragma once
// "Exportar comprovante de rendimentos": the year, the alimony events, the
// beneficiary rule, the person responsible and the path of the income
// statements file; OK writes it (the base filters do not apply: its own OK
// replaces the base one).

#include "federal/ComprovanteExporta.h"

#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace federal::forms {

class TFrmExportaComprovanteIR : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmExportaComprovanteIR(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EDescPensao = nullptr;
    QLabel* LDescPensao = nullptr;
    QTreeWidget* LVDescPen = nullptr;
    QPushButton* BtnAdicionarPensao = nullptr;
    QPushButton* BtnExcluirPensao = nullptr;
    QRadioButton* RBTODOS = nullptr;
    QRadioButton* RBFUNC_IR = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnProcurar = nullptr;
    QLineEdit* EResponsavel = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;

    // The save dialog with the proposed name; empty: cancelled. Unset: the file dialog.
    std::function<QString(const QString& atual)> escolherArquivo;

    ParametrosComprovante parametros() const;
    void adicionarPensao();
    void excluirPensoes();

protected:
    void BTNOKClick() override;
    // F2 in the event edit opens the search over pay events.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace federal::forms
