#pragma once
// "Importar Funcionários": loads an employee file (mode "ZevorOzoze") or an
// other-system employee file ("Outros") and registers its persons and bonds
// with the organisation codes, bond type and posts chosen here.

#include "integration/forms/TrocaFormContext.h"

#include <QDialog>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ds {
class ClientDataset;
}
namespace ui {
class DBGrid;
class DataSource;
}

namespace integration::forms {

class TFrmImportaFuncionarios : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaFuncionarios(TrocaFormContext contexto, QWidget* parent = nullptr);
    ~TFrmImportaFuncionarios() override;

    QLineEdit* EArquivo = nullptr;
    QPushButton* Procurar = nullptr;
    QRadioButton* rbProprio = nullptr;   // "ZevorOzoze"
    QRadioButton* rbOutros = nullptr;    // "Outros"
    ui::DBGrid* DBGFuncExp = nullptr;
    QLineEdit* ECdOrg = nullptr;
    QLineEdit* ECdUO = nullptr;
    QLineEdit* ECdSetor = nullptr;
    QLineEdit* ECDDepto = nullptr;
    QLineEdit* ECdLota = nullptr;
    QLineEdit* ECdFonte = nullptr;
    QLineEdit* ECdCargo = nullptr;       // hidden
    QLineEdit* ENUM_SETOR = nullptr;
    QLineEdit* ECdLotacao2 = nullptr;
    QComboBox* JvDBLookupCombo1 = nullptr;   // "Vínculo Empregatício "
    QLineEdit* ECdInsereCargos = nullptr;
    QPushButton* BtnOK = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    ds::ClientDataset& listaProprio() { return *m_proprio; }
    ds::ClientDataset& listaOutros() { return *m_outros; }

    void ProcurarClick();
    // Loads the file at EArquivo into the selected mode's list, for display;
    // the import reads that file itself, a batch of rows at a time.
    void carregar();
    // Imports the file last loaded in the selected mode, with the posts
    // chosen for its rows here.
    void BtnOKClick();
    // The post of the current preview row (what F2 in "Incluir Cargos" does),
    // which that row of the file takes when it is imported.
    void incluirCargo(const QString& codigo);
    // F2 in ECdLotacao2: needs a sector found by its number, then lists the
    // postings of the sector's organ and those of no organ.
    void pesquisarLotacao();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ds::ClientDataset& listaAtual();
    int modo() const;   // 0 own layout, 1 other system
    void mostrarLista();
    FuncaoGeral::DbCtx ctx() const;

    TrocaFormContext m_ctx;
    ui::PainelFiltros* m_painel = nullptr;
    ui::PesquisaCodigo m_pesquisar;
    std::unique_ptr<ds::ClientDataset> m_proprio;
    std::unique_ptr<ds::ClientDataset> m_outros;
    // Per mode: the file the list shows (empty: none loaded) and the posts
    // chosen for its rows, by position in the file (from 1).
    QString m_arquivo[2];
    std::map<int, std::int64_t> m_cargos[2];
    ui::DataSource* m_fonte = nullptr;
};

inline const QString kMsgImportados = QStringLiteral("Funcionários importados com sucesso");
inline const QString kMsgErroImportar =
    QStringLiteral("Erro ao tentar importar, tente novamente, se o erro persistir contate o suporte.");
inline const QString kMsgSetorAntesDaLotacao = QStringLiteral("Preencha o código do setor antes de buscar a lotação");
inline const QString kMsgLinhasComProblema =
    QStringLiteral("Nenhum funcionário foi importado: o arquivo tem linhas com problemas, listadas no relatório de erros.");

} // namespace integration::forms
