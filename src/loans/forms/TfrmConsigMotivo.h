#pragma once
// "gula": the Banco do Brasil instalments of the latest normal competence that found no
// deduction in the payroll, with the reason the payroll office gives each. F1 edits the reason
// of the selected row, F2 saves it, Delete drops the edit.

#include "data/MessageSink.h"
#include "loans/ConsigMotivo.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace loans::forms {

class TfrmConsigMotivo : public QDialog
{
    Q_OBJECT

public:
    TfrmConsigMotivo(db::Transaction& tx, data::MessageSink& mensagens, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    const std::vector<MotivoConsig>& cdsArquivo() const { return m_linhas; }
    // The row whose reason is being edited (F1); -1 when none.
    int emEdicao() const { return m_edicao; }

    void editar();   // F1
    void salvar();   // F2
    void cancelar(); // Delete

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carregar();

    db::Transaction& m_tx;
    data::MessageSink& m_mensagens;
    std::vector<MotivoConsig> m_linhas;
    int m_edicao = -1;
};

} // namespace loans::forms
