#pragma once
// "Cadastro de Funcionários": the second employee register, for entities
// whose organs, budget units, sources and sectors form one hierarchy. The
// person on "Dados Pessoais" (dsbase, TDm.TblFuncionario), the person's
// bonds on "Vínculos dos funcionários" (dsBase2, TDm.tblVincFunc) with the
// court record for CE (DsBase3, TDm.TblFunc_TCM_CE), the occurrences and the
// granted-item history. Lists store their values; a bond's location comes
// from the sector's number; saving a bond records admissions, activations and
// deactivations in the operations history, counts the operator's work and
// keeps the latest normal payroll in step with the bond.
//
// Keys: Alt+Left/Right step through the pages and the bond's sub-tabs while
// nothing is edited; F3 opens the person search in every state.

#include "employees/BeneficioRpps.h"
#include "employees/forms/AtivacaoForms.h"
#include "registers/forms/TfrmCadastro.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class DBGrid;
}

namespace employees::forms {

class EventosConcedidos;
class OcorrenciasVinculo;
class PainelFoto;

registers::RegisterDescription descricaoFuncionarios();

class TFrmFuncionarios : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmFuncionarios(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmFuncionarios() override;

    AtivacaoDoFormulario& ativacao() { return m_ativacao; }
    // A registration handed in by the opener (the maintenance form's current pay row).
    void abrirComMatricula(const QString& matricula);

    QTabWidget* subAbas() const { return m_subTabs; }
    ui::DBGrid* gradeVinculos() const { return m_grade; }
    QLineEdit* edPesquisa() const { return m_pesquisa; }
    QLineEdit* edNumSetor() const { return m_numSetor; }
    QCheckBox* visualizarInativos() const { return m_inativos; }
    OcorrenciasVinculo* ocorrencias() const { return m_ocorrencias; }
    PainelFoto* painelFoto() const { return m_painelFoto; }
    QPushButton* btnDependentes() const { return m_btnDependentes; }
    // "Dados Aposentados/Pensionistas": shown for a bond type that asks for it.
    QWidget* abaBeneficio() const { return m_abaBeneficio; }
    bool abaBeneficioVisivel() const;
    // The sub-tab by caption (null when the state hides it).
    QWidget* subAba(const QString& caption) const;
    bool paginaPessoa() const;
    std::int64_t pessoa() const { return m_pessoa; }

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    void teclaF3() override;
    void BtnDependentesClick();
    // The photo panel's button: erases a stored photo or loads one.
    void BtnFotoClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool canLeavePage(int from, int to) const override;
    void pageChanged(int pageIndex) override;

private:
    void montarTela();
    bool editandoPessoa() const;
    bool editandoVinculo() const;
    bool ce() const { return uf() == QLatin1String("CE"); }
    bool pa() const { return uf() == QLatin1String("PA"); }
    void ligarCampos();
    // The checks and padding run on leaving a field.
    void verificarAoSair(const QString& field, int source);
    void ajustarVisiveisPessoa();
    // The benefit tab and groups by the bond's type; the row follows the bond being edited.
    void ajustarBeneficio();
    // The SAGRES fields of a pension: the origin bond and the death date only for "2- PENSIONISTA".
    void ajustarSagres();
    // PA: the bond's SAGRES-PA record, shown or (editar) edited / appended.
    void abrirSagresPa(const QString& matricula, bool editar);
    void pesquisarNumeroSetor();
    void pesquisarLotacao();
    void ajustarBasePm();
    // Save steps 2 to 15 (the checks of step 1 have passed).
    void salvarVinculoPassos();
    // PA, after an error in steps 2 to 15: the bond and its SAGRES-PA record are stored again.
    void salvarSagresAposErro();

    void mostrarPessoa(std::int64_t numero);
    void entrarVinculos();
    void recarregarGrade();
    void carregarVinculo(const QString& matricula);
    void mostrarCompanheiros(const QString& matricula);
    void ajustarGruposTcm();
    void numeroSetorDigitado(const QString& numero);

    void salvarPessoa();
    void novoVinculo();
    void editarVinculo();
    void salvarVinculo();
    void cancelarVinculo();
    void excluirPessoa();
    void excluirVinculo();
    void pesquisaDigitada(const QString& text);
    void contar(const QString& tipo, const QString& destino);

    QTabWidget* m_subTabs = nullptr;
    ui::DBGrid* m_grade = nullptr;
    ds::Dataset* m_lista = nullptr;
    QCheckBox* m_inativos = nullptr;
    QLineEdit* m_pesquisa = nullptr;
    QLineEdit* m_numSetor = nullptr;
    QLabel* m_nomesSetor = nullptr;
    OcorrenciasVinculo* m_ocorrencias = nullptr;
    EventosConcedidos* m_eventos = nullptr;
    PainelFoto* m_painelFoto = nullptr;
    QPushButton* m_btnDependentes = nullptr;
    QWidget* m_abaBeneficio = nullptr;
    GrupoBeneficio m_grupoBeneficio = GrupoBeneficio::Nenhum;
    AtivacaoDoFormulario m_ativacao;
    std::int64_t m_pessoa = -1;
    QString m_tipoOp;          // "I" after New, "U" after Edit on the bond page
    QString m_vincAtivo;       // ATIVO when Edit was pressed
    QString m_tipoContagem;    // "INSERCAO" / "EDICAO"
    int m_dsStatus = 0;        // 3 after New, 2 after Edit
    bool m_carregando = false;
    bool m_preenchendoSetor = false;
    bool m_verificando = false;
};

} // namespace employees::forms
