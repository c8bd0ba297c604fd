#pragma once
// "Recálculo da Folha": recomputes, in one run, every bond of the latest
// payroll of a type that the filters select. The run is one transaction:
// "Cancelar" or a failure leaves every row as it was.

#include "payroll/RecalculoLote.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDm;
class TDmPesquisa;


namespace payroll::forms {

struct RecalculoContext : ui::ContextoFiltros
{
    CalcularLote calcular;                      // required for a run
};

inline const QString kMsgInformeTipo = QStringLiteral("Informe o tipo de folha ?");
inline const QString kMsgConfirmaRecalculo =
    QStringLiteral("Essas alterações afetarão a Folha mais atual \ntem certeza que deseja executar essas alterações ?");
inline const QString kMsgSucesso = QStringLiteral("Operação realizada com sucesso.");
inline const QString kMsgSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");

class TFrmRecalculo : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRecalculo(RecalculoContext ctx, QWidget* parent = nullptr);

    QComboBox* CBBTIPOFOLHA = nullptr;
    QCheckBox* CBTipoParcela = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* CBMarcar = nullptr;
    QLineEdit* EFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* EdtCargo = nullptr;
    QLineEdit* EFonte = nullptr;
    QLineEdit* Eeve = nullptr;
    QLineEdit* ENIvSal = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BTNExecutar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNSair = nullptr;

    // The name shown beside a filter field.
    QString nomeDe(QLineEdit* campo) const;

public slots:
    void BTNExecutarClick();

protected:
    // Not while a run is going on: "Cancelar" stops it.
    void reject() override;

private:
    FuncaoGeral::DbCtx ctx() const;
    bool decimoEscolhido() const;
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning,
               const QString& titulo = QStringLiteral("Atenção"));

    RecalculoContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    ui::PainelFiltros* m_painel = nullptr;
    bool m_cancelar = false;
    bool m_rodando = false;
};

} // namespace payroll::forms
