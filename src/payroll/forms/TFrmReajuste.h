#pragma once
// "Reajuste Salarial": raises (or lowers) by an amount or a percentage the base
// of the base-salary or salary-complement rows of the latest competence that
// match the filters, and recomputes each bond touched; "&Imprimir" previews
// the same rows and figures. The run is one transaction: "Cancelar" or a
// failure leaves every row as it was.

#include "payroll/ReajusteSalarial.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/report/Layout.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDm;
class TDmPesquisa;

namespace ui {
class CampoData;
}

namespace payroll::forms {

struct ReajusteContext : ui::ContextoFiltros
{
    QString usuario;                            // USUARIO of the rows the engine adds
    std::function<QDate()> hoje;                // empty: the clock's
    // Shows the preview's document (tests); empty: the preview window.
    std::function<void(const report::Document&)> mostrarRelatorio;
};

class TFrmReajuste : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmReajuste(ReajusteContext ctx, QWidget* parent = nullptr);

    QLineEdit* JvVESal = nullptr;
    QLineEdit* JvVESalFim = nullptr;
    QLineEdit* Eeve = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ELota = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* ECargo = nullptr;
    QLineEdit* EFonte = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RbMoeda = nullptr;            // RgTpReajuste, item "Moeda"
    QRadioButton* RbPercentual = nullptr;       // RgTpReajuste, item "Percentual"
    QLineEdit* JvVEValor = nullptr;
    QComboBox* CBBTPSAL = nullptr;
    ui::CampoData* DeIniPeriodo = nullptr;
    ui::CampoData* DEFimPeriodo = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* bsSkinButton1 = nullptr;       // "&Imprimir"

    // The name shown beside a filter field.
    QString nomeDe(QLineEdit* campo) const;

public slots:
    void BtnOKClick();
    void bsSkinButton1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Not while a run is going on.
    void reject() override;

private:
    FuncaoGeral::DbCtx ctx() const;
    void formatarValor();
    void aviso(const QString& texto);
    // The inputs as the rules read them; a refusal's message when a value is not a number.
    std::optional<FiltroReajuste> filtro();
    TipoReajuste tipo() const;

    ReajusteContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    ui::PainelFiltros* m_painel = nullptr;
    bool m_rodando = false;
};

} // namespace payroll::forms
