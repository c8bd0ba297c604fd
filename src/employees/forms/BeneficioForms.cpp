#include "employees/forms/BeneficioForms.h"

#include "employees/forms/TfFuncionaDescricao.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QGroupBox>

namespace employees::forms {

bool MostrarGruposBeneficio(QWidget* aba, GrupoBeneficio grupo)
{
    const bool aposentadoria = grupo == GrupoBeneficio::Aposentadoria;
    const bool pensao = grupo == GrupoBeneficio::Pensao;
    if (aba)
        for (QGroupBox* box : aba->findChildren<QGroupBox*>()) {
            if (box->title() == kGruposBeneficio[0])
                box->setVisible(aposentadoria);
            else if (box->title() == kGruposBeneficio[1])
                box->setVisible(pensao);
            else if (box->title() == kGruposBeneficio[2])
                box->setVisible(aposentadoria || pensao);
        }
    return aposentadoria || pensao;
}

void AcompanharBeneficio(const ds::Dataset& vinculo, ds::Dataset& beneficio, GrupoBeneficio grupo)
{
    if (!vinculo.isEditing())
        return;
    if (grupo == GrupoBeneficio::Nenhum) {
        // Another type: the benefit row is neither kept nor saved.
        if (beneficio.isEditing())
            beneficio.cancel();
        return;
    }
    if (beneficio.isEditing())
        return;
    AbrirBeneficio(beneficio, vinculo.state() == ds::DatasetState::Insert
                                  ? QString()
                                  : vinculo.fieldByName(QStringLiteral("MATRICULA")).asString());
    EditarOuIncluirBeneficio(beneficio);
}

} // namespace employees::forms
