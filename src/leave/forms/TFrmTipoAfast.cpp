#include "leave/forms/TFrmTipoAfast.h"

#include "leave/Afastamentos.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

namespace leave::forms {

TFrmTipoAfast::TFrmTipoAfast(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoTipoAfast(), std::move(env), parent)
{
    // The list's fields are made again at every opening.
    connect(dataset(0), &ds::Dataset::reset, this, [this] { mostrarCodigoComDoisDigitos(true); });
    mostrarCodigoComDoisDigitos(true);
}

TFrmTipoAfast::~TFrmTipoAfast()
{
    // The dataset is shared: the other forms show it as it is.
    if (ds::Dataset* d = dataset(0))
        d->disconnect(this);
    mostrarCodigoComDoisDigitos(false);
}

void TFrmTipoAfast::mostrarCodigoComDoisDigitos(bool ligar)
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive())
        return;
    ds::Field* codigo = d->findField(QStringLiteral("CODIGO"));
    if (!codigo)
        return;
    if (ligar)
        codigo->onGetText = [](const ds::Field& f) { return f.isNull() ? QString() : codigoAfast(f.value().toInt()); };
    else
        codigo->onGetText = nullptr;
}

} // namespace leave::forms
