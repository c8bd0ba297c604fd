#pragma once
// "Importação de eventos": the operator chooses a layout, a file and an
// event; the import writes one pay row per found bond into the open
// competence's normal payroll and shows what it did in the report
// "IMPORTAÇÃO DE EVENTOS". The report's lines add up while the form is open.

#include "registers/ImportaEventosLayout.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace report {
class Document;
}

namespace registers::forms {

class TFrmImportaeventosLayout : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaeventosLayout(RegisterEnv env, QWidget* parent = nullptr);

    QComboBox* cbLayout = nullptr;      // "Selecione o Layout"
    QLineEdit* edArquivo = nullptr;     // "Arquivo:"
    QLineEdit* edEvento = nullptr;      // "Evento (F2 - Para Pesquisar)"
    QLabel* lbEvento = nullptr;         // the event's name
    QProgressBar* progresso = nullptr;
    QLabel* lbRegistro = nullptr;       // "Registro n de total"
    QPushButton* BTNOK = nullptr;       // "&OK"

    const std::vector<EntradaImportacao>& entradas() const { return m_entradas; }
    // Shows the report (tests replace it; default: the preview window).
    std::function<void(const report::Document&)> mostrarRelatorio;
    // Chooses the file (tests replace it; default: the file dialog).
    std::function<QString()> escolherArquivo;

    void BTNOKClick();
    void pesquisarEvento();
    void carregarLayouts();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostrarEvento();
    data::MessageSink& mensagens();

    RegisterEnv m_env;
    std::vector<EntradaImportacao> m_entradas;
    std::unique_ptr<data::MessageSink> m_ownSink;
    std::unique_ptr<ui::IQuestion> m_ownQuestion;
};

} // namespace registers::forms
