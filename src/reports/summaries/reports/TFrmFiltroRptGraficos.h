#pragma once
// "Gráficos da folha de pagamento": the chart filter, a plain form. A competence
// and payroll type, the chart ("Evento por Funcionário", "Bruto por órgão",
// "Líquido por órgão"), codes typed or searched with F2 (organs, budget units and
// sectors by their numbers when the entity numbers them), the bond types; OK
// charts the choices and previews them. The form stays open.

#include "platform/report/Layout.h"
#include "reports/summaries/GraficosFolha.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmFiltroBase.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace summaries::reports {

class TFrmFiltroRptGraficos : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptGraficos(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptGraficos() override;

    QTabWidget* PageControl = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBMov = nullptr;
    QComboBox* CBBTipoGraf = nullptr;
    QLineEdit *EFunc = nullptr, *EOrg = nullptr, *EUnidOrc = nullptr, *ESetor = nullptr, *EdtLotacao = nullptr,
              *EDepto = nullptr, *EdtCargo = nullptr, *Eeve = nullptr, *Efonte = nullptr;
    QLabel *LFunc = nullptr, *LOrgao = nullptr, *LUnidOrc = nullptr, *LSetor = nullptr, *LLotacao = nullptr,
           *LDepto = nullptr, *LCargo = nullptr, *LEve = nullptr, *LFonte = nullptr;
    QLineEdit *ENumOrg = nullptr, *ENUM_UO = nullptr, *ENum_Setor = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BtnOK = nullptr;

    // The entity numbers its organs, budget units and sectors.
    bool numerado() const { return m_numerado; }
    // The chart's choices as the controls stand.
    ParametrosGrafico parametros() const;

    // Where the chart goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // Replaces the search lists (tests): the list's name and the column to read.
    std::function<std::optional<QString>(const QString& lista, const QString& coluna)> pesquisar;

    // OK, guarded: false when refused or failed.
    bool executarOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtnOKClick();
    void numeroMudou(QLineEdit* numero);
    void CLBVinculoClickCheck();
    bool guarded(const std::function<void()>& work);
    void aviso(const QString& texto);
    FuncaoGeral::DbCtx db() const;

    ui::FiltroBaseContext m_ctx;
    bool m_numerado = false;
    int m_sincronizando = 0;
    std::unique_ptr<ui::MessageBoxSink> m_ownSink;
};

} // namespace summaries::reports
