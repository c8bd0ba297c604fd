#pragma once
// "Demonstrativos": the demonstratives N14, N15 and N25 of one competence,
// previewed as reports or written as semicolon-separated files.

#include "data/reports/UMalaDireta.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pension::forms {

class TFrmFiltroRptDemonstrativo14 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptDemonstrativo14(ui::FiltroBaseContext context, QString operador, QWidget* parent = nullptr);
    ~TFrmFiltroRptDemonstrativo14() override;

    QComboBox* cbbtipo = nullptr;      // "Tipo de Demonstrativo"
    QCheckBox* CBGeraCSV = nullptr;    // "Gerar ODS"
    QLineEdit* ECaminhoCSV = nullptr;  // the file's full path
    QPushButton* btnProcurar = nullptr; // "Procurar"
    QProgressBar* GProgresso = nullptr;

    // "Procurar": the chosen item's text and ".CSV" proposed; the choice goes to the path.
    void btnProcurarClick();

    // Where the report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;
    // Asks for the file (the proposed name given); empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;

protected:
    void BTNOKClick() override;

private:
    void demonstrativo14();
    void demonstrativo15();
    void demonstrativo25();
    // Empty path: the message, the focus, the silent abort.
    void exigirCaminho();
    void apagarExistente();
    void gravar(UMalaDireta::LinhasCSV linhas);
    void semRegistros();

    QString m_operador;
};

} // namespace pension::forms
