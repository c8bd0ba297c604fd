#pragma once
// "Cadastro de Mensagens de Contracheque": the texts the payslips print in their
// message area, per payroll (year, month, payroll type), with the bond types and the
// optional person, bond, organ, budget unit, sector, department, posting, position or
// funding source they are meant for.
//
// The bond-type list is not bound to the record: it is filled from the current
// message when the form opens, on New, Cancel, Delete and when the grid's current
// row changes, and written into VINCULOS only by Save ("1,10": codes in code order).

#include "registers/forms/TfrmCadastro.h"

#include <QList>

class QCheckBox;
class QListWidget;

namespace payslips::forms {

// The VINCULOS text of the ticked codes: in code order, comma-separated, no trailing
// comma; empty when none is ticked.
QString listaVinculos(QList<int> codigos);
// The codes of a stored VINCULOS text (a trailing comma or blanks are read past).
QList<int> codigosVinculos(const QString& vinculos);

registers::RegisterDescription descricaoMensagensCC();

class TfrmMensagensCC : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmMensagensCC(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QListWidget* CLBVinculos = nullptr;   // one checkable item per bond type, "<code> - <name>"
    QCheckBox* CBMarcar = nullptr;        // "Marcar todos" / "Desmarcar Todos"

    // Refills the bond-type list from the current message.
    void CarregaVinculos();

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;

private:
    void marcarTodos(bool marcar);
    void atualizarCaixaMarcar();
    void padMatricula();
    QList<int> marcados() const;

    bool m_preenchendo = false;
};

} // namespace payslips::forms
