#pragma once
// "Folha": the maintenance of one payroll's pay items, bond by bond. The
// operator types or searches a registration, sees the bond, its items and
// totals, and adds, changes, deletes and recomputes items. The rules live in
// payroll::ManutencaoProventos; this form holds the item being typed in the
// shared pay-row dataset (TDm.tblManProv) and the screen.

#include "calculation/ManutencaoFolha.h"
#include "payroll/ManutencaoProventos.h"
#include "ui/ExceptionHook.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TDm;
class TDmPesquisa;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ds {
class Dataset;
}

namespace ui {
class DataSource;
class DBEdit;
class IPermissionGate;
class IQuestion;
} // namespace ui

namespace payroll::forms {

// The permission code the form's buttons ask on.
inline const QString kCodigoManutencao = QStringLiteral("T236730");
inline const QString kNomeformManutencao = QStringLiteral("FManuProve");

struct ManuProveContext
{
    TDm* dm = nullptr;
    TDmPesquisa* pesquisa = nullptr;
    ui::IPermissionGate* gate = nullptr;
    QString* codigoform = nullptr;
    QString* nomeform = nullptr;
    calculation::FolhaManutencao folha;
    QString usuario;
    bool operadorReservado = false;
    data::MessageSink* mensagens = nullptr;
    ui::IQuestion* pergunta = nullptr;
    calculation::Motores motores;
    FuncaoGeral::SqlEnv env;
    // Replaces the search dialog (tests): the list, its private parameters
    // and the column; the chosen value, none when cancelled.
    std::function<std::optional<QString>(const QString& lista, const FuncaoGeral::SqlParams& privados,
                                         const QString& coluna)>
        pesquisar;
    // Replaces the vacation entry dialog (tests).
    std::function<void(const QString& matricula, std::int64_t cdFunciona)> inserirFerias;
    // The main window's entries the form disables while open (true) and enables again (false).
    std::function<void(bool aberto)> menusPrincipal;
    ui::ExceptionHandler errorHandler;
};

class TfManuProve : public QDialog, public calculation::ManutencaoFolha
{
    Q_OBJECT

public:
    explicit TfManuProve(ManuProveContext ctx, QWidget* parent = nullptr);
    ~TfManuProve() override;

    // calculation::ManutencaoFolha
    calculation::FolhaManutencao folha() const override { return m_ctx.folha; }
    std::optional<std::int64_t> pessoaAtual() const override;
    QString matriculaAtual() const override;
    std::optional<std::int64_t> eventoAtual() const override;
    bool ocupada() const override { return m_recalculando; }
    void setOcupada(bool on) override { m_recalculando = on; }
    void descartarEdicao() override;

    payroll::ManutencaoProventos& regras() { return *m_regras; }
    bool editando() const;
    bool inserindo() const;
    TipoOperacao tipoOperacao() const { return m_tipo; }

    // The buttons.
    void BTNNovoClick();
    void BTNEditarClick();
    void BTNSalvarClick();
    void BTNCancelarClick();
    void BTNExcluirClick();
    void BTNCalcularClick();
    void BTNLocalizarClick();
    void BTNCalculadoraClick();

    // Replaces the search dialog (see ManuProveContext::pesquisar).
    void definirPesquisa(decltype(ManuProveContext::pesquisar) pesquisar) { m_ctx.pesquisar = std::move(pesquisar); }

    // Controls, for the tests.
    QLineEdit* DBEFunc() const { return m_func; }
    ui::DBEdit* DBEProv() const { return m_prov; }
    ui::DBEdit* DBEValor() const { return m_valor; }
    ui::DBEdit* DBEQtdeProv() const { return m_qtde; }
    ui::DBEdit* DBEREF() const { return m_ref; }
    QTableWidget* DBGProv() const { return m_grade; }
    QLabel* rotulo(const QString& nome) const;
    QPushButton* botao(const QString& nome) const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void montarTela();
    void abrirVazio();
    void run(const std::function<void()>& f);

    // The registration field.
    void funcAlterado();
    void funcSaiu();
    void carregarVinculo(const QString& matricula, bool alerta);
    void alertaUmaVez(const QString& matricula);
    bool abrirItens(const QString& matricula);
    void novoAutomatico();
    // The form's names for the rights gate (its code too when asked).
    void marcarFormulario(bool comCodigo);
    // The right on the form's own code, then the retroactive lock (its box titled `titulo`).
    bool permitido(const QString& direito, const QString& titulo);
    void novoItem();

    // The screen.
    void limparTela();
    void mostrarVinculo();
    // `avisar` false while the event code is being typed: no message box then.
    void mostrarItem(bool avisar = true);
    void mostrarLista();
    void mostrarTudo();
    void atualizarBotoes();
    void eventoDigitado();
    void eventoSaiu();
    void linhaEscolhida(int linha);
    void pesquisarVinculo(const QString& lista);
    void pesquisarEvento();
    void posicionar(std::optional<std::int64_t> codigo);

    calculation::PayRow linhaAtual() const;
    void gravarLinha(const calculation::PayRow& linha);

    ManuProveContext m_ctx;
    std::unique_ptr<data::MessageSink> m_mensagensPadrao;
    std::unique_ptr<ui::IQuestion> m_perguntaPadrao;
    std::unique_ptr<payroll::ManutencaoProventos> m_regras;
    ds::Dataset* m_item = nullptr;
    ui::DataSource* m_fonte = nullptr;
    TipoOperacao m_tipo = TipoOperacao::Nenhuma;
    bool m_recalculando = false;
    bool m_carregando = false;
    bool m_fechando = false;
    QString m_alertado;               // the bond whose alert was shown last
    std::optional<std::int64_t> m_wdpto, m_wsetor;
    std::optional<payroll::VinculoTela> m_vinculo;
    std::vector<payroll::ItemLista> m_lista;
    QString m_processa;

    QLineEdit* m_func = nullptr;
    ui::DBEdit* m_prov = nullptr;
    ui::DBEdit* m_valor = nullptr;
    ui::DBEdit* m_qtde = nullptr;
    ui::DBEdit* m_ref = nullptr;
    ui::DBEdit* m_chdif = nullptr;
    ui::DBEdit* m_falta = nullptr;
    QRadioButton* m_digitar = nullptr;
    QRadioButton* m_calcular = nullptr;
    QTableWidget* m_grade = nullptr;
    QGroupBox* m_grupoItem = nullptr;
    std::vector<QCheckBox*> m_incidencias;
};

} // namespace payroll::forms
