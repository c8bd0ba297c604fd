#pragma once
// "Exportação de Funcionários": gathers the bonds of one or more selections
// into the employee list and writes it as the employee file or the employee
// CSV file with its companions; builds and writes the values file.

#include "integration/forms/TrocaFormContext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ds {
class ClientDataset;
}
namespace ui {
class DBGrid;
class DataSource;
}

namespace integration::forms {

class TFrmExportaFuncionarios : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmExportaFuncionarios(TrocaFormContext contexto, QWidget* parent = nullptr);
    ~TFrmExportaFuncionarios() override;

    QLineEdit* EFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ENUM_ORGAO = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* ENUM_SETOR = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLineEdit* EFonte = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* TBXButton1 = nullptr;   // show
    QCheckBox* CBEnviarMat = nullptr;
    QCheckBox* cbCSV = nullptr;
    QLineEdit* EArquivo = nullptr;
    QPushButton* Procurar = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNSair = nullptr;
    QLineEdit* eValores = nullptr;
    QPushButton* Button1 = nullptr;      // "..."
    QPushButton* Button2 = nullptr;      // "Gerar Valores"
    ui::DBGrid* DBGrid1 = nullptr;

    ds::ClientDataset& lista() { return *m_lista; }
    ds::ClientDataset& valores() { return *m_valores; }

    void TBXButton1Click();
    void ProcurarClick();
    void BTNOKClick();
    void Button1Click();
    void Button2Click();

private:
    void mensagem(const QString& texto);
    void gravar(const std::function<QStringList()>& escrever);
    FuncaoGeral::DbCtx ctx() const;

    TrocaFormContext m_ctx;
    ui::PainelFiltros* m_painel = nullptr;
    std::unique_ptr<ds::ClientDataset> m_lista;
    std::unique_ptr<ds::ClientDataset> m_valores;
    ui::DataSource* m_fonte = nullptr;
};

inline const QString kMsgArquivoGerado = QStringLiteral("Arquivo gerado com sucesso.");
inline const QString kMsgErroGerar =
    QStringLiteral("Erro ao tentar gerar o arquivo, tente novamente, se o erro persistir contate o suporte.");

} // namespace integration::forms
