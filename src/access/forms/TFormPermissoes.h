#pragma once
// "Permissões": the rows of one operator in the permission table, one per
// permission code with the four rights "Leitura", "Inserção", "Alteração"
// and "Exclusão". Rows are listed under their code's caption, created, changed
// and deleted here; the rows themselves are written by acesso::Permissoes.
// Its buttons ask the permission gate for the rights on the permission form's
// own code.

#include "access/Permissoes.h"
#include "ui/ExceptionHook.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TDm;

namespace acesso {

// The key of this form in `nomeform` while it is open.
inline const QString kNomeformPermissoes = QStringLiteral("FormPermissoes");

inline const QString kMsgSelecioneFormulario = QStringLiteral("Selecione o Formulário");
inline const QString kMsgSelecioneLinhaPermissao = QStringLiteral("Selecione um formulário na lista");
inline const QString kMsgFormularioSemCodigo =
    QStringLiteral("O formulário escolhido não usa permissão própria; nada foi gravado.");

struct PermissoesFormContext
{
    ui::IPermissionGate* gate = nullptr;      // required
    QString* nomeform = nullptr;              // set back to the users form's key on close
    data::MessageSink* messages = nullptr;    // null: message boxes
    ui::IQuestion* question = nullptr;        // null: a Yes/No warning box
    ui::ExceptionHandler errorHandler;        // empty: the application's handler or the default
};

class TFormPermissoes : public QDialog
{
    Q_OBJECT

public:
    enum class Estado { Navegando, Inserindo, Editando };

    // `operador`: the operator whose rows are shown (the users list's line).
    TFormPermissoes(TDm& dm, const QString& operador, PermissoesFormContext context, QWidget* parent = nullptr);
    ~TFormPermissoes() override;

    QLabel* LblUsuario = nullptr;
    QGroupBox* GBPermissao = nullptr;          // "Permissões"
    QComboBox* CBBFormulario = nullptr;        // "Formulário"
    QCheckBox* CBLeitura = nullptr;
    QCheckBox* CBInsercao = nullptr;
    QCheckBox* CBAlteracao = nullptr;
    QCheckBox* CBExclusao = nullptr;
    QCheckBox* CBMarcarTodas = nullptr;
    QCheckBox* CBDesmarcarTodas = nullptr;
    QGroupBox* GBLista = nullptr;
    QListWidget* LBFormularios = nullptr;
    QPushButton* BTNnovo = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNeditar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNExcluir = nullptr;
    QPushButton* BTNSair = nullptr;

    Estado estado() const { return m_estado; }
    const QString& operador() const { return m_operador; }
    // The code of each line of the list, in the list's order.
    const QStringList& codigosDaLista() const { return m_codigos; }

    void carregarLista();
    // A click on a line: its item and its rights are shown.
    void selecionarLinha(int linha);

    void BTNnovoClick();
    void BTNeditarClick();
    // True when the row was written.
    bool BTNSalvarClick();
    void BTNCancelarClick();
    void BTNExcluirClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    void aplicarEstado(Estado estado);
    void limparEscolha();
    void desmarcarAtalhos();
    void mostrarDireitos(const LinhaPermissao& linha);
    DireitosPermissao direitosMarcados() const;
    int linhaSelecionada() const;
    bool pedir(const QString& direito);
    bool run(const std::function<void()>& work);
    void mostrar(const QString& texto);

    TDm& m_dm;
    QString m_operador;
    PermissoesFormContext m_context;
    std::unique_ptr<Permissoes> m_permissoes;
    std::unique_ptr<data::MessageSink> m_ownSink;
    std::unique_ptr<ui::IQuestion> m_ownQuestion;
    QStringList m_codigos;
    Estado m_estado = Estado::Navegando;
    QString m_codigoEditado;   // the code of the row being edited
};

} // namespace acesso
