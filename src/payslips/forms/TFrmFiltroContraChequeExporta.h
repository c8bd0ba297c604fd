#pragma once
// "Contracheque em formato de exportação": writes the payslips of one payroll
// as fixed-width text files (payslips::exportarContraCheques), one file or one
// per group, and records the run in the operation history.

#include "payslips/ExportaContraCheque.h"
#include "data/FuncaoGeralLookups.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {
class PainelFiltros;
}

namespace payslips::forms {

class TFrmFiltroContraChequeExporta : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroContraChequeExporta(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBMov = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit *EFunc = nullptr, *EOrg = nullptr, *ELota = nullptr, *EDepto = nullptr, *ESetor = nullptr,
              *ECargo = nullptr, *EFonte = nullptr, *EUnidOrc = nullptr;
    QLineEdit *ENumOrg = nullptr, *ENUM_UO = nullptr, *ENum_Setor = nullptr;
    QPlainTextEdit* MemMensagem = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BTNProcurar = nullptr;
    QDoubleSpinBox* ceMargem = nullptr;
    QGroupBox* RgGroup = nullptr;
    QList<QRadioButton*> itensGrupo; // 'Por Órgão.' ... 'Nenhum.'
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BTNOK = nullptr;

    // The name shown beside a filter edit.
    QString nomeDe(QLineEdit* edit) const;
    // The save dialog of "Procurar ..." (tests replace it); empty: cancelled.
    std::function<QString(const QString& atual)> escolherArquivo;

public slots:
    void BTNOKClick();

private:
    FuncaoGeral::DbCtx ctx() const;
    // A number typed: the code edit behind it and the name.
    void mostrarNumero(QLineEdit* numero);
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning,
               const QString& titulo = QStringLiteral("Atenção"));
    EscolhasExportacao escolhas() const;
    void salvarHistorico();

    registers::forms::RegisterEnv m_env;
    ui::PainelFiltros* m_painel = nullptr;
    bool m_numerado = false;
    bool m_rodando = false;
};

} // namespace payslips::forms
