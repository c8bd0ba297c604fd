#pragma once
// "Tabela do Imposto de Renda": the income-tax versions ("Tabelas"), the
// bands of the current version ("Itens da Tabela", read again whenever the
// page opens) and the versions of the monthly reduction of the tax ("Redução
// Mensal", by validity, with the same rights as the rest). The deductions per dependant and of a retiree are typed in two
// edits of their own, filled from the current version and copied into it on
// save. A band takes the current version on save; deleting a version leaves
// its bands.

#include "registers/forms/TabelasImpostosForms.h"

class QLineEdit;

namespace registers::forms {

class TFrmIRRF : public TfrmTabelaVigencia
{
    Q_OBJECT

public:
    explicit TFrmIRRF(RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* edDedDep = nullptr;      // "Ded. p/dependente" (DED_DEP)
    QLineEdit* edDedApon = nullptr;     // "Ded. Aposentado" (DEP_APON)

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;

protected:
    void pageChanged(int pageIndex) override;
    bool canLeavePage(int from, int to) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The two deductions have edits of their own: they name the fields in messages and take the cursor.
    QWidget* controleDoCampo(const ds::Dataset& dataset, const QString& campo) const override;

private:
    bool naPaginaItens() const;
    bool naPaginaReducao() const;
    void carregarItens();
    void mostrarDeducoes();
};

} // namespace registers::forms
