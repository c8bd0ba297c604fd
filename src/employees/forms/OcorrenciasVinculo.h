#pragma once
// The occurrences of a bond (VINC_FUNC_OCORRENCIAS through the shared dataset
// TDm.IBQVincFuncOcor): dated notes over a grid of the bond's occurrences.
// Two variants:
//  - the first employee register's: title, date and text typed above the grid;
//    "Adicionar/Editar" replaces the bond's occurrence of the same title
//    (without surrounding blanks) and date, or adds one; "Excluir".
//  - the second register's: "Novo", "Editar", "Salvar", "Cancelar", "Excluir"
//    over the same edits plus "Emitir Alerta"; the edits accept input only
//    while an occurrence is edited.
// A click or a move in the grid shows that occurrence in the edits. Every
// value reaches the database bound.

#include "registers/forms/TfrmCadastro.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DataSource;
class DBGrid;
}

namespace employees::forms {

inline const QString kMsgExcluirOcorrencia = QStringLiteral("Tem certeza que deseja excluir o registro");

class OcorrenciasVinculo : public QWidget
{
    Q_OBJECT

public:
    enum class Variante { Funcionarios, Funciona };

    OcorrenciasVinculo(registers::forms::RegisterEnv env, Variante variante, QWidget* parent = nullptr);

    // Reads the bond's occurrences (none for an empty registration) and shows the current one.
    void carregar(const QString& matricula);
    ds::Dataset& ocorrencias() const;
    bool editando() const;

    ui::DBGrid* grade = nullptr;
    QLineEdit* edTitulo = nullptr;
    QDateEdit* edData = nullptr;
    QPlainTextEdit* edDescricao = nullptr;
    QComboBox* cbAlerta = nullptr;           // second variant only
    QPushButton* BTNAdicionar = nullptr;     // first variant: "Adicionar/Editar"
    QPushButton* BTNnovo = nullptr;          // second variant
    QPushButton* BTNeditar = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNExcluir = nullptr;

public slots:
    void adicionarEditar();
    void novo();
    void editar();
    void salvar();
    void cancelar();
    void excluir();

signals:
    // Second variant: an occurrence began or ended being edited (the form
    // disables its own main buttons meanwhile).
    void editandoMudou(bool editando);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(const std::function<void()>& work);
    void mostrarAtual();
    void atualizarEstado();
    // Writes the edits into the record being edited, checks it, posts and commits; false when refused.
    bool gravar();

    registers::forms::RegisterEnv m_env;
    Variante m_variante;
    ui::DataSource* m_fonte = nullptr;
    QString m_matricula;
};

} // namespace employees::forms
