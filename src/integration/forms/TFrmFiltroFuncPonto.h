#pragma once
// "Exportação dos Funcionário para Sistema de Ponto": writes the bonds of a
// payroll and the registers a time-clock system needs as seven CSV files in
// the installation's doc folder.

#include "integration/forms/TrocaFormContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace integration::forms {

class TFrmFiltroFuncPonto : public QDialog
{
    Q_OBJECT

public:
    TFrmFiltroFuncPonto(TrocaFormContext contexto, QString pastaDoc, QWidget* parent = nullptr);

    QLineEdit* EMatricula = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ELotacao = nullptr;
    QLineEdit* ECargo = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* Efonte = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;
    QPushButton* btnOK = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;

    void btnOKClick();

private:
    FuncaoGeral::DbCtx ctx() const;

    TrocaFormContext m_ctx;
    QString m_pastaDoc;
    ui::PainelFiltros* m_painel = nullptr;
};

} // namespace integration::forms
