#pragma once
// "Importar Dados do Ponto": loads the time-clock sheet into the balance list
// and turns it into night-bonus, overtime and absence rows of a payroll.

#include "integration/forms/TrocaFormContext.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ds {
class ClientDataset;
}
namespace ui {
class DBGrid;
class DataSource;
}

namespace integration::forms {

class TFrmImportaPonto : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaPonto(TrocaFormContext contexto, QWidget* parent = nullptr);
    ~TFrmImportaPonto() override;

    QLineEdit* ECaminho = nullptr;
    QPushButton* Button1 = nullptr;   // "Procurar"
    QLineEdit* EANo = nullptr;
    QComboBox* CBBMes = nullptr;
    QComboBox* CBBMov = nullptr;
    QCheckBox* cbDesconsiderarSaldo = nullptr;
    QPushButton* BtnOK = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;

    ds::ClientDataset& lista() { return *m_lista; }

    void Button1Click();
    void carregar();
    void BtnOKClick();

private:
    FuncaoGeral::DbCtx ctx() const;

    TrocaFormContext m_ctx;
    std::unique_ptr<ds::ClientDataset> m_lista;
    ui::DataSource* m_fonte = nullptr;
};

} // namespace integration::forms
