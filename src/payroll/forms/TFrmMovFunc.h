#pragma once
// "Movimentação de Funcionários": the bonds the filter selected, picked into
// the destination list, moved to the new value typed. The value is checked
// before anything is written; the run is one unit ("Cancelar" or a failure
// leaves every bond as it was).

#include "payroll/MovimentacaoFuncionarios.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/MessageBoxes.h"

#include <QDialog>

#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {
class CamposCodigo;
}

namespace payroll::forms {

inline const QString kTituloMovimentacao = QStringLiteral("Zevor Ozoze - Movimentação de Funcionários");
inline const QString kMsgConfirmaMovimentacao =
    QStringLiteral("Essas alterações afetarão a Folha mais atual tem certeza que deseja executar essas alterações ?");
inline const QString kMsgMovimentacaoCancelada = QStringLiteral("Operação cancelada pelo usuário.");
inline const QString kMsgMovimentacaoConcluida = QStringLiteral("Operação completada com sucesso.");
inline const QString kMsgSemDestino = QStringLiteral("Escolha os funcionários que serão movimentados.");

class TFrmMovFunc : public QDialog
{
    Q_OBJECT

public:
    TFrmMovFunc(registers::forms::RegisterEnv env, int mov, bool numerado, std::vector<VinculoMovimento> vinculos,
                QWidget* parent = nullptr);
    ~TFrmMovFunc() override;

    QLabel* LTitOrigem = nullptr;
    QLabel* LTitDestino = nullptr;
    QListWidget* LBOrigem = nullptr;
    QListWidget* LbDestino = nullptr;
    QPushButton* BtnPassa = nullptr;        // ">"
    QPushButton* BtnVolta = nullptr;        // "<"
    QPushButton* BtnPassaTodos = nullptr;   // ">>"
    QPushButton* BtnVoltaTodos = nullptr;   // "<<"
    QLabel* LOrigem = nullptr;
    QLineEdit* EDestino = nullptr;
    QLabel* LDestino = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BtnExec = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // The registrations of the destination list, in its order.
    std::vector<QString> destino() const;

public slots:
    void BtnExec1Click();
    void LBOrigemClick();

protected:
    void reject() override;
    // Enter moves to the next control.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mover(QListWidget* de, QListWidget* para, bool todas);
    data::MessageSink& mensagens();

    registers::forms::RegisterEnv m_env;
    int m_mov;
    bool m_numerado;
    std::unique_ptr<ui::MessageBoxSink> m_sinkPadrao;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    ui::CamposCodigo* m_campos = nullptr;
    bool m_rodando = false;
    bool m_cancelar = false;
};

} // namespace payroll::forms
