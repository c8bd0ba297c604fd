#pragma once
// The events tab of a bond: the history of the items granted to it
// (CONCESSAO_ITENS_HISTORICO through the shared dataset TDm.IBQConcItensHist),
// a grid in calculation order over an edit area with the acts of concession
// and suspension. Two variants: the second employee register's (every control
// bound, delete without a question) and the first register's (fixed flag and
// act kinds written on save, "Data/Hora" column, "Tipo Base" only for
// percentage events, delete after a question). The history is kept apart from
// CONCESSAO_ITENS: an edit here does not change what the payroll reads.

#include "registers/forms/TfrmCadastro.h"

#include "platform/dataset/Dataset.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DataSource;
class DBGrid;
class DBEdit;
}

namespace employees::forms {

class EventosConcedidos : public QWidget
{
    Q_OBJECT

public:
    enum class Variante {
        Funcionarios,   // second employee register: bound controls, delete without a question
        Funciona,       // first employee register
    };

    EventosConcedidos(registers::forms::RegisterEnv env, Variante variante, QWidget* parent = nullptr);
    ~EventosConcedidos() override;

    // Loads a bond's history rows (its registration and its person) and shows
    // the first, or the row of `evento` when given and listed (the first
    // register places it on the maintenance form's current event when that
    // pay row is this bond's).
    void carregar(const QString& matricula, std::int64_t pessoa, std::optional<std::int64_t> evento = std::nullopt);

    ds::Dataset& lista() { return m_lista; }
    ds::Dataset& edicao() const;

    ui::DBGrid* grade = nullptr;
    ui::DBEdit* edEvento = nullptr;
    QLabel* lblEvento = nullptr;
    QComboBox* cbTipoBase = nullptr;
    QLabel* lblTipoBase = nullptr;
    QCheckBox* ckFixo = nullptr;
    QComboBox* cbTipoConc = nullptr;
    QComboBox* cbTipoSusp = nullptr;
    QGroupBox* grpBasicos = nullptr;
    QGroupBox* grpConcessao = nullptr;
    QGroupBox* grpSuspensao = nullptr;
    QPushButton* BTNnovo = nullptr;
    QPushButton* BTNeditar = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNExcluir = nullptr;

public slots:
    void novo();
    void editar();
    void salvar();
    void cancelar();
    void excluir();
    // F2 in the event field: the event search writes the chosen code.
    void pesquisarEvento();

signals:
    // The editing state changed (the employee form switches its own "Sai&r").
    void editandoMudou(bool editando);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(const std::function<void()>& work);
    void escolherLinha();
    void abrirEdicao(const db::Value& codigo);
    void mostrarLinha();
    void mostrarEvento();
    void atualizarEstado();

    registers::forms::RegisterEnv m_env;
    Variante m_variante;
    ds::Dataset m_lista;
    ui::DataSource* m_dsLista = nullptr;
    ui::DataSource* m_dsEdicao = nullptr;
    QString m_matricula;
    std::int64_t m_pessoa = 0;
    bool m_carregando = false;
};

} // namespace employees::forms
