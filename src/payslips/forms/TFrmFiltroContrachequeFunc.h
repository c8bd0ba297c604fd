#pragma once
// "Contracheques do Funcionário": one bond's payslips over a range of competences
// of one payroll type, one payslip per competence, in the chosen model.

#include "data/FuncaoGeralLookups.h"
#include "payslips/reports/ModelosContraCheque.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace payslips::forms {

inline const QString kMsgPreenchaCampos = QStringLiteral("Preencha os campos corretamente.");
inline const QString kMsgSelecioneModelo = QStringLiteral("Selecione o modelo de contracheque.");

class TFrmFiltroContrachequeFunc : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroContrachequeFunc(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QComboBox* CBMes_ref = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBBMES_FIM = nullptr;
    QLineEdit* EANOFIM = nullptr;
    QComboBox* CBBMov = nullptr;
    QLineEdit* Ecodigo = nullptr;
    QLineEdit* EDescricao = nullptr;
    QComboBox* CBBModelo = nullptr;
    QCheckBox* CBNivSal = nullptr;
    QLabel* LApartir = nullptr;
    QSpinBox* SEIni = nullptr;
    QPlainTextEdit* MemoObs = nullptr;
    QPushButton* BTNOK = nullptr;

    // Whether the model of that item can be printed (its model is in the program).
    bool modeloDisponivel(int item) const;
    // What a run printed goes here (tests); empty: the preview.
    std::function<void(reports::SaidaContraCheque&)> mostrar;

public slots:
    void BTNOKClick();
    void CBBModeloChange();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FuncaoGeral::DbCtx ctx() const;
    void aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção"));
    void imprimir(int numero);

    registers::forms::RegisterEnv m_env;
    bool m_mostrado = false;
};

} // namespace payslips::forms
