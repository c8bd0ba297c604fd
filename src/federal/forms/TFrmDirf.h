#pragma once
// "Dirf": the declaring entity, calendar year, nature of the declarant,
// rectification, the responsible persons, the beneficiary rule, an optional
// single person and the output path of one DIRF declaration. OK collects every
// missing input in one warning, asks for the receipt of a rectifying
// declaration and runs the generation. The page "Pensões alimentícias" and the
// choice "Gerar somente funcionários com pensão alimentícia" exist but stay
// hidden: the generation receives their contents (an empty list and "N").

#include "federal/DirfGeracao.h"

#include "data/FuncaoGeralLookups.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TDmPesquisa;

namespace federal::forms {

struct DirfContext
{
    db::Transaction* tx = nullptr;     // the main transaction
    FuncaoGeral::SqlEnv env;           // message window
    TDmPesquisa* pesquisas = nullptr;  // the F2 searches
    ui::PesquisaCodigo pesquisar;      // replaces the search dialog (tests)
    // The save dialog with the proposed name; empty: cancelled. Unset: the file dialog.
    std::function<QString(const QString& atual)> escolherArquivo;
    // The receipt prompt; nothing when cancelled. Unset: an input box.
    std::function<std::optional<QString>()> pedirRecibo;
    QString arquivoErros;              // the check file; empty: errodirf.txt beside the declaration
};

class TFrmDirf : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmDirf(DirfContext ctx, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* ECodEnt = nullptr;
    QLineEdit* ENomeEmp = nullptr;
    QLineEdit* MeCNPJ = nullptr;
    QLineEdit* EAnoCal = nullptr;
    QComboBox* CBBNatureza = nullptr;
    QLineEdit* MeCPFRespCNPJ = nullptr;
    QRadioButton* RbTipoDeclSIM = nullptr;
    QRadioButton* RbTipoDeclNAO = nullptr;
    QLineEdit* MeRespDecl = nullptr;
    QLineEdit* ENomeRespDecl = nullptr;
    QLineEdit* EDDD = nullptr;
    QLineEdit* MeTelRespDecl = nullptr;
    QLineEdit* ERamalRespDecl = nullptr;
    QLineEdit* MeFaxRespDecl = nullptr;
    QLineEdit* EemailRespDecl = nullptr;
    QLineEdit* EFuncionario = nullptr;
    QLabel* LFuncionario = nullptr;
    QLineEdit* Ecaminho = nullptr;
    QPushButton* BtnProcurar = nullptr;
    QRadioButton* RBTODOS = nullptr;
    QRadioButton* RBTETOMAX = nullptr;
    QRadioButton* RBFUNC_IR = nullptr;
    QRadioButton* RBTODOS_FUNC = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;
    QPushButton* BtnOK = nullptr;
    // Hidden.
    QLineEdit* EDescPensao = nullptr;
    QLabel* LDescPensao = nullptr;
    QPushButton* BtnAdicionar = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QTreeWidget* LVDescPen = nullptr;
    QCheckBox* CbPensoes = nullptr;

    ui::CamposCodigo* campos = nullptr;

    // The messages of every missing input, each after a CR; empty when none.
    QString ValidarForm() const;
    // The generation's parameters as the controls hold them (the receipt apart).
    ParametrosDirf parametros() const;
    void BTNOKClick();
    void ECodEntChange();
    void BtnAdicionarClick();
    void BtnExcluirClick();

private:
    FuncaoGeral::DbCtx ctx() const { return {*m_ctx.tx, m_ctx.env}; }
    void aviso(const QString& texto, data::MessageSink::Icon icone);
    void mostrarEntidade(const QString& sql, const db::Value& codigo);

    DirfContext m_ctx;
    bool m_rodando = false;
};

} // namespace federal::forms
