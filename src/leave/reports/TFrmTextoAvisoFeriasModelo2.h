#pragma once
// "Texto Aviso Férias Modelo": the body of the model 2 vacation notices, the
// configuration's TEXTOAVISOPREVIO, edited in place with "&Salvar" and "Sai&r".

#include "ui/TfrmBase.h"

class TDm;

namespace ui {
class DBMemo;
}

namespace leave::reports {

class TFrmTextoAvisoFeriasModelo2 : public ui::TfrmBase
{
    Q_OBJECT

public:
    explicit TFrmTextoAvisoFeriasModelo2(TDm& dm, QWidget* parent = nullptr);

    ui::DBMemo* MemoTexto = nullptr;

    // Reopens the configuration row 1 and puts it in edit (done when shown).
    void abrir();

protected:
    void BTNSalvarClick() override;
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    TDm& m_dm;
    QString m_sqlAnterior; // the configuration's own statement, put back on close
};

} // namespace leave::reports
