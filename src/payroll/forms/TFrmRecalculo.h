#pragma once
// "Recálculo da Folha": recomputes, in one run, every bond of the latest
// payroll of a type that the filters select. The run is one transaction:
// "Cancelar" or a failure leaves every row as it was.

#include "payroll/RecalculoLote.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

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

struct RecalculoContext
{
    TDm* dm = nullptr;                          // required
    TDmPesquisa* pesquisas = nullptr;           // F2 searches
    data::MessageSink* mensagens = nullptr;     // required
    ui::IQuestion* pergunta = nullptr;          // empty: a message box
    QString* nomeform = nullptr;
    FuncaoGeral::SqlEnv sqlEnv;
    CalcularLote calcular;                      // required for a run
    // Replaces the search dialog (tests): list and key column; the chosen key or nothing.
    std::function<std::optional<QString>(const QString& lista, const QString& coluna)> pesquisar;
    ui::ExceptionHandler errorHandler;          // empty: the application's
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
    bool eventFilter(QObject* o, QEvent* e) override;
    // Not while a run is going on: "Cancelar" stops it.
    void reject() override;

private:
    struct Campo
    {
        QLineEdit* edit;
        QLabel* nome;
        QString lista;
        QString coluna;
        QString sqlNome;   // the name by code (one parameter :C); empty: a routine of its own
    };
    FuncaoGeral::DbCtx ctx() const;
    void mostrarNome(const Campo& c);
    void marcados();
    bool decimoEscolhido() const;
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning,
               const QString& titulo = QStringLiteral("Atenção"));

    RecalculoContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    std::vector<Campo> m_campos;
    bool m_cancelar = false;
    bool m_rodando = false;
};

} // namespace payroll::forms
