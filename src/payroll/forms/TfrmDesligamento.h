#pragma once
// "Desligamento Coletivo": one set of dismissal data, a list of bonds of the
// latest payroll built by searches and trimmed by hand, and the run that
// dismisses them all in one unit ("Cancelar" or a failure leaves every table
// as it was).

#include "payroll/DesligamentoColetivo.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/MessageBoxes.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

namespace ui {
class CamposCodigo;
class CampoData;
}

namespace payroll::forms {


class TfrmDesligamento : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDesligamento(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TfrmDesligamento() override;

    QTabWidget* PageControl = nullptr;
    // "Dados Básicos"
    QGroupBox* GBDados = nullptr;
    ui::CampoData* DBEDataDeslig = nullptr;
    QComboBox* DBCBBCODDESLIG = nullptr;
    QGroupBox* GBSituacao = nullptr;
    QLineEdit* DBEMotivo = nullptr;
    QGroupBox* GBTcm = nullptr;
    QLabel* LNumExpDeslig = nullptr;
    QLineEdit* DBENumExpDeslig = nullptr;
    QComboBox* DBCBBTipoDeslig = nullptr;
    QComboBox* DBCBBTipoExpDeslig = nullptr;
    ui::CampoData* DBEDataExpDelisg = nullptr;
    ui::CampoData* DBEDataPubliDeslig = nullptr;
    // "Filtros"
    QComboBox* CBBTIPOFOLHA = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* cbbexcluireventos = nullptr;
    QCheckBox* cbBuscaNumExped = nullptr;
    QCheckBox* CBF_AVANC = nullptr;
    QTabWidget* PCFiltros = nullptr;
    QLineEdit* EFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ENUM_ORGAO = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* ENUM_SETOR = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* EdtCargo = nullptr;
    QLineEdit* ECComiss = nullptr;
    QLineEdit* EFonte = nullptr;
    QLineEdit* Eeve = nullptr;
    QLineEdit* ENivSal = nullptr;
    // Advanced lists: entry, list (code, name), selection kind.
    struct ListaAvancada
    {
        QLineEdit* entrada = nullptr;
        QLabel* nome = nullptr;
        QTreeWidget* lista = nullptr;
        QComboBox* tipo = nullptr;   // "Seleção" / "Deselecão"
        QPushButton* adicionar = nullptr;
        QPushButton* excluir = nullptr;
        QPushButton* limpar = nullptr;
    };
    enum Lista { LFunc, LOrg, LUO, LSet, LFon, LLot, LDep, LCar, kListas };
    ListaAvancada listas[kListas];
    QPushButton* BtnPesquisar = nullptr;     // "E&fetuar pesquisa"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* LTotReg = nullptr;
    QPushButton* BtnExcluir = nullptr;       // "E&xcluir"
    QPushButton* BtnLimpar = nullptr;        // "&Limpar tabela"
    QLabel* LProg = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* BtnExec = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // The rows of the list.
    const std::vector<LinhaDesligamento>& lista() const { return m_lista; }

public slots:
    void TBXButton1Click();
    void BtnExecClick();
    void excluirLinha();
    void limparTabela();

protected:
    void reject() override;
    // Enter moves to the next control.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* montarDados();
    QWidget* montarFiltros();
    QWidget* montarAvancado();
    void adicionarNaLista(Lista l);
    void mostrarLista();
    void ajustarNumeroExpediente();
    bool ce();
    DadosDesligamento dados() const;
    data::MessageSink& mensagens();
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning);

    registers::forms::RegisterEnv m_env;
    std::unique_ptr<ui::MessageBoxSink> m_sinkPadrao;
    ui::CamposCodigo* m_campos = nullptr;
    std::vector<LinhaDesligamento> m_lista;
    bool m_numerado = false;
    bool m_rodando = false;
    bool m_cancelar = false;
};

} // namespace payroll::forms
