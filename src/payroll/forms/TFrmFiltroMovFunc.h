#pragma once
// "Selecione os Critérios do Movimento": the movement chosen and the active
// bonds it applies to, filtered by their codes, bond types and admission
// period; OK opens the movement form over them.

#include "payroll/MovimentacaoFuncionarios.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class CamposCodigo;
class CampoData;
class MessageBoxSink;
}

namespace payroll::forms {

class TFrmMovFunc;

class TFrmFiltroMovFunc : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroMovFunc(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmFiltroMovFunc() override;

    QComboBox* CBBMov = nullptr;
    QComboBox* CBBMov2 = nullptr;
    QLineEdit* EFunc = nullptr;
    QLabel* LFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ENUM_ORGAO = nullptr;
    QLabel* LOrg = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* ENUM_SETOR = nullptr;
    QLabel* LSetor = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLabel* LLotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLabel* LDepto = nullptr;
    QLineEdit* EdtCargo = nullptr;
    QLabel* LCargo = nullptr;
    QLineEdit* EFonte = nullptr;
    QLabel* LFonte = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    ui::CampoData* DEINIADM = nullptr;
    ui::CampoData* DEFIMADM = nullptr;
    QPushButton* BtnOK = nullptr;

    bool numerado() const { return m_numerado; }
    // The movement code of the chosen line (0: none).
    int movimento() const;

    // Shows the movement form (tests replace the modal show to drive it).
    std::function<void(TFrmMovFunc&)> mostrarMovimento;

public slots:
    void BTNOK1Click();

protected:
    // Enter moves to the next control.
    void keyPressEvent(QKeyEvent* e) override;

private:
    data::MessageSink& mensagens();

    registers::forms::RegisterEnv m_env;
    bool m_numerado = false;
    std::unique_ptr<ui::MessageBoxSink> m_sinkPadrao;
    ui::CamposCodigo* m_campos = nullptr;
};

} // namespace payroll::forms
