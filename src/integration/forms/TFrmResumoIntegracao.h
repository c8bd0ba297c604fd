#pragma once
// "Resumos Integração": the integration summary of a competence, general or
// by organ, sector or bond type, previewed.

#include "integration/forms/IntegracaoFormContext.h"
#include "platform/dataset/ClientDataset.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace integration::forms {

class TFrmResumoIntegracao : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmResumoIntegracao(IntegracaoFormContext context, QWidget* parent = nullptr);

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BtnOK = nullptr;

    ds::ClientDataset cdsRpt;

    void BtnOKClick();

private:
    IntegracaoFormContext m_ctx;
};

} // namespace integration::forms
