#pragma once
// "Geração dos arquivos do Sagres - PB": the month and year of the competence; OK connects the
// court's database again, checks the competence and the registers and writes the seven import
// files beside the court's database file; "Cancelar" stops a run with nothing written.

#include "courts/GeracaoSagresPB.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct GerarParaibaContext
{
    db::Transaction* tx = nullptr; // the main transaction
    TdmSagres* sagres = nullptr;   // the court database's connection
    FuncaoGeral::SqlEnv env;       // root, message window, clock
    // The installation's credentials for a database path.
    std::function<db::ConnectParams(const QString&)> parametros;
    // Shows the findings (the error report's preview); the form's own preview when unset.
    std::function<void(const data::ErrosExportacao&)> mostrarErros;
    // Tests press "Cancelar" from inside the run: called at every step.
    std::function<void(const QString& status)> aoAvancar;
};

class TfrmGerarParaiba : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGerarParaiba(GerarParaibaContext ctx, QWidget* parent = nullptr);
    ~TfrmGerarParaiba() override;

    QComboBox* Cbmes = nullptr;
    QComboBox* Cbano = nullptr;
    QLineEdit* feArquivo = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    const QString& CdUG() const { return m_cdUG; }
    const QDate& DataNascMaxSagres() const { return m_nascMax; }
    // The last run's outcome.
    const data::SaidaExportacao& ultimaSaida() const { return m_saida; }

    void btnGerarClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class Andamento;

    GerarParaibaContext m_ctx;
    QString m_cdUG;
    QDate m_hoje;
    QDate m_nascMax;
    data::SaidaExportacao m_saida;
    bool m_rodando = false;
    bool m_cancelar = false;
};

} // namespace courts::forms
