#pragma once
// "Importar Lotações - SIOPE": the organ (code, with its hidden number kept in step), the
// school list file and "Forçar a importação de Lotações"; OK imports the schools and makes
// them postings of the organ (courts/ImportaEscolasINEP.h), after the operator's insert and
// edit rights on the postings register.

#include "courts/ImportaEscolasINEP.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct ImportaLotacoesINEPContext
{
    db::Transaction* tx = nullptr; // the main transaction
    FuncaoGeral::SqlEnv env;       // root, message window
    TDmPesquisa* pesquisas = nullptr;
    ui::PesquisaCodigo pesquisar; // replaces the search dialog (tests)
    // The permission gate (announces its own refusals); unset: allowed.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // The open-file dialog; unset: the platform's.
    std::function<QString()> escolherArquivo;
};

// The postings register's permission code.
inline const QString kPermissaoLotacoes = QStringLiteral("T2367001");

class TFrmImportaLotacoesINEP : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaLotacoesINEP(ImportaLotacoesINEPContext ctx, QWidget* parent = nullptr);
    ~TFrmImportaLotacoesINEP() override;

    QLineEdit* EOrg = nullptr;
    QLabel* Lorgao = nullptr;
    QLineEdit* ENumOrg = nullptr;
    QLineEdit* EArquivo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* cbImportaLotacoes = nullptr;
    QProgressBar* Gprog = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BtnOK = nullptr;

    void EOrgChange();
    void ENumOrgChange();
    void BitBtn1Click();
    void BtnOKClick();
    const inep::ResultadoINEP& ultimoResultado() const { return m_resultado; }

private:
    FuncaoGeral::DbCtx ctx() const { return {*m_ctx.tx, m_ctx.env}; }

    ImportaLotacoesINEPContext m_ctx;
    ui::CamposCodigo* m_campos = nullptr;
    inep::ResultadoINEP m_resultado;
    bool m_sincronizando = false;
    bool m_rodando = false;
};

} // namespace courts::forms
