#pragma once
// "Contribuição Recolhida": the thirteen paid amounts of a yearly table,
// typed just before the preview. TFrmContribRecolhidaD11 and
// TFrmContribRecolhidaD12 are this form over the N11 and the N12 table.
// "&Confirmar" hands the texts as typed to the preview; the form stays open
// for new amounts. Nothing is stored.

#include "pension/Demonstrativos.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pension::forms {

class TFrmContribRecolhida : public QDialog
{
    Q_OBJECT

public:
    using Confirmar = std::function<void(const std::array<QString, kLinhas>& recolhidas)>;
    // `confirmar` previews the report with the texts; `erro` shows a text
    // that is no number (empty: the application's handler).
    TFrmContribRecolhida(Confirmar confirmar, ui::ExceptionHandler erro, QWidget* parent = nullptr);

    // EJAN .. EDEZ, EDECTER.
    std::array<QLineEdit*, kLinhas> edits{};
    QPushButton* bsSkinButton1 = nullptr;

    // Leaving an edit: a text whose second character is not "$" is read as a
    // number in the system's notation and shown "R$ ###,##0.00"; a text that
    // is no number raises data::ConversionError and stays as typed.
    void sair(int indice);
    // "&Confirmar".
    void bsSkinButton1Click();

    // "R$ ###,##0.00" of a typed text; raises data::ConversionError when it is no number.
    static QString formatarDigitado(const QString& texto);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Confirmar m_confirmar;
    ui::ExceptionHandler m_erro;
};

class TFrmContribRecolhidaD11 : public TFrmContribRecolhida
{
    Q_OBJECT
public:
    using TFrmContribRecolhida::TFrmContribRecolhida;
};

class TFrmContribRecolhidaD12 : public TFrmContribRecolhida
{
    Q_OBJECT
public:
    using TFrmContribRecolhida::TFrmContribRecolhida;
};

} // namespace pension::forms
