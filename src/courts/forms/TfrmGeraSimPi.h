#pragma once
// "Geração Sagres PI/PE": the month and year of a closed competence, the managing unit (shown
// for PI) and the folder the files go to; OK runs the export, "Cancelar" stops it with nothing
// written.

#include "courts/GeracaoSagresPI.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct GeraSimPiContext
{
    db::Transaction* tx = nullptr; // the main transaction
    FuncaoGeral::SqlEnv env;       // root, message window
    QString uf;                    // COD_UF_ENTIDADE
    // Shows the findings (the error report's preview); the form's own preview when unset.
    std::function<void(const data::ErrosExportacao&)> mostrarErros;
    // Tests put a failing rename in place of the file system's.
    textfile::Output::Rename renomear;
    // Tests press "Cancelar" from inside the run: called at every step.
    std::function<void(const QString& status)> aoAvancar;
};

class TfrmGeraSimPi : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGeraSimPi(GeraSimPiContext ctx, QWidget* parent = nullptr);
    ~TfrmGeraSimPi() override;

    QComboBox* Cbmes = nullptr;
    QComboBox* Cbano = nullptr;
    QLabel* LUGSagresPI = nullptr;
    QLineEdit* DBEUGPI = nullptr;
    QLineEdit* ECaminho = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    const QString& CdUGSagres() const { return m_unidade; }
    // The last run's outcome.
    const data::SaidaExportacao& ultimaSaida() const { return m_saida; }

    void BTNOKClick();
    void ECaminhoEnter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Andamento;

    GeraSimPiContext m_ctx;
    QString m_unidade;
    data::SaidaExportacao m_saida;
    bool m_rodando = false;
    bool m_cancelar = false;
};

} // namespace courts::forms
