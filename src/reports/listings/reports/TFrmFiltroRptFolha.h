#pragma once
// "Relatório de Folha de Pagamento": the older central filter of the payroll
// reports. The opener names the mode (listing by sector or posting, the payroll
// summaries, the social-security guides, payslips, the negative net list); the
// form adapts its caption and options to it, and OK hands the operator's choices
// as one value to the mode's report. The listing by sector is printed here; the
// reports of other subsystems are handed in by the program (relatorios).
//
// F10 asks for an additional operation: code "001" sets the partial-report
// percentage the summaries and the listing by sector scale their amounts by.

#include "reports/listings/FolhaCentral.h"
#include "platform/report/Layout.h"
#include "platform/textprint/TextDocument.h"
#include "ui/ExceptionHook.h"
#include "data/FuncaoGeralSql.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDm;
class TDmAux;
class TDmPesquisa;

namespace ui {
class CampoData;
}

namespace listings::reports {

struct FolhaCentralContext
{
    TDm* dm = nullptr;               // required: connection and configuration
    TDmPesquisa* pesquisa = nullptr; // the F2 searches; null: F2 does nothing
    TDmAux* aux = nullptr;           // the advanced filter's searches
    FuncaoGeral::SqlEnv env;         // root and message window (null window: message boxes)
    QString comp_aberta;             // the open competence "YYYYMM"
    ui::ExceptionHandler errorHandler; // empty: the application's handler
    // The reports of the modes printed by other subsystems: given one OK's choices,
    // they run and show their report over `sobre`.
    std::map<ModoFolhaCentral, std::function<void(const EscolhasFolhaCentral&, QWidget* sobre)>> relatorios;
};

class TFrmFiltroRptFolha : public QDialog
{
    Q_OBJECT

public:
    TFrmFiltroRptFolha(FolhaCentralContext context, ModoFolhaCentral modo, QWidget* parent = nullptr);
    ~TFrmFiltroRptFolha() override;

    ModoFolhaCentral modo() const { return m_modo; }

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBMov = nullptr;
    ui::CampoData* DeEmiss = nullptr;
    QLineEdit* EBanco = nullptr;
    QGroupBox* GBFiltros = nullptr;
    QLineEdit *EFunc = nullptr, *EOrg = nullptr, *ELota = nullptr, *EDepto = nullptr, *ESetor = nullptr,
              *ECargo = nullptr, *EFonte = nullptr, *EEve = nullptr;
    QLabel *Lfunc = nullptr, *Lorgao = nullptr, *LLotacao = nullptr, *LDepto = nullptr, *LSetor = nullptr,
           *LCargo = nullptr, *LFonte = nullptr, *LEve = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QGroupBox* RBGConta = nullptr;
    QRadioButton *RBContaSim = nullptr, *RBContaNao = nullptr, *RBContaAmbos = nullptr;
    QCheckBox* CBF_AVANC = nullptr;
    QPushButton* BtnF_Avanc = nullptr;
    QGroupBox* GBImprimir = nullptr;
    // Group A: signatures, admission, workloads; group B: the filter's data.
    QCheckBox *CBAssFunc = nullptr, *CBAssGest = nullptr, *CbAdmiss = nullptr, *CBCH = nullptr,
              *CBDadosFiltro = nullptr, *CBDataHOra = nullptr, *CBLetras = nullptr, *CBEveZerado = nullptr,
              *CBCCSemDoc = nullptr, *CBNivSal = nullptr;
    // " Ordenar por " (the payslips only) and "A partir de" (the text payslips' first bond).
    QGroupBox* GBOrdem = nullptr;
    QComboBox* CBBORDEM = nullptr;
    QSpinBox* SEIni = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNSair = nullptr;

    // The payslip model ("MODELO1" ... "MODELO5") the payslip openers set after creating the form:
    // the ordering is shown, and "Exibir nível salarial" enabled for the band models 1 to 3.
    void definirModeloContraCheque(const QString& modelo);
    const QString& modeloContraCheque() const { return m_modelo; }

    // The choices as the controls stand (the advanced lists of the last advanced OK).
    EscolhasFolhaCentral escolhas() const;
    // The partial-report percentage set through F10 (zero: off).
    sys::Currency valorParcial() const { return m_parcial; }

    // OK: checks the choices, runs the mode's statement and hands the choices to its
    // report. False when refused, when nothing was found or when it failed.
    bool executarOK();
    // F10: the additional operations.
    void operacoesAdicionais();
    // "&Filtro Avançado": the advanced lists (the dialog; replaced in tests by setting them).
    void abrirFiltroAvancado();
    void definirListasAvancadas(const data::FiltroBaseEscolhas& listas);
    // F2 in a code edit: the search of that edit; false when it has none or was cancelled.
    bool abrirBusca(QLineEdit* edit);

    // Asks a text (title, prompt, default); nullopt when cancelled. By default an input box.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> perguntar;
    // Where the listing by sector goes; by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // Where the negative net listing and the text payslips go; by default their preview.
    std::function<void(const textprint::TextDocument&)> mostrarTexto;
    // Replaces the search dialogs (tests): the search list and the column to read.
    std::function<std::optional<QString>(const QString& lista, const QString& coluna)> pesquisar;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void adaptarAoModo();
    void carregar();
    void mensagem(const QString& texto);
    bool guarded(const std::function<void()>& work);
    FuncaoGeral::DbCtx db() const;
    void ligarNome(QLineEdit* edit, QLabel* label, const std::function<QString(const QString&)>& busca);
    void imprimirFolhaSetor(const EscolhasFolhaCentral& e);
    void imprimirLiquidosNegativos(const EscolhasFolhaCentral& e);
    void imprimirContraCheques(const EscolhasFolhaCentral& e);

    FolhaCentralContext m_ctx;
    ModoFolhaCentral m_modo;
    QString m_modelo;
    sys::Currency m_parcial;
    data::FiltroBaseEscolhas m_avancadas;
    std::unique_ptr<data::MessageSink> m_ownSink;
};

} // namespace listings::reports
