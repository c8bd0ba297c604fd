#pragma once
// "Gerar SIAI-RN": the competence, the creation date, the remittance sequence, the
// correction box and the two responsible persons (filled from the configuration, changed only
// for the run); OK checks the boxes and the registers and writes the payroll remittance and
// the staff table into the root's "SIAIRN/<unit>/" folder, with the next sequence stored.

#include "courts/GeracaoSiaiRN.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct GerarSIAIRNContext
{
    db::Transaction* tx = nullptr; // the main transaction
    FuncaoGeral::SqlEnv env;       // root, message window, today
    // The moment of each file's key; the system clock when unset.
    std::function<QDateTime()> agora;
    // Shows the findings; the error report's preview when unset.
    std::function<void(const data::ErrosExportacao&)> mostrarErros;
};

class TfrmGerarSIAIRN : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGerarSIAIRN(GerarSIAIRNContext ctx, QWidget* parent = nullptr);
    ~TfrmGerarSIAIRN() override;

    QComboBox* Cbmes = nullptr;
    QComboBox* Cbano = nullptr;
    QDateEdit* dtageracao = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cbretificacao = nullptr;
    QLineEdit* edtNomeGeral = nullptr;
    QLineEdit* edtCpfgeral = nullptr;
    QLineEdit* edtEmailGeral = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* edtNomeEnvio = nullptr;
    QLineEdit* edtCpfEnvio = nullptr;
    QLineEdit* edtEmailEnvio = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QLineEdit* ECaminho = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;

    const QString& CdUGRN() const { return m_cdUG; }
    const data::SaidaExportacao& ultimaSaida() const { return m_saida; }

    void BTNOKClick();
    // Leaving a CPF box: a text that is not a CPF gives "CPF Inválido !" and the focus back.
    void edtCpfgeralExit();
    void edtCpfEnvioExit();
    // The status animation the window declares: appends the next of ".", "..", "..." and
    // the empty text to the status label. No timer drives it.
    void Timer1Timer();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    class Andamento;
    bool obrigatorios();
    void sairCpf(QLineEdit* box);

    GerarSIAIRNContext m_ctx;
    QString m_cdUG;
    qint64 m_codigoConfig = 0;
    QString m_sLoad;
    data::SaidaExportacao m_saida;
    bool m_rodando = false;
    bool m_avisandoCpf = false;
};

} // namespace courts::forms
