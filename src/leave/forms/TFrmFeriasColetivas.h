#pragma once
// "Filtro de Férias": which bonds enter a vacation-advance payroll. The
// operator moves bonds from the candidates ("excluídos") to the chosen ones
// ("filtrados"); "&Executar" records the chosen bonds' vacations with the
// periods asked once, reads the chosen bonds for the payroll run and closes.

#include "leave/FeriasColetivas.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDm;

namespace leave::forms {

struct FeriasColetivasContext
{
    TDm* dm = nullptr;                        // required: the main transaction and the configuration
    data::MessageSink* messages = nullptr;    // null: message boxes
    ui::IQuestion* question = nullptr;        // null: a message box
    ui::ExceptionHandler errorHandler;        // empty: the application's handler
    // Asks the periods of the vacations; none when the operator cancelled.
    // Empty: the vacation entry dialog in its period mode.
    std::function<std::optional<PeriodosFerias>()> pedirPeriodos;
    // True: the records of one "&Executar" are committed together. False: they
    // are left in the main transaction for the caller, which commits them with
    // the rest of its run or rolls them back with it.
    bool confirmar = true;
};

class TFrmFeriasColetivas : public QDialog
{
    Q_OBJECT

public:
    // `candidatos` in the caller's order (by registration); `ano` and `mes`
    // (two characters) the competence of the payroll being opened.
    TFrmFeriasColetivas(FeriasColetivasContext context, std::vector<CandidatoColetivo> candidatos, QString ano,
                        QString mes, QWidget* parent = nullptr);
    ~TFrmFeriasColetivas() override;

    QLineEdit* EBuscaOrigem = nullptr;    // "Buscar(Informar a Matrícula ou Nome)"
    QCheckBox* CBPeriodo = nullptr;       // "Apenas servidores dentro do período aquisitivo."
    QTableWidget* GridOrigem = nullptr;
    QLineEdit* EBuscaDestino = nullptr;   // "Buscar(Informar o Nome)"
    QTableWidget* GridDestino = nullptr;
    QPushButton* BtnIncluir = nullptr;        // selected origin rows to the chosen
    QPushButton* BtnExcluir = nullptr;        // selected chosen rows back
    QPushButton* BtnIncluirTodos = nullptr;   // every origin row that passes its search
    QPushButton* BtnExcluirTodos = nullptr;   // every chosen row that passes its search
    QPushButton* BTNExecutar = nullptr;

    const ListasFeriasColetivas& listas() const { return m_listas; }
    // After "&Executar": the chosen bonds as the payroll run reads them.
    const std::vector<VinculoEscolhido>& escolhidos() const { return m_escolhidos; }
    bool executado() const { return m_executado; }

    void BTNExecutarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void buscar();
    void mostrarListas();
    std::vector<int> selecionadas(QTableWidget* grid) const;
    int atual(QTableWidget* grid) const;
    void PreencheFerias();
    bool feriasAutomatico();
    data::MessageSink& messages();
    ui::IQuestion& question();
    void guarded(const std::function<void()>& work);

    FeriasColetivasContext m_ctx;
    ListasFeriasColetivas m_listas;
    QString m_ano;
    QString m_mes;
    std::vector<VinculoEscolhido> m_escolhidos;
    bool m_executado = false;
    std::unique_ptr<data::MessageSink> m_ownSink;
    std::unique_ptr<ui::IQuestion> m_ownQuestion;
};

} // namespace leave::forms
