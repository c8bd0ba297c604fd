#pragma once
// "Cadastro de Funcionários": the person (first tab) and the person's bonds
// (second tab: the bond grid over its structure names, and the bond's pages),
// editing the main data module's shared person and bond datasets. Saves go
// through the person and bond rules; every change is committed at once
// (retaining).
//
// Keys (seen before the controls): F3 searches a person while nothing is
// edited, F4/F5 choose the person and bonds tab, F6 the bond's data and, on
// it, F9/F10 its pages; Insert runs "&Novo" while the tab's record browses;
// Esc cancels the record being edited, else goes to the search box, else
// closes the form.

#include "employees/BeneficioRpps.h"
#include "employees/CadastroFuncionario.h"
#include "employees/forms/AtivacaoForms.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace calculation {
class ManutencaoFolha;
}

namespace ui {
class DBGrid;
}

namespace employees::forms {

class EventosConcedidos;
class OcorrenciasVinculo;
class PainelFoto;

class TfFunciona : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfFunciona(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TfFunciona() override;

    // The picture file the operator chooses (tests replace the dialog); empty: cancelled.
    std::function<QString()> escolherFoto;
    // The engines, operator, maintenance form and event picker of the
    // payroll step after a bond is saved.
    AtivacaoDoFormulario& ativacao() { return m_ativacao; }

    // ---- parts the tests and the screen use
    QTabWidget* PageControl1() const { return m_tabs; }
    QTabWidget* subAbas() const { return m_subTabs; }
    QTabWidget* paginasVinculo() const { return m_bondPages; }
    OcorrenciasVinculo* ocorrencias() const { return m_ocorrencias; }
    EventosConcedidos* eventos() const { return m_eventos; }
    QWidget* abaTcm() const { return m_abaTcm; }
    // CE: "Dados Aposentados (F11)", shown for a retired or pensioner bond type.
    QWidget* abaBeneficio() const { return m_abaBeneficio; }
    bool abaBeneficioVisivel() const;
    ui::DBGrid* gradeVinculos() const { return m_bondGrid; }
    QCheckBox* visualizarInativos() const { return m_showInactive; }
    QLineEdit* edPesquisa() const { return m_search; }
    QLabel* foto() const;
    QPushButton* btnFoto() const;
    QPushButton* btnDependentes() const { return m_btnDependentes; }
    QPushButton* btnCorrigir() const { return m_btnCorrigir; }
    QMenu* menuVinculos() const { return m_popup; }
    // The bond flag that stands for a column (APOSENTADO, PINSS, ...), not bound to it.
    QCheckBox* flag(const QString& column) const;

    // Which record the tab in front edits: the person (0) or the bond (1).
    bool abaPessoa() const;
    // Makes a person current by number and shows it (false: no such person).
    bool mostrarPessoa(qint64 numero);
    // Opening beside the open payroll maintenance form: the person tab, on the
    // person of its current pay row when it names one.
    void abrirComManutencao(const calculation::ManutencaoFolha& manutencao);

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    void BtnDependentesClick();
    // The photo panel's button: erases a stored photo or loads one.
    void BtnFotoClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void montarFlags(QWidget* page);
    void montarFoto(QWidget* holder);
    void ordemTabulacao();
    void ligarRegrasDeDigitacao();
    // The checks run on leaving a field: a warning, and the cursor back in the field.
    void verificarAoSair(const QString& field, int source);

    // Person
    void abrirPessoaMaior();
    void mostrarPessoaAtual();
    void atualizarTitulo();
    void marcarExigidosSefip();
    void limparTela();
    bool salvarPessoa();
    void excluirPessoa();
    void mostrarFoto();
    void ajustarVisiveisPessoa();

    // Bonds
    void carregarVinculos();                 // the person's bonds, the grid and the first bond
    void recarregarGrade();
    void vinculoEscolhidoNaGrade();
    void mostrarFlags();
    // After a bond is saved: re-activation when `incluir`, then deactivation;
    // the bond dataset is left on the saved bond.
    void atualizarFolhaDoVinculo(const QString& matricula, bool incluir);
    // The current bond's occurrences and, for CE, its granted-item history.
    void mostrarCompanheiros();
    employees::TelaVinculo telaVinculo() const;
    void novoVinculo();
    void editarVinculo();
    bool salvarVinculo();
    void cancelarVinculo();
    void excluirVinculo();
    void copiarVinculoAnterior(std::int64_t codigoAnterior);
    void abrirSagresPa(const QString& matricula, bool editar);
    // CE: the bond's court record, shown or (editar) edited / appended.
    void abrirTcm(const QString& matricula, bool editar);
    // CE: the court tab's dismissal and re-entry groups by the bond's dismissal.
    void ajustarGruposTcm();
    // CE: the benefit page and groups by the bond's type; while the bond is
    // inserted or edited the benefit row is appended or edited with it.
    void ajustarBeneficio();
    bool pesquisarSetor();

    void irParaAba(int index);
    void onAbaMudou(int index);
    void pesquisaDigitada(const QString& text);
    void abrirCadastro(const QString& formClass, const QString& code);
    void restaurarChaves();
    bool editandoPessoa() const;
    bool editandoVinculo() const;
    bool pa() const { return uf() == QLatin1String("PA"); }

    QTabWidget* m_tabs = nullptr;
    QTabWidget* m_subTabs = nullptr;
    QTabWidget* m_bondPages = nullptr;
    QWidget* m_bondGridBox = nullptr;
    ui::DBGrid* m_bondGrid = nullptr;
    ui::DataSource* m_bondGridSource = nullptr;
    ds::Dataset* m_bondList = nullptr;
    QCheckBox* m_showInactive = nullptr;
    QLineEdit* m_search = nullptr;
    PainelFoto* m_painelFoto = nullptr;
    QPushButton* m_btnDependentes = nullptr;
    QPushButton* m_btnCorrigir = nullptr;
    QMenu* m_popup = nullptr;
    QHash<QString, QCheckBox*> m_flags;
    AtivacaoDoFormulario m_ativacao;
    OcorrenciasVinculo* m_ocorrencias = nullptr;
    EventosConcedidos* m_eventos = nullptr;
    QWidget* m_abaTcm = nullptr;             // CE: "Dados do Tcm - (F7)"
    QWidget* m_abaBeneficio = nullptr;       // CE: "Dados Aposentados (F11)"
    employees::GrupoBeneficio m_grupoBeneficio = employees::GrupoBeneficio::Nenhum;
    bool m_manterTcm = false;                // an incomplete court record kept in edit after the bond's save
    qint64 m_pessoa = -1;                    // current person's number (-1: none)
    int m_currentTab = 0;
    bool m_revertingTab = false;
    bool m_carregandoGrade = false;
    bool m_verificando = false;
    QString m_contaAvisada;   // the account last warned about on leaving its field
    bool m_mostrada = false;
};

} // namespace employees::forms
