#pragma once
// "Anexar Base de Dados": connects another payroll database of the same
// schema, shows and edits the mappings of its codes to this database's, fills
// the local registrations and runs the imports. The work is done by
// acesso::AnexarBaseDados; the form gathers the input and shows the results.

#include "access/AnexarBaseDados.h"
#include "data/FuncaoGeralSql.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TDm;
class TDmPesquisa;

namespace ui {
class DataSource;
class DBGrid;
}

namespace acesso {

struct AnexarFormServices
{
    data::MessageSink* mensagens = nullptr;      // null: message boxes over the form
    // Connection parameters for a database path (the installation's login settings).
    std::function<db::ConnectParams(const QString& caminho)> parametros;
    // F2 searches over this database's registers; null: F2 does nothing.
    TDmPesquisa* pesquisa = nullptr;
    FuncaoGeral::SqlEnv env;
    // The permission gate (code, right); empty: every register form is refused.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // Opens a register form of another subsystem by its class name (the main
    // window's form registry); empty: "Recurso ainda não disponível nesta versão.".
    std::function<void(const QString& classe)> abrirCadastro;
    ui::ExceptionHandler tratarExcecao;          // empty: the application's handler
};

class TFrmAnexarBaseDados : public QDialog
{
    Q_OBJECT

public:
    TFrmAnexarBaseDados(TDm& dm, AnexarFormServices servicos, QWidget* parent = nullptr);
    ~TFrmAnexarBaseDados() override;

    AnexarBaseDados& regras() const { return *m_regras; }

    // ------------------------------------------------------------ actions
    void BtnConectarClick();
    void BtnFiltrarClick();
    void EdNumOrgaoChange();
    void BtnVincularSetoresClick();
    void BtnLimparSetorClick();
    void BtnVincularCargosClick();
    void BtnVincularEventosClick();
    void Button1Click();
    void BtnPreencherClick();
    void BtnLimpaMatriculaClick();
    void BtnSalvarClick();
    void BtnCarregarClick();
    void BtnImportarFuncionariosClick();
    void BtnImportarVinculosClick();
    void BtnImportarFolhasClick();
    void BtnImportarDependentesClick();
    // The pop-up entries that act.
    void CadastrarOrgao();
    void CadastrarUnidOrc();
    void CadastrarSetor();
    // F2 in a mapping tab's local-code edit.
    void pesquisarLocal(Vinculacao v);
    // F2 in the organ number: the attached database's organs by number.
    void pesquisarOrgaoAnexado();

    // ------------------------------------------------------------ parts
    QTabWidget* paginas = nullptr;
    QLineEdit* EArquivo = nullptr;
    QPushButton* BtnConectar = nullptr;
    QLineEdit* EdNumOrgao = nullptr;
    QLineEdit* EdCodOrgao = nullptr;
    QLabel* LNomeOrgao = nullptr;
    QPushButton* BtnFiltrar = nullptr;
    QCheckBox* CBGeraNovas = nullptr;
    QCheckBox* CBEditarMesmoCpf = nullptr;
    QCheckBox* CBEditarDadosPessoais = nullptr;
    QLineEdit* EdAnoFolhas = nullptr;
    QPushButton* BtnVincularSetores = nullptr;
    QPushButton* BtnLimparSetor = nullptr;
    QPushButton* BtnVincularCargos = nullptr;
    QPushButton* BtnVincularEventos = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnPreencher = nullptr;
    QPushButton* BtnLimpaMatricula = nullptr;
    QPushButton* BtnSalvar = nullptr;
    QPushButton* BtnCarregar = nullptr;
    QPushButton* BtnImportarFuncionarios = nullptr;
    QPushButton* BtnImportarVinculos = nullptr;
    QPushButton* BtnImportarFolhas = nullptr;
    QPushButton* BtnImportarDependentes = nullptr;
    ui::DBGrid* GridMatriculas = nullptr;
    QMenu* PopupMenu = nullptr;

    // One mapping tab: its grid, the local-code edit and the local name.
    struct Aba
    {
        Vinculacao tipo;
        ui::DataSource* fonte = nullptr;
        ui::DBGrid* grade = nullptr;
        QLineEdit* codigoLocal = nullptr;
        QLabel* nomeLocal = nullptr;
    };
    const Aba& aba(Vinculacao v) const { return m_abas.at(std::size_t(v)); }
    // Writes the edit's text into the current row's local code and shows its name.
    void codigoLocalEditado(Vinculacao v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The change right of "Anexar Base", asked before anything that writes.
    bool podeGravar();
    void buildUi();
    QWidget* buildAbaVinculacao(Vinculacao v, const QString& rotulo);
    void mostrarLinhaAtual(Vinculacao v);
    QString nomeLocal(Vinculacao v, const QString& codigo);
    void mostrarResultado(const QString& titulo, const ResultadoAnexar& r);
    QMap<QString, QString> valoresTela() const;
    void aplicarTela(const QMap<QString, QString>& tela);
    void guarded(const std::function<void()>& work);
    void abrirCadastro(const QString& codigoPermissao, const QString& classe);

    TDm& m_dm;
    AnexarFormServices m_servicos;
    std::unique_ptr<data::MessageSink> m_ownSink;
    data::MessageSink* m_mensagens = nullptr;
    std::unique_ptr<AnexarBaseDados> m_regras;
    std::vector<Aba> m_abas;
    std::vector<QLineEdit*> m_filtros;
    // The form's own search lists, bound to the attached database.
    std::unique_ptr<TDmPesquisa> m_pesquisaAnexada;
};

} // namespace acesso
