#pragma once
// "Itens Remuneratórios": the court remuneration-item records of one pay event.
// Opened from the event register it shows the records of the event current
// there (the shared pay-event dataset, while the event register is the form
// in front); from the menu it starts empty. While it is open the form in front
// is "IR_TCM_CE"; the name in front before it is given back when it closes.

#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

class TFrmIR_TCM_CE : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmIR_TCM_CE(RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmIR_TCM_CE() override;

    // Shows the records of an event (none for a null event), the one with
    // `codigo` current when given.
    void mostrarEvento(const db::Value& evento, const db::Value& codigo = {});
    // The display routine the search dialog calls: the current record's names and lists.
    void exibedados();
    const db::Value& evento() const { return m_evento; }

public slots:
    void BTNSalvarClick() override;
    void BTNLocalizarClick() override;

private:
    TFrmIR_TCM_CE(QString anterior, RegisterEnv&& env, QWidget* parent);
    void restaurarNomeform();

    QString m_anterior;
    bool m_restaurado = false;
    db::Value m_evento;
};

} // namespace registers::forms
