#pragma once
// "Tabela INSS - Desconto Previdenciário": the INSS bands by validity. Saving
// an edited band gives its ceiling to every band of its version (an empty
// ceiling copies nothing); after every save and delete the bonds that pay the
// maximum elsewhere take the latest version's ceiling as their contribution
// paid elsewhere.

#include "registers/forms/TabelasImpostosForms.h"

namespace registers::forms {

class TFormDescPrev : public TfrmTabelaVigencia
{
    Q_OBJECT

public:
    explicit TFormDescPrev(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNExcluirClick() override;
};

} // namespace registers::forms
